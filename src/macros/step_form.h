// The rules of the step editor: one step as the editor hands it around (code, display text,
// state, delay), the form the step popup shows for it (kind, button, key, direction, values,
// press or release, delay), the limits its number fields keep while the user types, and the
// preset steps the insert menu starts from. Pure functions; any thread that may call
// KeyCatalogue::KeyName.
#pragma once

#include "keys/key_catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glide::macros {

// One step as the page and the popup exchange it.
struct StepRecord {
    std::uint8_t code = 0;
    std::string text; // the key or button name, the movement text or the scroll amount
    std::uint8_t state = 0;
    std::uint32_t delay = 0; // ms
    friend bool operator==(const StepRecord&, const StepRecord&) = default;
};

// The popup's mode: 0 and 1 insert a new step, anything else edits the selected one.
inline constexpr int kInsertMode = 0;
inline constexpr int kEditMode = 2;
[[nodiscard]] constexpr bool isInsertMode(int mode) {
    return mode == 0 || mode == 1;
}

// The kinds of the popup; the first four are the entries of its kind combo, a DPI step keeps
// its own kind (the combo has no entry for it).
enum class StepKind { Mouse = 0, Key = 1, Move = 2, Scroll = 3, Dpi = 4 };
inline constexpr int kStepKindChoices = 4;

// Field limits while typing.
inline constexpr int kMaxStepDelay = 50000;
inline constexpr int kMaxMoveDistance = 32767; // the mouse takes 16-bit signed distances
inline constexpr int kMaxScrollAmount = 127;

struct StepForm {
    StepKind kind = StepKind::Mouse;
    int mouseButton = 0;           // 0 left .. 4 fifth (code 0xF1 + index)
    std::uint8_t keyCode = 0x04;   // the key's usage
    std::string keyName;           // shown in the key box
    int moveDirection = 1;         // 0 left-up, 1 left-down, 2 right-up, 3 right-down
    std::string moveX = "0";
    std::string moveY = "0";
    int scrollDirection = 0;       // 0 up, 1 down, 2 left, 3 right
    std::string scrollAmount = "1";
    bool release = false;          // the status box: ticked = release
    std::string delay = "10";
    friend bool operator==(const StepForm&, const StepForm&) = default;
};

// The form of a step (the popup's Init).
StepForm formOf(const StepRecord& step);
// The step of a form (the popup's Apply); empty number fields read as 0.
StepRecord stepOf(const StepForm& form);

// A number field as it stands after typing: "" and a lone sign stay (the field may be cleared,
// a number may follow), otherwise
// the decimal number the text starts with, kept within 0..max ("12ab" -> "12", "-5" -> "0",
// "60000" with max 50000 -> "50000"); text without a number at its start gives "0".
std::string limitedNumberText(std::string_view text, int max);
// The value of such a field, 0..max (empty: 0).
int limitedNumber(std::string_view text, int max);

// The preset step of an insert-menu item ("menu_Macro_InsertMouse", "menu_Macro_InsertKB",
// "menu_Macro_InsertXY", "menu_Macro_InsertDpi", "menu_Macro_InsertScroll"), each with a delay
// of 10 ms; nullopt for another name.
std::optional<StepRecord> presetStep(std::string_view menuItem, const keys::KeyCatalogue& keys);

} // namespace glide::macros
