// The texts of the Bluetooth component's own events: battery and state reports, and the
// hexadecimal text they and the frames travel in. Any text gives a report or "not a report".
#include "device/ble_events.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glide::device {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The whole text must be decimal digits worth 0 to 100. Leading zeros pass, but a sign, space or
// stray character refuses the text instead of giving a partial level: "8a" is not 8.
TEST(BleEvents, BatteryTextIsTheLevel) {
    struct Case {
        std::string_view text;
        std::optional<int> level;
    };
    // The last entry gives its length because a view made from the literal alone would stop at the
    // NUL and test plain "8".
    for (const Case& c :
         {Case{"0", 0}, Case{"7", 7}, Case{"85", 85}, Case{"100", 100}, Case{"007", 7},
          Case{"101", std::nullopt}, Case{"999", std::nullopt}, Case{"1000", std::nullopt},
          Case{"", std::nullopt}, Case{"-5", std::nullopt}, Case{" 85", std::nullopt},
          Case{"85 ", std::nullopt}, Case{"8a", std::nullopt},
          Case{std::string_view("8\0", 2), std::nullopt}}) {
        EXPECT_EQ(parseBleBattery(c.text), c.level) << '"' << c.text << '"';
    }
    for (int level : {0, 20, 100}) {
        EXPECT_EQ(parseBleBattery(bleBatteryText(level)), level);
    }
    // Levels outside the range are clamped, so the text stays one that parseBleBattery accepts.
    EXPECT_EQ(bleBatteryText(250), "100");
    EXPECT_EQ(bleBatteryText(-3), "0");
}

TEST(BleEvents, HexTextRoundTripsAndRefusesAnythingElse) {
    const Bytes bytes{0x06, 0x00, 0xAB, 0x7f};
    EXPECT_EQ(bleHexText(bytes), "06 00 ab 7f");
    EXPECT_EQ(bleHexText({}), "");
    EXPECT_EQ(parseBleHexText("06 00 ab 7f", 4), bytes);
    EXPECT_EQ(parseBleHexText("06 00 AB 7F ", 4), bytes); // either case, a trailing space
    EXPECT_EQ(parseBleHexText("ff", 1), Bytes{0xFF});
    // The last entry is well formed and fails on its size: five bytes where the call names four.
    for (std::string_view bad : {"", " ", "0", "06 0", "06  00", "0600", "06-00", "06 0g", " 06",
                                 "06 00  ", "06\n00", "06 00 ab 7f 01"}) {
        EXPECT_EQ(parseBleHexText(bad, 4), std::nullopt) << '"' << bad << '"';
    }
}

// Input report 5 after the DPI-up button took the mouse to level 3 (1600 DPI).
constexpr std::string_view kDpiUp = "05 01 40 00 00 00 00 08 03 81 00 40 06 40 06 00";

TEST(BleEvents, StateReportCarriesTheInputReportFields) {
    const auto s = parseBleStateReport(kBleStateReport, kDpiUp);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->buttons, 0x40);
    EXPECT_EQ(s->profile, 0);
    EXPECT_EQ(s->rateCode, 8);
    EXPECT_EQ(s->dpiLevel, 3);
    EXPECT_EQ(s->lightingMode, 0x81);
    EXPECT_EQ(s->dpiValue, 1600);

    // The button bit now sits in byte 3, after a zero in byte 2, so 00 01 must read low byte first
    // as 0x100. The DPI bytes follow the same order: 20 03 is 0x0320, or 800.
    const auto profile = parseBleStateReport(
        kBleStateReport, "05 01 00 01 00 00 02 04 01 85 00 20 03 20 03 00 "); // trailing space
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->buttons, 0x100);
    EXPECT_EQ(profile->profile, 2);
    EXPECT_EQ(profile->dpiValue, 800);
}

TEST(BleEvents, AnythingButAStateReportIsNotOne) {
    const std::string text(kDpiUp);
    EXPECT_FALSE(parseBleStateReport(kBleStateReport + 1, text)); // another layout
    EXPECT_FALSE(parseBleStateReport(kBleAnswerFirst + 1, text));
    EXPECT_FALSE(parseBleStateReport(kBleStateReport, "06" + text.substr(2))); // not report 5
    // Sixteen bytes take 16 * 3 - 1 = 47 characters. Cutting three leaves 15 bytes and adding "
    // 00" makes 17, and both are refused.
    EXPECT_FALSE(parseBleStateReport(kBleStateReport, text.substr(0, text.size() - 3)));
    EXPECT_FALSE(parseBleStateReport(kBleStateReport, text + " 00"));
    EXPECT_FALSE(parseBleStateReport(kBleStateReport, ""));
    // The length of 47 is right but the separators are missing, so a length check alone would
    // accept this.
    EXPECT_FALSE(parseBleStateReport(kBleStateReport, std::string(47, '0')));
    EXPECT_FALSE(parseBleStateReport(kBleStateReport, std::string(100000, ' ')));
}

} // namespace
} // namespace glide::device
