/*
 * Checks how the DeviceFeature.ini of a model folder becomes a FeatureProfile: fallback values,
 * refused counts, key and LED maps, and the DPI table of one sensor. Tests with their own ini text
 * write it into a temporary folder and load it from there, so they exercise the real parsing and
 * not a hand-built profile. extendDpiTable is called on tables made in memory, and writeSignature
 * is proved by loading the file again after the write. The last test reads a model folder from the
 * source resources, so its numbers change together with that data.
 */
#include "catalogue/feature_profile.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace glide::catalogue {
namespace {

using glide::testing::TempDir;

// The sensor number picks the [ChipN] section, so text with [Chip7] needs 7 here; any other number
// leaves dpiTable empty. Each call writes to the same path, and the loops below count on it
// replacing the text of the round before.
FeatureProfile loadFrom(const TempDir& dir, const std::string& ini, int sensor = 0) {
    dir.write("dev/Config/DeviceFeature.ini", ini);
    return FeatureProfile::load(dir / "dev", sensor);
}

TEST(FeatureProfile, WriteTimesBelowOneCountsAsFour) {
    TempDir dir;
    // The border lies between 0 and 1: 0, -3 and an absent key all give 4, while 1 is kept. The
    // loaded value alone can't tell an absent key from a zero.
    const std::pair<const char*, int> cases[] = {
        {"[Config]\nWriteTimes=0\n", 4},  {"[Config]\n", 4},
        {"[Config]\nWriteTimes=-3\n", 4}, {"[Config]\nWriteTimes=1\n", 1},
        {"[Config]\nWriteTimes=6\n", 6},
    };
    for (const auto& [ini, expect] : cases) {
        EXPECT_EQ(loadFrom(dir, ini).writeTimes, expect) << ini;
    }
}

TEST(FeatureProfile, CountsBeyondWhatTheProtocolCarriesAreRefusedByName) {
    TempDir dir;
    // `named` is looked for directly after "DeviceFeature.ini: ". The WriteTimes and Chip3 rows
    // stop at "is outside", so for them only the bounds in the loop below pin an upper limit.
    const struct {
        const char* ini;
        const char* named;
    } cases[] = {
        {"[KEYMAP]\nKeyNum=2147483647\n", "[KEYMAP] KeyNum=2147483647 is outside 0..20"},
        {"[KEYMAP]\nKeyNum=-3\n", "[KEYMAP] KeyNum=-3 is outside 0..20"},
        {"[KEYMAP]\nMaxKeyNum=17\n", "[KEYMAP] MaxKeyNum=17 is outside 0..16"},
        {"[KEYMAP]\nKeyNum=2\nK1_MAP=1\nK2_MAP=99\n", "[KEYMAP] K2_MAP=99 is outside 0..16"},
        {"[Config]\nWriteTimes=100000\n", "[Config] WriteTimes=100000 is outside"},
        {"[Config]\nUI_DPI_GEAR_NUM=9\n", "[Config] UI_DPI_GEAR_NUM=9 is outside 0..8"},
        {"[Chip3]\nDPI_GEAR_NUM=2000000000\n", "[Chip3] DPI_GEAR_NUM=2000000000 is outside"},
    };
    for (const auto& c : cases) {
        // Code that looped or allocated by the raw count would go through 2147483647 rounds. The
        // one-second bound shows that the count is refused before it drives any work.
        const auto start = std::chrono::steady_clock::now();
        // Sensor 3 is needed for the [Chip3] row; the other rows have no chip section and ignore
        // it.
        const FeatureProfile p = loadFrom(dir, c.ini, 3);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.ini;
        EXPECT_NE(p.error.find("DeviceFeature.ini: " + std::string(c.named)), std::string::npos)
            << c.ini << " -> " << p.error;
        // A refused count is reported in p.error while a profile is still returned, so its counts
        // have to stay within the limits for code that loops over them.
        EXPECT_LE(p.keyCount, 20);
        EXPECT_LE(p.writeTimes, 10);
        EXPECT_LE(p.gearCount(), 4000);
    }
    // Values within the limits say nothing.
    EXPECT_EQ(loadFrom(dir, "[KEYMAP]\nKeyNum=20\nMaxKeyNum=16\n[Config]\nWriteTimes=0\n").error,
              "");
}

TEST(FeatureProfile, MissingFileReadsAsNothing) {
    TempDir dir;
    const FeatureProfile p = FeatureProfile::load(dir / "absent", 3);
    EXPECT_EQ(p.keyCount, 0);
    EXPECT_EQ(p.keyDefaults.size(), 4u); // the fixed extra buttons are always there
    EXPECT_TRUE(p.ledModeMask.none());
    EXPECT_EQ(p.writeTimes, 4);
    EXPECT_TRUE(p.dpiTable.empty());
    EXPECT_EQ(p.gearText(1), "Null");
}

TEST(FeatureProfile, LedMapAndMask) {
    TempDir dir;
    const FeatureProfile p = loadFrom(dir, "[LEDMAP]\nLED0_MAP=0\nLED1_MAP=3\n");
    // Code 3 sets bit 2, one below the code, and code 0 sets none. Two entries therefore give a
    // single bit, though ledModeMap keeps both values.
    EXPECT_EQ(p.ledModeMask.count(), 1u);
    EXPECT_TRUE(p.ledModeMask.test(2));
    EXPECT_EQ(p.ledModeMap[1], 3);
    EXPECT_EQ(p.ledModeMap[0], 0);

    // Codes as the mouse reports them (bit 7 = lighting on) fit the mask.
    const FeatureProfile q = loadFrom(dir, "[LEDMAP]\nLED0_MAP=129\nLED1_MAP=136\nLED2_MAP=300\n");
    EXPECT_TRUE(q.offersLedCode(129));
    EXPECT_TRUE(q.offersLedCode(136));
    EXPECT_FALSE(q.offersLedCode(130));
    EXPECT_EQ(q.ledModeMask.count(), 2u); // 300 does not fit a mode code: no bit, no crash
}

TEST(FeatureProfile, KeysVersionsAndSignatures) {
    TempDir dir;
    const FeatureProfile p = loadFrom(dir, "[KEYMAP]\nKeyNum=3\nMaxKeyNum=16\n"
                                           "K1_MAP=1\nK2_MAP=3\nK3_MAP=2\n"
                                           "K1_DEF=1\nK2_DEF=2\nK3_DEF=3\n"
                                           "K16_DEF=16\nK17_DEF=17\nK18_DEF=0\nK19_DEF=19\n"
                                           "[Config]\nRemoteFirmWareVersion=V1.2.3-long-tail\n"
                                           "UI_DPI_GEAR_NUM=6\n"
                                           "[RANDOM]\nProfile0=65535\nProfile1=65536\n"
                                           "Profile3=17\n");
    EXPECT_EQ(p.keyMap, (std::vector<int>{1, 3, 2}));
    // Holds K1_DEF up to KeyNum, followed by the four fixed buttons K16 to K19, so the size is
    // KeyNum + 4: 7 here, 4 with no file. K18_DEF=0 keeps its place as a 0.
    EXPECT_EQ(p.keyDefaults, (std::vector<int>{1, 2, 3, 16, 17, 0, 19}));
    EXPECT_EQ(p.maxKeyCount, 16);
    // Only the first 8 characters are kept.
    EXPECT_EQ(p.versions[0], "V1.2.3-l");
    EXPECT_EQ(p.versions[2], "");
    EXPECT_EQ(p.uiDpiLevels, 6);
    // 65535 is the largest value 16 bits hold. Profile1=65536 reads as 0, the same as Profile2,
    // which has no key.
    EXPECT_EQ(p.signatures, (std::array<std::uint16_t, 4>{65535, 0, 0, 17}));
}

TEST(FeatureProfile, ChipEntriesIgnoreTabs) {
    TempDir dir;
    const FeatureProfile p =
        loadFrom(dir, "[Chip7]\nDPI_GEAR_NUM=3\n1=400,4\n2=\t800,\t\t8\n3=1600 ,\t16\t\n", 7);
    ASSERT_EQ(p.gearCount(), 3); // no GEAR_MAX_VALUE: nothing added
    // The shifts give 400, 800, 1600 and device codes 4, 8, 16, matching the three lines. Entries
    // with just two fields get range code 0.
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(p.dpiTable[g].value, 400 << g);
        EXPECT_EQ(p.dpiTable[g].deviceCode, 4 << g);
        EXPECT_EQ(p.dpiTable[g].rangeCode, 0);
    }
    EXPECT_EQ(p.dpiTable[1].text, "800");
    EXPECT_EQ(p.gearText(0), "400");
    // gearText counts gears from 1, so 3 is the last entry. 0 still gives the first entry, while 4
    // and -1 give "Null".
    EXPECT_EQ(p.gearText(3), "1600");
    EXPECT_EQ(p.gearText(4), "Null");
    EXPECT_EQ(p.gearText(-1), "Null");
    // Another sensor code reads another section.
    EXPECT_TRUE(FeatureProfile::load(dir / "dev", 3).dpiTable.empty());
}

TEST(FeatureProfile, ExtensionKeepsItsInvariantsOnARealisticTable) {
    // 100..12000 in steps of 100 (120 listed gears), extended up to 26000.
    std::vector<DpiGear> table;
    // v / 50 gives each gear its own device code, 2 to 240. The lookup of the base gear further
    // down depends on these codes being unique.
    for (int v = 100; v <= 12000; v += 100) {
        table.push_back({std::to_string(v), v, v / 50, 0});
    }
    // extendDpiTable changes the table in place, so the listed gears are copied beforehand.
    const std::vector<DpiGear> listed = table;
    extendDpiTable(table, 100, 26000);

    ASSERT_GT(table.size(), listed.size());
    EXPECT_LE(table.back().value, 26000);
    EXPECT_GE(table.back().value, 25000);
    // Starting at 1 compares each gear with the one before it, including the step from the last
    // listed gear to the first added one.
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_GT(table[i].value, table[i - 1].value) << "gear " << i + 1;
    }
    for (std::size_t i = listed.size(); i < table.size(); ++i) {
        const DpiGear& g = table[i];
        ASSERT_GE(g.rangeCode, 1);
        ASSERT_LE(g.rangeCode, 3);
        EXPECT_LE(g.value, 26000);
        EXPECT_EQ(g.text, std::to_string(g.value));
        // The base gear is the listed gear with the same device code.
        const auto base = std::find_if(listed.begin(), listed.end(), [&](const DpiGear& b) {
            return b.deviceCode == g.deviceCode;
        });
        ASSERT_NE(base, listed.end());
        // Range code r multiplies the base by r + 1: base 8000 with range code 2 has to be 24000.
        EXPECT_EQ(g.value, base->value * (g.rangeCode + 1));
    }
}

TEST(FeatureProfile, ExtensionEdgeCases) {
    std::vector<DpiGear> none;
    extendDpiTable(none, 100, 26000);
    EXPECT_TRUE(none.empty());

    std::vector<DpiGear> small{{"400", 400, 4, 0}, {"800", 800, 8, 0}};
    extendDpiTable(small, 0, 3200); // step 0 still advances
    std::vector<int> values;
    for (const auto& g : small) {
        values.push_back(g.value);
    }
    // The added gears are 800 times 2, 3 and 4. The limit 3200 is itself included, and 1200, which
    // is 400 times 3, isn't added.
    EXPECT_EQ(values, (std::vector<int>{400, 800, 1600, 2400, 3200}));
}

TEST(FeatureProfile, SignatureIsWrittenBackToRandom) {
    TempDir dir;
    loadFrom(dir, "; model file\n[RANDOM]\nProfile0=1\n[Init]\nMutexName=Glide\n");
    // Profile2 isn't in the file yet, so the write has to add a key to [RANDOM] without losing
    // Profile0 or the [Init] section after it.
    ASSERT_TRUE(writeSignature(dir / "dev", 2, 4242));
    const FeatureProfile p = FeatureProfile::load(dir / "dev", 0);
    EXPECT_EQ(p.signatures[0], 1);
    EXPECT_EQ(p.signatures[2], 4242);
    EXPECT_EQ(settings::iniReadString(featureFile(dir / "dev"), "Init", "MutexName"), "Glide");
}

} // namespace
} // namespace glide::catalogue

namespace glide::catalogue {
namespace {

TEST(FeatureProfile, ShippedDefaultModelLoads) {
    const auto folder = glide::testing::sourceResDir() / "MouseDock/MouseA";
    const FeatureProfile p = FeatureProfile::load(folder, 7);
    EXPECT_EQ(p.keyCount, 9);
    EXPECT_EQ(p.keyMap.size(), 9u);
    // Nine keys plus the four fixed buttons.
    EXPECT_EQ(p.keyDefaults.size(), 13u);
    EXPECT_EQ(p.writeTimes, 3);
    EXPECT_EQ(p.uiDpiLevels, 8);
    EXPECT_EQ(p.ledModeMask.count(), 8u);
    EXPECT_TRUE(p.offersLedCode(129));
    EXPECT_EQ(p.dpiTable.front().text, "100");
    EXPECT_LE(p.dpiTable.back().value, 26000);
    for (const int sensor : {4, 6, 7}) {
        EXPECT_GT(FeatureProfile::load(folder, sensor).gearCount(), 100) << sensor;
    }
    EXPECT_EQ(settings::iniReadString(featureFile(folder), "Init", "MutexName"),
              "GlideMouseConfig");
}

} // namespace
} // namespace glide::catalogue
