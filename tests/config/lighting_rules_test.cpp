// The lighting page's rules on their own: the mode it edits, the step range, the colour slot
// that always stays enabled, and the controls a mode's entry shows.
#include "config/lighting_rules.h"

#include <gtest/gtest.h>

namespace glide::config {
namespace {

// Builds a mode entry that shows the controls of the given fields. Fields are numbered within the
// whole entry, while the flags start at bit 0, so the number of the first flag field is
// subtracted. A field below that number would give an index out of range.
catalogue::LedModeEntry entryShowing(std::initializer_list<int> fields) {
    catalogue::LedModeEntry e;
    e.hasFlags = true;
    for (const int f : fields) {
        e.flags.set(static_cast<std::size_t>(f - catalogue::kLedModeFirstFlag));
    }
    return e;
}

TEST(LightingRules, TheShownModeIsAListedOne) {
    catalogue::FeatureProfile f;
    // A mode is listed only if it has both a code and an entry. Index 0 has no code, 1 has no
    // entry and 3 has neither, which leaves 2 and 4. All other selections, including those outside
    // the map, fall back to 2, the first listed one.
    f.ledModeMap = {0, 130, 131, 0, 133};
    f.ledModes[0] = entryShowing({}); // an entry without a code: never sent as mode 0
    f.ledModes[2] = entryShowing({});
    f.ledModes[4] = entryShowing({});
    const std::pair<int, int> cases[] = {{2, 2}, {4, 4},  {0, 2},  {1, 2},
                                         {3, 2}, {-1, 2}, {14, 2}, {99, 2}};
    for (const auto& [selected, shown] : cases) {
        EXPECT_EQ(shownLightingMode(f, selected), shown) << "curselmode " << selected;
    }
    EXPECT_EQ(shownLightingMode(catalogue::FeatureProfile{}, 5), 0) << "nothing listed";
}

TEST(LightingRules, StepsStayInTheSlidersRange) {
    // Values are held to 1..5 at both ends: -4 becomes 1 and 90 becomes 5.
    const std::pair<int, int> steps[] = {{0, 1}, {-4, 1}, {1, 1}, {3, 3}, {5, 5}, {6, 5}, {90, 5}};
    for (const auto& [value, step] : steps) {
        EXPECT_EQ(lightingStep(value), step) << value;
    }
    MouseConfig c;
    for (auto& profile : c.lighting) {
        for (auto& mode : profile) {
            // Everything starts within the range, so the first call has nothing to change and
            // returns false.
            mode.brightness = 3;
            mode.speed = 2;
        }
    }
    EXPECT_FALSE(clampLightingSteps(c));
    c.lighting[2][7].brightness = 0; // would be sent as 6
    c.lighting[1][0].speed = 9;
    EXPECT_TRUE(clampLightingSteps(c));
    // Only the values out of range move: 0 goes up to 1 and 9 down to 5, while the brightness
    // beside that speed stays at 3.
    EXPECT_EQ(c.lighting[2][7].brightness, 1);
    EXPECT_EQ(c.lighting[1][0].speed, 5);
    EXPECT_EQ(c.lighting[1][0].brightness, 3);
}

TEST(LightingRules, TheLastEnabledSlotStaysEnabled) {
    LightingModeSettings m;
    m.colours[2].enabled = 1;
    m.colours[5].enabled = 1;
    // Slot 2 is still enabled, so slot 5 may go. Slot 2 is then the last one and the next call is
    // refused. The enabled member of the result gives the state after the call, not the one asked
    // for, so a check box can be set from it.
    SlotToggle t = setSlotEnabled(m, 5, false);
    EXPECT_FALSE(t.refused);
    EXPECT_FALSE(t.enabled);
    t = setSlotEnabled(m, 2, false);
    EXPECT_TRUE(t.refused);
    EXPECT_TRUE(t.enabled);
    EXPECT_EQ(m.colours[2].enabled, 1);
    t = setSlotEnabled(m, 6, true);
    EXPECT_TRUE(t.enabled && !t.refused);
    EXPECT_EQ(m.colours[6].enabled, 1);
    const LightingModeSettings before = m;
    // Slots 2 and 6 are enabled by now, so these two calls are not refused for the last-slot rule;
    // the index alone must stop them.
    setSlotEnabled(m, 7, false);
    setSlotEnabled(m, -1, false);
    EXPECT_EQ(m, before) << "slots outside 0..6 change nothing";
}

TEST(LightingRules, TheControlsTwoEntriesShow) {
    // A single-colour mode with brightness, and a mode with speed, symmetry and two directions.
    const catalogue::LedModeEntry steady = entryShowing({3, 4, 18, 19, 20});
    const catalogue::LedModeEntry wave = entryShowing({21, 22, 23, 24, 25, 26, 27, 30, 11, 17});
    struct Row {
        const char* name;
        bool steady;
        bool wave;
    };
    // Each member of a numbered family has a flag of its own, so slot 0 can show its colour button
    // while slot 1 does not. The 24 rows list three of the seven members of both colour families;
    // the other eight bring the total to the 32 expected below.
    const Row rows[] = {
        {"LedColorButton", true, false},
        {"label_MouseLed_ColText", true, false},
        {"btn_MouseLed_ColVal0", true, false},
        {"btn_MouseLed_ColVal1", false, false},
        {"btn_MouseLed_ColVal6", false, false},
        {"chk_MouseLed_ColEn0", false, true},
        {"chk_MouseLed_ColEn5", false, false},
        {"chk_MouseLed_ColEn6", false, true},
        {"LedBrightButton", true, false},
        {"label_MouseLed_BrightText", true, false},
        {"slider_MouseLed_BrightVal", true, false},
        {"label_MouseLed_BrightValText", true, false},
        {"LedSpeedButton", false, true},
        {"label_MouseLed_SpeedText", false, true},
        {"slider_MouseLed_SpeedVal", false, true},
        {"label_MouseLed_SpeedValText", false, true},
        {"label_MouseLed_SymmeText", false, true},
        {"Chk_MouseLed_SymnetryVal", false, true},
        {"LedDirectionButton", false, true},
        {"label_MouseLed_DirtectText", false, true},
        {"opt_MouseLed_BackwardVal", false, true},
        {"opt_MouseLed_PositiveVal", false, false},
        {"opt_MouseLed_TwowayVal", false, false},
        {"opt_MouseLed_CoverVal", false, true},
    };
    const std::vector<ControlShown> a = lightingControls(steady);
    const std::vector<ControlShown> b = lightingControls(wave);
    ASSERT_EQ(a.size(), 32u); // every control of the field table, families expanded
    ASSERT_EQ(b.size(), a.size());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto find = [&](const std::vector<ControlShown>& v) {
            // Controls are looked up by name, so their order in the list is left open.
            return std::find_if(v.begin(), v.end(),
                                [&](const ControlShown& c) { return c.name == r.name; });
        };
        ASSERT_NE(find(a), a.end());
        EXPECT_EQ(find(a)->shown, r.steady);
        EXPECT_EQ(find(b)->shown, r.wave);
    }
    catalogue::LedModeEntry short_entry = steady;
    // The flags copied from steady are still set, so hasFlags alone decides. An empty list tells
    // the caller to leave the controls as they are, which differs from a list that hides them all.
    short_entry.hasFlags = false;
    EXPECT_TRUE(lightingControls(short_entry).empty()) << "30 fields or fewer change nothing";
}

} // namespace
} // namespace glide::config
