// The rules of the lighting page, apart from any control, shared by the page and glidectl:
// which modes the page lists and which one it edits, the range of the brightness and speed steps, the colour slots of which
// one always stays enabled, and which parameter controls a mode's table entry shows.
//
// Pure functions on the configuration document and the feature profile; no Qt. The caller
// owns the document at the time (the UI thread while no apply runs).
#pragma once

#include "catalogue/feature_profile.h"
#include "config/mouse_config.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace glide::config {

// The range of the brightness and speed sliders (the mouse takes 6 - brightness).
inline constexpr int kLightingStepMin = 1;
inline constexpr int kLightingStepMax = 5;

// The direction options of the group "MouseDirect"; the index is the direction value.
inline constexpr std::array<std::string_view, 4> kDirectionOptions{
    "opt_MouseLed_BackwardVal", "opt_MouseLed_PositiveVal", "opt_MouseLed_TwowayVal",
    "opt_MouseLed_CoverVal"};

// The mode the page shows and edits for a profile whose selected mode is `selectedMode`:
// that mode when the page lists it, otherwise the first listed mode (0 when none is listed).
int shownLightingMode(const catalogue::FeatureProfile& feature, int selectedMode);

// The fields of a mode's table entry that show a parameter's controls: the colour button of
// slot n at kSlotButtonField + n, the brightness and speed sliders, and direction option d at
// kDirectionField + d.
inline constexpr int kSlotButtonField = 4;
inline constexpr int kBrightnessField = 19;
inline constexpr int kSpeedField = 22;
inline constexpr int kDirectionField = 27;

// Whether the page offers the parameter shown by `field` for mode `mode` (0..13): the mode is
// listed and its entry shows that field (an entry without flags changes no control, so every
// parameter stays offered).
bool modeOffers(const catalogue::FeatureProfile& feature, int mode, int field);

// Makes `mode` the selected mode of `profile`, as choosing it in the mode list does. A mode
// the page does not list cannot be chosen: false, nothing changed.
bool selectLightingMode(MouseConfig& config, int profile, const catalogue::FeatureProfile& feature,
                        int mode);

// A slider value as a step: 0 (and anything below the range) is 1, above it 5.
int lightingStep(int value);

// Keeps the brightness and speed of every mode of every profile within the sliders' range.
// Returns whether anything changed.
bool clampLightingSteps(MouseConfig& config);

struct SlotToggle {
    bool enabled = true;  // the slot's flag afterwards
    bool refused = false; // it was the last enabled slot of the mode and stays enabled
};

// Sets the enabled flag of colour slot `slot` (0..6) of `mode`. Disabling the last enabled
// slot is refused.
SlotToggle setSlotEnabled(LightingModeSettings& mode, int slot, bool enable);

// One parameter control of the lighting page and whether a mode's entry shows it.
struct ControlShown {
    std::string name;
    bool shown = false;
    friend bool operator==(const ControlShown&, const ControlShown&) = default;
};

// Every parameter control of the page with the field of `entry` that shows it, in field
// order; empty for an entry without flags (it changes no control).
std::vector<ControlShown> lightingControls(const catalogue::LedModeEntry& entry);

} // namespace glide::config
