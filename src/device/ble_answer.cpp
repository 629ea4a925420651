/*
 * Decodes an answer in stages: the event code gives the group, the text becomes report bytes, and
 * the length byte and item decide how much data must be present. Only after that size check does
 * the switch read the data, so the decoders index it without checks of their own. Groups 2 and 9
 * have their own decoders because their layout also depends on the item or the lighting step. No
 * state is kept between calls, so the caller has to supply the step for group 9.
 */
#include "device/ble_answer.h"

#include "device/frame.h"
#include "util/text.h"

namespace glide::device {

namespace {

// A hexadecimal digit's value; any other character counts as 16.
constexpr int digit(char c) {
    // The 16 lets a bad character pass without failing the parse: "zz" gives 16 * 16 + 16 = 272,
    // which the cast to 8 bits in parse() turns into 16.
    const int v = util::hexDigitValue(c);
    return v < 0 ? 16 : v;
}

// The report bytes of the text; `count` is how many the text holds in full.
struct ParsedReport {
    Report bytes{};
    std::size_t count = 0;

    [[nodiscard]] std::uint8_t d(std::size_t i) const { return bytes[kAnswerData + i]; }
    // Must hold for n before d(0)..d(n - 1) are used; otherwise d() returns the zeros that parse()
    // left for bytes the text did not hold.
    [[nodiscard]] bool hasData(std::size_t n) const { return count >= kAnswerData + n; }
};

ParsedReport parse(std::string_view text) {
    ParsedReport r;
    // A byte counts only when both of its digits are there, so a lone last digit is dropped. The
    // character between two pairs is skipped unread.
    for (std::size_t i = 0; i < kReportSize && 3 * i + 1 < text.size(); ++i) {
        r.bytes[i] = static_cast<std::uint8_t>(digit(text[3 * i]) * 16 + digit(text[3 * i + 1]));
        r.count = i + 1;
    }
    return r;
}

std::uint32_t colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// Data bytes each answer needs, by group (group 2 and 10 by item, group 9 by step).
std::size_t dataNeeded(int group, int item, int step) {
    switch (group) {
    case 1:
        return 3;
    case 2:
        return item == 1 ? 8 : (item == 3 || item == 4 ? 2 : 1);
    case 4:
    case 5:
        return 4;
    case 6:
        return 20;
    case 7:
        return 24;
    case 9:
        return step == 2 ? 25 : 3;
    default:
        return 1;
    }
}

BleAnswer decodeGroup2(const ParsedReport& r, int item) {
    switch (item) {
    case 1: {
        BleSignatures s;
        for (std::size_t k = 0; k < s.values.size(); ++k) {
            // Signatures come high byte first, unlike the other 16-bit values in this decoder,
            // which come low byte first.
            s.values[k] = static_cast<std::uint16_t>((r.d(2 * k) << 8) | r.d(2 * k + 1));
        }
        return s;
    }
    case 2:
        return BleCurrentProfile{r.d(0) > 3 ? 0 : r.d(0)};
    case 3: {
        int seconds = r.d(0) + 256 * r.d(1);
        if (seconds < 60 || seconds > 7200) {
            seconds = 60;
        }
        // Whole minutes only: 90 seconds gives 1, and the upper limit of 7200 gives 120.
        return BleSleepTime{seconds / 60};
    }
    case 4:
        return BleSecondTimer{static_cast<std::uint16_t>(r.d(0) | (r.d(1) << 8))};
    case 5:
        return BleMotionOptions{(r.d(0) & 1) != 0, r.d(0) >> 1};
    case 6:
        return BleLiftOff{r.d(0)};
    default:
        return BleIgnored::NotApplicable;
    }
}

BleAnswer decodeLighting(const ParsedReport& r, int step) {
    if (step == 1) {
        BleLightingHeader h;
        // 193 (0xC1) becomes 129 (0x81). The range test below uses the cleared value, so such a
        // mode still gets its lighting value.
        h.mode = r.d(0) > 137 ? (r.d(0) & ~0x40) : r.d(0);
        if (h.mode >= 129 && h.mode <= 137) {
            h.lightingValue = static_cast<std::uint16_t>(r.d(1) | (r.d(2) << 8));
        }
        return h;
    }
    if (step != 2 || r.d(0) < 1 || r.d(0) > 7) {
        return BleIgnored::NotApplicable;
    }
    BleLightingMode m;
    m.speed = r.d(0);
    m.direction = r.d(1);
    m.brightness = 6 - r.d(2);
    m.colourEnable = r.d(3);
    for (std::size_t k = 0; k < m.colours.size(); ++k) {
        // The bytes of a colour arrive as green, red, blue, starting at d(4); the arguments put
        // them back into red, green, blue order.
        m.colours[k] = colour(r.d(3 * k + 5), r.d(3 * k + 4), r.d(3 * k + 6));
    }
    return m;
}

} // namespace

BleAnswer decodeBleAnswer(std::uint32_t eventCode, std::string_view text,
                          std::uint8_t lightingStep) {
    if (eventCode < 0x600 || eventCode > 0x6FF) {
        return BleIgnored::NotAnAnswer;
    }
    // Only the low four bits select the group, so 0x606 and 0x616 are both group 6.
    const int group = static_cast<int>(eventCode & 0x0F);
    const ParsedReport r = parse(text);
    if (r.count <= kAnswerLength) {
        return BleIgnored::Truncated;
    }
    if (r.bytes[kAnswerLength] == 0) {
        return BleIgnored::EmptyAnswer;
    }
    const int item = r.bytes[kAnswerValue];
    if (!r.hasData(dataNeeded(group, item, lightingStep))) {
        return BleIgnored::Truncated;
    }

    switch (group) {
    case 1:
        return BleDeviceState{r.d(0), r.d(1), r.d(2)};
    case 2:
        return decodeGroup2(r, item);
    case 4:
    case 5: {
        const int offset = r.bytes[kAnswerOffsetLow] | (r.bytes[kAnswerOffsetHigh] << 8);
        // The offset counts bytes and an entry has four, so offset 8 is entry 2.
        return BleKeyFunction{group, offset / 4, {r.d(0), r.d(1), r.d(2), r.d(3)}};
    }
    case 6: {
        BleDpiTable t;
        t.currentLevel = r.d(1) - 1;
        // Two bits per level, lowest level first: a value of 9 (binary 1001) gives code 1 for
        // level 0 and code 2 for level 1.
        const int ranges = r.d(18) | (r.d(19) << 8);
        for (std::size_t k = 0; k < 8; ++k) {
            t.enabled[k] = ((r.d(0) >> k) & 1) != 0;
            t.deviceValues[k] = r.d(2 + 2 * k) | (r.d(3 + 2 * k) << 8);
            t.rangeCodes[k] = (ranges >> (2 * k)) & 0x03;
        }
        return t;
    }
    case 7: {
        BleDpiColours c;
        for (std::size_t k = 0; k < c.colours.size(); ++k) {
            c.colours[k] = colour(r.d(3 * k + 1), r.d(3 * k), r.d(3 * k + 2));
        }
        return c;
    }
    case 9:
        return decodeLighting(r, lightingStep);
    case 10:
        if (item == 1 || item == 2 || item == 5) {
            return BleOption{item, r.d(0)};
        }
        if (item == 12) {
            // Bit 7 is the switch and the rest the count: 0x83 means enabled with a count of 3.
            return BleFastWheel{(r.d(0) & 0x80) != 0, r.d(0) & 0x7F};
        }
        return BleIgnored::NotApplicable;
    default:
        return BleIgnored::NotApplicable;
    }
}

// Needs only the bytes up to the offset, so it also gives a result for answers that
// decodeBleAnswer reports as truncated or empty.
std::optional<std::uint16_t> bleAnswerOffset(std::string_view text) {
    const ParsedReport r = parse(text);
    if (r.count <= kAnswerOffsetHigh) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(r.bytes[kAnswerOffsetLow] | (r.bytes[kAnswerOffsetHigh] << 8));
}

} // namespace glide::device
