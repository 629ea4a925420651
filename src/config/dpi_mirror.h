// The DPI mirror: the gear texts of each profile's eight DPI levels, kept per sensor chip in
// section ChipReset<chip> of the model's DeviceFeature.ini ("profile0".."profile2", level 0
// first, joined with ","), beside the factory texts "profile_reset0".."profile_reset2". When
// the sensor of a model changes, or a reset of the profiles is pending, the levels are taken
// back from there.
//
// Thread: whoever owns the configuration document at the time (the UI thread, or the apply
// thread while it runs).
#pragma once

#include "catalogue/feature_profile.h"
#include "config/mouse_config.h"
#include "settings/ini_file.h"

#include <filesystem>
#include <string>

namespace glide::config {

enum class MirrorKey { Profile, ProfileReset }; // "profile%d" or "profile_reset%d"

// "ChipReset<chip>".
std::string dpiMirrorSection(int chip);
// The key of `profile`: "profile<p>" or "profile_reset<p>".
std::string dpiMirrorKey(MirrorKey key, int profile);

// Sets the "profile<p>" keys of the chip `feature.sensorCode` for the three profiles in `ini`;
// nothing while the sensor or its gears are unknown.
void putDpiMirror(settings::IniDocument& ini, const catalogue::FeatureProfile& feature,
                  const MouseConfig& config);

// Writes the "profile<p>" keys of the chip `feature.sensorCode` for the three profiles, in one
// atomic save. Returns false (logged) when the file could not be written.
bool writeDpiMirror(const std::filesystem::path& deviceFolder,
                    const catalogue::FeatureProfile& feature, const MouseConfig& config);

// Sets the gears of each profile's levels from the mirror keys `key` of the chip: text k gives
// level k the gear whose text equals it (gear 1 when none does). Texts beyond the eighth are
// ignored; a missing or empty key leaves its profile unchanged. Returns whether any profile
// had texts.
bool readDpiMirror(const std::filesystem::path& deviceFolder,
                   const catalogue::FeatureProfile& feature, MouseConfig& config, MirrorKey key);

} // namespace glide::config
