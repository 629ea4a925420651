// The DPI and report-rate rules of the pages on their own: gears kept in the table, the gear
// of a typed value, enabling and disabling levels, rate indices per model and connection.
#include "config/dpi_rules.h"
#include "config/rate_rules.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace glide::config {
namespace {

// Gears 400, 800, 1600, 3200 (texts as the feature profile gives them).
catalogue::FeatureProfile fourGears() {
    // Gear numbers count from 1 in these tests while the table counts from 0, so 400 is gear 1 and
    // dpiTable[1], the 800 entry, is gear 2. The third field follows from the value: 400 / 50 = 8
    // for the first gear, 3200 / 50 = 64 for the last.
    catalogue::FeatureProfile f;
    for (const int v : {400, 800, 1600, 3200}) {
        f.dpiTable.push_back({std::to_string(v), v, v / 50, 0});
    }
    return f;
}

TEST(DpiRules, GearsStayInsideTheTable) {
    MouseConfig c;
    c.profiles[1].dpiLevels[0].dpi = 0;
    c.profiles[1].dpiLevels[1].dpi = -3;
    c.profiles[1].dpiLevels[2].dpi = 9;
    c.profiles[2].dpiLevels[7].dpi = 4;
    // With four gears the valid range is 1 to 4: 0 and -3 rise to 1, 9 falls to 4, and a gear
    // already at the upper bound stays there.
    clampDpiGears(c, 4);
    EXPECT_EQ(c.profiles[1].dpiLevels[0].dpi, 1);
    EXPECT_EQ(c.profiles[1].dpiLevels[1].dpi, 1);
    EXPECT_EQ(c.profiles[1].dpiLevels[2].dpi, 4);
    EXPECT_EQ(c.profiles[2].dpiLevels[7].dpi, 4);
    // 120 lies far outside the four gears used above, so a count of 0 treated as an ordinary upper
    // limit would show up here as a changed value.
    c.profiles[0].dpiLevels[3].dpi = 120;
    clampDpiGears(c, 0);
    EXPECT_EQ(c.profiles[0].dpiLevels[3].dpi, 120) << "no gear table: the gears are kept";
}

TEST(DpiRules, TheGearOfATypedValue) {
    const catalogue::FeatureProfile f = fourGears();
    // An empty gear means that the text was refused, which is different from a number outside the
    // table: such a number still gets the first or last gear.
    struct Case {
        const char* text;
        std::optional<int> gear;
    };
    // The nearest gear wins, and a tie goes to the lower one. 600 is 200 away from both 400 and
    // 800 and gives gear 1, while 601 gives gear 2; 2400 is the middle of 1600 and 3200. 2300 is
    // 700 from 1600 and 900 from 3200, hence gear 3, and 2500 is the reverse. Numbers too long for
    // an integer must saturate by their sign instead of failing as text, and spaces around a
    // number are ignored.
    const Case cases[] = {
        {"1600", 3},
        {" 800 ", 2},
        {"100", 1},
        {"-5", 1},
        {"599", 1},
        {"600", 1},
        {"601", 2},
        {"2500", 4},
        {"2400", 3},
        {"2401", 4},
        {"2300", 3},
        {"5000", 4},
        {"99999999999999999999", 4},
        {"-99999999999999999999", 1},
        {"", std::nullopt},
        {"16OO", std::nullopt},
        {"1600dpi", std::nullopt},
        {"+", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gearForTypedText(f, c.text), c.gear);
    }
    // An empty table has no nearest gear, so even a proper number gives no result.
    EXPECT_EQ(gearForTypedText(catalogue::FeatureProfile{}, "800"), std::nullopt);
}

TEST(DpiRules, ATypedTextEqualToAGearTextSelectsThatGear) {
    catalogue::FeatureProfile f = fourGears();
    // As a number this text would be refused like "1600dpi" above, so gear 2 can come only from
    // comparing it with the gear texts.
    f.dpiTable[1].text = "800 (x2)"; // a text that is not the plain number
    EXPECT_EQ(gearForTypedText(f, "800 (x2)"), 2);
}

TEST(DpiRules, EnablingAndDisablingLevels) {
    ProfileSettings ps;
    // All levels are switched off first so that the test does not depend on which ones a new
    // ProfileSettings has enabled.
    for (auto& l : ps.dpiLevels) {
        l.enabled = 0;
    }
    ps.dpiLevels[2].enabled = 1;
    ps.currentDpiLevel = 2;

    // Level 2 is the last enabled one. Disabling it is refused and leaves it on, because the
    // current level must have an enabled level to point to.
    LevelToggle t = setLevelEnabled(ps, 2, false);
    EXPECT_TRUE(t.refused);
    EXPECT_EQ(ps.dpiLevels[2].enabled, 1);

    t = setLevelEnabled(ps, 5, true);
    EXPECT_FALSE(t.refused);
    EXPECT_EQ(ps.dpiLevels[5].enabled, 1);
    EXPECT_EQ(t.currentLevel, 2);

    // Now level 5 is enabled as well, so level 2 may go. The current level moves upwards to the
    // next enabled one, past 3 and 4, which are off.
    t = setLevelEnabled(ps, 2, false);
    EXPECT_TRUE(t.movedCurrent);
    EXPECT_EQ(ps.currentDpiLevel, 5);

    // Enabling level 2 again leaves 5 current. Disabling 5 then starts a search through 6, 7, 0
    // and 1 that ends at 2.
    t = setLevelEnabled(ps, 2, true);
    t = setLevelEnabled(ps, 5, false);
    EXPECT_EQ(ps.currentDpiLevel, 2) << "wraps from 7 to 0 and on";

    t = setLevelEnabled(ps, 7, false); // a level that was not enabled: nothing moves
    EXPECT_FALSE(t.movedCurrent);
    EXPECT_EQ(ps.currentDpiLevel, 2);
}

TEST(DpiRules, LevelsBeyondWhatTheModelShows) {
    ProfileSettings ps;
    for (auto& l : ps.dpiLevels) {
        l.enabled = 1;
    }
    ps.currentDpiLevel = 6;
    // Levels 5 to 7 go off and 0 to 4 stay on. The current level 6 is among those switched off, so
    // it falls back to 0; the return value reports that something changed.
    EXPECT_TRUE(disableLevelsFrom(ps, 5));
    for (int k = 0; k < kDpiLevelCount; ++k) {
        EXPECT_EQ(ps.dpiLevels[static_cast<std::size_t>(k)].enabled, k < 5 ? 1 : 0);
    }
    EXPECT_EQ(ps.currentDpiLevel, 0);
    // Levels run from 0 to 7, so starting at 8 touches none of them and the call reports no
    // change.
    EXPECT_FALSE(disableLevelsFrom(ps, 8));

    // Level 0 is off while 1 to 4 are still on. Starting from 0 therefore has to switch level 0 on
    // and the others off, so that one enabled level remains.
    ps.dpiLevels[0].enabled = 0;
    EXPECT_TRUE(disableLevelsFrom(ps, 0)) << "a model showing no level still keeps level 0";
    EXPECT_EQ(ps.dpiLevels[0].enabled, 1);
    EXPECT_EQ(ps.currentDpiLevel, 0);
}

TEST(RateRules, IndicesPerModelAndConnection) {
    struct Case {
        const char* model;
        Connection connection;
        int usb, dongle, ble; // before
        int usbAfter, dongleAfter, bleAfter, shown;
    };
    // Four options allow indices 0 to 3, seven allow 0 to 6. The R210 holds its USB index to 3 on
    // the cable, so 6 becomes 3, but over the dongle the same 6 stays. The Bluetooth index is left
    // alone on the other connections (2 stays 2) and set to 0 when Bluetooth is in use (5 becomes
    // 0). Negative USB and dongle indices rise to 0.
    const Case cases[] = {
        {"GM-1", Connection::Cable, 6, 6, 2, 3, 3, 2, 3},
        {"GM-1", Connection::Dongle, 5, 6, 0, 3, 3, 0, 3},
        {"GM-1", Connection::Bluetooth, 1, 2, 5, 1, 2, 0, 0},
        {"R210", Connection::Cable, 6, 6, 0, 3, 6, 0, 3},
        {"R210", Connection::Dongle, 6, 6, 0, 6, 6, 0, 6},
        {"R260", Connection::Cable, 6, 9, 0, 6, 6, 0, 6},
        {"GM-1", Connection::Cable, -1, -7, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ProfileSettings ps;
        ps.usbRateIndex = c.usb;
        ps.dongleRateIndex = c.dongle;
        ps.bleRateIndex = c.ble;
        clampRateIndices(ps, c.model, c.connection);
        EXPECT_EQ(ps.usbRateIndex, c.usbAfter);
        EXPECT_EQ(ps.dongleRateIndex, c.dongleAfter);
        EXPECT_EQ(ps.bleRateIndex, c.bleAfter);
        // The index shown is read after the clamp from the field of the connection in use, so the
        // R210 with both indices stored as 6 shows 3 on the cable and 6 over the dongle.
        EXPECT_EQ(rateIndexFor(ps, c.connection), c.shown);
    }
}

TEST(RateRules, AChosenOptionGoesToTheConnectionInUse) {
    ProfileSettings ps;
    storeRateIndex(ps, Connection::Cable, 2);
    storeRateIndex(ps, Connection::Dongle, 1);
    // The old value 4 and the chosen 3 both differ from the expected 0, which proves that a choice
    // over Bluetooth writes 0 rather than storing the option or skipping the write.
    ps.bleRateIndex = 4;
    storeRateIndex(ps, Connection::Bluetooth, 3);
    EXPECT_EQ(ps.usbRateIndex, 2);
    EXPECT_EQ(ps.dongleRateIndex, 1);
    EXPECT_EQ(ps.bleRateIndex, 0);
    // The flag matters for the R210: four options with it, seven without, in line with the cable
    // and dongle limits in the table test above.
    EXPECT_EQ(rateOptionCount("R210", true), 4);
    EXPECT_EQ(rateOptionCount("R210", false), 7);
    EXPECT_EQ(rateOptionCount("R260", true), 7);
    EXPECT_EQ(rateOptionCount("GM-1", false), 4);
    EXPECT_FALSE(offersLighting("R260"));
    EXPECT_TRUE(offersLighting("GM-1"));
}

TEST(RateRules, TheHzOfAnOptionIsItsLabelInTheSkins) {
    for (const char* skin : {"res", "res_black"}) {
        const std::string xml = glide::testing::readFile(
            std::filesystem::path(std::getenv("GLIDE_SOURCE_DIR")) / skin / "MouseDock" /
            "page_rate.xml");
        for (int i = 0; i < kFastRateOptions; ++i) {
            SCOPED_TRACE(std::string(skin) + " option " + std::to_string(i + 1));
            // Control names count from 1 and rate indices from 0, so index 0 belongs to
            // btn_MouseAdv_UsbRate1.
            const std::string name = "name=\"btn_MouseAdv_UsbRate" + std::to_string(i + 1) + "\"";
            const auto at = xml.find(name);
            ASSERT_NE(at, std::string::npos);
            // The search starts at the name, so the text attribute has to follow the name in the
            // skin; otherwise the label of a later control would be read.
            const auto text = xml.find("text=\"", at);
            ASSERT_NE(text, std::string::npos);
            // The 6 is the length of the attribute's opening, text=", so the label begins at text
            // + 6. With text at 100 and the closing quote at 113 the length is 113 - 106 = 7,
            // enough for "2000 Hz".
            EXPECT_EQ(xml.substr(text + 6, xml.find('"', text + 6) - text - 6),
                      std::to_string(rateHz(i)) + " Hz");
            EXPECT_EQ(rateIndexForHz(rateHz(i), kFastRateOptions), i);
        }
    }
    // A rate is looked up exactly and only among the given number of options: 2000 is not one of
    // the common ones, and 300 is not rounded to a neighbour as a typed DPI value would be.
    EXPECT_EQ(rateIndexForHz(2000, kCommonRateOptions), std::nullopt);
    EXPECT_EQ(rateIndexForHz(300, kFastRateOptions), std::nullopt);
}

} // namespace
} // namespace glide::config
