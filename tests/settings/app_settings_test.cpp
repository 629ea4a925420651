/*
 * Checks typed access to Set.ini: named keys of the Set section, the close options in CloseConfig
 * and the copying of values from Reset. Each test points AppSettings at a file in its own
 * temporary folder, then looks at results through the object or in the file itself. Setters reach
 * the file before they return, and getters see edits made outside the object.
 */
#include "settings/app_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::settings {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;

TEST(AppSettings, ReadsAndWritesEveryKeyByItsName) {
    TempDir dir;
    // Neither the res folder nor the file exists yet; the first setValue has to create both.
    AppSettings set(dir / "res/Set.ini");
    EXPECT_EQ(set.value(SetKey::DpiPopEn), 0); // missing file reads as 0
    ASSERT_TRUE(set.setValue(SetKey::DpiPopEn, 1));
    ASSERT_TRUE(set.setValue(SetKey::SleepTime, 10));
    ASSERT_TRUE(set.setCloseOption(1));
    ASSERT_TRUE(set.setRemind(0));
    // The order follows the calls: a new key goes after its section's last line and a new section
    // at the end of the file.
    EXPECT_EQ(readFile(set.file()),
              "[Set]\nDpiPopEn=1\nSleepTime=10\n[CloseConfig]\nCloseOption=1\nRemind=0\n");
    EXPECT_EQ(set.value(SetKey::DpiPopEn), 1);
    EXPECT_EQ(set.closeOption(), 1);
    EXPECT_EQ(setKeyName(SetKey::FastWheelCount), "FastWheelCount");
    // Looking up a key by name ignores letter case.
    EXPECT_EQ(setKeyFromName("lodheight"), SetKey::LODHeight);
    EXPECT_FALSE(setKeyFromName("NoSuchKey"));
}

TEST(AppSettings, EveryReadSeesTheFileAsItIsNow) {
    TempDir dir;
    const auto path = dir.write("Set.ini", "[Set]\nLanguage=2\n");
    AppSettings set(path);
    EXPECT_EQ(set.value(SetKey::Language), 2);
    // The file is replaced without telling the object; a value remembered from the first read
    // would still give 2.
    dir.write("Set.ini", "[Set]\nLanguage=5\nSoftName=Glide\nlink_home=https://example.org/\n");
    EXPECT_EQ(set.value(SetKey::Language), 5);
    EXPECT_EQ(set.softName(), "Glide");
    EXPECT_EQ(set.linkAddress("link_home"), "https://example.org/");
}

TEST(AppSettings, CopyResetToSetTakesOnlyAdvancedKeysPresentInReset) {
    TempDir dir;
    const auto path = dir.write("Set.ini", "[Set]\nLanguage=3\nSleepTime=40\nShortPress=1\n"
                                           "[CloseConfig]\nCloseOption=1\n"
                                           "[Reset]\nSleepTime=10\nLanguage=9\nFastWheelEn=1\n");
    AppSettings set(path);
    // Of the three Reset keys, SleepTime replaces 40 with 10, FastWheelEn is added to Set, and
    // Language=9 is passed over.
    ASSERT_TRUE(set.copyResetToSet());
    EXPECT_EQ(set.value(SetKey::SleepTime), 10);
    EXPECT_EQ(set.value(SetKey::FastWheelEn), 1);
    EXPECT_EQ(set.value(SetKey::ShortPress), 1); // not in Reset: kept
    EXPECT_EQ(set.value(SetKey::Language), 3);   // not an advanced key: kept
    EXPECT_EQ(set.resetValue(SetKey::SleepTime), 10);
    EXPECT_TRUE(isResetKey(SetKey::PDTime));
    EXPECT_FALSE(isResetKey(SetKey::DpiPopEn));
}

} // namespace
} // namespace glide::settings
