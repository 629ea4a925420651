/*
 * Checks per-application profile rules kept in an INI section: first the conversion between text
 * and number, then a table that works on a real file in a temporary folder. Each table test writes
 * Set.ini, builds AppProfiles on its path, changes or queries rules and compares the file's bytes,
 * so a change to unrelated lines fails too. Profiles count from 0 in code and from 1 in the file.
 */
#include "settings/app_profiles.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::settings {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;

TEST(AppProfiles, ValuesAreProfilesOneToThreeOrDefault) {
    const struct {
        const char* text;
        // nullopt means the text is no rule at all, which differs from kDefaultAppProfile, a rule
        // that chooses the default.
        std::optional<int> profile;
    } cases[] = {
        {"1", 0}, {"3", 2}, {"default", kDefaultAppProfile}, {"Default", kDefaultAppProfile},
        {"0", std::nullopt}, {"4", std::nullopt}, {"12", std::nullopt}, {"", std::nullopt},
        {"two", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseAppProfile(c.text), c.profile) << c.text;
    }
    EXPECT_EQ(appProfileText(1), "2");
    EXPECT_EQ(appProfileText(kDefaultAppProfile), "default");
}

TEST(AppProfiles, RulesAreKeptInTheSetFileBesideWhatItHolds) {
    TempDir dir;
    const auto ini = dir.write("Set.ini", "[Set]\nLanguage=1\n; mine\n");
    AppProfiles table(ini);
    EXPECT_TRUE(table.rules().empty());
    ASSERT_TRUE(table.setRule("XTerm", 1));
    ASSERT_TRUE(table.setRule("firefox", kDefaultAppProfile));
    ASSERT_TRUE(table.setRule("xterm", 2)); // one key per class, whatever its letter case
    // The second write for xterm replaced the value but kept the first spelling and place: profile
    // 1 was stored as 2, then profile 2 as 3.
    EXPECT_EQ(readFile(ini),
              "[Set]\nLanguage=1\n; mine\n[AppProfiles]\nXTerm=3\nfirefox=default\n");
    EXPECT_EQ(table.rules(), (std::vector<AppProfileRule>{{"XTerm", 2},
                                                          {"firefox", kDefaultAppProfile}}));
    EXPECT_EQ(table.ruleFor("XTERM"), 2);
    EXPECT_EQ(table.ruleFor("Emacs"), std::nullopt);
    EXPECT_EQ(table.ruleFor(""), std::nullopt);
    ASSERT_TRUE(table.removeRule("XTerm"));
    // Removal tells whether a rule was there, so the second call returns false.
    EXPECT_FALSE(table.removeRule("XTerm"));
    EXPECT_EQ(table.rules(), (std::vector<AppProfileRule>{{"firefox", kDefaultAppProfile}}));
}

TEST(AppProfiles, AValueThatIsNoProfileCountsAsNoRuleAndStays) {
    TempDir dir;
    // 7 is out of range and the last line has an empty name; reading skips both without cleaning
    // them out of the file.
    const std::string text = "[AppProfiles]\nXTerm=7\nEmacs=2\n=1\n";
    const auto ini = dir.write("Set.ini", text);
    AppProfiles table(ini);
    EXPECT_EQ(table.rules(), (std::vector<AppProfileRule>{{"Emacs", 1}}));
    EXPECT_EQ(table.ruleFor("XTerm"), std::nullopt);
    EXPECT_EQ(readFile(ini), text);
}

TEST(AppProfiles, AClassThatWouldChangeTheFileIsRefusedAndNothingIsWritten) {
    TempDir dir;
    const auto ini = dir.write("Set.ini", "[Set]\nLanguage=1\n");
    AppProfiles table(ini);
    // Several of these would read back as something else if written as a key: a=b splits at its
    // first equals sign, [Set] opens a section, ;x is a comment and outer blanks are trimmed.
    for (const char* bad : {"", "a=b", "[Set]", ";x", "#x", " lead", "trail ", "two\nlines",
                            "tab\there"}) {
        EXPECT_FALSE(isStorableWindowClass(bad)) << bad;
        EXPECT_FALSE(table.setRule(bad, 0)) << bad;
    }
    // Profile 3 would be stored as 4, which parseAppProfile refuses on reading.
    EXPECT_FALSE(table.setRule("XTerm", 3));
    EXPECT_FALSE(table.setRule("XTerm", -2));
    EXPECT_EQ(readFile(ini), "[Set]\nLanguage=1\n");
    // Classes of any script, with blanks and dots inside, are fine.
    for (const char* good : {"Google-chrome", "jetbrains-idea ce", "org.gnome.Nautilus",
                             "\xE5\xBE\xAE\xE4\xBF\xA1"}) {
        EXPECT_TRUE(table.setRule(good, 0)) << good;
        EXPECT_EQ(table.ruleFor(good), 0) << good;
    }
}

} // namespace
} // namespace glide::settings
