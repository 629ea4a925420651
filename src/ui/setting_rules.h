// The rules of the settings window, apart from any control: which sensor rows a sensor code
// shows (with the lift-off texts), the ranges of the two time sliders and what a typed number
// becomes. Plain data and pure functions, no Qt. Any thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace glide::ui {

// A range of values, both ends included.
struct TimeRange {
    int min = 1;
    int max = 60;
    [[nodiscard]] constexpr int clamp(int v) const { return v < min ? min : (v > max ? max : v); }
};

// The sleep time never leaves 1..60 minutes, whatever the slider's own range.
inline constexpr TimeRange kSleepLimits{1, 60};

// The range of the sleep slider: its own range within kSleepLimits (kSleepLimits when they do
// not meet).
[[nodiscard]] TimeRange sleepRange(int sliderMin, int sliderMax);

// The number a typed text holds: decimal digits with blanks around them and an optional sign,
// saturated to the int range; nullopt for an empty text or one that is not a number.
[[nodiscard]] std::optional<int> typedNumber(std::string_view text);

// The sensor rows of the settings window, in this order: StraightLine_Ver, RippleCtrl_Ver,
// LODHeight_Ver.
inline constexpr std::array<std::string_view, 3> kSettingSensorRows{
    "StraightLine_Ver", "RippleCtrl_Ver", "LODHeight_Ver"};

// What a sensor code does to the rows: shown or hidden, nullopt to leave the row as it is; and
// the texts of the two lift-off options ("LODHeight1", "LODHeight2"), empty to keep them.
struct SettingSensorRows {
    std::array<std::optional<bool>, 3> shown{};
    std::array<std::string_view, 2> liftOffTexts{};
};

// The rows of `sensorCode`; a code the table lacks changes nothing.
[[nodiscard]] SettingSensorRows settingSensorRows(int sensorCode);

} // namespace glide::ui
