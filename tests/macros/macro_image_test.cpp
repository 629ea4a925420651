// The macro image: code conversion, every record layout byte for byte, the size limit, the
// block download, and decoding as the exact inverse of encoding.
#include "macros/macro_image.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace glide::macros {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct StepSpec {
    std::uint8_t code;
    std::uint8_t state;
    std::int16_t v0;
    std::int16_t v1;
    std::uint32_t delay;
};

MacroSteps stepsOf(std::initializer_list<StepSpec> specs, std::uint16_t repeat = 1) {
    MacroSteps s;
    s.macRpt = repeat;
    for (const StepSpec& p : specs) {
        s.macVal[s.num] = p.code;
        s.macSta[s.num] = p.state;
        s.extVal[s.num] = {p.v0, p.v1};
        s.macDly[s.num] = p.delay;
        ++s.num;
    }
    return s;
}

// The record bytes of an image (after the 4-byte header).
Bytes records(const MacroSteps& deviceSteps) {
    const auto image = EncodeMacroImage(deviceSteps);
    EXPECT_TRUE(image);
    if (!image) {
        return {};
    }
    const auto v = image->view();
    EXPECT_EQ(v[2] | (v[3] << 8), static_cast<int>(v.size() - 4)) << "L";
    return {v.begin() + 4, v.end()};
}

TEST(MacroImage, RecordLayouts) {
    struct Case {
        const char* name;
        StepSpec step;
        Bytes bytes;
    };
    const Case cases[] = {
        {"key press, delay 127", {0x04, 1, 0, 0, 127}, {0x04, 0x7F}},
        {"key press, delay 128", {0x04, 1, 0, 0, 128}, {0x04, 0x7F, 0xFF, 0x01, 0x00, 0x00}},
        {"key release, delay 20", {0x2C, 2, 0, 0, 20}, {0x2C, 0x94}},
        {"key release, delay 200", {0x2C, 2, 0, 0, 200}, {0x2C, 0xFF, 0xFF, 73, 0x00, 0x00}},
        {"left button press", {0xE8, 1, 0, 0, 0}, {0xE8, 0x00}},
        {"fifth button release", {0xEC, 2, 0, 0, 5}, {0xEC, 0x85}},
        {"longest key delay",
         {0x04, 1, 0, 0, 127 + 0xFFFFFF},
         {0x04, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"key delay beyond 24 bits is the longest",
         {0x04, 1, 0, 0, 0xFFFFFFFF},
         {0x04, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"scroll up", {0xFB, 0, 3, 0, 300}, {0xFB, 0x03, 0x2C, 0x01}},
        {"horizontal scroll right, amount 5, delay 20",
         {0xFC, 1, 5, 0, 20},
         {0xFC, 0x85, 0x14, 0x00}},
        {"scroll, delay 65535", {0xFB, 1, 1, 0, 65535}, {0xFB, 0x81, 0xFF, 0xFF}},
        {"scroll, delay 65536",
         {0xFB, 1, 1, 0, 65536},
         {0xFB, 0x81, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00}},
        {"scroll amount keeps 7 bits", {0xFB, 0, 200, 0, 0}, {0xFB, 0x48, 0x00, 0x00}},
        {"DPI, delay 255", {0xFD, 0, 8, 0, 255}, {0xFD, 0x08, 0x00, 0xFF}},
        {"DPI, delay 256", {0xFD, 0, 8, 0, 256}, {0xFD, 0x08, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x00}},
        {"move left-up", {0xFE, 3, 10, 20, 5}, {0xFE, 0x05, 0xF6, 0xFF, 0xEC, 0xFF}},
        {"move left-down", {0xFE, 4, 10, 20, 5}, {0xFE, 0x05, 0xF6, 0xFF, 0x14, 0x00}},
        {"move right-up", {0xFE, 5, 10, 20, 5}, {0xFE, 0x05, 0x0A, 0x00, 0xEC, 0xFF}},
        {"move right-down", {0xFE, 6, 10, 20, 5}, {0xFE, 0x05, 0x0A, 0x00, 0x14, 0x00}},
        {"move, other state stays positive", {0xFE, 9, 1, 2, 0}, {0xFE, 0, 1, 0, 2, 0}},
        {"move, delay 255", {0xFE, 6, 1, 2, 255}, {0xFE, 0xFF, 1, 0, 2, 0}},
        {"move, delay 256", {0xFE, 6, 1, 2, 256}, {0xFE, 0xFF, 1, 0, 2, 0, 0xFF, 0x01, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records(stepsOf({c.step})), c.bytes) << c.name;
    }
}

TEST(MacroImage, StepsWithoutARecordAreLeftOut) {
    for (std::uint8_t code : {0x00, 0x01, 0x03, 0xED, 0xF1, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFF}) {
        const MacroSteps s =
            stepsOf({{0x04, 1, 0, 0, 1}, {code, 1, 1, 1, 500}, {0x04, 2, 0, 0, 2}});
        EXPECT_EQ(records(s), (Bytes{0x04, 0x01, 0x04, 0x82})) << int(code);
    }
    // A scroll whose state is not 0 or 1 has no layout either.
    EXPECT_EQ(records(stepsOf({{0xFB, 2, 1, 0, 0}})), Bytes{});
}

TEST(MacroImage, HeaderAndEmptyMacro) {
    const auto empty = EncodeMacroImage(stepsOf({}, 0x0203));
    ASSERT_TRUE(empty);
    EXPECT_EQ(Bytes(empty->view().begin(), empty->view().end()), (Bytes{0x03, 0x02, 0, 0}));

    const auto one = EncodeMacroImage(stepsOf({{0x04, 1, 0, 0, 1}}, 0xFFFF));
    EXPECT_EQ(Bytes(one->view().begin(), one->view().end()), (Bytes{0xFF, 0xFF, 2, 0, 0x04, 0x01}));
}

TEST(MacroImage, ConversionToDeviceCodes) {
    struct Case {
        std::uint8_t code, state, deviceCode, deviceState;
    };
    const Case cases[] = {
        {0xF1, 1, 0xE8, 1}, {0xF2, 2, 0xEA, 2}, {0xF3, 1, 0xE9, 1}, {0xF4, 1, 0xEB, 1},
        {0xF5, 2, 0xEC, 2}, {0xF6, 3, 0xFE, 3}, {0xF8, 0, 0xFD, 0}, {0xFB, 0, 0xFB, 0},
        {0xFB, 1, 0xFB, 1}, {0xFB, 2, 0xFC, 0}, {0xFB, 3, 0xFC, 1}, {0xFB, 4, 0xFB, 4},
        {0x04, 1, 0x04, 1}, {0xE7, 2, 0xE7, 2}, {0x00, 0, 0x00, 0}, {0xF9, 13, 0xF9, 13},
        {0xFF, 1, 0xFF, 1},
    };
    for (const Case& c : cases) {
        const MacroSteps library = stepsOf({{c.code, c.state, 7, 8, 9}});
        const MacroSteps device = ConvertStepsForDevice(library);
        EXPECT_EQ(device.macVal[0], c.deviceCode) << int(c.code) << "/" << int(c.state);
        EXPECT_EQ(device.macSta[0], c.deviceState) << int(c.code) << "/" << int(c.state);
        EXPECT_EQ(device.extVal[0], library.extVal[0]);
        EXPECT_EQ(device.macDly[0], library.macDly[0]);
        EXPECT_EQ(library.macVal[0], c.code) << "the library copy is not changed";
    }
    // The left button stored as 0xF1 reaches the mouse as 0xE8.
    EXPECT_EQ(records(ConvertStepsForDevice(stepsOf({{0xF1, 1, 0, 0, 20}}))), (Bytes{0xE8, 0x14}));
}

MacroSteps keySteps(int n) {
    MacroSteps s;
    s.num = static_cast<std::uint16_t>(n);
    for (int i = 0; i < n; ++i) {
        s.macVal[i] = 0x04;
        s.macSta[i] = 1;
    }
    return s;
}

TEST(MacroImage, FiveHundredTwelveBytesIsTheLimit) {
    const auto full = EncodeMacroImage(keySteps(254));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size, 512u);
    // Records are an even number of bytes, so the next size is 514.
    EXPECT_FALSE(EncodeMacroImage(keySteps(255)));
    MacroSteps big = keySteps(253);
    big.macVal[252] = 0xFE; // 506 + 10 bytes
    big.macDly[252] = 1000;
    EXPECT_FALSE(EncodeMacroImage(big));
    // A step count beyond 500 (a damaged file) reads only the 500 steps the arrays hold.
    MacroSteps damaged;
    damaged.num = 60000;
    const auto header = EncodeMacroImage(damaged);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->size, 4u);
}

TEST(MacroImage, LoopByte) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0, 0},    {1, 1},    {2, 2},   {3, 2},
                                                           {0x04, 0}, {0x0D, 1}, {0xFE, 2}};
    for (auto [rptType, loop] : cases) {
        MacroSteps s;
        s.rptType = rptType;
        EXPECT_EQ(macroLoopByte(s), loop) << int(rptType);
    }
}

class RecordingWriter final : public MacroBlockWriter {
public:
    struct Block {
        std::uint8_t slot;
        std::uint16_t offset;
        Bytes bytes;
    };
    int writeMacroBlock(std::uint8_t slot, std::uint16_t offset,
                        std::span<const std::uint8_t> block) override {
        blocks.push_back({slot, offset, Bytes(block.begin(), block.end())});
        return result;
    }
    std::vector<Block> blocks;
    int result = 1;
};

TEST(MacroImage, DownloadWritesConsecutiveBlocks) {
    RecordingWriter w;
    EXPECT_EQ(DownloadMacro(15, keySteps(18), w), 1); // 40 bytes
    ASSERT_EQ(w.blocks.size(), 2u);
    EXPECT_EQ(w.blocks[0].slot, 15);
    EXPECT_EQ(w.blocks[0].offset, 0);
    EXPECT_EQ(w.blocks[0].bytes.size(), 32u);
    EXPECT_EQ(w.blocks[1].offset, 32);
    EXPECT_EQ(w.blocks[1].bytes.size(), 8u);

    RecordingWriter none;
    EXPECT_EQ(DownloadMacro(16, keySteps(1), none), 0);
    EXPECT_EQ(DownloadMacro(-1, keySteps(1), none), 0);
    EXPECT_EQ(DownloadMacro(0, keySteps(255), none), -1);
    EXPECT_TRUE(none.blocks.empty());

    RecordingWriter failing;
    failing.result = 0;
    EXPECT_EQ(DownloadMacro(0, keySteps(254), failing), 0);
    EXPECT_EQ(failing.blocks.size(), 16u); // a failed block does not stop the rest
}

TEST(MacroImage, DecodingRefusesDamagedImagesAndLeavesTheRecord) {
    struct Case {
        const char* name;
        Bytes image;
        MacroImageError error;
    };
    const Case cases[] = {
        {"three bytes", {1, 0, 0}, MacroImageError::TooShort},
        {"L beyond the bytes", {1, 0, 4, 0, 0x04, 0x01}, MacroImageError::LengthTooLarge},
        {"unknown record", {1, 0, 2, 0, 0xF9, 0x00}, MacroImageError::UnknownRecord},
        {"record starting with 0xFF", {1, 0, 2, 0, 0xFF, 0x00}, MacroImageError::UnknownRecord},
        {"key without its delay", {1, 0, 1, 0, 0x04}, MacroImageError::TruncatedRecord},
        {"long key delay cut",
         {1, 0, 4, 0, 0x04, 0x7F, 0xFF, 0x01},
         MacroImageError::TruncatedRecord},
        {"scroll cut", {1, 0, 3, 0, 0xFB, 0x01, 0x00}, MacroImageError::TruncatedRecord},
        {"long scroll delay cut",
         {1, 0, 6, 0, 0xFB, 1, 0xFF, 0xFF, 0xFF, 0x01},
         MacroImageError::TruncatedRecord},
        {"DPI cut", {1, 0, 2, 0, 0xFD, 0x08}, MacroImageError::TruncatedRecord},
        {"long DPI delay cut",
         {1, 0, 6, 0, 0xFD, 8, 0, 0xFF, 0xFF, 1},
         MacroImageError::TruncatedRecord},
        {"move cut", {1, 0, 5, 0, 0xFE, 0, 1, 0, 2}, MacroImageError::TruncatedRecord},
        {"long move delay cut",
         {1, 0, 8, 0, 0xFE, 0xFF, 1, 0, 2, 0, 0xFF, 1},
         MacroImageError::TruncatedRecord},
    };
    const MacroSteps mine = keySteps(3);
    for (const Case& c : cases) {
        MacroSteps out = mine;
        EXPECT_EQ(DecodeMacroImage(c.image, out), c.error) << c.name;
        EXPECT_EQ(out, mine) << c.name;
    }
    Bytes tooLong(600, 0);
    tooLong[2] = 0xFD; // L = 509 + ... beyond 512
    tooLong[3] = 0x01;
    MacroSteps out = mine;
    EXPECT_EQ(DecodeMacroImage(tooLong, out), MacroImageError::LengthTooLarge);
}

TEST(MacroImage, DecodingIgnoresTheBlockPaddingAfterTheStream) {
    Bytes image = {2, 0, 2, 0, 0x04, 0x05};
    image.resize(32, 0xEE);
    MacroSteps out;
    ASSERT_EQ(DecodeMacroImage(image, out), MacroImageError::None);
    EXPECT_EQ(out, stepsOf({{0x04, 1, 0, 0, 5}}, 2));
}

// A random step of every layout, within what a record carries.
StepSpec randomStep(std::mt19937& rng) {
    auto pick = [&rng](std::uint32_t lo, std::uint32_t hi) {
        return std::uniform_int_distribution<std::uint32_t>(lo, hi)(rng);
    };
    // Delays around every threshold, and some anywhere in the representable range.
    auto delay = [&](std::uint32_t shortMax) {
        switch (pick(0, 3)) {
        case 0:
            return pick(0, shortMax);
        case 1:
            return pick(shortMax > 2 ? shortMax - 2 : 0, shortMax + 2);
        case 2:
            return pick(shortMax + 1, shortMax + 0xFFFFFF);
        default:
            return shortMax + 0xFFFFFF - pick(0, 2);
        }
    };
    switch (pick(0, 3)) {
    case 0:
        return {static_cast<std::uint8_t>(pick(0x04, 0xEC)), static_cast<std::uint8_t>(pick(1, 2)),
                0, 0, delay(127)};
    case 1:
        return {static_cast<std::uint8_t>(pick(0xFB, 0xFC)), static_cast<std::uint8_t>(pick(0, 1)),
                static_cast<std::int16_t>(pick(0, 127)), 0, delay(65535)};
    case 2:
        return {0xFD, 0, static_cast<std::int16_t>(pick(0, 255)), 0, delay(255)};
    default:
        return {0xFE, static_cast<std::uint8_t>(pick(3, 6)),
                static_cast<std::int16_t>(pick(1, 32767)),
                static_cast<std::int16_t>(pick(1, 32767)), delay(255)};
    }
}

std::size_t recordSize(const StepSpec& s) {
    if (s.code <= 0xEC) {
        return s.delay <= 127 ? 2 : 6;
    }
    if (s.code <= 0xFC) {
        return s.delay <= 65535 ? 4 : 8;
    }
    if (s.code == 0xFD) {
        return s.delay <= 255 ? 4 : 8;
    }
    return s.delay <= 255 ? 6 : 10;
}

TEST(MacroImage, DecodeOfEncodeGivesBackEveryStep) {
    std::mt19937 rng(20240611);
    int encoded = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        MacroSteps x;
        x.macRpt = static_cast<std::uint16_t>(rng());
        x.num = static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, 130)(rng));
        std::size_t size = 4;
        for (int i = 0; i < x.num; ++i) {
            const StepSpec s = randomStep(rng);
            x.macVal[i] = s.code;
            x.macSta[i] = s.state;
            x.extVal[i] = {s.v0, s.v1};
            x.macDly[i] = s.delay;
            size += recordSize(s);
        }
        const auto image = EncodeMacroImage(x);
        ASSERT_EQ(image.has_value(), size <= 512) << "round " << round;
        if (!image) {
            ++refused;
            continue;
        }
        ++encoded;
        ASSERT_EQ(image->size, size);
        MacroSteps back;
        ASSERT_EQ(DecodeMacroImage(image->view(), back), MacroImageError::None) << round;
        ASSERT_EQ(back, x) << "round " << round;
    }
    EXPECT_GT(encoded, 500);
    EXPECT_GT(refused, 500);
}

} // namespace
} // namespace glide::macros
