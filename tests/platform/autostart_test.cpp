#include "platform/autostart.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::platform {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;

LogonCommand command(std::filesystem::path program, bool startHidden = false,
                     std::filesystem::path data = {}) {
    return LogonCommand{std::move(program), std::move(data), startHidden};
}

TEST(Autostart, EntryIsWrittenRewrittenAndRemoved) {
    TempDir dir;
    const auto folder = dir / "autostart";
    ASSERT_EQ(setLogonStart(true, "Glide", command("/opt/glide/bin/glide"), folder), 1);
    EXPECT_NE(readFile(folder / "Glide.desktop").find("\nExec=/opt/glide/bin/glide\n"),
              std::string::npos);
    ASSERT_EQ(setLogonStart(true, "Glide", command("/opt/glide/bin/glide", true), folder), 1);
    EXPECT_NE(readFile(folder / "Glide.desktop").find("\nExec=/opt/glide/bin/glide -silent\n"),
              std::string::npos);
    ASSERT_EQ(setLogonStart(false, "Glide", command("/opt/glide/bin/glide"), folder), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "Glide.desktop"));
    EXPECT_EQ(setLogonStart(false, "Glide", command("/opt/glide/bin/glide"), folder), 1);
    EXPECT_EQ(setLogonStart(true, "Glide", command(""), folder), -1);
}

TEST(Autostart, NamesFromSettingsMustBePlainFileNames) {
    TempDir dir;
    for (const char* bad : {"", ".", "..", "../evil", "a/b", "/etc/x", "evil\nExec=/bin/sh",
                            "a\rb", "tab\there", "del\x7f"}) {
        EXPECT_FALSE(isPlainEntryName(bad)) << bad;
        EXPECT_EQ(setLogonStart(true, bad, command("/bin/glide"), dir / "autostart"), 0) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "evil.desktop"));
    EXPECT_FALSE(std::filesystem::exists(dir / "autostart"));
    EXPECT_TRUE(isPlainEntryName("Glide Mouse"));
    EXPECT_TRUE(isPlainEntryName("鼠标"));
}

TEST(Autostart, ExecQuotesReservedCharactersAndCarriesTheDataFolder) {
    EXPECT_EQ(autostartExec(command("/opt/My Apps/glide", true)), "\"/opt/My Apps/glide\" -silent");
    EXPECT_EQ(autostartExec(command("/opt/a$b/glide")), "\"/opt/a\\\\$b/glide\"");
    EXPECT_EQ(autostartExec(command("/opt/100%/glide")), "env /opt/100%%/glide");
    EXPECT_EQ(autostartExec(command("/bin/glide", true, "/home/u/my data")),
              "/bin/glide --data \"/home/u/my data\" -silent");
    EXPECT_EQ(autostartExec(command("/bin/glide", false, "/d")), "/bin/glide --data /d");
    // A line break in a path stays inside the Exec= line.
    const std::string exec = autostartExec(command("/bin/glide", false, "/d\nTerminal=true"));
    EXPECT_EQ(exec.find('\n'), std::string::npos);
    EXPECT_EQ(exec, "/bin/glide --data \"/d\\nTerminal=true\"");
}

TEST(Autostart, TheEntryNamesTheDataFolderBeforeSilent) {
    TempDir dir;
    const auto folder = dir / "autostart";
    ASSERT_EQ(setLogonStart(true, "Glide", command("/bin/glide", true, "/srv/glide data"), folder),
              1);
    const std::string text = readFile(folder / "Glide.desktop");
    EXPECT_NE(text.find("\nExec=/bin/glide --data \"/srv/glide data\" -silent\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nName=Glide\n"), std::string::npos);
}

} // namespace
} // namespace glide::platform
