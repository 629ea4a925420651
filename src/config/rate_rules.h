// The report-rate choice, apart from any control, shared by the page and glidectl: how many
// rate options a model offers on a connection, the rate in Hz each option is labelled with, which rate index each connection uses, and the clamping that keeps a stored
// index among the options shown. Pure functions; no Qt.
#pragma once

#include "config/apply_image.h"
#include "config/mouse_config.h"

#include <optional>
#include <string_view>

namespace glide::config {

// Options of the common rate choice (indices 0..3) and of the fast models (0..6).
inline constexpr int kCommonRateOptions = 4;
inline constexpr int kFastRateOptions = kRateIndexCount;

// How many rate options the page shows for `model`: 7 on "R260", 7 on "R210" off the cable
// (`wired` false), 4 otherwise.
int rateOptionCount(std::string_view model, bool wired);

// The rate of option `index` (0..6) in Hz, as the options are labelled: 125, 250, 500, 1000,
// 2000, 4000, 8000.
int rateHz(int index);
// The option labelled `hz` among the first `options`; nullopt when none is.
std::optional<int> rateIndexForHz(int hz, int options);

// Whether the lighting page is offered on `model` ("R210" and "R260" have no lighting).
bool offersLighting(std::string_view model);

// Keeps the indices of `profile` among the options shown: the USB index to 0..3 on the
// common models and on "R210" over the cable, the dongle index to 0..3 on the common models;
// over Bluetooth LE the Bluetooth index becomes 0. Negative indices read as 0.
void clampRateIndices(ProfileSettings& profile, std::string_view model, Connection connection);

// The rate index the present connection uses: the USB index over the cable, the dongle index
// over the dongle, 0 over Bluetooth LE.
int rateIndexFor(const ProfileSettings& profile, Connection connection);

// Stores a chosen option as the present connection's index (over Bluetooth LE the Bluetooth
// index is set to 0 whatever was chosen).
void storeRateIndex(ProfileSettings& profile, Connection connection, int index);

} // namespace glide::config
