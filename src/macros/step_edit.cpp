/*
 * Edits one macro held as parallel arrays, where the same index in macVal, macSta, macDly and
 * extVal describes one step. Insert, delete and replace move or write all four together and let
 * countStep keep the counters and loop mode in line. They do not check the size of the device
 * image; a caller asks imageFit for that. moveStepValues reads the distances of a movement back
 * from its display text.
 */
#include "macros/step_edit.h"

#include "macros/macro_image.h"
#include "util/utf16.h"

#include <limits>
#include <string>

namespace glide::macros {

namespace {

// The bits of rptType that countStep replaces; the others keep their value.
constexpr std::uint8_t kLoopBits = 0x03;

void saturatingIncrement(std::uint16_t& counter) {
    if (counter < std::numeric_limits<std::uint16_t>::max()) {
        ++counter;
    }
}

void saturatingDecrement(std::uint16_t& counter) {
    if (counter > 0) {
        --counter;
    }
}

// The counters and the loop rule of a step of kind `code` entering (+1) or leaving (-1).
void countStep(MacroSteps& s, std::uint8_t code, bool entering) {
    // Only movement and DPI steps have a counter.
    std::uint16_t* counter = code == kStepMove ? &s.numXY : code == kStepDpi ? &s.numCpi : nullptr;
    if (counter != nullptr) {
        entering ? saturatingIncrement(*counter) : saturatingDecrement(*counter);
    }
    // Works one way: removing the DPI step later does not bring the Count mode back.
    if (entering && code == kStepDpi && s.loopMode() == LoopMode::Count) {
        s.rptType = static_cast<std::uint8_t>((s.rptType & ~kLoopBits) |
                                              static_cast<std::uint8_t>(LoopMode::WhileHeld));
    }
}

void store(MacroSteps& s, std::size_t i, const StepInsert& step) {
    s.macVal[i] = step.code;
    s.macSta[i] = step.state;
    s.macDly[i] = step.delay;
    s.extVal[i] = {step.value1, step.value2};
}

void moveStep(MacroSteps& s, std::size_t to, std::size_t from) {
    s.macVal[to] = s.macVal[from];
    s.macSta[to] = s.macSta[from];
    s.macDly[to] = s.macDly[from];
    s.extVal[to] = s.extVal[from];
}

} // namespace

bool insertStep(MacroSteps& s, std::size_t position, const StepInsert& step) {
    if (s.num >= kMaxMacroSteps || position > s.num) {
        return false;
    }
    // Runs from the end down so that each step is copied before it is overwritten. With num 3 and
    // position 1, entry 2 goes to 3, then 1 to 2, and entry 1 is free.
    for (std::size_t i = s.num; i > position; --i) {
        moveStep(s, i, i - 1);
    }
    store(s, position, step);
    ++s.num;
    countStep(s, step.code, true);
    return true;
}

bool deleteStep(MacroSteps& s, std::size_t position) {
    if (position >= s.num || s.num > kMaxMacroSteps) {
        return false;
    }
    // Must run before the shift, which overwrites the code at this position.
    countStep(s, s.macVal[position], false);
    for (std::size_t i = position; i + 1 < s.num; ++i) {
        moveStep(s, i, i + 1);
    }
    --s.num;
    // num is already lowered, so it is the index of the freed last entry.
    store(s, s.num, StepInsert{});
    return true;
}

bool replaceStep(MacroSteps& s, std::size_t position, const StepInsert& step) {
    if (position >= s.num || s.num > kMaxMacroSteps) {
        return false;
    }
    // The old code is counted out before store() overwrites it. Replacing a movement by a movement
    // takes numXY from 2 to 1 and back to 2.
    countStep(s, s.macVal[position], false);
    store(s, position, step);
    countStep(s, step.code, true);
    return true;
}

std::size_t macroImageBytes(const MacroSteps& librarySteps) {
    // Measures the steps after their conversion for the device, not the library form.
    return MacroImageSize(ConvertStepsForDevice(librarySteps));
}

ImageFit imageFit(const MacroSteps& librarySteps) {
    constexpr std::size_t kWarnAbove = 500;
    const std::size_t bytes = macroImageBytes(librarySteps);
    if (bytes > kMaxMacroImage) {
        return ImageFit::TooLarge;
    }
    return bytes > kWarnAbove ? ImageFit::NearFull : ImageFit::Fits;
}

std::optional<std::pair<std::int16_t, std::int16_t>> moveStepValues(std::string_view text) {
    // In UTF-16 each arrow is one unit, while in UTF-8 it takes three bytes, so the fixed offsets
    // below hold only after this conversion.
    const std::u16string units = util::utf16FromUtf8(text);
    const auto number = [&](std::size_t from, std::size_t to) -> std::optional<std::int16_t> {
        if (from >= to || to > units.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (units[i] < u'0' || units[i] > u'9') {
                return std::nullopt;
            }
            value = value * 10 + (units[i] - u'0');
            // Testing after each digit keeps the int from overflowing: value never exceeds 32767 *
            // 10 + 9.
            if (value > std::numeric_limits<std::int16_t>::max()) {
                return std::nullopt;
            }
        }
        return static_cast<std::int16_t>(value);
    };
    const std::size_t comma = units.find(u',');
    if (comma == std::u16string::npos) {
        return std::nullopt;
    }
    // For "[←]:12,[↑]:7" the comma is at 6, so X is units 4 and 5, giving 12, and Y starts at 11,
    // giving 7. A minus sign or an empty number gives nullopt.
    const auto x = number(4, comma);
    const auto y = number(comma + 5, units.size());
    if (!x || !y) {
        return std::nullopt;
    }
    return std::make_pair(*x, *y);
}

} // namespace glide::macros
