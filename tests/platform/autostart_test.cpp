#include "platform/autostart.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::platform {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;

TEST(Autostart, EntryIsWrittenRewrittenAndRemoved) {
    TempDir dir;
    const auto folder = dir / "autostart";
    ASSERT_EQ(setLogonStart(true, false, "Glide", "/opt/glide/bin/glide", folder), 1);
    EXPECT_NE(readFile(folder / "Glide.desktop").find("\nExec=/opt/glide/bin/glide\n"),
              std::string::npos);
    ASSERT_EQ(setLogonStart(true, true, "Glide", "/opt/glide/bin/glide", folder), 1);
    EXPECT_NE(readFile(folder / "Glide.desktop").find("\nExec=/opt/glide/bin/glide -silent\n"),
              std::string::npos);
    ASSERT_EQ(setLogonStart(false, false, "Glide", "/opt/glide/bin/glide", folder), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "Glide.desktop"));
    EXPECT_EQ(setLogonStart(false, false, "Glide", "/opt/glide/bin/glide", folder), 1);
    EXPECT_EQ(setLogonStart(true, false, "Glide", "", folder), -1);
}

TEST(Autostart, NamesFromSettingsMustBePlainFileNames) {
    TempDir dir;
    for (const char* bad : {"", ".", "..", "../evil", "a/b", "/etc/x"}) {
        EXPECT_FALSE(isPlainEntryName(bad)) << bad;
        EXPECT_EQ(setLogonStart(true, false, bad, "/bin/glide", dir / "autostart"), 0) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "evil.desktop"));
    EXPECT_TRUE(isPlainEntryName("Glide Mouse"));
}

TEST(Autostart, ExecQuotesReservedCharacters) {
    EXPECT_EQ(autostartExec("/opt/My Apps/glide", true), "\"/opt/My Apps/glide\" -silent");
    EXPECT_EQ(autostartExec("/opt/a$b/glide", false), "\"/opt/a\\\\$b/glide\"");
    EXPECT_EQ(autostartExec("/opt/100%/glide", false), "env /opt/100%%/glide");
}

} // namespace
} // namespace glide::platform
