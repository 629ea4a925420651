// The Bluetooth LE answer decoder: one typed result per group from the event code and text.
#include "device/ble_answer.h"
#include "device/frame.h"

#include <gtest/gtest.h>
#include <string>

namespace glide::device {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The text of an answer report as the component hands it over.
std::string answerText(std::uint8_t group, std::uint8_t value, std::uint16_t offset,
                       const Bytes& data, int length = -1) {
    // Bytes 0 to 8 are the header: group with the top bit set in 3, item in 5, offset in 6 and 7
    // with the low byte first, data length in 8. The data starts at byte 9.
    Report r{};
    r[0] = kReportId;
    r[3] = static_cast<std::uint8_t>(group | 0x80);
    r[4] = 0x11;
    r[5] = value;
    r[6] = static_cast<std::uint8_t>(offset);
    r[7] = static_cast<std::uint8_t>(offset >> 8);
    // A negative length means the true size of the data; a test passes its own to make the length
    // byte disagree with the data.
    r[8] = static_cast<std::uint8_t>(length < 0 ? data.size() : length);
    std::copy(data.begin(), data.end(), r.begin() + 9);
    std::array<char, kReportTextSize> text{};
    reportToText(r, text);
    return {text.begin(), text.end()};
}

// On a wrong type the failure is recorded and a default T returned, so the test goes on instead of
// ending in an exception from std::get.
template <typename T> T as(const BleAnswer& a) {
    EXPECT_TRUE(std::holds_alternative<T>(a)) << "variant index " << a.index();
    return std::holds_alternative<T>(a) ? std::get<T>(a) : T{};
}

TEST(BleAnswer, DeviceStateAndProfileGroup) {
    const auto state =
        as<BleDeviceState>(decodeBleAnswer(0x601, answerText(1, 0, 0, {1, 0x94, 7}), 0));
    EXPECT_EQ(state.link, 1);
    EXPECT_EQ(state.battery, 0x94);
    EXPECT_EQ(state.sensorCode, 7);

    // Signatures have the high byte first, 0x12 0x34 being 0x1234, whereas the seconds below have
    // the low byte first: 0x10 0x0E is 0x0E10, or 3600.
    const auto sig = as<BleSignatures>(decodeBleAnswer(
        0x602, answerText(2, 1, 0, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}), 0));
    EXPECT_EQ(sig.values, (std::array<std::uint16_t, 4>{0x1234, 0x5678, 0x9ABC, 0xDEF0}));

    EXPECT_EQ(as<BleCurrentProfile>(decodeBleAnswer(0x602, answerText(2, 2, 0, {3}), 0)).profile,
              3);
    // Profile 3 above is the highest kept; 4 is out of range and counts as 0.
    EXPECT_EQ(as<BleCurrentProfile>(decodeBleAnswer(0x602, answerText(2, 2, 0, {4}), 0)).profile,
              0);
    EXPECT_EQ(
        as<BleSecondTimer>(decodeBleAnswer(0x602, answerText(2, 4, 0, {0x10, 0x0E}), 0)).seconds,
        3600);
    EXPECT_EQ(as<BleLiftOff>(decodeBleAnswer(0x602, answerText(2, 6, 0, {2}), 0)).code, 2);

    const auto motion =
        as<BleMotionOptions>(decodeBleAnswer(0x602, answerText(2, 5, 0, {0x87}), 0));
    EXPECT_TRUE(motion.straightLine);
    // 0x43 is 0x87 shifted right by one bit.
    EXPECT_EQ(motion.correction, 0x43);
}

TEST(BleAnswer, SleepTimeOutsideItsRangeCountsAsOneMinute) {
    // From 60 to 7200 seconds the minutes are rounded down, so 119 gives 1. Outside that range the
    // answer is 1 and not the nearest limit: 7201 gives 1, not 120.
    const std::pair<int, int> cases[] = {{600, 10}, {60, 1}, {7200, 120}, {59, 1},
                                         {7201, 1}, {0, 1},  {119, 1}};
    for (auto [seconds, minutes] : cases) {
        const Bytes d = {static_cast<std::uint8_t>(seconds),
                         static_cast<std::uint8_t>(seconds >> 8)};
        EXPECT_EQ(as<BleSleepTime>(decodeBleAnswer(0x602, answerText(2, 3, 0, d), 0)).minutes,
                  minutes)
            << seconds;
    }
}

TEST(BleAnswer, KeyFunctionsDpiAndColours) {
    // A key takes four bytes, so offset 12 is key 3 and offset 4 is key 1. The table is the group
    // number.
    const auto key =
        as<BleKeyFunction>(decodeBleAnswer(0x604, answerText(4, 0, 12, {0x0A, 1, 3, 0}), 0));
    EXPECT_EQ(key.table, 4);
    EXPECT_EQ(key.index, 3);
    EXPECT_EQ(key.word, (std::array<std::uint8_t, 4>{0x0A, 1, 3, 0}));
    EXPECT_EQ(
        as<BleKeyFunction>(decodeBleAnswer(0x605, answerText(5, 0, 4, {1, 2, 0, 0}), 0)).index, 1);

    // Enable mask 0x0F for levels 0 to 3, current level 2 counted from 1, eight words with the low
    // byte first (0x90 0x01 is 400), then the range codes. Those take two bits per level from the
    // lowest up: 0xE4 gives 0, 1, 2, 3 and 0x01 gives level 4 the code 1.
    Bytes dpi = {0x0F, 2, 8, 0, 16, 0, 32, 0, 0x90, 0x01, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xE4, 0x01};
    const auto t = as<BleDpiTable>(decodeBleAnswer(0x606, answerText(6, 0, 0, dpi), 0));
    EXPECT_EQ(t.currentLevel, 1);
    EXPECT_EQ(t.enabled, (std::array<bool, 8>{true, true, true, true, false, false, false, false}));
    EXPECT_EQ(t.deviceValues, (std::array<int, 8>{8, 16, 32, 400, 0, 0, 0, 0xFFFF}));
    EXPECT_EQ(t.rangeCodes, (std::array<int, 8>{0, 1, 2, 3, 1, 0, 0, 0})); // 0x01E4

    Bytes colours(24, 0);
    colours[0] = 0x22; // G, R, B of level 0
    colours[1] = 0x33;
    colours[2] = 0x11;
    const auto c = as<BleDpiColours>(decodeBleAnswer(0x607, answerText(7, 0, 0, colours), 0));
    EXPECT_EQ(c.colours[0], 0xFF332211u); // 0xFFRRGGBB
    // A level whose bytes are all zero is still opaque black, as the alpha is added by the
    // decoder.
    EXPECT_EQ(c.colours[1], 0xFF000000u);
}

TEST(BleAnswer, LightingStepsAndOptions) {
    // The last argument decides how a group 9 answer is read: 1 as the header, 2 as a mode's
    // block; with 0 it is not applied.
    const auto h =
        as<BleLightingHeader>(decodeBleAnswer(0x609, answerText(9, 0, 0, {0xC3, 0x34, 0x12}), 1));
    EXPECT_EQ(h.mode, 0x83); // bit 6 cleared above 137
    EXPECT_EQ(h.lightingValue, 0x1234);
    const auto low =
        as<BleLightingHeader>(decodeBleAnswer(0x609, answerText(9, 0, 0, {5, 1, 2}), 1));
    EXPECT_EQ(low.mode, 5);
    // Mode 5 carries no lighting value, even though two more bytes follow it.
    EXPECT_FALSE(low.lightingValue);

    // Four settings and seven colours of three bytes make a block of 25 bytes, so offset 75 is the
    // start of the fourth block.
    Bytes block = {3, 1, 2, 0x05};
    for (std::uint8_t k = 0; k < 7; ++k) {
        block.insert(block.end(),
                     {std::uint8_t(0x20 + k), std::uint8_t(0x30 + k), std::uint8_t(0x10 + k)});
    }
    const auto m = as<BleLightingMode>(decodeBleAnswer(0x609, answerText(9, 0, 75, block), 2));
    EXPECT_EQ(m.speed, 3);
    EXPECT_EQ(m.direction, 1);
    EXPECT_EQ(m.brightness, 4);
    EXPECT_EQ(m.colourEnable, 0x05);
    EXPECT_EQ(m.colours[0], 0xFF302010u);
    EXPECT_EQ(m.colours[6], 0xFF362616u);
    block[0] = 8; // speeds outside 1..7 are not applied
    EXPECT_EQ(as<BleIgnored>(decodeBleAnswer(0x609, answerText(9, 0, 75, block), 2)),
              BleIgnored::NotApplicable);
    EXPECT_EQ(as<BleIgnored>(decodeBleAnswer(0x609, answerText(9, 0, 0, block), 0)),
              BleIgnored::NotApplicable);

    const auto o = as<BleOption>(decodeBleAnswer(0x60A, answerText(10, 2, 0, {1}), 0));
    EXPECT_EQ(o.item, 2);
    EXPECT_EQ(o.value, 1);
    const auto w = as<BleFastWheel>(decodeBleAnswer(0x60A, answerText(10, 12, 0, {0x85}), 0));
    EXPECT_TRUE(w.enabled);
    // 0x85 without its top bit is 5.
    EXPECT_EQ(w.count, 5);
}

// The item comes from the answer itself: an answer that arrives after the request block was
// refilled for the next query is still read as what it answers.
TEST(BleAnswer, ItemIsTheOneTheAnswerEchoes) {
    // Both answers have the event code 0x602 and the same step; only the item byte in the text
    // tells them apart.
    EXPECT_TRUE(std::holds_alternative<BleCurrentProfile>(
        decodeBleAnswer(0x602, answerText(2, 2, 0, {1}), 0)));
    EXPECT_TRUE(std::holds_alternative<BleSignatures>(
        decodeBleAnswer(0x602, answerText(2, 1, 0, Bytes(8, 1)), 0)));
}

TEST(BleAnswer, TextsThatCarryNothingToApply) {
    struct Case {
        const char* name;
        std::uint32_t code;
        std::string text;
        BleIgnored why;
    };
    // A complete DPI answer, so the first three cases can fail only because of their event code. A
    // byte takes three characters: 26 end with the header's last digit, and 3 * 28 leave 19 of the
    // 20 data bytes.
    const std::string dpi = answerText(6, 0, 0, Bytes(20, 1));
    const Case cases[] = {
        {"connected event", 1, dpi, BleIgnored::NotAnAnswer},
        {"state report", 0x505, dpi, BleIgnored::NotAnAnswer},
        {"beyond the answers", 0x700, dpi, BleIgnored::NotAnAnswer},
        {"empty text", 0x606, "", BleIgnored::Truncated},
        {"header only", 0x606, dpi.substr(0, 26), BleIgnored::Truncated},
        {"DPI answer cut short", 0x606, dpi.substr(0, 3 * 28), BleIgnored::Truncated},
        {"length byte 0", 0x606, answerText(6, 0, 0, Bytes(20, 1), 0), BleIgnored::EmptyAnswer},
        {"report rate has no Bluetooth answer", 0x603, answerText(3, 0, 0, {4}),
         BleIgnored::NotApplicable},
        {"macro read", 0x608, answerText(8, 0, 0, Bytes(32, 1)), BleIgnored::NotApplicable},
        {"charge count", 0x602, answerText(2, 7, 0, {4}), BleIgnored::NotApplicable},
        {"group 10 item 6", 0x60A, answerText(10, 6, 0, {4}), BleIgnored::NotApplicable},
        {"group 0", 0x600, answerText(0, 0, 0, {4}), BleIgnored::NotApplicable},
        {"group 15", 0x60F, answerText(15, 0, 0, {4}), BleIgnored::NotApplicable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(as<BleIgnored>(decodeBleAnswer(c.code, c.text, 1)), c.why) << c.name;
    }
}

TEST(BleAnswer, UppercaseDigitsAndNonDigitsThatCountAsSixteen) {
    std::string t = answerText(2, 6, 0, {0xAB});
    for (char& ch : t) {
        // The cast matters because std::toupper is undefined for negative values other than EOF.
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(as<BleLiftOff>(decodeBleAnswer(0x602, t, 0)).code, 0xAB);

    // "0g": 0 * 16 + 16; "g0": 16 * 16 + 0 = 256, which wraps to 0 in a byte.
    std::string odd = answerText(2, 6, 0, {0});
    // Character 27 is where the first data byte starts, after nine header bytes of three
    // characters each.
    odd.replace(27, 2, "0g");
    EXPECT_EQ(as<BleLiftOff>(decodeBleAnswer(0x602, odd, 0)).code, 16);
    odd.replace(27, 2, "1z");
    EXPECT_EQ(as<BleLiftOff>(decodeBleAnswer(0x602, odd, 0)).code, 32);
    odd.replace(27, 2, "g0");
    EXPECT_EQ(as<BleLiftOff>(decodeBleAnswer(0x602, odd, 0)).code, 0);
    // Without the trailing space the last byte still counts; a lone digit does not.
    const std::string exact = answerText(2, 6, 0, {7}).substr(0, 29);
    EXPECT_EQ(as<BleLiftOff>(decodeBleAnswer(0x602, exact, 0)).code, 7);
    // 28 characters leave one digit of the data byte that the length byte promises.
    EXPECT_EQ(as<BleIgnored>(decodeBleAnswer(0x602, exact.substr(0, 28), 0)),
              BleIgnored::Truncated);
}

TEST(BleAnswer, AnyTextIsSafe) {
    const std::string longText(10000, 'f');
    // Without any spaces each pair still reads as 0xFF. In group 2 that makes the item 0xFF, which
    // names nothing to apply.
    EXPECT_EQ(as<BleDeviceState>(decodeBleAnswer(0x601, longText, 0)).link, 0xFF);
    EXPECT_EQ(as<BleIgnored>(decodeBleAnswer(0x602, longText, 0)), BleIgnored::NotApplicable);
    std::string binary;
    // Runs through each byte value twice, zero and those above 127 included.
    for (int i = 0; i < 512; ++i) {
        binary.push_back(static_cast<char>(i));
    }
    // Results are dropped on purpose: for these codes and steps the decoder only has to return,
    // whatever the text holds.
    for (std::uint32_t code = 0x600; code <= 0x60F; ++code) {
        for (std::uint8_t step = 0; step < 4; ++step) {
            (void)decodeBleAnswer(code, binary, step);
            (void)decodeBleAnswer(code, longText, step);
        }
    }
}

} // namespace
} // namespace glide::device
