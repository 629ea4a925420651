// Button function words for every kind of assignment code, and the writes of macro buttons.
#include "device/button_function.h"
#include "fake_link.h"
#include "macros/macro_image.h"

#include <gtest/gtest.h>

namespace glide::device {
namespace {

using testing::LinkFixture;

// Slot 9 goes into each call, yet no expected word has it in its third byte: only macro words
// carry a slot.
TEST(ButtonFunction, WordOfEveryFixedCode) {
    struct Case {
        int code;
        FunctionWord word;
    };
    // Words starting with 4 hold a 16-bit value low byte first, so code 29 gives 0x0223 as 0x23,
    // 0x02. From 260 to 511 the second byte is the code minus 256: 300 gives 44. Code 512 would
    // need a ninth bit and has no function.
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {1, {1, 1, 0, 0}},
        {2, {1, 4, 0, 0}},
        {3, {1, 2, 0, 0}},
        {4, {1, 8, 0, 0}},
        {5, {1, 0x10, 0, 0}},
        {6, {8, 3, 0, 0}},
        {10, {6, 3, 0, 0}},
        {11, {8, 1, 0, 0}},
        {12, {8, 2, 0, 0}},
        {16, {7, 4, 0, 0}},
        {17, {7, 2, 0, 0}},
        {20, {7, 1, 0, 0}},
        {21, {7, 1, 0, 0}},
        {22, {9, 3, 0, 0}},
        {23, {9, 4, 0, 0}},
        {24, {9, 4, 1, 0}},
        {25, {9, 4, 2, 0}},
        {26, {9, 4, 3, 0}},
        {27, {3, 1, 0, 0}},
        {28, {3, 2, 0, 0}},
        {52, {3, 3, 0, 0}},
        {50, {9, 1, 0, 0}},
        {51, {9, 2, 0, 0}},
        {53, {7, 3, 0, 0}},
        {56, {0x0B, 0x81, 0, 0}},
        {57, {0x0B, 1, 0, 0}},
        {58, {5, 1, 0, 0}},
        {59, {5, 0x81, 0, 0}},
        {117, {2, 0x4B, 0, 0}},
        {118, {2, 0x4E, 0, 0}},
        {29, {4, 0x23, 0x02, 0}},
        {30, {4, 0x83, 0x01, 0}},
        {31, {4, 0x8A, 0x01, 0}},
        {32, {4, 0xE9, 0, 0}},
        {98, {4, 0xE9, 0, 0}},
        {33, {4, 0xEA, 0, 0}},
        {99, {4, 0xEA, 0, 0}},
        {34, {4, 0xB6, 0, 0}},
        {35, {4, 0xB5, 0, 0}},
        {36, {4, 0xE2, 0, 0}},
        {37, {4, 0xCD, 0, 0}},
        {38, {4, 0x92, 0x01, 0}},
        {39, {4, 0xB7, 0, 0}},
        {60, {4, 0x6F, 0, 0}},
        {61, {4, 0x70, 0, 0}},
        {260, {2, 4, 0, 0}},
        {300, {2, 44, 0, 0}},
        {511, {2, 0xFF, 0, 0}},
        // Codes without a function.
        {7, {0, 0, 0, 0}},
        {40, {0, 0, 0, 0}},
        {116, {0, 0, 0, 0}},
        {119, {0, 0, 0, 0}},
        {512, {0, 0, 0, 0}},
        {-1, {0, 0, 0, 0}},
        {100000, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ButtonFunction f = buttonFunction(c.code, 9, false, {});
        EXPECT_EQ(f.word, c.word) << c.code;
        EXPECT_EQ(f.macro, nullptr) << c.code;
    }
}

// Builds n steps of the same button with states 1 and 2 in turn, so an even n ends on state 2 and
// an odd n leaves the last 1 unpaired. n has to fit the fixed step arrays; 0 gives an empty macro.
macros::MacroSteps stepsOf(int n, std::uint8_t rptType = 0) {
    macros::MacroSteps s;
    s.rptType = rptType;
    s.num = static_cast<std::uint16_t>(n);
    for (int i = 0; i < n; ++i) {
        s.macVal[i] = macros::kStepMouseLeft;
        s.macSta[i] = i % 2 ? 2 : 1;
        s.macDly[i] = 20;
    }
    return s;
}

TEST(ButtonFunction, ReadyMadeMacrosPlayTheirListEntries) {
    std::vector<macros::MacroSteps> other(4), shortcuts(12);
    for (std::size_t i = 0; i < other.size(); ++i) {
        other[i] = stepsOf(static_cast<int>(i + 1));
    }
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        shortcuts[i] = stepsOf(static_cast<int>(i + 10));
    }
    // The expected pointers lead into these two vectors, so the sources refer to the caller's
    // entries and the lists must outlive every ButtonFunction made from them.
    const MacroSources sources{other, shortcuts, nullptr};
    struct Case {
        int code;
        const macros::MacroSteps* entry;
        std::uint8_t loop;
    };
    // The codes do not run in list order: 111 belongs to the first list although 103 to 110 and
    // 112 to 115 index the second. Code 113, for instance, is k = 1 and plays shortcuts[9].
    std::vector<Case> cases = {
        {100, &other[0], 0}, {101, &other[1], 0}, {102, &other[2], 1}, {111, &other[3], 1}};
    for (int k = 0; k < 8; ++k) {
        cases.push_back({103 + k, &shortcuts[k], 0});
    }
    for (int k = 0; k < 4; ++k) {
        cases.push_back({112 + k, &shortcuts[8 + k], 0});
    }
    for (const Case& c : cases) {
        // The third argument is true here, yet 102 and 111 still expect loop 1. It clears the loop
        // byte of library macros only, as the next test shows.
        const ButtonFunction f = buttonFunction(c.code, 6, true, sources);
        EXPECT_EQ(f.word, (FunctionWord{0x0A, c.loop, 6, 0})) << c.code;
        EXPECT_EQ(f.macro, c.entry) << c.code;
    }
    // A list without the entry (not loaded, or shorter): no function.
    const ButtonFunction missing = buttonFunction(112, 6, false, {other, {}, nullptr});
    // Code 112 needs shortcuts[8] and that list is empty. The word must be zero as well as the
    // pointer null, or the button would name a slot for which no image is written.
    EXPECT_EQ(missing.word, (FunctionWord{0, 0, 0, 0}));
    EXPECT_EQ(missing.macro, nullptr);
}

TEST(ButtonFunction, LibraryMacroWordCarriesLoopByteAndSlot) {
    struct Case {
        std::uint8_t rptType;
        bool countLoop;
        std::uint8_t loop;
    };
    // Without the flag, types 2 and 3 share loop 2, and 0x0D gives 1 like type 1. With the flag
    // set, types 1 and 2 both give 0.
    const Case cases[] = {{0x00, false, 0}, {0x01, false, 1}, {0x02, false, 2}, {0x03, false, 2},
                          {0x0D, false, 1}, {0x01, true, 0},  {0x02, true, 0}};
    for (const Case& c : cases) {
        const macros::MacroSteps m = stepsOf(2, c.rptType);
        // These are the two ends of the library range: 119 has no function and 260 already gives a
        // word starting with 2.
        for (int code : {120, 259}) {
            const ButtonFunction f = buttonFunction(code, 11, c.countLoop, {{}, {}, &m});
            EXPECT_EQ(f.word, (FunctionWord{0x0A, c.loop, 11, 0})) << int(c.rptType);
            EXPECT_EQ(f.macro, &m);
        }
    }
    // An empty library macro counts as no function at all. This differs from an empty ready-made
    // entry, which keeps its macro word and still gets an image written.
    const macros::MacroSteps empty = stepsOf(0);
    EXPECT_EQ(buttonFunction(120, 11, false, {{}, {}, &empty}).word, (FunctionWord{}));
    EXPECT_EQ(buttonFunction(120, 11, false, {{}, {}, &empty}).macro, nullptr);
    EXPECT_EQ(buttonFunction(120, 11, false, {}).word, (FunctionWord{})); // not found
}

TEST(ButtonFunction, MacroButtonWritesTheWordThenTheConvertedImage) {
    LinkFixture f;
    const macros::MacroSteps m = stepsOf(2, 1);
    const ButtonFunction fn = buttonFunction(120, 5, false, {{}, {}, &m});
    EXPECT_EQ(writeButtonFunction(f.link, 5, false, fn), 1);
    ASSERT_EQ(f.hid.sent().size(), 2u);
    const auto& word = f.hid.sent()[0];
    EXPECT_EQ(word.command(), 0x04);
    // Each word takes four bytes in the table, so button 5 starts at 5 * 4 = 20.
    EXPECT_EQ(word.offset(), 20);
    EXPECT_EQ(word.data(), (std::vector<std::uint8_t>{0x0A, 1, 5, 0}));
    // The image's value is the slot that the word carries in its third byte, which ties the two
    // writes together. A step takes two bytes, hence L = 4 for two steps; the release byte 0x94 is
    // the delay 0x14 with the top bit set.
    const auto& image = f.hid.sent()[1];
    EXPECT_EQ(image.command(), 0x08);
    EXPECT_EQ(image.value(), 5);
    // Repeat count 1, L = 4, left press and release as 0xE8 with delay 20.
    EXPECT_EQ(image.data(), (std::vector<std::uint8_t>{1, 0, 4, 0, 0xE8, 0x14, 0xE8, 0x94}));
}

TEST(ButtonFunction, WheelWordGoesToTheSecondTable) {
    LinkFixture f;
    const ButtonFunction fn = buttonFunction(3, 1, true, {});
    // The third argument picks the table, changing the command from 0x04 to 0x05. The offset is
    // still four bytes per index, and without a macro no second send follows.
    EXPECT_EQ(writeButtonFunction(f.link, 1, true, fn), 1);
    ASSERT_EQ(f.hid.sent().size(), 1u);
    EXPECT_EQ(f.hid.sent()[0].command(), 0x05);
    EXPECT_EQ(f.hid.sent()[0].offset(), 4);
    EXPECT_EQ(f.hid.sent()[0].data(), (std::vector<std::uint8_t>{1, 2, 0, 0}));
}

TEST(ButtonFunction, ReadyMadeResultSaysWhetherTheEntryHadSteps) {
    std::vector<macros::MacroSteps> other = {stepsOf(2), stepsOf(0)};
    const MacroSources sources{other, {}, nullptr};
    {
        LinkFixture f;
        EXPECT_EQ(writeButtonFunction(f.link, 2, false, buttonFunction(100, 2, false, sources)), 1);
        EXPECT_EQ(f.hid.sent().size(), 2u);
    }
    {
        LinkFixture f; // an empty entry: the word and the empty image, result 0
        EXPECT_EQ(writeButtonFunction(f.link, 2, false, buttonFunction(101, 2, false, sources)), 0);
        ASSERT_EQ(f.hid.sent().size(), 2u);
        // The header alone is sent: repeat count 1 and L = 0, with no step bytes after it.
        EXPECT_EQ(f.hid.sent()[1].data(), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    }
    {
        LinkFixture f; // a transport failure is not reported as success
        f.hid.refuseSends(2);
        // The same call returned 1 in the first block, so the 0 comes from the refused sends.
        // Callers cannot tell it from the 0 of an empty entry by the result alone.
        EXPECT_EQ(writeButtonFunction(f.link, 2, false, buttonFunction(100, 2, false, sources)), 0);
    }
}

// Reading a word back: every code's word names a code that makes the same word, and the
// codes that share a word read as the one the assignment panel lists.
TEST(ButtonFunction, EveryWordReadsBackAsACodeThatMakesIt) {
    for (int code = 0; code <= 511; ++code) {
        const ButtonFunction f = buttonFunction(code, 0, false, {});
        // Code 0 stays in the loop because the all-zero word is its real word and has to read back
        // too.
        if (f.word == FunctionWord{} && code != 0) {
            continue; // no function of its own (macros need their steps): tested below
        }
        const WordMeaning m = meaningOf(f.word);
        // This checks that a code is present, not that it is nonzero, and must come before the
        // dereference below.
        ASSERT_TRUE(m.code) << code;
        // Words are compared instead of codes because the mapping is not one to one: 20 and 21
        // both make {7, 1, 0, 0}.
        EXPECT_EQ(buttonFunction(*m.code, 0, false, {}).word, f.word) << code;
    }
    struct Shared {
        int code;
        int readsAs;
    };
    // Code 331 is 256 + 0x4B and so makes the word of 117; 334 does the same with 0x4E and 118.
    // The last two pairs share no word and must read back unchanged.
    for (const Shared s : {Shared{20, 21}, Shared{98, 32}, Shared{99, 33}, Shared{331, 117},
                           Shared{334, 118}, Shared{24, 24}, Shared{300, 300}}) {
        EXPECT_EQ(meaningOf(buttonFunction(s.code, 0, false, {}).word).code, s.readsAs) << s.code;
    }
}

TEST(ButtonFunction, MacroWordsNameTheirSlotAndUnknownWordsNoCode) {
    const WordMeaning macro = meaningOf({0x0A, 2, 7, 0});
    EXPECT_FALSE(macro.code);
    EXPECT_EQ(macro.macroSlot, 7);
    EXPECT_EQ(macro.loop, 2);
    // Several of these are near misses of valid words: slot 16 is out of range, {1, 1, 0, 9} is
    // code 1 with a stray last byte, and {9, 4, 4, 0} lies one past code 26.
    for (const FunctionWord w :
         {FunctionWord{0x0C, 1, 2, 0}, FunctionWord{0x0A, 0, 16, 0}, FunctionWord{0x01, 1, 0, 9},
          FunctionWord{0x09, 0x04, 4, 0}, FunctionWord{0x02, 0x01, 0, 0}}) {
        const WordMeaning m = meaningOf(w);
        EXPECT_FALSE(m.code || m.macroSlot) << int(w[0]) << " " << int(w[1]) << " " << int(w[2]);
    }
}

TEST(ButtonFunction, ReadyMadeCodeIsFoundByItsWordAndImage) {
    macros::MacroSteps a;
    a.num = 1;
    a.macVal[0] = macros::kStepMouseLeft;
    a.macSta[0] = macros::kStatePress;
    macros::MacroSteps b = a;
    b.macDly[0] = 40;
    // Entries 1 and 2 are equal on purpose. Their images match, so only the loop byte of the word
    // can separate code 101 from 102.
    const std::vector<macros::MacroSteps> otherKeys{a, b, b};
    MacroSources sources;
    sources.otherKeys = otherKeys;
    // Matching works on converted bytes, so the test passes each macro through the device
    // conversion first.
    const auto device = [](const macros::MacroSteps& s) {
        return macros::ConvertStepsForDevice(s);
    };
    EXPECT_EQ(readyMadeCodeOf({0x0A, 0, 3, 0}, device(a), sources), 100);
    EXPECT_EQ(readyMadeCodeOf({0x0A, 0, 3, 0}, device(b), sources), 101);
    EXPECT_EQ(readyMadeCodeOf({0x0A, 1, 3, 0}, device(b), sources), 102); // rapid fire loops
    macros::MacroSteps other = b;
    // One unit of delay is enough to make the image a different macro, so no near match is
    // returned.
    other.macDly[0] = 41;
    EXPECT_FALSE(readyMadeCodeOf({0x0A, 0, 3, 0}, device(other), sources));
}

} // namespace
} // namespace glide::device
