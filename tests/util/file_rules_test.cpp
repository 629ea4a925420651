// The rules every file Glide writes follows: a symbolic link is written through, never
// replaced by a plain file; a file that cannot be read is never replaced by a short new one;
// seeding leaves what the user has in a shipped file's place; the temporaries of saves a kill
// cut short are removed at the next start. Permission cases run in a child process that has
// given up root, for root reads every file.
#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "util/atomic_file.h"
#include "util/data_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glide::util {
namespace {

namespace fs = std::filesystem;
using glide::testing::readFile;
using glide::testing::TempDir;

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as an ordinary user (when this process is root) that owns
// `dir`; returns the child's exit code (what `body` returned), -1 when it could not run.
int asOrdinaryUser(const fs::path& dir, const std::function<int()>& body) {
    const bool root = ::geteuid() == 0;
    if (root) {
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            (void)::lchown(e.path().c_str(), kNobody, kNobody);
        }
        (void)::chown(dir.c_str(), kNobody, kNobody);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileRules, ASymlinkIsWrittenThroughAndALoopIsRefused) {
    TempDir dir;
    const auto target = dir.write("real/MouseConfig.json", "old");
    fs::create_directories(dir / "docs");
    fs::create_symlink("../real/MouseConfig.json", dir / "docs/MouseConfig.json");
    std::string error;
    ASSERT_TRUE(saveFileAtomically(dir / "docs/MouseConfig.json", "new", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "docs/MouseConfig.json"));
    EXPECT_EQ(readFile(target), "new");

    // The same through an INI change and a batch.
    dir.write("real/Set.ini", "[Set]\nLanguage=1\n");
    fs::create_symlink(dir / "real/Set.ini", dir / "docs/Set.ini");
    ASSERT_TRUE(settings::iniWriteInt(dir / "docs/Set.ini", "Set", "Language", 4));
    EXPECT_TRUE(fs::is_symlink(dir / "docs/Set.ini"));
    EXPECT_EQ(readFile(dir / "real/Set.ini"), "[Set]\nLanguage=4\n");

    fs::create_symlink(dir / "docs/b", dir / "docs/a");
    fs::create_symlink(dir / "docs/a", dir / "docs/b");
    EXPECT_FALSE(saveFileAtomically(dir / "docs/a", "x", &error));
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "docs/a"));
}

TEST(FileRules, AnIniFileThatCannotBeReadIsNotReplaced) {
    TempDir dir;
    const std::string full = "[KEYMAP]\nKeyNum=8\n[RANDOM]\nProfile0=17\n";
    const auto ini = dir.write("Config/DeviceFeature.ini", full);
    // A folder in its place: nothing to replace, nothing replaced.
    fs::create_directories(dir / "Folder/DeviceFeature.ini");
    EXPECT_FALSE(settings::iniWriteInt(dir / "Folder/DeviceFeature.ini", "RANDOM", "Profile0", 5));
    EXPECT_TRUE(fs::is_directory(dir / "Folder/DeviceFeature.ini"));

    ::chmod(ini.c_str(), 0200);
    const int rc = asOrdinaryUser(
        dir.path(), [&] { return settings::iniWriteInt(ini, "RANDOM", "Profile0", 5) ? 1 : 0; });
    ::chmod(ini.c_str(), 0600);
    EXPECT_EQ(rc, 0) << "the write went through";
    EXPECT_EQ(readFile(ini), full);
}

TEST(FileRules, SeedingLeavesWhatStandsInAShippedFilesPlace) {
    TempDir dir;
    dir.write("shipped/res/Set.ini", "[Set]\nLanguage=0\n");
    dir.write("shipped/res/skin/main.xml", "<Window/>");
    dir.write("shipped/res/lang/en.json", "{}");
    const auto shipped = dir / "shipped";
    const auto data = dir / "data";
    // The user's unreadable Set.ini, a folder where the skin goes, and a symlinked language
    // file whose target the user has not changed since it was copied.
    dir.write("data/res/Set.ini", "[Set]\nLanguage=4\n");
    fs::create_directories(data / "res/skin/main.xml");
    ASSERT_TRUE(seedDataFolder(shipped, data));
    dir.write("shipped/res/lang/en.json", "{\"v\":2}");
    dir.write("elsewhere/en.json", "{}");
    fs::remove(data / "res/lang/en.json");
    fs::create_symlink(dir / "elsewhere/en.json", data / "res/lang/en.json");
    ::chmod((data / "res/Set.ini").c_str(), 0200);

    const int rc =
        asOrdinaryUser(dir.path(), [&] { return seedDataFolder(shipped, data) ? 0 : 1; });
    ::chmod((data / "res/Set.ini").c_str(), 0600);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(readFile(data / "res/Set.ini"), "[Set]\nLanguage=4\n");
    EXPECT_TRUE(fs::is_directory(data / "res/skin/main.xml"));
    EXPECT_TRUE(fs::is_symlink(data / "res/lang/en.json"));
    EXPECT_EQ(readFile(dir / "elsewhere/en.json"), "{\"v\":2}"); // the new version, through it
}

TEST(FileRules, StaleTemporariesGoAtTheNextStartAndNothingElse) {
    TempDir dir;
    dir.write("shipped/res/Set.ini", "[Set]\n");
    const auto data = dir / "data";
    const auto old = dir.write("data/res/MacroDock/MacroData/.macroConfig.json.Ab3dE9", "half");
    const auto fresh = dir.write("data/res/.Set.ini.Zz0aQ1", "saving now");
    const auto mine = dir.write("data/res/.hidden", "user");
    const auto alike = dir.write("data/res/.notes.txt.old", "user");
    for (const auto& f : {old, mine, alike}) {
        fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    ASSERT_TRUE(seedDataFolder(dir / "shipped", data));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(alike));
    EXPECT_TRUE(isSaveTemporary(".MouseConfig.json.a1B2c3"));
    EXPECT_FALSE(isSaveTemporary(".MouseConfig.json"));
    EXPECT_FALSE(isSaveTemporary("..a1B2c3x"));
}

} // namespace
} // namespace glide::util
