/*
 * Derives the report-rate rules from one small table of fast models; a model not found there gets
 * the common options and lighting. Rates are handled as option indices, where each step up doubles
 * the rate. clampRateIndices and storeRateIndex change the profile in place, and rateIndexFor
 * reads the same field that storeRateIndex sets for a connection, except over Bluetooth, where it
 * returns 0 without looking at the profile.
 */
#include "config/rate_rules.h"

#include <algorithm>
#include <array>

namespace glide::config {

namespace {

// The models whose firmware offers the fast rates, and whether it does over the cable too.
struct FastRateModel {
    std::string_view name;
    bool fastOverCable;
};
constexpr std::array<FastRateModel, 2> kFastRateModels{{
    {"R210", false},
    {"R260", true},
}};

const FastRateModel* fastRateModel(std::string_view model) {
    for (const FastRateModel& m : kFastRateModels) {
        if (m.name == model) {
            return &m;
        }
    }
    return nullptr;
}

// `options` must be at least 1, since std::clamp needs an upper bound that is not below the lower
// one.
int clampIndex(int index, int options) {
    return std::clamp(index, 0, options - 1);
}

} // namespace

int rateOptionCount(std::string_view model, bool wired) {
    const FastRateModel* fast = fastRateModel(model);
    return fast != nullptr && (!wired || fast->fastOverCable) ? kFastRateOptions
                                                              : kCommonRateOptions;
}

int rateHz(int index) {
    // Index 3 gives 125 << 3 = 1000; an index of 9 is clamped to 6 and reads as 8000.
    return 125 << std::clamp(index, 0, kFastRateOptions - 1);
}

// 2000 Hz is index 4, so it is found among 7 options but gives nullopt among 4.
std::optional<int> rateIndexForHz(int hz, int options) {
    for (int i = 0; i < std::min(options, kFastRateOptions); ++i) {
        if (rateHz(i) == hz) {
            return i;
        }
    }
    return std::nullopt;
}

bool offersLighting(std::string_view model) {
    return fastRateModel(model) == nullptr;
}

void clampRateIndices(ProfileSettings& profile, std::string_view model, Connection connection) {
    const FastRateModel* fast = fastRateModel(model);
    // On a model whose fast rates need the dongle, the USB index is only limited while the
    // cable is in use (the index is kept for when it is not).
    const bool usbLimited =
        fast == nullptr || (!fast->fastOverCable && connection == Connection::Cable);
    // For "R210" a stored 5 becomes 3 over the cable but stays 5 over the dongle.
    profile.usbRateIndex =
        clampIndex(profile.usbRateIndex, usbLimited ? kCommonRateOptions : kFastRateOptions);
    profile.dongleRateIndex = clampIndex(profile.dongleRateIndex,
                                         fast != nullptr ? kFastRateOptions : kCommonRateOptions);
    if (connection == Connection::Bluetooth) {
        profile.bleRateIndex = 0;
    }
}

int rateIndexFor(const ProfileSettings& profile, Connection connection) {
    switch (connection) {
    case Connection::Cable:
        return profile.usbRateIndex;
    case Connection::Dongle:
        return profile.dongleRateIndex;
    case Connection::Bluetooth:
        break;
    }
    return 0;
}

// The index is stored as given; clampRateIndices is what limits it.
void storeRateIndex(ProfileSettings& profile, Connection connection, int index) {
    switch (connection) {
    case Connection::Cable:
        profile.usbRateIndex = index;
        break;
    case Connection::Dongle:
        profile.dongleRateIndex = index;
        break;
    case Connection::Bluetooth:
        profile.bleRateIndex = 0;
        break;
    }
}

} // namespace glide::config
