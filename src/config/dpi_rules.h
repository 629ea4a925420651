// The rules of the DPI levels, apart from any control, shared by the DPI page and glidectl:
// gear numbers kept inside the model's gear table, the gear a typed DPI selects, choosing the
// current level, and enabling or disabling a level so that one level always stays enabled and
// the current level is always an enabled one.
//
// Pure functions on the configuration document; no Qt. The caller owns the document at the
// time (the UI thread while no apply runs).
#pragma once

#include "catalogue/feature_profile.h"
#include "config/mouse_config.h"

#include <optional>
#include <string_view>

namespace glide::config {

// Every level of every profile gets a gear in 1..gearCount. Without a gear table (a sensor
// not known yet) the gears stay as they are, so that they survive until the table is known.
void clampDpiGears(MouseConfig& config, int gearCount);

// The gear (counted from 1) nearest to `dpi` by value: the first gear below the first gear's
// value, the last above the last one's; between two gears the nearer, the lower one on a tie.
// Nullopt for an empty table.
std::optional<int> nearestGear(const catalogue::FeatureProfile& feature, int dpi);

// The gear a typed text selects: the gear whose text it is, otherwise the gear nearest to the
// number it holds (blanks around it ignored). Nullopt when the text is neither, or the table is
// empty: the level then keeps its gear.
std::optional<int> gearForTypedText(const catalogue::FeatureProfile& feature,
                                    std::string_view text);

struct LevelToggle {
    bool enabled = true;  // the level's flag afterwards
    bool refused = false; // the level was the last enabled one and stays enabled
    int currentLevel = 0; // the profile's current level afterwards
    bool movedCurrent = false;
};

// Sets the enabled flag of level `level` (0..7) of `profile` to `enable`. Disabling the last
// enabled level is refused; disabling the current level makes the next enabled level after it
// current (wrapping from 7 to 0).
LevelToggle setLevelEnabled(ProfileSettings& profile, int level, bool enable);

// Makes `level` (0..7) the current level of `profile`, as choosing its option does. A level
// that is not enabled cannot be chosen (its option is disabled): false, nothing changed.
bool selectDpiLevel(ProfileSettings& profile, int level);

// Disables the levels the model cannot show (`shownLevels` and above; at least level 0 stays
// shown). When that leaves no level enabled level 0 is enabled, and a current level that was
// disabled moves on as above. Returns whether anything changed.
bool disableLevelsFrom(ProfileSettings& profile, int shownLevels);

} // namespace glide::config
