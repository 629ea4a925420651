/*
 * Queues messages with at most one entry per id: keep() overwrites a waiting entry where it
 * stands, take() removes the front. Keeping A, B and a newer A yields the newer A, then B.
 */
#include "app/option_messages.h"

#include <algorithm>

namespace glide::app {

void PendingOptions::keep(const Kept& message) {
    const auto it = std::find_if(kept_.begin(), kept_.end(),
                                 [&](const Kept& k) { return k.id == message.id; });
    if (it != kept_.end()) {
        *it = message;
    } else {
        kept_.push_back(message);
    }
}

std::optional<PendingOptions::Kept> PendingOptions::take() {
    if (kept_.empty()) {
        return std::nullopt;
    }
    const Kept first = kept_.front();
    kept_.erase(kept_.begin());
    return first;
}

} // namespace glide::app
