// When the mouse's battery is worth a desktop notice: once when it falls to the user's
// threshold while discharging, and once more when it falls to the critical level, each once per
// discharge. A charge ends the discharge: the next one may notify again. Pure; any thread.
#pragma once

#include <optional>

namespace glide::device {

inline constexpr int kCriticalBatteryPercent = 5;

enum class BatteryNotice {
    None,
    Low,      // fell to the threshold
    Critical, // fell to kCriticalBatteryPercent (or a threshold at or below it)
};

// What one discharge has already been told.
struct BatteryNoticeState {
    bool lowTold = false;
    bool criticalTold = false;
    friend bool operator==(const BatteryNoticeState&, const BatteryNoticeState&) = default;
};

// The notice a battery reading calls for, and the state after it. `percent` is nullopt when the
// mouse did not say (no answer, a receiver without its mouse): nothing changes. `threshold`
// (0..100) 0 turns the notices off; at or below the critical level it is the only mark. A
// reading that falls past both marks at once gives one notice, the critical one.
BatteryNotice nextBatteryNotice(BatteryNoticeState& state, std::optional<int> percent,
                                bool charging, int threshold);

} // namespace glide::device
