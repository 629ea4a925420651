// The lighting-mode table of a model (section LEDUI): the entries as the lighting page reads
// them, what cannot be read of them, and which modes the page lists.
#include "catalogue/feature_profile.h"
#include "catalogue/led_mode_table.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::catalogue {
namespace {

using glide::testing::TempDir;

// "row, text, 1" and 28 flags: `shown` lists the fields (3..30) that are 1.
std::string entryText(std::initializer_list<int> shown, const std::string& head = "row, Text, 1") {
    std::string text = head;
    // Both ends are included, 3 to 30, which makes 28 flags. With the three fields of the default
    // head the text has 31 fields.
    for (int f = kLedModeFirstFlag; f <= kLedModeLastFlag; ++f) {
        text += std::find(shown.begin(), shown.end(), f) != shown.end() ? ",1" : ",0";
    }
    return text;
}

TEST(LedModeTable, EntriesReadWithTheirFlags) {
    std::string problem;
    // With an empty head entryText starts with a comma, and substr(1) drops it because the literal
    // already ends with one. Keeping it would insert an empty field 3 and move each flag up by
    // one. The blanks and the tab around the names have to be trimmed.
    const auto entry = parseLedModeEntry(" list_MouseLed_Mode3 ,\tLedModeWave, 1," +
                                             entryText({3, 4, 10, 18, 30}, "").substr(1),
                                         &problem);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(entry->row, "list_MouseLed_Mode3");
    EXPECT_EQ(entry->textId, "LedModeWave");
    EXPECT_TRUE(entry->rowShown);
    EXPECT_TRUE(entry->hasFlags);
    // The range goes past both ends of the flags. Field 2 holds a 1 but is no flag, so shows(2)
    // has to be false, as for 0, 1, 31 and 32.
    for (int f = 0; f <= 32; ++f) {
        const bool expected = f == 3 || f == 4 || f == 10 || f == 18 || f == 30;
        EXPECT_EQ(entry->shows(f), expected) << "field " << f;
    }
}

TEST(LedModeTable, WhatCannotBeReadIsReported) {
    struct Case {
        std::string value;
        bool entry;    // there is an entry
        bool hasFlags; // its flags decide the controls
        bool rowShown;
        const char* problem; // part of the message; "" for none
    };
    // Too few fields keep the entry but drop its flags, while a field that isn't a number is only
    // reported and the flags stay in use. In the "x" row the 28 generated flags follow as fields 4
    // to 31, so the text is long enough. "row, Text, 1," works alike: its last comma meets the
    // first generated one and leaves field 3 empty.
    const Case cases[] = {
        {entryText({}), true, true, true, ""},
        {entryText({}, "row, Text, 0"), true, true, false, ""},
        {entryText({}) + ",1,1", true, true, true, ""}, // more fields than needed: ignored
        {"row, Text, 1, 1, 1", true, false, true, "has 5 fields, 31 needed"},
        {"row", true, false, false, "has 1 fields"},
        {entryText({}, "row, Text, yes"), true, true, false, "field 2 is not a number: \"yes\""},
        {entryText({}, "row, Text, 1, x"), true, true, true, "field 3 is not a number: \"x\""},
        {entryText({}, "row, Text, 1,"), true, true, true, "field 3 is not a number: \"\""},
        {"", false, false, false, "is empty"},
        {" \t", false, false, false, "is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string problem;
        const auto entry = parseLedModeEntry(c.value, &problem);
        // An ASSERT, since the fields of an entry can only be compared when there is one.
        ASSERT_EQ(entry.has_value(), c.entry);
        if (entry) {
            EXPECT_EQ(entry->hasFlags, c.hasFlags);
            EXPECT_EQ(entry->rowShown, c.rowShown);
        }
        if (*c.problem == '\0') {
            EXPECT_TRUE(problem.empty()) << problem;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(LedModeTable, TheFeatureProfileListsModesWithAnEntryAndACode) {
    TempDir dir;
    dir.write("dev/Config/DeviceFeature.ini",
              "[LEDMAP]\nLED0_MAP=129\nLED1_MAP=0\nLED2_MAP=131\nLED5_MAP=134\n"
              "[LEDUI]\nMode0=" +
                  entryText({3}) + "\nMode1=" + entryText({18}) + "\nMode5=" + entryText({}) +
                  "\nMode9=" + entryText({}) + "\nMode13=x, , 1\n");
    const FeatureProfile p = FeatureProfile::load(dir / "dev", 0);
    // A mode is listed when it has both an entry and a code other than 0. Modes 0 and 5 have both;
    // mode 1 has code 0, mode 2 has no entry, and modes 9 and 13 have no code.
    const bool listed[kLedModeSlots] = {true,  false, false, false, false, true,  false,
                                        false, false, false, false, false, false, false};
    for (int mode = 0; mode < kLedModeSlots; ++mode) {
        EXPECT_EQ(p.listsLedMode(mode), listed[mode]) << "mode " << mode;
    }
    EXPECT_TRUE(p.ledModes[1].has_value()) << "an entry without a code is kept, not listed";
    EXPECT_FALSE(p.ledModes[2].has_value()) << "a code without an entry: no entry";
    // The first index on either side of the table gives false and must not read outside it.
    EXPECT_FALSE(p.listsLedMode(-1));
    EXPECT_FALSE(p.listsLedMode(kLedModeSlots));

    // Mode13 has 3 fields of the 31 needed and is the one problem reported. Modes with no line at
    // all, such as 2, don't count as problems.
    const LedModeTable table = readLedModeTable(dir / "dev");
    ASSERT_EQ(table.problems.size(), 1u);
    EXPECT_EQ(table.problems[0].mode, 13);
    EXPECT_EQ(ledModeKey(table.problems[0].mode), "Mode13");
}

TEST(LedModeTable, TheShippedModelsReadWithoutProblems) {
    const std::filesystem::path dock = glide::testing::sourceResDir() / "MouseDock";
    const LedModeTable a = readLedModeTable(dock / "MouseA");
    EXPECT_TRUE(a.problems.empty());
    const FeatureProfile p = FeatureProfile::load(dock / "MouseA", 7);
    // Modes 0 to 7 are listed, in line with the eight mask bits that the profile test expects of
    // the same folder.
    for (int mode = 0; mode < kLedModeSlots; ++mode) {
        EXPECT_EQ(p.listsLedMode(mode), mode < 8) << "mode " << mode;
    }
    // These models have no lighting entries, and that has to read as an empty table without a
    // problem.
    for (const char* model : {"R210", "R260"}) {
        const LedModeTable t = readLedModeTable(dock / model);
        EXPECT_TRUE(t.problems.empty());
        EXPECT_TRUE(std::none_of(t.modes.begin(), t.modes.end(), [](const auto& e) {
            return e.has_value();
        })) << model;
    }
}

} // namespace
} // namespace glide::catalogue
