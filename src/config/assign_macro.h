// Writing one button into the mouse: its function word, then, for a macro, the macro's image
// into the button's slot. AssignMacroToButton is the branch of the buttons bound to a macro of
// the library (codes 120..259); the ready-made macros 100..115 play entries of the two
// key-sequence lists.
//
// Thread: the thread that owns the device link (the apply thread while it runs). The library
// and the lists are only read; a macro's steps are copied before they are encoded.
#pragma once

#include "config/apply_image.h"
#include "device/device_link.h"
#include "keys/key_catalogue.h"
#include "macros/macro_library.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace glide::config {

// Where a button goes: entry `index` of the key table, or of the second table (the wheel),
// with its macro in `slot`.
struct ButtonTarget {
    std::uint8_t index = 0;
    bool secondTable = false;
    std::uint8_t slot = 0;
    bool countLoop = false; // buttons 16..19: a library macro plays by its repeat count
};

// The two ready-made key-sequence lists as steps, in list order.
struct KeySequences {
    std::vector<macros::MacroSteps> otherKeys;
    std::vector<macros::MacroSteps> shortcuts;

    static KeySequences from(const keys::KeyCatalogue& catalogue);
};

// Looks the macro up (groups whose GUID is `groupGuid`, then macros whose GUID is `macroGuid`;
// the last match wins) and writes the function word 0A loop slot 00, then the macro's image
// into the slot. A macro that is not found, an empty or missing group, or a macro without
// steps gives function word 0 and no image. Returns the macro write's result (-1: image over
// 512 bytes; the word stays written), or the word's send result when there is no image.
int AssignMacroToButton(device::DeviceLink& link, const ButtonTarget& target,
                        const macros::MacroLibrary& library, std::string_view groupGuid,
                        std::string_view macroGuid);

// Writes the function of `button` (its code, and for macro codes the macro) to `target`.
// Returns the result of writeButtonFunction or AssignMacroToButton.
int writeButton(device::DeviceLink& link, const ButtonTarget& target, const ImageButton& button,
                const macros::MacroLibrary& library, const KeySequences& lists);

} // namespace glide::config
