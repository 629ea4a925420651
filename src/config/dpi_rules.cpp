#include "config/dpi_rules.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace glide::config {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The next enabled level after `level`, wrapping from 7 to 0; `level` itself when no other is.
int nextEnabledAfter(const ProfileSettings& profile, int level) {
    for (int step = 1; step < kDpiLevelCount; ++step) {
        const int k = (level + step) % kDpiLevelCount;
        if (profile.dpiLevels[static_cast<std::size_t>(k)].enabled != 0) {
            return k;
        }
    }
    return level;
}

int enabledCount(const ProfileSettings& profile) {
    return static_cast<int>(std::count_if(profile.dpiLevels.begin(), profile.dpiLevels.end(),
                                          [](const DpiLevel& l) { return l.enabled != 0; }));
}

} // namespace

void clampDpiGears(MouseConfig& config, int gearCount) {
    if (gearCount < 1) {
        return; // the sensor's table is not known (yet): nothing to keep the gears within
    }
    for (ProfileSettings& profile : config.profiles) {
        for (DpiLevel& level : profile.dpiLevels) {
            level.dpi = std::max(std::min(level.dpi, gearCount), 1);
        }
    }
}

std::optional<int> nearestGear(const catalogue::FeatureProfile& feature, int dpi) {
    const auto& table = feature.dpiTable;
    if (table.empty()) {
        return std::nullopt;
    }
    // The first gear at or above the value; the table is ascending.
    const auto above =
        std::lower_bound(table.begin(), table.end(), dpi,
                         [](const catalogue::DpiGear& g, int v) { return g.value < v; });
    if (above == table.begin()) {
        return 1;
    }
    if (above == table.end()) {
        return feature.gearCount();
    }
    const auto below = above - 1;
    const bool lower = dpi - below->value <= above->value - dpi;
    return static_cast<int>((lower ? below : above) - table.begin()) + 1;
}

std::optional<int> gearForTypedText(const catalogue::FeatureProfile& feature,
                                    std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t.empty()) {
        return std::nullopt;
    }
    for (std::size_t g = 0; g < feature.dpiTable.size(); ++g) {
        if (feature.dpiTable[g].text == t) {
            return static_cast<int>(g) + 1;
        }
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (error == std::errc::result_out_of_range && end == t.data() + t.size()) {
        value =
            t.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    } else if (error != std::errc() || end != t.data() + t.size()) {
        return std::nullopt;
    }
    value = std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
    return nearestGear(feature, static_cast<int>(value));
}

LevelToggle setLevelEnabled(ProfileSettings& profile, int level, bool enable) {
    LevelToggle result;
    result.currentLevel = profile.currentDpiLevel;
    if (level < 0 || level >= kDpiLevelCount) {
        return result;
    }
    DpiLevel& target = profile.dpiLevels[static_cast<std::size_t>(level)];
    const int previous = target.enabled;
    target.enabled = enable ? 1 : 0;
    if (enabledCount(profile) == 0) {
        target.enabled = 1;
        result.refused = true;
    } else if (!enable && previous != 0 && level == profile.currentDpiLevel) {
        profile.currentDpiLevel = nextEnabledAfter(profile, level);
        result.movedCurrent = true;
    }
    result.enabled = target.enabled != 0;
    result.currentLevel = profile.currentDpiLevel;
    return result;
}

bool selectDpiLevel(ProfileSettings& profile, int level) {
    if (level < 0 || level >= kDpiLevelCount ||
        profile.dpiLevels[static_cast<std::size_t>(level)].enabled == 0) {
        return false;
    }
    profile.currentDpiLevel = level;
    return true;
}

bool disableLevelsFrom(ProfileSettings& profile, int shownLevels) {
    const int first = std::clamp(shownLevels, 1, kDpiLevelCount);
    bool changed = false;
    for (int k = first; k < kDpiLevelCount; ++k) {
        DpiLevel& level = profile.dpiLevels[static_cast<std::size_t>(k)];
        changed = changed || level.enabled != 0;
        level.enabled = 0;
    }
    if (enabledCount(profile) == 0) {
        profile.dpiLevels[0].enabled = 1;
        changed = true;
    }
    const int current = profile.currentDpiLevel;
    if (current < 0 || current >= kDpiLevelCount ||
        profile.dpiLevels[static_cast<std::size_t>(current)].enabled == 0) {
        // Some level is enabled and the current one is not: the search finds another.
        profile.currentDpiLevel =
            nextEnabledAfter(profile, std::clamp(current, 0, kDpiLevelCount - 1));
        changed = true;
    }
    return changed;
}

} // namespace glide::config
