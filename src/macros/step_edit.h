// Editing the step arrays of one macro (insert, delete, replace) and the checks the editor
// makes before it stores an edit: whether the macro still fits into the mouse. Pure functions
// on MacroSteps; any thread. The library (macro_library.h) applies them to its records.
#pragma once

#include "macros/macro_steps.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace glide::macros {

// One step as the editor stores it. Values: movement X and Y (moveStepValues), scroll amount,
// DPI device value; 0 for keys and buttons.
struct StepInsert {
    std::uint8_t code = 0;
    std::uint8_t state = 0;
    std::uint32_t delay = 0; // ms after the step
    std::int16_t value1 = 0;
    std::int16_t value2 = 0;
    friend bool operator==(const StepInsert&, const StepInsert&) = default;
};

// Inserts `step` before `position` (0..num): the steps from there move up by one. A movement
// step counts in numXY; a DPI step in numCpi and turns loop mode 0 into 1. False (nothing
// changed) at 500 steps or for a position past num.
bool insertStep(MacroSteps& steps, std::size_t position, const StepInsert& step);
// Removes step `position` (below num) and closes the gap; the freed last entry is zeroed.
bool deleteStep(MacroSteps& steps, std::size_t position);
// Replaces code, state, values and delay of step `position` (below num); the counters and the
// DPI rule follow the new kind as for an insertion.
bool replaceStep(MacroSteps& steps, std::size_t position, const StepInsert& step);

// How a macro's image compares with the mouse's slot (512 bytes) and the editor's warning
// bound (500 bytes).
enum class ImageFit {
    Fits,     // at most 500 bytes
    NearFull, // 501..512: stored, with the "Exceed" warning
    TooLarge, // above 512: the mouse cannot hold it; the edit is refused
};
// The size of the image of `librarySteps` (library codes) and how it fits.
std::size_t macroImageBytes(const MacroSteps& librarySteps);
ImageFit imageFit(const MacroSteps& librarySteps);

// The X and Y of a movement step from its display text "[←]:%d,[↑]:%d" (X from the fifth
// character up to the comma, Y from five characters after it), or nullopt when they are not
// numbers of 0..32767.
std::optional<std::pair<std::int16_t, std::int16_t>> moveStepValues(std::string_view text);

} // namespace glide::macros
