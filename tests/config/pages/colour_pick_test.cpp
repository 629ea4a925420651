// The colour picker's rules on their own: the edits' texts, typed hex and channel values,
// the colour a choice selects, and the colour file.
#include "config/pages/colour_pick.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::config::pages {
namespace {

// Each text is tried twice: on parseHexColour alone, and on a pick that starts at 0x123456, where
// a refused text shows as an unchanged answer. One to six hex digits in either case are taken,
// with spaces around them. "abc" is the number 0x000ABC, not a short form of 0xAABBCC.
TEST(ColourPick, TypedHexColours) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> colour; // nullopt: the selected colour stays
    };
    const Case cases[] = {
        {"ff0000", 0xFF0000},     {"FF0000", 0xFF0000},      {" 00ff7f ", 0x00FF7F},
        {"abc", 0x000ABC},        {"0", 0x000000},           {"", std::nullopt},
        {"   ", std::nullopt},    {"1234567", std::nullopt}, {"ffffffff", std::nullopt},
        {"ff00zz", std::nullopt}, {"#ff0000", std::nullopt}, {"-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHexColour(c.text), c.colour);
        // A new pick for each case, so that a colour taken from one text cannot hide that the next
        // was refused.
        ColourPick pick({}, 0x123456);
        pick.typeHex(c.text);
        EXPECT_EQ(pick.answer(), c.colour.value_or(0x123456));
        // answer() is compared without alpha above, so the top byte is checked on selected().
        // After a refused text this checks the starting colour, which was passed in without alpha.
        EXPECT_EQ(pick.selected() >> 24, 0xFFU) << "typed colours are opaque";
    }
    // The alpha byte is dropped and the rest padded to six digits, so 0x00000A0B gives "000A0B".
    EXPECT_EQ(hexText(0xFFFF0000), "FF0000") << "pure red, shown in upper case";
    EXPECT_EQ(hexText(0x00000A0B), "000A0B");
}

// The three texts are judged separately: a number outside 0 to 255 goes to the nearer end, and a
// text that is not a number leaves its channel alone. "12ab" counts as no number, so red stays
// 0x10 instead of becoming 12, while the two overlong numbers beside it still give 255 and 0.
TEST(ColourPick, TypedChannels) {
    struct Case {
        const char* r;
        const char* g;
        const char* b;
        std::uint32_t colour;
    };
    // The selected colour before typing is 0x102030.
    const Case cases[] = {
        {"300", "0", "0", 0xFF0000},
        {"255", "128", "1", 0xFF8001},
        {"-5", "32", "48", 0x002030},
        {"x", "", "7", 0x102007},
        {"12ab", "99999999999999999999", "-99999999999999999999", 0x10FF00},
        {" 1 ", "2", "3", 0x010203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.r) + "," + c.g + "," + c.b);
        ColourPick pick({}, 0x102030);
        pick.typeChannels(c.r, c.g, c.b);
        EXPECT_EQ(pick.answer(), c.colour);
    }
    EXPECT_EQ(parseChannel("300"), 255);
    EXPECT_EQ(parseChannel("256"), 255);
    EXPECT_EQ(parseChannel("255"), 255);
    EXPECT_EQ(parseChannel("-1"), 0);
    EXPECT_EQ(parseChannel("abc"), std::nullopt);
    EXPECT_EQ(channelTexts(0xFF8001), (std::array<std::string, 3>{"255", "128", "1"}));
}

TEST(ColourPick, ChoicesAndTheCustomColourThatFollows) {
    PickerColours colours;
    colours.defaults[2] = 0xFF00FF00;
    colours.custom[5] = 0x00ABCDEF; // alpha 0, as a missing key reads: painted opaque
    ColourPick pick(colours, 0x0000FF);
    EXPECT_EQ(pick.palette(), 0xFF0000FFU);
    EXPECT_EQ(pick.answer(), 0x0000FFU);

    pick.chooseDefault(2);
    EXPECT_EQ(pick.answer(), 0x00FF00U);
    EXPECT_EQ(pick.defaultIndex(), 2);
    EXPECT_EQ(pick.customIndex(), -1);
    // With a default colour chosen, the palette moves the selected colour while the default's own
    // slot keeps its value.
    pick.paletteChanged(0xFF101010);
    EXPECT_EQ(pick.answer(), 0x101010U);
    EXPECT_EQ(pick.colours().defaults[2], 0xFF00FF00U) << "default colours never change";

    pick.chooseCustom(5);
    EXPECT_EQ(pick.selected(), 0xFFABCDEFU);
    EXPECT_EQ(pick.customIndex(), 5);
    EXPECT_EQ(pick.defaultIndex(), -1);
    // From here custom slot 5 is chosen, so typed and palette colours must be written through to
    // it.
    pick.typeHex("ff0000");
    EXPECT_EQ(pick.colours().custom[5], 0xFFFF0000U) << "the chosen custom colour follows";
    pick.paletteChanged(0xFF00FFFF);
    EXPECT_EQ(pick.colours().custom[5], 0xFF00FFFFU);
    pick.typeHex("not hex");
    EXPECT_EQ(pick.colours().custom[5], 0xFF00FFFFU);

    pick.chooseDefault(9);
    pick.chooseCustom(-1);
    EXPECT_EQ(pick.customIndex(), 5) << "buttons outside 0..7 choose nothing";
}

TEST(ColourPick, TheColourFile) {
    glide::testing::TempDir dir;
    const std::filesystem::path file = pickerColourFile(dir.path());
    EXPECT_EQ(file, dir.path() / "MouseDock/MouseA/Config/PopColor.ini");
    // Nothing has been written to the directory yet: a missing file loads as value-initialised
    // palettes, not as an error.
    const PickerColours missing = loadPickerColours(file);
    EXPECT_EQ(missing.defaults, PickerPalette{});
    EXPECT_EQ(missing.custom, PickerPalette{});

    // Values are decimal with alpha in the top byte: 4294901760 is 0xFFFF0000. Text that is no
    // number reads as 0, and a number beyond 32 bits reads as 0xFFFFFFFF.
    dir.write("MouseDock/MouseA/Config/PopColor.ini",
              "; kept\n[Default]\n0=4294901760\n1=junk\n2=99999999999\n[SelfDefine]\n3=255\n");
    PickerColours c = loadPickerColours(file);
    EXPECT_EQ(c.defaults[0], 0xFFFF0000U);
    EXPECT_EQ(c.defaults[1], 0U);
    EXPECT_EQ(c.defaults[2], 0xFFFFFFFFU);
    EXPECT_EQ(c.custom[3], 255U);

    c.custom[3] = 0xFF112233;
    c.custom[7] = 0xFFFFFFFF;
    // The custom palette alone is passed in, so [Default] must survive the save. Slots not set
    // here are written too, as slot 0's "0" shows.
    ASSERT_TRUE(saveCustomColours(file, c.custom));
    EXPECT_EQ(settings::iniReadString(file, "SelfDefine", "3"), "4279312947");
    EXPECT_EQ(settings::iniReadString(file, "SelfDefine", "7"), "4294967295");
    EXPECT_EQ(settings::iniReadString(file, "SelfDefine", "0"), "0");
    EXPECT_EQ(settings::iniReadString(file, "Default", "0"), "4294901760") << "defaults untouched";
    EXPECT_EQ(loadPickerColours(file).custom, c.custom);
}

// Loading adds no alpha (a stored 255 was read back as 255 above), so the shipped file has to
// carry the 0xFF itself.
TEST(ColourPick, TheShippedColoursAreOpaque) {
    const PickerColours c = loadPickerColours(pickerColourFile(glide::testing::sourceResDir()));
    for (int i = 0; i < kPickerColours; ++i) {
        EXPECT_EQ(c.defaults[static_cast<std::size_t>(i)] >> 24, 0xFFU) << i;
        EXPECT_EQ(c.custom[static_cast<std::size_t>(i)] >> 24, 0xFFU) << i;
    }
    EXPECT_EQ(c.defaults[0], 0xFFFF0000U);
}

} // namespace
} // namespace glide::config::pages
