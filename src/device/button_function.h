// The button function word: the 4 bytes the key-function write sends for a button, from the
// button's assignment code. Codes 100..115 play entries of the two key-sequence lists and
// codes 120..259 a macro of the macro library; both tell the mouse to play the macro stored
// in the button's slot, whose image is written after the word.
#pragma once

#include "macros/macro_steps.h"

#include <array>
#include <cstdint>
#include <span>

namespace glide::device {

class DeviceLink;

using FunctionWord = std::array<std::uint8_t, 4>;

// Where the macros of the macro codes come from. Not owned; must outlive the call.
struct MacroSources {
    std::span<const macros::MacroSteps> otherKeys;    // the other-keys list, in list order
    std::span<const macros::MacroSteps> shortcuts;    // the shortcut list, in list order
    const macros::MacroSteps* libraryMacro = nullptr; // the macro bound to the button, if found
};

struct ButtonFunction {
    FunctionWord word{};
    // Steps (library codes) to write into the slot after the word; null when none.
    const macros::MacroSteps* macro = nullptr;
    bool readyMade = false; // codes 100..115
};

// The function of assignment `code` for a button whose macros live in `slot`. `countLoop`
// forces loop byte 0 for library macros (buttons 16 to 19). A library macro without steps,
// or one that was not found, gives no function; so does a ready-made code whose list entry
// is missing. Unknown codes give no function. Pure; any thread.
ButtonFunction buttonFunction(int code, std::uint8_t slot, bool countLoop,
                              const MacroSources& sources);

// Writes `function` for entry `index` of the key table (command 4) or of the second table
// (command 5), then its macro, if any, into the slot named by the word. Returns the word's send
// result when there is no macro; for a ready-made macro 1 when its entry has steps and everything
// was sent, else 0; for a library macro the result of the macro write (-1: image too long). Uses
// the link's request block; the link's thread only.
int writeButtonFunction(DeviceLink& link, std::uint8_t index, bool secondTable,
                        const ButtonFunction& function);

} // namespace glide::device
