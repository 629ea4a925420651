/*
 * Flattens the current profile of a configuration into atomics, so that other threads read single
 * values and never touch the configuration. publish() fills them, the getters load them, and
 * linkLost() goes the other way, posting a message to the window.
 */
#include "app/shown_state.h"

#include "app/app_messages.h"
#include "app/window_sink.h"
#include "config/apply_image.h"

#include <algorithm>

namespace glide::app {

void ShownState::publish(const config::MouseConfig& config, bool wired, std::string_view model) {
    const int p = std::clamp(config.currentProfile, 0, config::kProfileCount - 1);
    const config::ProfileSettings& ps = config.profiles[static_cast<std::size_t>(p)];
    unsigned mask = 0;
    for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
        // Levels 0 and 2 enabled give mask 5 (binary 101); dpiLevelEnabled(1) then shifts it to 2,
        // whose lowest bit is 0.
        mask |= ps.dpiLevels[k].enabled != 0 ? (1U << k) : 0U;
        gears_[k].store(ps.dpiLevels[k].dpi);
    }
    profile_.store(p);
    dpiLevel_.store(ps.currentDpiLevel);
    enabledLevels_.store(mask);
    ledMode_.store(config.lighting[static_cast<std::size_t>(p)][0].selectedMode);
    rateCode_.store(config::reportRateCode(model, wired ? ps.usbRateIndex : ps.dongleRateIndex));
}

bool ShownState::dpiLevelEnabled(int level) const {
    // The range is checked first because shifting by a negative count is undefined.
    return level >= 0 && level < config::kDpiLevelCount && ((enabledLevels_.load() >> level) & 1U);
}

int ShownState::dpiGear(int level) const {
    return level >= 0 && level < config::kDpiLevelCount
               ? gears_[static_cast<std::size_t>(level)].load()
               : 0;
}

void ShownState::linkLost() {
    sink_.post(WM_LinkLost, 0, 0);
}

} // namespace glide::app
