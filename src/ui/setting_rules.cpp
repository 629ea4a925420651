/*
 * Answers the settings window's questions from plain numbers and text, keeping no state between
 * calls. Sensor codes are searched in a fixed table and the matching rows returned by value, a
 * slider's range is intersected with the sleep limits, and typed text is parsed into a saturated
 * int.
 */
#include "ui/setting_rules.h"

#include <climits>

namespace glide::ui {

namespace {

struct SensorEntry {
    std::array<int, 4> codes; // -1: unused
    SettingSensorRows rows;
};

constexpr bool kShown = true;
constexpr bool kHidden = false;

// Codes 0, 1, 2 and 9 need their own entry to hide all three rows, because a code without an entry
// leaves them as they are.
constexpr std::array<SensorEntry, 6> kSensorTable{{
    {{0, 1, 2, 9}, {{kHidden, kHidden, kHidden}, {}}},
    {{3, -1, -1, -1}, {{kShown, kHidden, kHidden}, {}}},
    {{4, -1, -1, -1}, {{kShown, kShown, kShown}, {}}},
    {{6, -1, -1, -1}, {{kShown, kShown, kShown}, {"1mm", "2mm"}}},
    {{7, -1, -1, -1}, {{kShown, kShown, kShown}, {"2mm", "3mm"}}},
    {{8, -1, -1, -1}, {{kShown, kShown, kHidden}, {}}},
}};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

TimeRange sleepRange(int sliderMin, int sliderMax) {
    const int lo = sliderMin > kSleepLimits.min ? sliderMin : kSleepLimits.min;
    const int hi = sliderMax < kSleepLimits.max ? sliderMax : kSleepLimits.max;
    // A slider of 0..90 gives 1..60. One of 70..90 gives lo 70 and hi 60, which cross, so the full
    // limits apply.
    return lo <= hi ? TimeRange{lo, hi} : kSleepLimits;
}

std::optional<int> typedNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Growth stops past INT_MAX, so a long number cannot overflow long long, yet the loop
        // still checks the remaining characters. 99999999999 stops at 9999999999 and ends as
        // INT_MAX.
        if (value <= INT_MAX) {
            value = value * 10 + (c - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

SettingSensorRows settingSensorRows(int sensorCode) {
    for (const SensorEntry& e : kSensorTable) {
        for (const int code : e.codes) {
            if (code == sensorCode) {
                return e.rows;
            }
        }
    }
    return {};
}

} // namespace glide::ui
