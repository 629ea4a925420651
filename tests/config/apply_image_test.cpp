// The apply image: the encodings of every value the write groups send, the image built from
// the shipped documents, and the request blocks filled from it; the profile signatures and
// the DPI mirror kept in DeviceFeature.ini.
#include "config/apply_image.h"
#include "config/dpi_mirror.h"
#include "config/profile_signatures.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "util/log.h"

#include <gtest/gtest.h>

namespace glide::config {
namespace {

namespace fs = std::filesystem;
using glide::testing::TempDir;

// The seven rate indices are looked up per model. R210 and R260 halve the code from 64 down to 1,
// while GM-1 has only four codes of its own, 8 to 1, and answers index 4, 5 and 6 with the code of
// index 0.
TEST(ApplyEncodings, ReportRateCodesPerModelAndTheirReverse) {
    const int fast[] = {64, 32, 16, 8, 4, 2, 1};
    const int other[] = {8, 4, 2, 1, 8, 8, 8};
    for (int index = 0; index < kRateIndexCount; ++index) {
        EXPECT_EQ(reportRateCode("R210", index), fast[index]) << index;
        EXPECT_EQ(reportRateCode("R260", index), fast[index]) << index;
        EXPECT_EQ(reportRateCode("GM-1", index), other[index]) << index;
    }
    EXPECT_EQ(reportRateCode("GM-1", 7), 8); // outside the table: index 0
    EXPECT_EQ(reportRateCode("R260", -1), 64);

    // The reverse depends on the model as well: code 8 is index 3 on the fast models and index 0
    // on GM-1. A code the model does not have, such as 0 or 3, also reads as index 0, so the
    // result alone cannot tell an unknown code from the first rate.
    const struct {
        int code, fastIndex, otherIndex;
    } reverse[] = {{1, 6, 3},  {2, 5, 2},  {4, 4, 1}, {8, 3, 0}, {16, 2, 0},
                   {32, 1, 0}, {64, 0, 0}, {0, 0, 0}, {3, 0, 0}};
    for (const auto& r : reverse) {
        EXPECT_EQ(rateIndexFromCode("R260", r.code), r.fastIndex) << r.code;
        EXPECT_EQ(rateIndexFromCode("R210", r.code), r.fastIndex) << r.code;
        EXPECT_EQ(rateIndexFromCode("GM-1", r.code), r.otherIndex) << r.code;
    }
}

TEST(ApplyEncodings, LiftOffMotionBrightnessAndColours) {
    // Each row gives the codes for lift-off setting 0 and 1. Chips 4, 0 and 9 give 0 for both, so
    // the setting makes no difference there, and chip 7 starts at 2 rather than 0.
    const struct {
        int chip, low, high;
    } liftOff[] = {{6, 0, 2}, {12, 0, 2}, {7, 2, 3}, {4, 0, 0}, {0, 0, 0}, {9, 0, 0}};
    for (const auto& l : liftOff) {
        EXPECT_EQ(liftOffCode(l.chip, 0), l.low) << l.chip;
        EXPECT_EQ(liftOffCode(l.chip, 1), l.high) << l.chip;
    }

    // Straight line and smooth line stay on throughout and account for bits 0 and 7 (0x81). Only
    // bit 1 moves: it follows ripple control on chip 7 and jitter on chip 12, so swapping the two
    // options swaps the two results.
    AdvancedValues v;
    v.straightLine = 1;
    v.rippleCtrl = 1;
    v.smoothLine = 1;
    EXPECT_EQ(motionOptionByte(7, v), 0x83);
    EXPECT_EQ(motionOptionByte(12, v), 0x81); // bit 1 carries jitter correction on chip 12
    v.rippleCtrl = 0;
    v.jitter = 1;
    EXPECT_EQ(motionOptionByte(12, v), 0x83);
    EXPECT_EQ(motionOptionByte(7, v), 0x81);

    // The scale runs backwards, 6 minus the level: 5 gives 1 and 1 gives 5. Level 9 would give -3,
    // which is 253 in an unsigned byte, hence the floor at 0.
    EXPECT_EQ(brightnessByte(5), 1);
    EXPECT_EQ(brightnessByte(1), 5);
    EXPECT_EQ(brightnessByte(9), 0); // never wraps
    // The top byte is dropped and the outer two of the other three change places, as the mouse
    // takes the colour in the opposite byte order.
    EXPECT_EQ(deviceColour(0xFF112233), 0x00332211u);
}

// A feature profile with a small gear table and the shipped key map.
catalogue::FeatureProfile smallProfile() {
    catalogue::FeatureProfile f;
    f.keyCount = 7;
    // Entry i is the device key, counted from 1, of button i + 1. Buttons 4 and 5 are crossed and
    // device key 6 has no button, so code that mixes up button and key numbers fails the tests
    // below.
    f.keyMap = {1, 2, 3, 5, 4, 7, 8};
    f.sensorCode = 7;
    // Gears 1 and 3 share device value 8 and differ only in the last field, the range code, so a
    // lookup that loses the range cannot pass for a correct one.
    f.dpiTable = {{"400", 400, 8, 0}, {"800", 800, 16, 0}, {"1600", 1600, 8, 1}};
    f.ledModeMap = {129, 130, 131, 132, 133, 134, 135, 136};
    f.writeTimes = 3;
    return f;
}

// Gears count from 1. Anything below takes the first row and anything above takes the last, so a
// bad number in the documents still gives a gear the table has.
TEST(ApplyEncodings, DpiGearsLookUpDeviceValueAndRange) {
    const catalogue::FeatureProfile f = smallProfile();
    const struct {
        int gear, value, range;
    } cases[] = {{1, 8, 0}, {2, 16, 0}, {3, 8, 1}, {0, 8, 0}, {-4, 8, 0}, {99, 8, 1}};
    for (const auto& c : cases) {
        const DpiGearCode g = dpiGearCode(f, c.gear);
        EXPECT_EQ(g.deviceValue, c.value) << c.gear;
        EXPECT_EQ(g.rangeCode, c.range) << c.gear;
    }
    // With no rows there is nothing to clamp to, and the lookup has to return 0 instead of reading
    // a row.
    EXPECT_EQ(dpiGearCode(catalogue::FeatureProfile{}, 3).deviceValue, 0);
}

// The documents are the shipped ones, but the feature profile is the small one above, so expected
// numbers come from its tables. Each build reads the members as they are at that moment: change
// them first, then build.
struct ImageFixture {
    TempDir dir;
    MouseConfig config;
    catalogue::FeatureProfile feature = smallProfile();
    AdvancedValues advanced;

    ImageFixture() {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor. A failed load therefore marks the test as failed but lets it run
        // on.
        EXPECT_TRUE(config.load(glide::testing::sourceResDir() / "MouseDock/MouseA").loaded());
    }
    ApplyImage build(Connection c, std::string_view model = "GM-1", bool alt = false) {
        // The sources are filled by position, so this order has to follow the members of the
        // struct. 0x1234 is only a recognisable lighting value, looked for again in the finished
        // image.
        return buildApplyImage({config, feature, advanced, model, c, 0x1234, alt});
    }
};

TEST(ApplyImage, ButtonsGoToTheirDeviceKeysAndTheWheel) {
    ImageFixture f;
    auto& table = f.config.buttonTables[1];
    for (int n = 0; n < kButtonCount; ++n) {
        // A different code for every button makes the code found at a key tell which button it
        // came from.
        table[static_cast<std::size_t>(n)].code = 300 + n;
    }
    const ApplyImage im = f.build(Connection::Cable);
    const ProfileImage& p = im.profiles[1];
    // K1..K7 map to device keys 1, 2, 3, 5, 4, 7, 8 (from 1).
    const int buttonAtKey[kDeviceKeyCount] = {1,  2,  3,  5,  4,  -1, 6,  7,
                                              -1, -1, -1, -1, -1, -1, -1, -1};
    // Button 6 shows the shift: its map entry is 7, so it lands at index 6 with code 306, and
    // index 5 stays at -1. Codes are compared only where a button sits.
    for (int k = 0; k < kDeviceKeyCount; ++k) {
        EXPECT_EQ(p.keys[static_cast<std::size_t>(k)].button, buttonAtKey[k]) << k;
        if (buttonAtKey[k] >= 0) {
            EXPECT_EQ(p.keys[static_cast<std::size_t>(k)].code, 300 + buttonAtKey[k]);
        }
    }
    EXPECT_EQ(p.wheel[0].button, 16);
    EXPECT_EQ(p.wheel[0].code, 316);
    EXPECT_EQ(p.wheel[1].code, 317);
    // The wheel's macros go to the two highest slots no button uses.
    EXPECT_EQ(im.wheelSlots[0], 15);
    EXPECT_EQ(im.wheelSlots[1], 14);
    // The key map still has its seven entries, but the key count decides how many are used, so
    // with 0 even the first key stays empty.
    f.feature.keyCount = 0;
    EXPECT_EQ(f.build(Connection::Cable).profiles[1].keys[0].button, -1);
}

TEST(ApplyImage, BluetoothAfterAMismatchUsesTheAltCodeOfMacroButtons) {
    ImageFixture f;
    ButtonAssignment& b = f.config.buttonTables[0][4];
    b.code = 120;
    b.altCode = 5;
    // A second button with an alternative code but no macro code shows that the alternative is not
    // taken just because it is there. The crossed map puts button 4 at keys[4] and button 5 at
    // keys[3].
    f.config.buttonTables[0][5].code = 300;
    f.config.buttonTables[0][5].altCode = 7;
    EXPECT_EQ(f.build(Connection::Bluetooth).profiles[0].keys[4].code, 120);
    const ApplyImage alt = f.build(Connection::Bluetooth, "GM-1", true);
    EXPECT_EQ(alt.profiles[0].keys[4].code, 5);
    EXPECT_EQ(alt.profiles[0].keys[3].code, 300); // only macro codes give way
}

TEST(ApplyImage, RatesDpiLightingAndAdvancedValues) {
    ImageFixture f;
    ProfileSettings& ps = f.config.profiles[2];
    // Each connection has its own rate index, all different, so reading the wrong one shows. On
    // R260 index 5 gives 2 and index 1 gives 32.
    ps.usbRateIndex = 5;
    ps.dongleRateIndex = 1;
    ps.bleRateIndex = 3;
    ps.currentDpiLevel = 1;
    ps.dpiLevels = {};
    ps.dpiLevels[0] = {1, 1, 0x112233};
    ps.dpiLevels[1] = {1, 3, 0xAABBCC};
    // A disabled level stays out of the enable mask, yet its gear is still encoded: gear 2 gives
    // device value 16 at level 7.
    ps.dpiLevels[7] = {0, 2, 0};
    // Entry 0 of a profile's lighting holds the selected mode; the settings sent are those of the
    // entry with that number, here 2.
    f.config.lighting[2][0].selectedMode = 2;
    LightingModeSettings& mode = f.config.lighting[2][2];
    mode.brightness = 5;
    mode.speed = 4;
    mode.direction = 1;
    mode.colours = {};
    mode.colours[0] = {1, 0x010203};
    mode.colours[6] = {1, 0x0A0B0C};
    f.advanced.savePower = 1;
    f.advanced.sleepTime = 10;
    f.advanced.pdTime = 30;
    f.advanced.lodHeight = 1;
    f.advanced.fastWheel = 1;
    f.advanced.fastWheelCount = 5;

    const ApplyImage cable = f.build(Connection::Cable, "R260");
    const ProfileImage& p = cable.profiles[2];
    EXPECT_EQ(p.reportRate, 2);
    EXPECT_EQ(f.build(Connection::Cable).profiles[2].reportRate, 8);
    EXPECT_EQ(f.build(Connection::Dongle, "R260").profiles[2].reportRate, 32);
    // The Bluetooth index 3 set above would give 8; 64 shows that it is not used for this
    // connection.
    EXPECT_EQ(f.build(Connection::Bluetooth, "R260").profiles[2].reportRate, 64); // index 0
    EXPECT_EQ(p.dpiEnableMask, 0x03);
    // The documents count levels from 0 and the mouse from 1, so level 1 is sent as 2.
    EXPECT_EQ(p.dpiCurrentLevel, 2);
    EXPECT_EQ(p.dpiValues[0], 8);
    EXPECT_EQ(p.dpiValues[1], 8);
    EXPECT_EQ(p.dpiValues[7], 16);
    // Two bits per level: only level 1 uses gear 3, whose range code 1 lands at bit 2. Levels left
    // at gear 0 count as gear 1 with range 0.
    EXPECT_EQ(p.dpiRangeCodes, 1 << 2);
    EXPECT_EQ(p.dpiColours[1], 0x00CCBBAAu);
    EXPECT_EQ(p.lightingMode, 131 | 0x40);
    EXPECT_EQ(p.lightingBrightness, 1);
    EXPECT_EQ(p.lightingSpeed, 4);
    EXPECT_EQ(p.lightingDirection, 1);
    // One bit for each enabled colour: entries 0 and 6 give 0x01 | 0x40.
    EXPECT_EQ(p.lightingColourMask, 0x41);
    EXPECT_EQ(p.lightingColours[6], 0x000C0B0Au);
    EXPECT_EQ(cable.sleepSeconds, 600);
    EXPECT_EQ(cable.pdSeconds, 1800);
    EXPECT_EQ(cable.liftOff, 3); // chip 7
    EXPECT_EQ(cable.lightingValue, 0x1234);
    EXPECT_EQ(cable.fastWheel, 1);
    EXPECT_EQ(cable.fastWheelCount, 5);
}

TEST(ApplyImage, RequestBlocksOfTheWriteGroups) {
    ImageFixture f;
    f.feature.signatures = {0x1111, 0xA1B2, 0x3333, 0x4444};
    f.advanced.fastWheel = 1;
    f.advanced.fastWheelCount = 5;
    f.config.profiles[0].dpiLevels[0].colour = 0x332211;
    const ApplyImage im = f.build(Connection::Cable);
    device::DeviceRequest r;
    // The filler makes leftovers visible: a byte the group does not set must read 0 afterwards,
    // not 0xEE. The same request is then reused for the next groups.
    r.payload.fill(0xEE);

    fillRequest(im, 1, WriteGroup::Signature, r);
    EXPECT_EQ(r.group, 2);
    EXPECT_EQ(r.item, 1);
    EXPECT_EQ(r.u8(0), 1);
    EXPECT_EQ(r.u16(4), 0xA1B2);
    EXPECT_EQ(r.u8(20), 0); // the payload was cleared

    fillRequest(im, 0, WriteGroup::DpiColours, r);
    EXPECT_EQ(r.group, 7);
    EXPECT_EQ(r.i32(0), 0x00112233);

    fillRequest(im, 0, WriteGroup::FastWheel, r);
    EXPECT_EQ(r.group, 10);
    EXPECT_EQ(r.item, 12);
    EXPECT_EQ(r.u8(8), 1);
    EXPECT_EQ(r.u8(9), 5);

    EXPECT_EQ(writeGroupFor({9, 4}), WriteGroup::Lighting); // item ignored outside 2 and 10
    EXPECT_EQ(writeGroupFor({2, 0}), std::nullopt);
    EXPECT_EQ(writeGroupFor({4, 0}), std::nullopt);
    EXPECT_EQ(writeGroupOf(DirtyItem::Acpan), WriteGroup::Acpan);
    // The image carries a value for this group, pdSeconds, but the group has no write of its own.
    EXPECT_FALSE(hasWrite(WriteGroup::PdTime));
    // Going from dirty item to write group and back must give the same group and item, which also
    // ties the order of kDirtyItems to the order of the enum.
    for (std::size_t i = 0; i < kDirtyItemCount; ++i) {
        EXPECT_EQ(groupItemOf(writeGroupOf(static_cast<DirtyItem>(i))), kDirtyItems[i]);
    }
}

TEST(ApplyImage, SleepTimesFromTheFileAreClampedBeforeTheyAreEncoded) {
    ImageFixture f;
    const struct {
        int minutes;
        std::uint16_t seconds;
    } cases[] = {{10, 600},           {0, 0},        {-5, 0},
                 {1092, 65520},       {1093, 65520}, {2147483647, 65520},
                 {-2147483647 - 1, 0}};
    // 1092 minutes are 65520 seconds, the last whole minute a 16-bit value holds; 1093 would be
    // 65580 and wrap to 44. The largest int would already overflow in the multiplication, so the
    // minutes have to be limited before it.
    for (const auto& c : cases) {
        f.advanced.sleepTime = c.minutes;
        f.advanced.pdTime = c.minutes;
        const ApplyImage im = f.build(Connection::Cable);
        EXPECT_EQ(im.sleepSeconds, c.seconds) << c.minutes;
        EXPECT_EQ(im.pdSeconds, c.seconds) << c.minutes;
    }
}

TEST(ApplyImage, AdvancedValuesComeFromSectionSet) {
    TempDir dir;
    // The same key stands in [Reset] with another value, so 7 proves which section was read.
    // MoveWake is missing and falls back to 0.
    dir.write("res/Set.ini", "[Set]\nSleepTime=7\nLODHeight=1\nFastWheelCount=12\n"
                             "[Reset]\nSleepTime=10\n");
    const AdvancedValues v = AdvancedValues::read(settings::AppSettings(dir / "res/Set.ini"));
    EXPECT_EQ(v.sleepTime, 7);
    EXPECT_EQ(v.lodHeight, 1);
    EXPECT_EQ(v.fastWheelCount, 12);
    EXPECT_EQ(v.moveWake, 0);
}

TEST(ProfileSignatures, DrawnInRangeLoggedWrittenAndAlwaysNew) {
    TempDir dir;
    const fs::path folder = dir / "MouseA";
    dir.write("MouseA/Config/DeviceFeature.ini", "[KEYMAP]\nKeyNum=7\n");
    std::vector<std::string> log;
    // The sink is global and holds a reference to the local log, so it is cleared below before the
    // test ends.
    util::setDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
    SignatureDrawer drawer(42);
    catalogue::FeatureProfile feature;
    EXPECT_TRUE(ensureSignatures(drawer, feature, folder));
    EXPECT_FALSE(ensureSignatures(drawer, feature, folder)); // drawn once only
    for (int round = 0; round < 200; ++round) {
        const std::uint16_t before = feature.signatures[2];
        const std::uint16_t now = renewSignature(drawer, feature, folder, 2);
        // A full apply takes a matching signature to mean that the mouse already holds the
        // documents, so a renewal that drew the old number again would hide a change. Zero is kept
        // out of the draw.
        EXPECT_NE(now, before);
        EXPECT_GE(now, 1);
    }
    util::setDebugLogSink({});
    const auto written = catalogue::FeatureProfile::load(folder, 0).signatures;
    EXPECT_EQ(written, feature.signatures);
    // Four lines from the first draw of all slots and one for each of the 200 renewals.
    EXPECT_EQ(log.size(), 204u);
    EXPECT_EQ(log.back(), "random:" + std::to_string(feature.signatures[2]) + "\n");
    EXPECT_EQ(renewSignature(drawer, feature, folder, 4), 0); // no such slot, nothing drawn
}

TEST(DpiMirror, WrittenPerChipAndReadBack) {
    TempDir dir;
    const fs::path folder = dir / "MouseA";
    dir.write("MouseA/Config/DeviceFeature.ini",
              "; kept\n[ChipReset7]\nprofile_reset1=800,1600\nprofile_reset2=\n");
    const catalogue::FeatureProfile feature = smallProfile();
    MouseConfig config;
    for (auto& ps : config.profiles) {
        for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
            // The gears run 1, 2, 3, 1, 2, 3, 1, 2, which the mirror writes as DPI texts from the
            // gear table, not as gear numbers.
            ps.dpiLevels[k].dpi = static_cast<int>(k % 3) + 1;
        }
    }
    config.profiles[0].dpiLevels[7].dpi = 0; // shown as gear 1
    ASSERT_TRUE(writeDpiMirror(folder, feature, config));
    const auto ini = settings::loadIni(catalogue::featureFile(folder));
    EXPECT_EQ(ini.readString("ChipReset7", "profile0"), "400,800,1600,400,800,1600,400,400");
    EXPECT_EQ(ini.readString("ChipReset7", "profile_reset1"), "800,1600");
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // file still begins with its comment after the write.
    EXPECT_EQ(glide::testing::readFile(catalogue::featureFile(folder)).rfind("; kept", 0), 0u);

    MouseConfig back = config;
    for (auto& ps : back.profiles) {
        // Gear 3 differs from the mirrored gear 1, so the check below passes only if the read
        // really stored something.
        ps.dpiLevels[0].dpi = 3;
    }
    EXPECT_TRUE(readDpiMirror(folder, feature, back, MirrorKey::Profile));
    EXPECT_EQ(back.profiles[1].dpiLevels[0].dpi, 1);

    // Fewer texts change only the first levels; an unknown text gives gear 1; an empty key
    // changes nothing.
    MouseConfig reset = config;
    // Moved away from both the configured gear 2 and the gear 3 that profile_reset1 asks for, so
    // the value found afterwards must come from the file.
    reset.profiles[1].dpiLevels[1].dpi = 1;
    ASSERT_TRUE(settings::iniWriteString(catalogue::featureFile(folder), "ChipReset7",
                                         "profile_reset0", "1600,12345"));
    EXPECT_TRUE(readDpiMirror(folder, feature, reset, MirrorKey::ProfileReset));
    EXPECT_EQ(reset.profiles[0].dpiLevels[0].dpi, 3);
    EXPECT_EQ(reset.profiles[0].dpiLevels[1].dpi, 1);
    EXPECT_EQ(reset.profiles[0].dpiLevels[2].dpi, config.profiles[0].dpiLevels[2].dpi);
    EXPECT_EQ(reset.profiles[1].dpiLevels[0].dpi, 2);
    EXPECT_EQ(reset.profiles[1].dpiLevels[1].dpi, 3);
    EXPECT_EQ(reset.profiles[1].dpiLevels[2].dpi, config.profiles[1].dpiLevels[2].dpi);
    EXPECT_EQ(reset.profiles[2].dpiLevels, config.profiles[2].dpiLevels);
    MouseConfig none = config;
    // With no file to read, the call reports false and leaves the documents as they were.
    EXPECT_FALSE(readDpiMirror(dir / "Nowhere", feature, none, MirrorKey::ProfileReset));
    EXPECT_EQ(none, config);
}

} // namespace
} // namespace glide::config
