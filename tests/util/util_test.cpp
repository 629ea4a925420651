#include "support/temp_dir.h"
#include "util/atomic_file.h"
#include "util/data_folder.h"
#include "util/guid.h"
#include "util/log.h"
#include "util/program_path.h"
#include "util/shared_library.h"
#include "util/utf16.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace glide::util {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;

TEST(Utf16, RoundTripsAndRepairsBrokenInput) {
    const std::string texts[] = {"", "Macro 1", "宏一", "Ñandú", "emoji \xF0\x9F\x98\x80 end"};
    for (const std::string& t : texts) {
        EXPECT_EQ(utf8FromCodeUnits(codeUnitsFromUtf8(t)), t);
    }
    EXPECT_EQ(codeUnitsFromUtf8("宏A"), (std::vector<std::uint16_t>{0x5B8F, 0x41}));
    EXPECT_EQ(codeUnitsFromUtf8("\xF0\x9F\x98\x80").size(), 2u);
    // Unpaired surrogates and invalid bytes become U+FFFD instead of vanishing.
    EXPECT_EQ(utf8FromCodeUnits({0x41, 0xD800, 0x42}), "A\xEF\xBF\xBD"
                                                       "B");
    EXPECT_EQ(utf8FromCodeUnits({0xDC00}), "\xEF\xBF\xBD");
    EXPECT_EQ(codeUnitsFromUtf8("\xFF"
                                "A"),
              (std::vector<std::uint16_t>{0xFFFD, 0x41}));
    EXPECT_EQ(codeUnitsFromUtf8("\xE5\xAE"), (std::vector<std::uint16_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(utf16Length("a宏\xF0\x9F\x98\x80"), 4u);
    EXPECT_EQ(truncateUtf16("ab宏c", 3), "ab宏");
}

TEST(Guid, MatchesThePatternAndIsUnique) {
    const std::regex pattern(
        "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto g = newGuid();
        ASSERT_TRUE(g);
        EXPECT_TRUE(std::regex_match(*g, pattern)) << *g;
        seen.insert(*g);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(AtomicFile, ReplacesWholeFilesAndKeepsTheOldOneOnFailure) {
    TempDir dir;
    const auto path = dir / "deep/folder/doc.json";
    ASSERT_TRUE(saveFileAtomically(path, "first"));
    ASSERT_TRUE(saveFileAtomically(path, "second, longer"));
    EXPECT_EQ(readFile(path), "second, longer");
    EXPECT_EQ(*readWholeFile(path), "second, longer");

    // A folder in the way of the rename: the save fails, says why, and leaves no temporary.
    std::filesystem::create_directories(dir / "blocked.json/inside");
    std::string error;
    EXPECT_FALSE(saveFileAtomically(dir / "blocked.json", "x", &error));
    EXPECT_FALSE(error.empty());
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename().string().rfind(".blocked", 0), std::string::npos);
    }
    EXPECT_FALSE(readWholeFile(dir / "missing", &error));
}

TEST(DataFolder, SeedsMissingFilesUpdatesUntouchedOnesAndKeepsUserChanges) {
    TempDir dir;
    dir.write("shipped/res/Set.ini", "[Set]\nLanguage=0\n");
    dir.write("shipped/res/skin/main.xml", "<Window v1/>");
    dir.write("shipped/res/MacroDock/macroConfig.json", "{}");
    dir.write("shipped/res/Font/face.ttf", "font");
    const auto shipped = dir / "shipped";
    const auto data = dir / "data";

    ASSERT_TRUE(seedDataFolder(shipped, data));
    EXPECT_EQ(readFile(data / "res/skin/main.xml"), "<Window v1/>");
    EXPECT_FALSE(std::filesystem::exists(data / "res/Font")) << "fonts are read where they ship";

    // The user changes Set.ini; a new version ships a new skin and a new Set.ini.
    dir.write("data/res/Set.ini", "[Set]\nLanguage=4\n");
    dir.write("shipped/res/Set.ini", "[Set]\nLanguage=0\nDpiPopEn=1\n");
    dir.write("shipped/res/skin/main.xml", "<Window v2/>");
    dir.write("shipped/res/skin/new.xml", "<New/>");
    std::filesystem::remove(data / "res/MacroDock/macroConfig.json");

    ASSERT_TRUE(seedDataFolder(shipped, data));
    EXPECT_EQ(readFile(data / "res/Set.ini"), "[Set]\nLanguage=4\n");
    EXPECT_EQ(readFile(data / "res/skin/main.xml"), "<Window v2/>");
    EXPECT_EQ(readFile(data / "res/skin/new.xml"), "<New/>");
    EXPECT_EQ(readFile(data / "res/MacroDock/macroConfig.json"), "{}");

    std::string error;
    EXPECT_FALSE(seedDataFolder(dir / "nothing", data, &error));
    EXPECT_NE(error.find("nothing"), std::string::npos);
}

TEST(DataFolder, ALaterStartReadsOnlyWhatChangedAndAnOldManifestStillCounts) {
    TempDir dir;
    dir.write("shipped/res/a.json", "{\"a\":1}");
    dir.write("shipped/res/deep/b.ini", "[B]\n");
    const auto shipped = dir / "shipped";
    const auto data = dir / "data";
    ASSERT_TRUE(seedDataFolder(shipped, data));
    const auto stampA = FileStamp::of(data / "res/a.json");
    const std::string manifest = readFile(data / ".shipped");

    // Nothing changed: nothing is written, not even the manifest.
    ASSERT_TRUE(seedDataFolder(shipped, data));
    EXPECT_EQ(FileStamp::of(data / "res/a.json"), stampA);
    EXPECT_EQ(readFile(data / ".shipped"), manifest);

    // A shipped file changes without changing its size: its new stamp makes it count.
    dir.write("shipped/res/a.json", "{\"a\":2}");
    ASSERT_TRUE(seedDataFolder(shipped, data));
    EXPECT_EQ(readFile(data / "res/a.json"), "{\"a\":2}");

    // A copy a crash left empty before it reached the disk is made again.
    std::filesystem::resize_file(data / "res/deep/b.ini", 0);
    ASSERT_TRUE(seedDataFolder(shipped, data, nullptr, SeedFlush::Later));
    EXPECT_EQ(readFile(data / "res/deep/b.ini"), "[B]\n");
    EXPECT_TRUE(flushFileSystem(data));

    // The manifest of the first version (hash and path) still tells untouched files apart
    // from the user's.
    dir.write("data/.shipped", "0000000000000000 res/a.json\n");
    dir.write("shipped/res/a.json", "{\"a\":3}");
    ASSERT_TRUE(seedDataFolder(shipped, data));
    EXPECT_EQ(readFile(data / "res/a.json"), "{\"a\":2}") << "hash 0: changed by the user";
    for (const auto& e : std::filesystem::recursive_directory_iterator(data)) {
        if (e.path().filename() != ".shipped") {
            EXPECT_NE(e.path().filename().string().front(), '.') << "a temporary was left";
        }
    }
}

TEST(DataFolder, AFirstStartBuildsTheFolderBesideItsPlaceAndALaterOneFindsItComplete) {
    TempDir dir;
    for (int i = 0; i < 150; ++i) { // enough files for several copying threads
        dir.write("shipped/res/f" + std::to_string(i % 7) + "/" + std::to_string(i) + ".json",
                  std::string(static_cast<std::size_t>(i), 'x'));
    }
    dir.write("shipped/res/Set.ini", "[Set]\n");
    const auto shipped = dir / "shipped";
    const auto data = dir / "share/data";
    // What a first start killed an hour ago left beside the folder goes; one another start
    // builds now, and the user's own hidden files, stay.
    const auto stale = dir.write("share/.data.seed-Ab12Cd/res/Set.ini", "half");
    std::filesystem::last_write_time(stale.parent_path().parent_path(),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(1));
    const auto building = dir.write("share/.data.seed-Xy34Zw/res/Set.ini", "now");
    const auto mine = dir.write("share/.data.seed-notes", "user");

    ASSERT_TRUE(seedDataFolder(shipped, data, nullptr, SeedFlush::Later));
    for (const auto& e : std::filesystem::recursive_directory_iterator(shipped)) {
        if (e.is_regular_file()) {
            const auto rel = std::filesystem::relative(e.path(), shipped);
            EXPECT_EQ(readFile(data / rel), readFile(e.path())) << rel;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(stale.parent_path().parent_path()));
    EXPECT_TRUE(std::filesystem::exists(building));
    EXPECT_TRUE(std::filesystem::exists(mine));
    std::set<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(dir / "share")) {
        beside.insert(e.path().filename().string());
    }
    EXPECT_EQ(beside, (std::set<std::string>{"data", ".data.seed-Xy34Zw", ".data.seed-notes"}));

    // Its manifest holds every copy as made: a later start writes nothing.
    const std::string manifest = readFile(data / ".shipped");
    const auto stamp = FileStamp::of(data / "res/Set.ini");
    ASSERT_TRUE(seedDataFolder(shipped, data));
    EXPECT_EQ(readFile(data / ".shipped"), manifest);
    EXPECT_EQ(FileStamp::of(data / "res/Set.ini"), stamp);
    // And it tells the user's changes from untouched copies.
    dir.write("share/data/res/Set.ini", "[Set]\nLanguage=4\n");
    dir.write("shipped/res/Set.ini", "[Set]\nDpiPopEn=1\n");
    dir.write("shipped/res/f0/0.json", "{\"v\":2}");
    ASSERT_TRUE(seedDataFolder(shipped, data));
    EXPECT_EQ(readFile(data / "res/Set.ini"), "[Set]\nLanguage=4\n");
    EXPECT_EQ(readFile(data / "res/f0/0.json"), "{\"v\":2}");

    // A folder that cannot be made is an error, and nothing is left half made.
    dir.write("blocked", "a file where the folder's parent goes");
    std::string error;
    EXPECT_FALSE(seedDataFolder(shipped, dir / "blocked/data", &error));
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
}

TEST(AtomicBatch, CommitReplacesEveryFileAndAnUncommittedBatchLeavesNothing) {
    TempDir dir;
    dir.write("keep.txt", "old");
    {
        AtomicBatch batch;
        ASSERT_TRUE(batch.add(dir / "keep.txt", "never"));
        ASSERT_TRUE(batch.add(dir / "sub/new.txt", "never"));
    }
    EXPECT_EQ(readFile(dir / "keep.txt"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "sub/new.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "sub"),
                            std::filesystem::directory_iterator()),
              0);

    AtomicBatch batch;
    ASSERT_TRUE(batch.add(dir / "keep.txt", "new"));
    ASSERT_TRUE(batch.add(dir / "sub/new.txt", "made"));
    std::string error;
    EXPECT_FALSE(batch.add(dir / "keep.txt/inside", "x", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(readFile(dir / "keep.txt"), "new");
    EXPECT_EQ(readFile(dir / "sub/new.txt"), "made");
    EXPECT_EQ(batch.size(), 0U);
}

TEST(ProgramPath, CommandsSplitIntoWordsWithoutAShellsRules) {
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"onboard", {"onboard"}},
        {"  onboard   --layout  Phone ", {"onboard", "--layout", "Phone"}},
        {"\"/opt/my keyboard/kb\" -x", {"/opt/my keyboard/kb", "-x"}},
        {"kb \"a \\\"b\\\" c\"", {"kb", "a \"b\" c"}},
        {"kb $HOME `id` ; rm -rf x", {"kb", "$HOME", "`id`", ";", "rm", "-rf", "x"}},
        {"kb \"\"", {"kb", ""}},
        {"", {}},
    };
    for (const auto& [text, words] : cases) {
        EXPECT_EQ(splitCommand(text), words) << text;
    }
}

TEST(ProgramPath, ProgramsAreFoundOnThePathOrByAnAbsolutePathOnly) {
    TempDir dir;
    const auto tool = dir.write("bin/tool", "#!/bin/sh\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    dir.write("bin/plain", "not executable");
    dir.write("other/tool", "");
    const std::string path = "relative:" + (dir / "bin").string() + ":" + (dir / "other").string();

    EXPECT_EQ(findProgram("tool", path), tool);
    EXPECT_EQ(findProgram(tool.string(), path), tool);
    EXPECT_EQ(findProgram("plain", path), std::nullopt);
    EXPECT_EQ(findProgram("missing", path), std::nullopt);
    EXPECT_EQ(findProgram("bin/tool", path), std::nullopt) << "relative to the working folder";
    EXPECT_EQ(findProgram("", path), std::nullopt);
    EXPECT_EQ(findProgram((dir / "bin").string(), path), std::nullopt) << "a folder";

    const auto call = programCall("tool --show \"a b\"", path);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->program, tool);
    EXPECT_EQ(call->arguments, (std::vector<std::string>{"--show", "a b"}));
    EXPECT_EQ(programCall("   ", path), std::nullopt);
    EXPECT_EQ(programCall("missing --show", path), std::nullopt);
}

TEST(SharedLibrary, BindsWhatIsThereAndNamesWhatIsNot) {
    SharedLibrary libc("libc.so.6");
    std::size_t (*length)(const char*) = nullptr;
    libc.bind(length, "strlen");
    ASSERT_TRUE(libc.ok()) << libc.error();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4U);
    void (*missing)() = nullptr;
    libc.bind(missing, "glide_no_such_function");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(libc.ok());
    EXPECT_EQ(libc.error(), "libc.so.6 has no glide_no_such_function");

    SharedLibrary absent("libglide-no-such-library.so.0");
    int (*f)() = nullptr;
    absent.bind(f, "f");
    EXPECT_FALSE(absent.ok());
    EXPECT_EQ(f, nullptr);
    EXPECT_NE(absent.error().find("libglide-no-such-library.so.0"), std::string::npos)
        << absent.error();
}

TEST(DebugLog, SinkReceivesFormattedEntries) {
    std::string got;
    setDebugLogSink([&](std::string_view s) { got += s; });
    debugLog("random:%d\n", 4242);
    debugLog("%s", std::string(600, 'x').c_str()); // longer than the stack buffer
    setDebugLogSink({});
    debugLog("after\n");
    EXPECT_EQ(got, "random:4242\n" + std::string(600, 'x'));
}

} // namespace
} // namespace glide::util
