/*
 * Applies the lighting page's limits to a configuration document and works out which controls a
 * mode shows. The feature profile decides which modes are listed and which fields a mode's entry
 * shows; the functions that edit take the document by reference, change it in place and report the
 * result. Nothing is saved here, and no state is kept between calls.
 */
#include "config/lighting_rules.h"

#include <algorithm>

namespace glide::config {

namespace {

// The page's parameter controls by the entry field that shows them. A row with a count names
// a family: the prefix followed by 0..count-1, shown by `field` + 0..count-1.
struct FieldControl {
    int field;
    std::string_view name;
    // Left at 0 the row is a single control and `name` is complete; otherwise the index is
    // appended.
    int count = 0;
};

// Field numbers must not overlap: with seven slots the two families fill 4..10 and 11..17, and 18
// starts the brightness controls. The last four rows match kDirectionField + d.
constexpr std::array<FieldControl, 20> kFieldControls{{
    {3, "LedColorButton"},
    {3, "label_MouseLed_ColText"},
    {4, "btn_MouseLed_ColVal", kColourSlotCount},
    {11, "chk_MouseLed_ColEn", kColourSlotCount},
    {18, "LedBrightButton"},
    {18, "label_MouseLed_BrightText"},
    {19, "slider_MouseLed_BrightVal"},
    {20, "label_MouseLed_BrightValText"},
    {21, "LedSpeedButton"},
    {21, "label_MouseLed_SpeedText"},
    {22, "slider_MouseLed_SpeedVal"},
    {23, "label_MouseLed_SpeedValText"},
    {24, "label_MouseLed_SymmeText"},
    {25, "Chk_MouseLed_SymnetryVal"},
    {26, "LedDirectionButton"},
    {26, "label_MouseLed_DirtectText"},
    {27, kDirectionOptions[0]},
    {28, kDirectionOptions[1]},
    {29, kDirectionOptions[2]},
    {30, kDirectionOptions[3]},
}};

int enabledSlots(const LightingModeSettings& mode) {
    return static_cast<int>(std::count_if(mode.colours.begin(), mode.colours.end(),
                                          [](const ColourSlot& s) { return s.enabled != 0; }));
}

} // namespace

int shownLightingMode(const catalogue::FeatureProfile& feature, int selectedMode) {
    if (feature.listsLedMode(selectedMode)) {
        return selectedMode;
    }
    for (int mode = 0; mode < kLightingModeCount; ++mode) {
        if (feature.listsLedMode(mode)) {
            return mode;
        }
    }
    // Only a fallback: modeOffers and selectLightingMode still refuse mode 0 when it is not
    // listed.
    return 0;
}

bool modeOffers(const catalogue::FeatureProfile& feature, int mode, int field) {
    // Has to come first: it guards the index and the dereference of the entry below.
    if (!feature.listsLedMode(mode)) {
        return false;
    }
    const auto& entry = feature.ledModes[static_cast<std::size_t>(mode)];
    return !entry->hasFlags || entry->shows(field);
}

bool selectLightingMode(MouseConfig& config, int profile, const catalogue::FeatureProfile& feature,
                        int mode) {
    if (profile < 0 || profile >= kProfileCount || !feature.listsLedMode(mode)) {
        return false;
    }
    // Entry 0 holds the profile's selection whichever mode is chosen; the entry of `mode` itself
    // is not touched.
    config.lighting[static_cast<std::size_t>(profile)][0].selectedMode = mode;
    return true;
}

int lightingStep(int value) {
    return std::clamp(value, kLightingStepMin, kLightingStepMax);
}

bool clampLightingSteps(MouseConfig& config) {
    bool changed = false;
    for (auto& profile : config.lighting) {
        for (LightingModeSettings& mode : profile) {
            for (int* step : {&mode.brightness, &mode.speed}) {
                const int kept = lightingStep(*step);
                // Once set, the flag stays set, so a later value within range cannot hide an
                // earlier correction. Brightness 0 becomes 1 and speed 9 becomes 5, and either one
                // makes the result true.
                changed = changed || kept != *step;
                *step = kept;
            }
        }
    }
    return changed;
}

SlotToggle setSlotEnabled(LightingModeSettings& mode, int slot, bool enable) {
    SlotToggle result;
    if (slot < 0 || slot >= kColourSlotCount) {
        // A slot out of range changes nothing and returns the defaults: enabled, not refused.
        return result;
    }
    ColourSlot& target = mode.colours[static_cast<std::size_t>(slot)];
    target.enabled = enable ? 1 : 0;
    // Counted after the write, so the slot being disabled no longer counts itself; at zero the
    // write is undone. In a mode that already had no enabled slot, a disable therefore turns the
    // given slot on and reports a refusal.
    if (enabledSlots(mode) == 0) {
        target.enabled = 1;
        result.refused = true;
    }
    result.enabled = target.enabled != 0;
    return result;
}

std::vector<ControlShown> lightingControls(const catalogue::LedModeEntry& entry) {
    std::vector<ControlShown> controls;
    if (!entry.hasFlags) {
        return controls;
    }
    for (const FieldControl& c : kFieldControls) {
        if (c.count == 0) {
            controls.push_back({std::string(c.name), entry.shows(c.field)});
            continue;
        }
        for (int i = 0; i < c.count; ++i) {
            // For the row at field 4, i = 2 gives "btn_MouseLed_ColVal2", shown by field 6.
            controls.push_back({std::string(c.name) + std::to_string(i), entry.shows(c.field + i)});
        }
    }
    return controls;
}

} // namespace glide::config
