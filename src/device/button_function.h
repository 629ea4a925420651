// The button function word: the 4 bytes the key-function write sends for a button, from the
// button's assignment code. Codes 100..115 play entries of the two key-sequence lists and
// codes 120..259 a macro of the macro library; both tell the mouse to play the macro stored
// in the button's slot, whose image is written after the word.
#pragma once

#include "macros/macro_steps.h"

#include <array>
#include <cstdint>
#include <optional>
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

// What a function word read from the mouse says, by the same table that makes the words: the
// assignment code whose word it is, or, for a word that plays the macro in a slot, that slot
// and the loop byte (which code it stands for depends on the macro found there). Neither: no
// code makes this word. A word several codes share reads as the one the assignment panel
// lists: 07 01 as 21, a consumer usage as its first code, 02 4B and 02 4E as 117 and 118.
struct WordMeaning {
    std::optional<int> code;
    std::optional<std::uint8_t> macroSlot;
    std::uint8_t loop = 0;
};
WordMeaning meaningOf(const FunctionWord& word);

// The ready-made code (100..115) whose function in the word's slot is `word` playing
// `deviceSteps` (device codes, as read from the slot), if any. Pure; any thread.
std::optional<int> readyMadeCodeOf(const FunctionWord& word, const macros::MacroSteps& deviceSteps,
                                   const MacroSources& sources);

// Whether two macros in device codes leave the same image in a slot.
bool sameImage(const macros::MacroSteps& a, const macros::MacroSteps& b);

// Writes `function` for entry `index` of the key table (command 4) or of the second table
// (command 5), then its macro, if any, into the slot named by the word. Returns the word's send
// result when there is no macro; for a ready-made macro 1 when its entry has steps and everything
// was sent, else 0; for a library macro the result of the macro write (-1: image too long). Uses
// the link's request block; the link's thread only.
int writeButtonFunction(DeviceLink& link, std::uint8_t index, bool secondTable,
                        const ButtonFunction& function);

} // namespace glide::device
