#include "macros/macro_files.h"
#include "support/temp_dir.h"
#include "util/atomic_file.h"

#include <gtest/gtest.h>

namespace glide::macros {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;

struct Fixture {
    TempDir dir;
    MacroLibraryFiles files = macroLibraryFiles(dir.path());
    MacroLibrary library{files.library};

    // One group with two macros, the first bound to a button.
    Fixture() {
        library.AddGroup("Group");
        library.AddMacro(0, "Bound");
        library.AddMacro(0, "Free");
        library.InsertStep(0, 0, 0, {0x04, 1, 10});
        const ButtonBinding binding{"GM-1", "Profile 1", "Key 1", library.groups()[0].guid,
                                    library.groups()[0].macros[0].guid};
        library.RecountBindings({&binding, 1});
    }
};

TEST(MacroFiles, ExportDropsBindingsAndImportMakesANewGroup) {
    Fixture f;
    ASSERT_EQ(f.library.groups()[0].macros[0].bindCount, 1);
    const auto exported = f.dir / "out/group.Macro.Config";
    ASSERT_TRUE(ExportGroup(f.library, 0, exported).ok());

    const Json file = parseJson(readFile(exported));
    ASSERT_TRUE(file.is_object());
    for (const Json& macro : file["MacroInfo"]) {
        EXPECT_EQ(macro["BindKeys"], false);
        EXPECT_FALSE(macro.contains("BindKeysInfo"));
    }
    EXPECT_EQ(ExportGroup(f.library, 1, exported).status, FileStatus::OutOfRange);

    // Imported after the first group: a second group, new group GUID, the same macros.
    const FileResult imported = ImportGroup(f.library, 1, exported);
    ASSERT_TRUE(imported.ok()) << imported.message;
    const auto& groups = f.library.groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_NE(groups[1].guid, groups[0].guid);
    EXPECT_EQ(groups[1].name, "Group");
    ASSERT_EQ(groups[1].macros.size(), 2u);
    EXPECT_EQ(groups[1].macros[0].guid, groups[0].macros[0].guid);
    EXPECT_EQ(groups[1].macros[0].bindCount, 0);
    EXPECT_TRUE(groups[1].macros[0].bindings.empty());
    EXPECT_EQ(groups[1].macros[0].steps, groups[0].macros[0].steps);
    // A binding still finds the original: the new group has its own GUID.
    EXPECT_EQ(f.library.FindMacro(groups[0].guid, groups[0].macros[0].guid)->bindCount, 1);

    // The import is on disk, and an insert position past the end appends.
    MacroLibrary again(f.files.library);
    ASSERT_TRUE(again.Load().loaded());
    EXPECT_EQ(again.groups(), f.library.groups());
    ASSERT_TRUE(ImportGroup(f.library, 99, exported).ok());
    EXPECT_EQ(f.library.groups().size(), 3u);
}

TEST(MacroFiles, ImportOfABadFileChangesNothing) {
    Fixture f;
    Json noMacros = parseJson(readFile([&] {
        ExportGroup(f.library, 0, f.dir / "g.Macro.Config");
        return f.dir / "g.Macro.Config";
    }()));
    noMacros.erase("MacroInfo");
    const struct {
        const char* what;
        std::string text;
        FileStatus status;
    } cases[] = {
        {"array", "[{\"GrpName\": [71]}]", FileStatus::Invalid},
        {"not JSON", "GrpName: G", FileStatus::Invalid},
        {"truncated", readFile(f.dir / "g.Macro.Config").substr(0, 300), FileStatus::Invalid},
        {"no macros", dumpJson(noMacros), FileStatus::Invalid},
    };
    const std::string before = readFile(f.files.library);
    const auto groups = f.library.groups();
    for (const auto& c : cases) {
        const auto path = f.dir.write("bad.Macro.Config", c.text);
        const FileResult result = ImportGroup(f.library, 0, path);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_FALSE(result.message.empty()) << c.what;
        EXPECT_EQ(f.library.groups(), groups) << c.what;
        EXPECT_EQ(readFile(f.files.library), before) << c.what;
    }
    EXPECT_EQ(ImportGroup(f.library, 0, f.dir / "absent.Macro.Config").status,
              FileStatus::NotFound);
}

TEST(MacroFiles, ResetWithoutFactorySetEmptiesAndKeepsTheBackup) {
    Fixture f;
    const auto groups = f.library.groups();
    ASSERT_TRUE(ResetLibrary(f.library, f.files.factory, f.files.backup).ok());
    EXPECT_TRUE(f.library.groups().empty());
    MacroLibrary backup(f.files.backup);
    ASSERT_TRUE(backup.Load().loaded());
    EXPECT_EQ(backup.groups(), groups);
    MacroLibrary onDisk(f.files.library);
    ASSERT_TRUE(onDisk.Load().loaded());
    EXPECT_TRUE(onDisk.groups().empty());
}

TEST(MacroFiles, EveryResetKeepsTheUsersLibraryAndNoBackupIsOverwritten) {
    Fixture f;
    MacroLibrary factory(f.files.factory);
    factory.AddGroup("Factory");
    const std::string first = readFile(f.files.library);

    const FileResult one = ResetLibrary(f.library, f.files.factory, f.files.backup);
    ASSERT_TRUE(one.ok());
    ASSERT_EQ(f.library.groups().size(), 1u);
    EXPECT_EQ(f.library.groups()[0].name, "Factory");
    EXPECT_EQ(one.backup, f.files.backup);
    EXPECT_EQ(readFile(f.files.backup), first);

    // Reset again straight away: the library is the factory set, there is nothing to keep, and
    // the backup of the user's library stays.
    const FileResult two = ResetLibrary(f.library, f.files.factory, f.files.backup);
    ASSERT_TRUE(two.ok());
    EXPECT_TRUE(two.backup.empty());
    EXPECT_EQ(readFile(f.files.backup), first);

    // A new library of the user's, reset once more: kept beside the first backup, dated.
    f.library.AddGroup("Mine");
    const std::string third = readFile(f.files.library);
    const FileResult three = ResetLibrary(f.library, f.files.factory, f.files.backup);
    ASSERT_TRUE(three.ok());
    EXPECT_NE(three.backup, f.files.backup);
    EXPECT_EQ(three.backup.parent_path(), f.files.backup.parent_path());
    EXPECT_EQ(readFile(three.backup), third);
    EXPECT_EQ(readFile(f.files.backup), first);
    EXPECT_EQ(f.library.groups().size(), 1u);
}

TEST(MacroFiles, AResetReplacesALibraryThatDoesNotLoadAndKeepsIt) {
    Fixture f;
    MacroLibrary factory(f.files.factory);
    factory.AddGroup("Factory");
    ASSERT_TRUE(util::saveFileAtomically(f.files.library, "{ not json"));
    MacroLibrary library(f.files.library);
    EXPECT_FALSE(library.Load().loaded());
    const FileResult r = ResetLibrary(library, f.files.factory, f.files.backup);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(readFile(r.backup), "{ not json");
    ASSERT_EQ(library.groups().size(), 1u);
}

TEST(MacroFiles, ABrokenFactorySetChangesNothing) {
    Fixture f;
    f.dir.write("res/MacroDock/MacroDataReset/macroConfigReset.json", "{\"MacroGrpInfo\": 5}");
    const std::string before = readFile(f.files.library);
    const FileResult result = ResetLibrary(f.library, f.files.factory, f.files.backup);
    EXPECT_EQ(result.status, FileStatus::Invalid);
    EXPECT_NE(result.message.find("type must be array"), std::string::npos) << result.message;
    EXPECT_EQ(readFile(f.files.library), before);
    EXPECT_FALSE(std::filesystem::exists(f.files.backup));
    EXPECT_EQ(f.library.groups().size(), 1u);
}

} // namespace
} // namespace glide::macros
