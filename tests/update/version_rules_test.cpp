// The version window's rules: the comparison label filled in order without a printf format, the
// documents "btn_OpenPdf" may open (web addresses and PDF files below the data folder, links
// resolved) and what the connection check answers.
#include "support/temp_dir.h"
#include "update/pages/version_rules.h"

#include <gtest/gtest.h>

#include <array>

namespace glide::update::pages {
namespace {

namespace fs = std::filesystem;
using glide::testing::TempDir;

TEST(VersionRules, PlaceholdersAreFilledInOrderAndNothingElseIsAFormat) {
    const std::array<std::string, 2> two{"1.0.0", "2.0.0"};
    struct Case {
        const char* format;
        const char* out;
    } const cases[] = {
        {"当前版本%s，最新版本：%s", "当前版本1.0.0，最新版本：2.0.0"},
        {"%s then %s", "1.0.0 then 2.0.0"},
        {"only %s", "only 1.0.0"},                  // a value without a placeholder is left out
        {"%s %s %s", "1.0.0 2.0.0 "},               // a placeholder without a value is dropped
        {"%d %n %x 100% %", "%d %n %x 100% %"},     // no other sequence is a format
        {"%%s", "%1.0.0"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fillPlaceholders(c.format, two), c.out) << c.format;
    }
    // A value holding a placeholder is not filled again.
    const std::array<std::string, 2> tricky{"%s", "%n"};
    EXPECT_EQ(fillPlaceholders("a %s b %s", tricky), "a %s b %n");
}

TEST(VersionRules, OnlyWebAddressesAndPdfFilesBelowTheDataFolderAreDocuments) {
    TempDir dir;
    const fs::path data = dir / "data";
    dir.write("data/Version/notes.pdf", "%PDF");
    dir.write("data/Version/CAPS.PDF", "%PDF");
    dir.write("outside.pdf", "%PDF");
    fs::create_symlink(dir / "outside.pdf", data / "Version/link.pdf");
    fs::create_symlink(dir.path(), data / "up");
    const fs::path folder = fs::canonical(data);

    struct Case {
        std::string text;
        bool web;
        fs::path file; // empty with web false: refused
    } const cases[] = {
        {"https://example.org/guide.pdf", true, {}},
        {"http://example.org/any", true, {}},
        {"Version/notes.pdf", false, folder / "Version/notes.pdf"},
        {"Version/CAPS.PDF", false, folder / "Version/CAPS.PDF"},
        {(data / "Version/notes.pdf").string(), false, folder / "Version/notes.pdf"},
        {"Version/./x/../notes.pdf", false, folder / "Version/notes.pdf"},
        {"Version/missing.pdf", false, folder / "Version/missing.pdf"}, // the window checks it is there
        {"../outside.pdf", false, {}},
        {"Version/link.pdf", false, {}}, // a link that leads out
        {"up/outside.pdf", false, {}},
        {(dir / "outside.pdf").string(), false, {}},
        {"res/Set.ini", false, {}},
        {"Version/notes.pdf.sh", false, {}},
        {"file://" + (data / "Version/notes.pdf").string(), false, {}},
        {"ftp://example.org/a.pdf", false, {}},
        {"javascript:alert(1).pdf", false, {}},
        {"https:///no-host", false, {}},
        {"Version/notes\n.pdf", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const auto target = documentTarget(c.text, data);
        if (!c.web && c.file.empty()) {
            EXPECT_EQ(target, std::nullopt) << c.text;
            continue;
        }
        ASSERT_TRUE(target) << c.text;
        EXPECT_EQ(target->web, c.web) << c.text;
        if (c.web) {
            EXPECT_EQ(target->address, c.text);
        } else {
            EXPECT_EQ(target->file, c.file) << c.text;
        }
    }
}

TEST(VersionRules, OnlineOrUnknownIsOnlineAndOnlyAKnownAbsenceIsOffline) {
    EXPECT_STREQ(onlineAnswer(true).key, "SoftVersion_Online");
    EXPECT_STREQ(onlineAnswer(std::nullopt).key, "SoftVersion_Online");
    EXPECT_STREQ(onlineAnswer(false).key, "SoftVersion_Offline");
    EXPECT_STREQ(onlineAnswer(false).fallback, "无网");
}

} // namespace
} // namespace glide::update::pages
