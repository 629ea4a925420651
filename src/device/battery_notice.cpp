/*
 * Decides from each battery reading whether a notice is due, using two told flags that are cleared
 * here only by a charging reading.
 */
#include "device/battery_notice.h"

namespace glide::device {

BatteryNotice nextBatteryNotice(BatteryNoticeState& state, std::optional<int> percent,
                                bool charging, int threshold) {
    if (charging) {
        state = {};
        return BatteryNotice::None;
    }
    if (!percent || threshold <= 0) {
        return BatteryNotice::None;
    }
    const int critical = threshold <= kCriticalBatteryPercent ? threshold : kCriticalBatteryPercent;
    if (*percent <= critical) {
        if (state.criticalTold) {
            return BatteryNotice::None;
        }
        state.criticalTold = true;
        // Without this, a reading that climbs from 5 back to 6 would give a Low notice after the
        // critical one.
        state.lowTold = true;
        return BatteryNotice::Critical;
    }
    if (*percent <= threshold && !state.lowTold) {
        state.lowTold = true;
        return BatteryNotice::Low;
    }
    return BatteryNotice::None;
}

} // namespace glide::device
