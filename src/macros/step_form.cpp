/*
 * Translates between a stored StepRecord and the StepForm, whose number fields are text as typed.
 * formOf chooses the kind from the step code, and stepOf goes the other way, limiting every number
 * and index again so that unfinished input still gives a complete record. Movement distances and
 * the scroll amount travel in the record's text, so the text written by stepOf must stay readable
 * for formOf. presetStep supplies ready records for the insert menu.
 */
#include "macros/step_form.h"

#include "macros/macro_steps.h"
#include "macros/step_edit.h"
#include "macros/step_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace glide::macros {

namespace {

// The delay that each preset step starts with.
constexpr std::uint32_t kPresetDelay = 10;

// The leading decimal number of a text ("%d" reading): blanks, a sign, digits. Nullopt when
// no digit follows.
std::optional<long long> leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        any = true;
        // The cap stops long digit strings from overflowing: at most 1,000,000,000 * 10 + 9 is
        // computed, which fits a long long. Further digits are still read past.
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000'000LL);
    }
    if (!any) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Negative numbers become 0, so max must not be below 0.
int clampTo(long long value, int max) {
    return static_cast<int>(std::clamp<long long>(value, 0, max));
}

} // namespace

// Made for text that is still being typed. With a limit of 100, "12a" gives "12", "007" gives "7",
// "abc" and "-5" give "0", and "250" gives "100".
std::string limitedNumberText(std::string_view text, int max) {
    if (text.empty() || text == "-" || text == "+") {
        return std::string(text); // cleared, or a sign that a number follows
    }
    return std::to_string(clampTo(leadingNumber(text).value_or(0), max));
}

// Unlike limitedNumberText, an empty text or a lone sign gives 0 here, so a record always gets a
// number.
int limitedNumber(std::string_view text, int max) {
    return clampTo(leadingNumber(text).value_or(0), max);
}

StepForm formOf(const StepRecord& step) {
    StepForm form;
    form.delay = std::to_string(std::min<std::uint32_t>(step.delay, kMaxStepDelay));
    // Holds for mouse and key steps only. For movement and scroll the state is a direction that
    // could equal kStateRelease, so those branches clear the flag again.
    form.release = step.state == kStateRelease;
    // The button codes are consecutive, so the distance from kStepMouseLeft is the index for the
    // combo.
    if (step.code >= kStepMouseLeft && step.code <= kStepMouse5) {
        form.kind = StepKind::Mouse;
        form.mouseButton = step.code - kStepMouseLeft;
    } else if (step.code == kStepMove) {
        form.kind = StepKind::Move;
        // A state outside the four directions is moved to the nearest one, so the combo gets a
        // valid index.
        form.moveDirection = std::clamp<int>(step.state - kMoveLeftUp, 0, 3);
        // If the text cannot be read, the distances keep the defaults of StepForm.
        if (const auto values = moveStepValues(step.text)) {
            form.moveX = std::to_string(values->first);
            form.moveY = std::to_string(values->second);
        }
        form.release = false;
    } else if (step.code == kStepDpi) {
        form.kind = StepKind::Dpi;
        form.release = false;
    } else if (step.code == kStepScroll) {
        form.kind = StepKind::Scroll;
        form.scrollDirection = std::clamp<int>(step.state, 0, 3);
        form.scrollAmount = limitedNumberText(step.text, kMaxScrollAmount);
        form.release = false;
    } else {
        // Any code not matched above is taken as a keyboard key, with its name copied from the
        // record.
        form.kind = StepKind::Key;
        form.keyCode = step.code;
        form.keyName = step.text;
    }
    return form;
}

StepRecord stepOf(const StepForm& form) {
    StepRecord step;
    step.delay = static_cast<std::uint32_t>(limitedNumber(form.delay, kMaxStepDelay));
    // Used by mouse and key steps; the other kinds set their own state.
    const std::uint8_t pressState = form.release ? kStateRelease : kStatePress;
    switch (form.kind) {
    case StepKind::Mouse: {
        // Clamping first keeps the code within the five mouse button codes.
        const int button = std::clamp(form.mouseButton, 0, 4);
        step.code = static_cast<std::uint8_t>(kStepMouseLeft + button);
        step.text = std::string(mouseButtonName(step.code));
        step.state = pressState;
        break;
    }
    case StepKind::Key:
        step.code = form.keyCode;
        step.text = form.keyName;
        step.state = pressState;
        break;
    case StepKind::Move: {
        const int direction = std::clamp(form.moveDirection, 0, 3);
        step.code = kStepMove;
        step.state = static_cast<std::uint8_t>(kMoveLeftUp + direction);
        // The text is the only place where the distances are stored, and formOf gets them back
        // through moveStepValues. An empty field counts as 0.
        step.text = moveText(step.state, limitedNumber(form.moveX, kMaxMoveDistance),
                             limitedNumber(form.moveY, kMaxMoveDistance));
        break;
    }
    case StepKind::Scroll:
        step.code = kStepScroll;
        step.state = static_cast<std::uint8_t>(std::clamp(form.scrollDirection, 0, 3));
        // The amount is kept in the text, and the state holds the direction.
        step.text = std::to_string(limitedNumber(form.scrollAmount, kMaxScrollAmount));
        break;
    case StepKind::Dpi:
        step.code = kStepDpi;
        step.state = kStatePress;
        step.text = "[DPI]:400 ";
        break;
    }
    return step;
}

// The step depends only on the menu item's name, and a name not listed here gives nullopt. The key
// preset takes its name from the catalogue, not from a fixed text.
std::optional<StepRecord> presetStep(std::string_view menuItem, const keys::KeyCatalogue& keys) {
    StepRecord step;
    step.delay = kPresetDelay;
    if (menuItem == "menu_Macro_InsertMouse") {
        step.code = kStepMouseLeft;
        step.state = kStatePress;
        step.text = std::string(mouseButtonName(kStepMouseLeft));
    } else if (menuItem == "menu_Macro_InsertKB") {
        step.code = kStepKeyFirst;
        step.state = kStatePress;
        step.text = usageKeyName(kStepKeyFirst, keys);
    } else if (menuItem == "menu_Macro_InsertXY") {
        step.code = kStepMove;
        step.state = kMoveLeftDown;
        step.text = moveText(kMoveLeftDown, 0, 1);
    } else if (menuItem == "menu_Macro_InsertDpi") {
        step.code = kStepDpi;
        step.state = kStatePress;
        step.text = "[DPI]:400 ";
    } else if (menuItem == "menu_Macro_InsertScroll") {
        step.code = kStepScroll;
        step.state = 0;
        step.text = "1";
    } else {
        return std::nullopt;
    }
    return step;
}

} // namespace glide::macros
