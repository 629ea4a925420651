// Writing one button into the mouse: its function word, then, for a macro, the macro's image
// into the button's slot. AssignMacroToButton is the branch of the buttons bound to a macro of
// the library (codes 120..259); the ready-made macros 100..115 play entries of the two
// key-sequence lists.
//
// Thread: the thread that owns the device link (the apply thread while it runs). The library
// and the lists are only read; a macro's steps are copied before they are encoded.
#pragma once

#include "config/apply_image.h"
#include "device/button_function.h"
#include "device/device_link.h"
#include "keys/key_catalogue.h"
#include "macros/macro_library.h"

#include <cstdint>
#include <optional>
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

// Where the image puts `button`, which sits at key `deviceKey` (its macro in the slot of the
// same number), and where it puts wheel entry `entry` (0 up, 1 down).
constexpr ButtonTarget keyTarget(int deviceKey, const ImageButton& button) {
    const auto key = static_cast<std::uint8_t>(deviceKey);
    return {key, false, key, button.button >= kWheelUpButton};
}
inline ButtonTarget wheelTarget(const ApplyImage& image, int entry) {
    return {static_cast<std::uint8_t>(entry), true,
            image.wheelSlots[static_cast<std::size_t>(entry)], true};
}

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

// A function word packed into 32 bits (byte 0 lowest), as ButtonAssignment::deviceWord keeps it.
constexpr std::uint32_t packWord(const device::FunctionWord& w) {
    return static_cast<std::uint32_t>(w[0]) | (static_cast<std::uint32_t>(w[1]) << 8) |
           (static_cast<std::uint32_t>(w[2]) << 16) | (static_cast<std::uint32_t>(w[3]) << 24);
}
constexpr device::FunctionWord unpackWord(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// The function `button` has at `target`: its word and, for a macro, the steps (library codes)
// that go into the slot, as writeButton sends them. A library macro is copied into `scratch`,
// which the result points into.
device::ButtonFunction functionAt(const ButtonTarget& target, const ImageButton& button,
                                  const macros::MacroLibrary& library, const KeySequences& lists,
                                  std::optional<macros::MacroSteps>& scratch);

// Writes the function of `button` (its code, and for macro codes the macro) to `target`.
// Returns the result of writeButtonFunction or AssignMacroToButton.
int writeButton(device::DeviceLink& link, const ButtonTarget& target, const ImageButton& button,
                const macros::MacroLibrary& library, const KeySequences& lists);

} // namespace glide::config
