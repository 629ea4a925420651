/*
 * Checks how a device's configuration leaves and enters its folder: exported with the device's
 * name added, imported under that name, or replaced by the factory copy. Apart from the name
 * comparison, the tests work on a Device, a temporary folder whose working and factory
 * configurations differ, and compare the files after the call. A refused import or reset must
 * leave those files byte for byte as they were. A successful reset also touches two INI files,
 * Set.ini for the advanced values and the feature file for the MacUsed flag of one profile.
 */
#include "catalogue/feature_profile.h"
#include "config/config_files.h"
#include "config/mouse_config.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::config {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;
using macros::FileStatus;
using macros::Json;

// A device folder with a working file, a factory copy, a feature file and Set.ini.
struct Device {
    // Declared first because the folder and the settings path below are built from it.
    TempDir dir;
    std::filesystem::path folder = dir / "res/MouseDock/MouseA";
    settings::AppSettings settings{dir / "res/Set.ini"};
    MouseConfig working;
    MouseConfig factory;

    Device() {
        for (MouseConfig* c : {&working, &factory}) {
            for (ProfileSettings& p : c->profiles) {
                for (DpiLevel& level : p.dpiLevels) {
                    // Without this, a configuration read back from disk would have gear 1 where
                    // the one in memory has 0, and the comparisons with working and factory would
                    // fail.
                    level.dpi = 1; // gear 0 would be written as 1
                }
            }
        }
        // The two configurations differ in version, fire value and one button code, so that
        // neither can pass for the other after a copy.
        working.version = 3;
        working.profiles[1].fireValue = 40;
        working.buttonTables[0][1].code = 120;
        factory.version = 1;
        factory.profiles[1].fireValue = 10;
        working.save(mouseConfigFile(folder));
        factory.save(resetMouseConfigFile(folder));
        // Both MacUsed flags are set, so a reset of profile 1 can be seen to remove key 1 and
        // leave key 0.
        dir.write("res/MouseDock/MouseA/Config/DeviceFeature.ini",
                  "[KEYMAP]\nKeyNum=7\n[MacUsed]\n0=1\n1=1\n");
        // A reset copies the values of [Reset] over those of [Set]: SleepTime goes from 3 to 10
        // and FastWheelCount from 9 to 5.
        dir.write("res/Set.ini", "[Set]\nSleepTime=3\nFastWheelCount=9\n"
                                 "[Reset]\nSleepTime=10\nFastWheelCount=5\n");
    }

    // Reads the file anew instead of trusting a record in memory. The outcome of the load is not
    // checked: after a failure c keeps its initial values, which then show up as unequal.
    [[nodiscard]] MouseConfig onDisk() const {
        MouseConfig c;
        c.load(folder);
        return c;
    }
};

TEST(ConfigFiles, ExportThenImportUnderANameOfOtherCase) {
    Device d;
    const auto file = d.dir / "out/mine.Mouse.Config";
    ASSERT_TRUE(exportMouseConfig(d.folder, "GM-1", file).ok());
    const Json exported = macros::parseJson(readFile(file));
    // The name is a member beside "mouseconfig", not inside it, and an import compares it with the
    // device's name.
    EXPECT_EQ(exported["MouseName"], "GM-1");
    EXPECT_TRUE(exported.contains("mouseconfig"));

    Device other;
    const macros::FileResult imported = importMouseConfig(other.folder, "gm-1", file);
    ASSERT_TRUE(imported.ok()) << imported.message;
    EXPECT_EQ(other.onDisk(), d.working);
    // Both devices start from equal configurations, so it is this comparison that shows the import
    // took place: the working file now has the exported bytes, MouseName included.
    EXPECT_EQ(readFile(mouseConfigFile(other.folder)), readFile(file));
}

TEST(ConfigFiles, ImportRefusalsCopyNothing) {
    Device d;
    Json valid = d.factory.toJson();
    valid["MouseName"] = "GM-1";
    // Each variant spoils one thing in an otherwise valid document, so each refusal has one cause.
    // Only a readable configuration with a name of its own gives NameMismatch; the others are
    // Invalid.
    Json broken = valid;
    broken["mouseconfig"].erase("mouseled");
    Json unnamed = valid;
    unnamed.erase("MouseName");
    Json numbered = valid;
    numbered["MouseName"] = 1;
    Json other = valid;
    other["MouseName"] = "R210";
    const struct {
        const char* what;
        std::string text;
        FileStatus status;
    } cases[] = {
        {"another device", macros::dumpJson(other), FileStatus::NameMismatch},
        {"no name", macros::dumpJson(unnamed), FileStatus::Invalid},
        {"name not a string", macros::dumpJson(numbered), FileStatus::Invalid},
        {"not JSON", "MouseName=GM-1", FileStatus::Invalid},
        {"truncated", macros::dumpJson(valid).substr(0, 500), FileStatus::Invalid},
        {"JSON array", "[\"GM-1\"]", FileStatus::Invalid},
        {"not a configuration", macros::dumpJson(broken), FileStatus::Invalid},
    };
    const std::string before = readFile(mouseConfigFile(d.folder));
    for (const auto& c : cases) {
        const auto file = d.dir.write("in.Mouse.Config", c.text);
        const macros::FileResult result = importMouseConfig(d.folder, "GM-1", file);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_FALSE(result.message.empty()) << c.what;
        // The file is compared after every case, so a refusal that had already begun to write
        // would show at once.
        EXPECT_EQ(readFile(mouseConfigFile(d.folder)), before) << c.what;
    }
    EXPECT_EQ(importMouseConfig(d.folder, "GM-1", d.dir / "absent").status, FileStatus::NotFound);
}

TEST(ConfigFiles, ImportKeepsAnUnreadableWorkingFileAside) {
    Device d;
    d.dir.write("res/MouseDock/MouseA/Config/MouseConfig.json", "{ half a file");
    Json valid = d.factory.toJson();
    valid["MouseName"] = "GM-1";
    const auto file = d.dir.write("in.Mouse.Config", macros::dumpJson(valid));
    const macros::FileResult result = importMouseConfig(d.folder, "GM-1", file);
    ASSERT_TRUE(result.ok()) << result.message;
    // The import goes through although the old file cannot be read, but its bytes must survive
    // under the path given in keptAside.
    EXPECT_EQ(readFile(result.keptAside), "{ half a file");
    EXPECT_EQ(d.onDisk(), d.factory);
}

TEST(ConfigFiles, ResetCopiesTheFactoryFileTheAdvancedValuesAndClearsMacUsed) {
    Device d;
    const macros::FileResult result = resetMouseConfig(d.folder, d.settings, 1);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(d.onDisk(), d.factory);
    EXPECT_EQ(d.settings.value(settings::SetKey::SleepTime), 10);
    EXPECT_EQ(d.settings.value(settings::SetKey::FastWheelCount), 5);
    const auto ini = catalogue::featureFile(d.folder);
    // "gone" is the fallback that iniReadString returns for an absent key, so it proves that the
    // key was removed and not merely set to another value.
    EXPECT_EQ(settings::iniReadString(ini, "MacUsed", "1", "gone"), "gone");
    EXPECT_EQ(settings::iniReadString(ini, "MacUsed", "0"), "1");
}

TEST(ConfigFiles, ResetWithoutAProfileClearsTheMacUsedOfTheWorkingFilesProfile) {
    Device d;
    // The reset gets only the folder, so the profile has to be in the working file on disk. It
    // must be read from there before the factory file takes its place.
    d.working.currentProfile = 1;
    d.working.save(mouseConfigFile(d.folder));
    ASSERT_TRUE(resetMouseConfig(d.folder, d.settings).ok());
    const auto ini = catalogue::featureFile(d.folder);
    EXPECT_EQ(settings::iniReadString(ini, "MacUsed", "1", "gone"), "gone");
    EXPECT_EQ(settings::iniReadString(ini, "MacUsed", "0"), "1");
}

TEST(ConfigFiles, ResetWithoutAReadableFactoryFileChangesNothing) {
    // The empty string stands for a factory file that does not exist. The other one is valid JSON
    // but no configuration.
    for (const char* factory : {"", "{\"mouseconfig\": {}}"}) {
        Device d;
        if (*factory == 0) {
            std::filesystem::remove(resetMouseConfigFile(d.folder));
        } else {
            d.dir.write("res/MouseDock/MouseA/Config/ResetMouseConfig.json", factory);
        }
        // All three files a reset would write are recorded. They can stay unchanged only if the
        // factory file is checked before the first write.
        const std::string config = readFile(mouseConfigFile(d.folder));
        const std::string set = readFile(d.settings.file());
        const std::string ini = readFile(catalogue::featureFile(d.folder));
        const macros::FileResult result = resetMouseConfig(d.folder, d.settings, 0);
        EXPECT_EQ(result.status, *factory == 0 ? FileStatus::NotFound : FileStatus::Invalid);
        EXPECT_EQ(readFile(mouseConfigFile(d.folder)), config);
        EXPECT_EQ(readFile(d.settings.file()), set);
        EXPECT_EQ(readFile(catalogue::featureFile(d.folder)), ini);
    }
}

TEST(ConfigFiles, NamesCompareWithoutAsciiCase) {
    EXPECT_TRUE(sameNameIgnoringCase("GM-1 Receiver", "gm-1 RECEIVER"));
    // The whole name has to match; being the beginning of a longer one is not enough.
    EXPECT_FALSE(sameNameIgnoringCase("GM-1", "GM-10"));
    EXPECT_FALSE(sameNameIgnoringCase("R210", "R260"));
}

} // namespace
} // namespace glide::config
