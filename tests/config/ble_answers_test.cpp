// The mouse's answers over Bluetooth LE applied to the documents, the advanced values, the
// button-function table and the request block, with the two steps of the lighting query.
#include "config/ble_answers.h"
#include "device/frame.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace glide::config {
namespace {

using Bytes = std::vector<std::uint8_t>;
using settings::SetKey;

// The event code and text of an answer as the component hands it over.
struct Answer {
    std::uint32_t code;
    std::string text;
};
Answer answer(std::uint8_t group, std::uint8_t value, std::uint16_t offset, const Bytes& data) {
    device::Report r{};
    r[0] = device::kReportId;
    r[device::kAnswerCommand] = static_cast<std::uint8_t>(group | 0x80);
    r[device::kAnswerValue] = value;
    r[device::kAnswerOffsetLow] = static_cast<std::uint8_t>(offset);
    r[device::kAnswerOffsetHigh] = static_cast<std::uint8_t>(offset >> 8);
    r[device::kAnswerLength] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), r.begin() + device::kAnswerData);
    std::array<char, device::kReportTextSize> text{};
    device::reportToText(r, text);
    return {0x600U + group, {text.begin(), text.end()}};
}

struct Rig {
    glide::testing::TempDir dir;
    settings::AppSettings settings{dir.write("Set.ini", "[Set]\nSleepTime=5\n")};
    catalogue::FeatureProfile feature;
    MouseConfig config;
    ApplyFlags flags;
    device::DeviceRequest request;
    KeyFunctionTable keys;
    BleAnswers answers;

    explicit Rig(int chip = 3) {
        feature.sensorCode = chip;
        feature.dpiTable = {{"400", 400, 4, 0}, {"800", 800, 8, 0}, {"1600", 1600, 16, 0},
                            {"3200", 3200, 16, 1}};
        feature.ledModeMap = {0x81, 0x82, 0x83};
        config.currentProfile = 1;
    }
    BleAnswerEffect apply(const Answer& a) {
        const auto decoded = device::decodeBleAnswer(a.code, a.text, answers.lightingStep(a.text));
        const BleAnswerEffect effect =
            answers.apply(decoded, {&config, &feature, &settings, &flags, &keys});
        storeRequestBytes(effect.requestBytes, request);
        return effect;
    }
};

TEST(BleAnswers, TheDpiTableAndColoursGoToTheCurrentProfile) {
    Rig rig;
    rig.config.profiles[1].dpiLevels[3].dpi = 2;
    rig.config.profiles[1].dpiLevels[4] = {1, 3, 0x12000000};
    // Levels 0..3 enabled, level 2 current; values 400, 800, 1600 and 1600 ×2 (3200); level 4
    // holds a value the table does not know.
    const Bytes dpi{0x0F, 3, 4, 0, 8, 0, 16, 0, 16, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0x40, 0};
    EXPECT_TRUE(rig.apply(answer(6, 0, 0, dpi)).document);
    const ProfileSettings& ps = rig.config.profiles[1];
    EXPECT_EQ(ps.currentDpiLevel, 2);
    const int gears[] = {1, 2, 3, 4, 3};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(ps.dpiLevels[k].dpi, gears[k]) << k;
        EXPECT_EQ(ps.dpiLevels[k].enabled, k < 4 ? 1 : 0) << k;
    }
    EXPECT_EQ(rig.config.profiles[0], ProfileSettings{}); // another profile is left alone

    // Colours arrive green, red, blue; the document keeps its top byte.
    Bytes colours(24, 0);
    colours[12] = 0x22; // level 4: G
    colours[13] = 0x11; //          R
    colours[14] = 0x33; //          B
    EXPECT_TRUE(rig.apply(answer(7, 0, 0, colours)).document);
    EXPECT_EQ(ps.dpiLevels[4].colour, 0x12112233U);
    EXPECT_FALSE(rig.apply(answer(7, 0, 0, colours)).document); // nothing new
}

TEST(BleAnswers, TheLightingHeaderAsksForItsBlockAndTheBlockFillsItsMode) {
    Rig rig;
    // Mode 0x83 with the power-saving flag: index 2, lighting value 0x1234, block at 75.
    const Answer header = answer(9, 0, 0, {0xC3, 0x34, 0x12});
    EXPECT_EQ(rig.answers.lightingStep(header.text), 1);
    const BleAnswerEffect e = rig.apply(header);
    EXPECT_EQ(e.lightingBlockOf, 0x83);
    EXPECT_EQ(e.lightingValue, 0x1234);
    EXPECT_EQ(rig.request.u8(0), 0x83);
    EXPECT_EQ(rig.config.lighting[1][0].selectedMode, 2);

    Bytes block(25, 0);
    block[0] = 3;    // speed
    block[1] = 1;    // direction
    block[2] = 2;    // brightness byte: 6 - 4
    block[3] = 0x05; // colours 0 and 2
    block[4] = 0x20; // colour 0: G
    block[5] = 0x10; //           R
    block[6] = 0x30; //           B
    const Answer modeBlock = answer(9, 0, 75, block);
    EXPECT_EQ(rig.answers.lightingStep(modeBlock.text), 2);
    EXPECT_TRUE(rig.apply(modeBlock).document);
    const LightingModeSettings& m = rig.config.lighting[1][2];
    EXPECT_EQ(m.speed, 3);
    EXPECT_EQ(m.direction, 1);
    EXPECT_EQ(m.brightness, 4);
    EXPECT_EQ(m.colours[0], (ColourSlot{1, 0x102030}));
    EXPECT_EQ(m.colours[1].enabled, 0);
    EXPECT_EQ(m.colours[2].enabled, 1);
    // Two headers in a row (two read-backs) each ask for the block; both blocks are blocks.
    EXPECT_EQ(rig.apply(header).lightingBlockOf, 0x83);
    EXPECT_EQ(rig.apply(header).lightingBlockOf, 0x83);
    EXPECT_EQ(rig.answers.lightingStep(modeBlock.text), 2);
    EXPECT_FALSE(rig.apply(modeBlock).document);
    EXPECT_EQ(rig.answers.lightingStep(modeBlock.text), 2);
    // A mode whose block would be the header itself asks for none.
    EXPECT_FALSE(rig.apply(answer(9, 0, 0, {0x80, 0, 0})).lightingBlockOf);

    // A mode the map does not offer selects nothing, and its block changes no mode.
    rig.apply(answer(9, 0, 0, {0x89, 0, 0}));
    EXPECT_EQ(rig.config.lighting[1][0].selectedMode, 2);
    const MouseConfig before = rig.config;
    EXPECT_FALSE(rig.apply(answer(9, 0, 9 * 25, block)).document);
    EXPECT_EQ(rig.config, before);
}

TEST(BleAnswers, AdvancedValuesGoToSetIni) {
    struct Case {
        const char* name;
        int chip;
        Answer a;
        std::vector<std::pair<SetKey, int>> expected;
    };
    const Case cases[] = {
        {"sleep time in minutes", 3, answer(2, 3, 0, {0x58, 0x02}), {{SetKey::SleepTime, 10}}},
        {"motion options: ripple control", 3, answer(2, 5, 0, {0x03}),
         {{SetKey::StraightLineCorrectEn, 1}, {SetKey::RippleCtrlEn, 1}}},
        {"motion options: jitter correction on chip 12", 12, answer(2, 5, 0, {0x02}),
         {{SetKey::StraightLineCorrectEn, 0}, {SetKey::JitterCorrectEn, 1}}},
        {"lift-off code 3 on chip 7 is the second choice", 7, answer(2, 6, 0, {3}),
         {{SetKey::LODHeight, 1}}},
        {"lift-off code 0 on chip 6 is the first choice", 6, answer(2, 6, 0, {0}),
         {{SetKey::LODHeight, 0}}},
        {"short press", 3, answer(10, 2, 0, {7}), {{SetKey::ShortPress, 7}}},
        {"fast wheel", 3, answer(10, 12, 0, {0x85}),
         {{SetKey::FastWheelEn, 1}, {SetKey::FastWheelCount, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.chip);
        EXPECT_TRUE(rig.apply(c.a).settings);
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(rig.settings.value(key), value) << settings::setKeyName(key);
        }
    }
    // A lift-off code that no choice sends on the chip stores nothing.
    Rig rig(7);
    rig.settings.setValue(SetKey::LODHeight, 1);
    EXPECT_FALSE(rig.apply(answer(2, 6, 0, {0})).settings);
    EXPECT_EQ(rig.settings.value(SetKey::LODHeight), 1);
}

TEST(BleAnswers, ProfileKeysSignaturesAndTheRequestBlock) {
    Rig rig;
    EXPECT_TRUE(rig.apply(answer(2, 2, 0, {2})).document);
    EXPECT_EQ(rig.config.currentProfile, 2);
    EXPECT_EQ(rig.flags.currentProfile.load(), 2);
    rig.apply(answer(2, 2, 0, {3})); // the documents hold three profiles
    EXPECT_EQ(rig.config.currentProfile, 0);

    EXPECT_TRUE(rig.apply(answer(2, 1, 0, {0x12, 0x34, 0, 1, 0, 2, 0xDE, 0xF0})).signatures);
    EXPECT_EQ(rig.flags.bleSignatures[0].load(), 0x1234);
    EXPECT_EQ(rig.flags.bleSignatures[3].load(), 0xDEF0);

    rig.apply(answer(4, 0, 4 * 12, {0x0A, 1, 3, 0}));
    EXPECT_EQ(rig.keys.keys[12], (device::FunctionWord{0x0A, 1, 3, 0}));
    rig.apply(answer(5, 0, 4, {1, 2, 3, 4}));
    EXPECT_EQ(rig.keys.second[1], (device::FunctionWord{1, 2, 3, 4}));
    EXPECT_EQ(rig.request.u8(1), 1);
    EXPECT_EQ(rig.request.u8(4), 4);

    rig.apply(answer(2, 4, 0, {0x10, 0x0E}));
    EXPECT_EQ(rig.request.u16(12), 0x0E10);
    rig.apply(answer(10, 1, 0, {9}));
    rig.apply(answer(10, 5, 0, {6}));
    EXPECT_EQ(rig.request.u8(0), 9);
    EXPECT_EQ(rig.request.u8(4), 6);
}

} // namespace
} // namespace glide::config
