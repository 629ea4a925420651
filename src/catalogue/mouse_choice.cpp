/*
 * Folds the scan's records into one choice per device folder, holding record indices rather than
 * the records themselves. Presence is looked up afresh on each query, so a list built earlier
 * still answers for the current state.
 */
#include "catalogue/mouse_choice.h"

#include <algorithm>

namespace glide::catalogue {

std::optional<std::size_t> MouseChoice::reachedBy(const FindDev& devices) const {
    // The order of this list is what prefers the cable. The size check keeps record() from
    // throwing on an index beyond this scan's records.
    for (const std::optional<std::size_t>& r : {wired, wireless}) {
        if (r && *r < devices.size() && devices.record(*r).present.load()) {
            return r;
        }
    }
    return std::nullopt;
}

std::vector<MouseChoice> catalogueMice(const FindDev& devices) {
    std::vector<MouseChoice> mice;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const DeviceRecord& r = devices.record(i);
        if (!r.isMouse()) {
            continue;
        }
        auto it = std::ranges::find(mice, r.entry.devFolder, &MouseChoice::folder);
        if (it == mice.end()) {
            mice.push_back({r.entry.devFolder, std::nullopt, std::nullopt});
            it = std::prev(mice.end());
        }
        // This reference points into the vector, so it must not be kept past the next push_back.
        std::optional<std::size_t>& slot = r.isWired() ? it->wired : it->wireless;
        if (!slot) {
            slot = i;
        }
    }
    return mice;
}

std::vector<MouseChoice> presentMice(const FindDev& devices) {
    std::vector<MouseChoice> mice = catalogueMice(devices);
    std::erase_if(mice, [&devices](const MouseChoice& m) { return !m.reachedBy(devices); });
    return mice;
}

} // namespace glide::catalogue
