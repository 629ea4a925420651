#include "macros/macro_library.h"
#include "support/temp_dir.h"
#include "util/log.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace glide::macros {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;

// GUIDs in a predictable sequence; an empty optional makes the next one fail.
struct CountingGuids {
    int next = 1;
    bool fail = false;
    std::optional<std::string> operator()() {
        if (fail) {
            return std::nullopt;
        }
        char text[40];
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", next++);
        return std::string(text);
    }
};

struct Fixture {
    TempDir dir;
    std::shared_ptr<CountingGuids> guids = std::make_shared<CountingGuids>();
    MacroLibrary library{dir / "res/MacroDock/MacroData/macroConfig.json", [g = guids] {
                             return (*g)();
                         }};

    // Two groups; the first holds a macro with steps and bindings.
    void fill() {
        ASSERT_TRUE(library.AddGroup("New Group").done());
        ASSERT_TRUE(library.AddMacro(0, "New Macro").done());
        ASSERT_TRUE(library.InsertStep(0, 0, 0, {0x04, 1, 20}).done());
        ASSERT_TRUE(library.InsertStep(0, 0, 1, {0x04, 2, 30}).done());
        ASSERT_TRUE(library.InsertStep(0, 0, 2, {kStepMove, kMoveLeftDown, 5, 10, 20}).done());
        MacroEntry edited = library.groups()[0].macros[0];
        edited.bindings = {{"GM-1", {{"Profile 1", "Key 4"}}}};
        ASSERT_TRUE(library.StoreMacro(0, 0, edited).done());
        ASSERT_TRUE(library.AddGroup("New Group").done());
    }
};

// A library file with one group and one macro of `num` steps; `patch` changes it first.
std::string libraryText(int num, const std::function<void(Json&)>& patch = {}) {
    MacroEntry entry;
    entry.guid = "M-1";
    entry.name = "Macro";
    entry.steps.num = static_cast<std::uint16_t>(num);
    Json doc = {
        {"MacroGrpInfo", Json::array({{{"GrpName", codeUnitName("Group")},
                                       {"GrpGuid", "G-1"},
                                       {"ForbidView", false},
                                       {"MacroInfo", Json::array({macroEntryJson(entry)})}}})}};
    if (patch) {
        patch(doc);
    }
    return dumpJson(doc);
}

TEST(MacroLibrary, SaveThenLoadGivesTheSameLibrary) {
    Fixture f;
    f.fill();
    MacroLibrary again(f.library.file());
    ASSERT_TRUE(again.Load().loaded());
    EXPECT_EQ(again.groups(), f.library.groups());
    EXPECT_EQ(again.document(), f.library.document());
    EXPECT_EQ(again.groups()[0].macros[0].steps.extVal[2], (std::array<std::int16_t, 2>{10, 20}));
    EXPECT_EQ(again.groups()[1].name, "New Group0");
}

TEST(MacroLibrary, MissingFileIsAnEmptyLibraryAndTheFirstChangeCreatesIt) {
    Fixture f;
    EXPECT_EQ(f.library.Load().status, LoadStatus::Missing);
    EXPECT_TRUE(f.library.groups().empty());
    EXPECT_TRUE(f.library.AddGroup("G").save.saved);
    EXPECT_TRUE(std::filesystem::exists(f.library.file()));
}

TEST(MacroLibrary, MissingForbidViewIsAddedAndNamesAreCodeUnits) {
    Fixture f;
    f.dir.write("res/MacroDock/MacroData/macroConfig.json", libraryText(0, [](Json& doc) {
                    Json& group = doc["MacroGrpInfo"][0];
                    group.erase("ForbidView");
                    group["MacroInfo"][0].erase("ForbidView");
                    group["GrpName"] = {78, 101, 119};
                }));
    ASSERT_TRUE(f.library.Load().loaded());
    EXPECT_EQ(f.library.groups()[0].name, "New");
    ASSERT_TRUE(f.library.Save().saved);
    const Json saved = parseJson(readFile(f.library.file()));
    EXPECT_EQ(saved["MacroGrpInfo"][0]["ForbidView"], false);
    EXPECT_EQ(saved["MacroGrpInfo"][0]["MacroInfo"][0]["ForbidView"], false);
}

TEST(MacroLibrary, UniqueNames) {
    const struct {
        std::vector<std::string> existing;
        const char* expected;
    } cases[] = {
        {{}, "New Group"},
        {{"New Group"}, "New Group0"},
        {{"New Group", "New Group0"}, "New Group1"},
        {{"New Group0"}, "New Group"},
        {{"New Group", "New Group1"}, "New Group0"},
        {{"New Group", "New Group", "New Group0", "New Group0"}, "New Group1"}, // duplicates
        {{"New Groupx", "New Group 1", "Other"}, "New Group"}, // suffixes that are no number
        {{"New Group", "New Group99999999999"}, "New Group0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uniqueName("New Group", c.existing), c.expected) << c.existing.size();
    }
}

TEST(MacroLibrary, NewMacroPlaysOnceAndGuidFailureAddsNothing) {
    Fixture f;
    ASSERT_TRUE(f.library.AddGroup("New Group").done());
    const EditResult added = f.library.AddMacro(0, "New Macro");
    ASSERT_TRUE(added.done());
    const MacroEntry& m = f.library.groups()[0].macros[0];
    EXPECT_EQ(m.steps.loopMode(), LoopMode::Count);
    EXPECT_EQ(m.steps.macRpt, 1);
    EXPECT_EQ(f.library.document()["MacroGrpInfo"][0]["MacroInfo"][0]["BindKeys"], false);

    const std::string before = readFile(f.library.file());
    f.guids->fail = true;
    const EditResult group = f.library.AddGroup("New Group");
    const EditResult macro = f.library.AddMacro(0, "New Macro");
    EXPECT_EQ(group.status, EditStatus::Failed);
    EXPECT_EQ(group.message, "generate guid failed!");
    EXPECT_EQ(macro.status, EditStatus::Failed);
    EXPECT_EQ(f.library.groups().size(), 1u);
    EXPECT_EQ(f.library.groups()[0].macros.size(), 1u);
    EXPECT_EQ(readFile(f.library.file()), before);
}

TEST(MacroLibrary, InsertStepShiftsCountsAndStopsAt500) {
    Fixture f;
    f.fill();
    const MacroSteps& s = f.library.groups()[0].macros[0].steps;
    ASSERT_EQ(s.num, 3);
    EXPECT_EQ(s.numXY, 1);
    ASSERT_TRUE(f.library.InsertStep(0, 0, 1, {kStepDpi, 0, 7, 8, 0}).done());
    EXPECT_EQ(s.num, 4);
    EXPECT_EQ(s.macVal[1], kStepDpi);
    EXPECT_EQ(s.macVal[2], 0x04); // the release moved up
    EXPECT_EQ(s.macDly[2], 30u);
    EXPECT_EQ(s.numCpi, 1);
    EXPECT_EQ(s.loopMode(), LoopMode::WhileHeld); // a DPI step does not play a count of times
    EXPECT_EQ(f.library.InsertStep(0, 0, 9, {0x04, 1, 1}).status, EditStatus::OutOfRange);

    // A macro of 500 steps takes no more.
    Fixture full;
    full.dir.write("res/MacroDock/MacroData/macroConfig.json", libraryText(500));
    ASSERT_TRUE(full.library.Load().loaded());
    const std::string before = readFile(full.library.file());
    const EditResult refused = full.library.InsertStep(0, 0, 0, {0x04, 1, 1});
    EXPECT_EQ(refused.status, EditStatus::Refused);
    EXPECT_EQ(refused.message, " More than limit!");
    EXPECT_EQ(full.library.groups()[0].macros[0].steps.num, 500);
    EXPECT_EQ(readFile(full.library.file()), before);
}

TEST(MacroLibrary, DeleteStepAndDeleteMacro) {
    Fixture f;
    f.fill();
    ASSERT_TRUE(f.library.DeleteStep(0, 0, 0).done());
    const MacroSteps& s = f.library.groups()[0].macros[0].steps;
    EXPECT_EQ(s.num, 2);
    EXPECT_EQ(s.macSta[0], kStateRelease);
    EXPECT_EQ(s.macVal[2], 0); // the freed slot is cleared
    EXPECT_EQ(f.library.DeleteStep(0, 0, 2).status, EditStatus::OutOfRange);

    const EditResult empty = f.library.DeleteMacro(1, 0);
    EXPECT_EQ(empty.status, EditStatus::Refused);
    EXPECT_EQ(empty.message, " DeleteMacro  !");
    ASSERT_TRUE(f.library.DeleteMacro(0, 0).done());
    EXPECT_TRUE(f.library.groups()[0].macros.empty());
    EXPECT_TRUE(f.library.document()["MacroGrpInfo"][0]["MacroInfo"].empty());
}

TEST(MacroLibrary, LoopModeBits) {
    const struct {
        std::uint8_t before;
        std::string_view option;
        std::uint8_t after;
    } cases[] = {
        {0x0D, kCycleTimes, 0x04}, {0x0A, kCycleUntilRelease, 0x09}, {0x0A, kCycleUntilClick, 0x0A},
        {0xFF, kCycleTimes, 0xF4}, {0xFF, kCycleUntilRelease, 0xF9}, {0x00, kCycleUntilClick, 0x02},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.fill();
        MacroEntry e = f.library.groups()[0].macros[0];
        e.steps.rptType = c.before;
        ASSERT_TRUE(f.library.StoreMacro(0, 0, e).done());
        ASSERT_TRUE(f.library.SetLoopMode(0, 0, c.option, 7).done());
        EXPECT_EQ(f.library.groups()[0].macros[0].steps.rptType, c.after) << c.option;
        EXPECT_EQ(f.library.groups()[0].macros[0].steps.macRpt, 7);
        EXPECT_EQ(f.library.document()["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["rptType"],
                  c.after);
    }
    Fixture f;
    f.fill();
    EXPECT_EQ(f.library.SetLoopMode(0, 0, "opt_Other", 1).status, EditStatus::Refused);
}

TEST(MacroLibrary, ProtectionAndIndicesOutsideTheLists) {
    Fixture f;
    f.dir.write("res/MacroDock/MacroData/macroConfig.json", libraryText(0, [](Json& doc) {
                    doc["MacroGrpInfo"][0]["ForbidView"] = true;
                    doc["MacroGrpInfo"][0]["MacroInfo"][0]["ForbidView"] = true;
                }));
    ASSERT_TRUE(f.library.Load().loaded());
    EXPECT_EQ(f.library.AddMacro(0, "New Macro").status, EditStatus::Refused);
    EXPECT_EQ(f.library.RenameMacro(0, 0, "Other").status, EditStatus::Refused);
    EXPECT_EQ(f.library.groups()[0].macros[0].name, "Macro");
    EXPECT_EQ(f.library.RenameGroup(3, "x").status, EditStatus::OutOfRange);
    EXPECT_EQ(f.library.DeleteGroup(1).status, EditStatus::OutOfRange);
    EXPECT_EQ(f.library.StoreMacro(0, 1, {}).status, EditStatus::OutOfRange);
    ASSERT_TRUE(f.library.RenameGroup(0, "Renamed").done());
    EXPECT_EQ(f.library.document()["MacroGrpInfo"][0]["GrpName"], codeUnitName("Renamed"));
}

TEST(MacroLibrary, StoreMacroKeepsGuidAndStoredCodeUnits) {
    Fixture f;
    // A lone surrogate has no UTF-8 form: it must survive an edit that leaves the name alone.
    f.dir.write("res/MacroDock/MacroData/macroConfig.json", libraryText(0, [](Json& doc) {
                    doc["MacroGrpInfo"][0]["MacroInfo"][0]["MacroName"] = {0xD800, 65};
                    doc["MacroGrpInfo"][0]["MacroInfo"][0]["Comment"] = "kept";
                }));
    ASSERT_TRUE(f.library.Load().loaded());
    MacroEntry e = f.library.groups()[0].macros[0];
    e.guid = "other";
    e.steps.num = 1;
    e.steps.macVal[0] = 0x05;
    ASSERT_TRUE(f.library.StoreMacro(0, 0, e).done());
    const Json saved = parseJson(readFile(f.library.file()));
    const Json& macro = saved["MacroGrpInfo"][0]["MacroInfo"][0];
    EXPECT_EQ(macro["MacroGuid"], "M-1");
    EXPECT_EQ(macro["MacroName"], Json({0xD800, 65}));
    EXPECT_EQ(macro["Comment"], "kept");
    EXPECT_EQ(macro["macData"]["macVal"][0], 5);
    EXPECT_EQ(f.library
                  .StoreMacro(0, 0,
                              [&] {
                                  MacroEntry big = e;
                                  big.steps.num = 501;
                                  return big;
                              }())
                  .status,
              EditStatus::Refused);
}

TEST(MacroLibrary, FindMacroLooksUpGroupFirstAndTheLastMatchWins) {
    Fixture f;
    f.dir.write("res/MacroDock/MacroData/macroConfig.json", libraryText(0, [](Json& doc) {
                    Json second = doc["MacroGrpInfo"][0]["MacroInfo"][0];
                    second["MacroName"] = codeUnitName("Second");
                    doc["MacroGrpInfo"][0]["MacroInfo"].push_back(second);
                    Json other = doc["MacroGrpInfo"][0];
                    other["GrpGuid"] = "G-2";
                    other["MacroInfo"].erase(1);
                    other["MacroInfo"][0]["MacroName"] = codeUnitName("Other");
                    doc["MacroGrpInfo"].push_back(other);
                }));
    ASSERT_TRUE(f.library.Load().loaded());
    ASSERT_NE(f.library.FindMacro("G-1", "M-1"), nullptr);
    EXPECT_EQ(f.library.FindMacro("G-1", "M-1")->name, "Second");
    EXPECT_EQ(f.library.FindMacro("G-2", "M-1")->name, "Other");
    EXPECT_EQ(f.library.FindMacro("G-3", "M-1"), nullptr);
    EXPECT_EQ(f.library.FindMacro("G-1", "M-2"), nullptr);
}

TEST(MacroLibrary, BindCountsAndRecount) {
    Fixture f;
    f.fill();
    const std::string group = f.library.groups()[0].guid;
    const std::string macro = f.library.groups()[0].macros[0].guid;
    ASSERT_TRUE(f.library.adjustBindCount(group, macro, -1).done());
    EXPECT_EQ(f.library.groups()[0].macros[0].bindCount, 0); // never below 0
    ASSERT_TRUE(f.library.adjustBindCount(group, macro, 2).done());
    EXPECT_EQ(f.library.groups()[0].macros[0].bindCount, 2);
    EXPECT_EQ(f.library.adjustBindCount(group, "none", 1).status, EditStatus::OutOfRange);

    const ButtonBinding bindings[] = {
        {"GM-1", "Profile 1", "Key 1", group, macro},
        {"GM-1", "Profile 2", "Key 3", group, macro},
        {"R210", "Profile 1", "Key 2", group, macro},
        {"R210", "Profile 1", "Key 5", "other group", macro},
    };
    ASSERT_TRUE(f.library.RecountBindings(bindings).done());
    MacroLibrary again(f.library.file());
    ASSERT_TRUE(again.Load().loaded());
    const MacroEntry& m = again.groups()[0].macros[0];
    EXPECT_EQ(m.bindCount, 3);
    ASSERT_EQ(m.bindings.size(), 2u);
    EXPECT_EQ(m.bindings[0].deviceName, "GM-1");
    EXPECT_EQ(m.bindings[0].keys,
              (std::vector<KeyBinding>{{"Profile 1", "Key 1"}, {"Profile 2", "Key 3"}}));
    EXPECT_EQ(m.bindings[1].keys, (std::vector<KeyBinding>{{"Profile 1", "Key 2"}}));

    ASSERT_TRUE(f.library.RecountBindings({}).done());
    EXPECT_EQ(f.library.groups()[0].macros[0].bindCount, 0);
    EXPECT_FALSE(f.library.document()["MacroGrpInfo"][0]["MacroInfo"][0].contains("BindKeysInfo"));
}

TEST(MacroLibrary, BadFilesChangeNothingAndAreKeptAsideOnce) {
    const std::string good = libraryText(2);
    const struct {
        const char* what;
        std::string text;
        const char* error; // part of the reader's message
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "parse error"},
        {"garbled", "{\"MacroGrpInfo\": [}", "parse error"},
        {"array", "[1, 2]", "type must be object, but is array"},
        {"name as text", libraryText(0, [](Json& d) { d["MacroGrpInfo"][0]["GrpName"] = "G"; }),
         "MacroGrpInfo[0].GrpName: type must be array, but is string"},
        {"step out of range",
         libraryText(
             0,
             [](Json& d) { d["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["macSta"][7] = 300; }),
         "MacroGrpInfo[0].MacroInfo[0].macData.macSta[7]: value 300 is out of range 0..255"},
        {"too many steps",
         libraryText(0,
                     [](Json& d) { d["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["num"] = 501; }),
         "macData.num: 501 steps"},
        {"short array",
         libraryText(0,
                     [](Json& d) {
                         d["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["macDly"] = {1, 2};
                     }),
         "macDly: 500 elements expected, found 2"},
        {"missing key",
         libraryText(0, [](Json& d) { d["MacroGrpInfo"][0]["MacroInfo"][0].erase("macData"); }),
         "key 'macData' not found"},
        {"forbid view as number",
         libraryText(0, [](Json& d) { d["MacroGrpInfo"][0]["ForbidView"] = 0; }),
         "type must be boolean, but is number"},
        {"deep", std::string(200, '[') + std::string(200, ']'), "deeper than"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.fill();
        const auto groups = f.library.groups();
        const std::filesystem::path file = f.library.file();
        f.dir.write("res/MacroDock/MacroData/macroConfig.json", c.text);

        const LoadOutcome outcome = f.library.Load();
        EXPECT_EQ(outcome.status, LoadStatus::Invalid) << c.what;
        EXPECT_NE(outcome.error.find(c.error), std::string::npos)
            << c.what << ": " << outcome.error;
        EXPECT_EQ(f.library.groups(), groups) << c.what;
        EXPECT_EQ(readFile(file), c.text) << c.what;

        // The next change saves the library and keeps the unreadable file beside it, once.
        const EditResult renamed = f.library.RenameGroup(0, "Renamed");
        ASSERT_TRUE(renamed.save.saved) << c.what;
        EXPECT_EQ(renamed.save.keptAside, std::filesystem::path(file.string() + ".unreadable"));
        EXPECT_FALSE(renamed.save.notice().empty());
        EXPECT_EQ(readFile(renamed.save.keptAside), c.text) << c.what;
        EXPECT_TRUE(f.library.RenameGroup(0, "Again").save.keptAside.empty());
    }
}

TEST(MacroLibrary, AnEarlierKeptFileIsNeverReplaced) {
    Fixture f;
    f.dir.write("res/MacroDock/MacroData/macroConfig.json", "first bad");
    f.dir.write("res/MacroDock/MacroData/macroConfig.json.unreadable", "older");
    EXPECT_EQ(f.library.Load().status, LoadStatus::Invalid);
    const SaveOutcome saved = f.library.Save();
    EXPECT_EQ(saved.keptAside.filename(), "macroConfig.json.unreadable.2");
    EXPECT_EQ(readFile(saved.keptAside), "first bad");
    EXPECT_EQ(readFile(f.dir / "res/MacroDock/MacroData/macroConfig.json.unreadable"), "older");
}

TEST(MacroLibrary, ShippedLibrariesLoadAsWritten) {
    const auto dock = glide::testing::sourceResDir() / "MacroDock";
    for (const auto& file :
         {dock / "MacroData/macroConfig.json", dock / "MacroDataReset/macroConfigReset.json"}) {
        MacroLibrary library(file);
        const LoadOutcome outcome = library.Load();
        ASSERT_TRUE(outcome.loaded()) << outcome.error;
        ASSERT_FALSE(library.groups().empty());
        EXPECT_FALSE(library.groups()[0].macros.empty());
        EXPECT_EQ(dumpJson(library.document()), readFile(file)) << file;
        for (const MacroGroup& g : library.groups()) {
            for (const MacroEntry& m : g.macros) {
                EXPECT_GT(m.steps.num, 0) << m.name;
                EXPECT_EQ(m.bindCount, 0) << m.name;
            }
        }
    }
}

TEST(MacroLibrary, MoveStepValuesFromText) {
    EXPECT_EQ(moveStepValues("[←]:0,[↓]:1"), std::make_pair(std::int16_t{0}, std::int16_t{1}));
    EXPECT_EQ(moveStepValues("[→]:120,[↑]:35"),
              std::make_pair(std::int16_t{120}, std::int16_t{35}));
    EXPECT_EQ(moveStepValues("[X]:error,[Y]:error"), std::nullopt);
    EXPECT_EQ(moveStepValues("[←]:99999,[↓]:1"), std::nullopt);
    EXPECT_EQ(moveStepValues(""), std::nullopt);
}

// Two programs hold one library file (the window and glidectl), each loaded before either
// saved. The later save lays its own changes over the file as the earlier one left it: groups
// and macros are matched by their GUIDs, and where both changed one value the later save's
// value stands, which the debug log says.
TEST(MacroLibrary, TwoRecordsOfOneFileKeepEachOthersChanges) {
    using Edit = std::function<void(MacroLibrary&)>;
    using Check = std::function<void(const MacroLibrary&)>;
    const auto macroNames = [](const MacroLibrary& l, std::size_t g) {
        std::vector<std::string> names;
        for (const MacroEntry& m : l.groups().at(g).macros) {
            names.push_back(m.name);
        }
        return names;
    };
    const auto groupNames = [](const MacroLibrary& l) {
        std::vector<std::string> names;
        for (const MacroGroup& g : l.groups()) {
            names.push_back(g.name);
        }
        return names;
    };
    const StepInsert key{0x04, kStatePress, 20};
    struct Case {
        const char* what;
        Edit first;  // saved first
        Edit second; // saved later, over the first's file
        Check check;
        bool conflict; // both changed one value: the log names it
    };
    const Case cases[] = {
        {"a macro added on each side",
         [](MacroLibrary& l) { ASSERT_TRUE(l.AddMacro(0, "Mine").done()); },
         [](MacroLibrary& l) { ASSERT_TRUE(l.AddMacro(0, "Yours").done()); },
         [&](const MacroLibrary& l) {
             EXPECT_EQ(macroNames(l, 0), (std::vector<std::string>{"One", "Two", "Mine", "Yours"}));
         },
         false},
        {"one renamed while the other edited its steps",
         [](MacroLibrary& l) { ASSERT_TRUE(l.RenameMacro(0, 0, "Renamed").done()); },
         [&](MacroLibrary& l) { ASSERT_TRUE(l.InsertStep(0, 0, 0, key).done()); },
         [&](const MacroLibrary& l) {
             const MacroEntry& m = l.groups()[0].macros[0];
             EXPECT_EQ(m.name, "Renamed");
             EXPECT_EQ(m.steps.num, 1);
             EXPECT_EQ(m.steps.macVal[0], 0x04);
         },
         false},
        {"one deleted while the other edited it, the edit saved later",
         [](MacroLibrary& l) { ASSERT_TRUE(l.DeleteMacro(0, 1).done()); },
         [&](MacroLibrary& l) { ASSERT_TRUE(l.InsertStep(0, 1, 0, key).done()); },
         [&](const MacroLibrary& l) {
             EXPECT_EQ(macroNames(l, 0), (std::vector<std::string>{"One", "Two"}));
             EXPECT_EQ(l.groups()[0].macros[1].steps.num, 1);
         },
         true},
        {"one edited while the other deleted it, the deletion saved later",
         [&](MacroLibrary& l) { ASSERT_TRUE(l.InsertStep(0, 1, 0, key).done()); },
         [](MacroLibrary& l) { ASSERT_TRUE(l.DeleteMacro(0, 1).done()); },
         [&](const MacroLibrary& l) {
             EXPECT_EQ(macroNames(l, 0), (std::vector<std::string>{"One"}));
         },
         true},
        {"a group added on one side, another deleted on the other",
         [](MacroLibrary& l) { ASSERT_TRUE(l.AddGroup("Added").done()); },
         [](MacroLibrary& l) { ASSERT_TRUE(l.DeleteGroup(1).done()); },
         [&](const MacroLibrary& l) {
             EXPECT_EQ(groupNames(l), (std::vector<std::string>{"First", "Added"}));
         },
         false},
        {"one group renamed on both sides",
         [](MacroLibrary& l) { ASSERT_TRUE(l.RenameGroup(0, "Earlier").done()); },
         [](MacroLibrary& l) { ASSERT_TRUE(l.RenameGroup(0, "Later").done()); },
         [&](const MacroLibrary& l) {
             EXPECT_EQ(groupNames(l), (std::vector<std::string>{"Later", "Second"}));
         },
         true},
        {"every group removed on one side while the other added a macro",
         [](MacroLibrary& l) { ASSERT_TRUE(l.AddMacro(1, "Late").done()); },
         [](MacroLibrary& l) { ASSERT_TRUE(l.removeAllGroups().done()); },
         [&](const MacroLibrary& l) { EXPECT_TRUE(l.groups().empty()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(f.library.AddGroup("First").done());
        ASSERT_TRUE(f.library.AddMacro(0, "One").done());
        ASSERT_TRUE(f.library.AddMacro(0, "Two").done());
        ASSERT_TRUE(f.library.AddGroup("Second").done());
        ASSERT_TRUE(f.library.AddMacro(1, "Three").done());
        MacroLibrary other(f.library.file(), [g = f.guids] { return (*g)(); });
        ASSERT_TRUE(other.Load().loaded());

        c.first(other);
        std::vector<std::string> log;
        util::setDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
        c.second(f.library);
        util::setDebugLogSink({});

        MacroLibrary file(f.library.file());
        ASSERT_TRUE(file.Load().loaded());
        c.check(file);
        EXPECT_EQ(f.library.groups(), file.groups()); // the later saver holds the file
        EXPECT_EQ(f.library.document(), file.document());
        const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("changed by another program too") != std::string::npos;
        });
        EXPECT_EQ(logged, c.conflict);
    }
}

// The record of the earlier save learns nothing until it saves again; a save of its own then
// changes nothing the later one wrote. A file that no longer loads is kept aside, not merged.
TEST(MacroLibrary, SavesAfterAnotherProgramsNeverUndoIt) {
    Fixture f;
    f.fill();
    MacroLibrary other(f.library.file(), [g = f.guids] { return (*g)(); });
    ASSERT_TRUE(other.Load().loaded());
    ASSERT_TRUE(other.RenameGroup(1, "Theirs").done());

    // A new group lands where the merged library has it, and the result says where.
    const EditResult added = f.library.AddGroup("Mine");
    ASSERT_TRUE(added.done());
    EXPECT_TRUE(added.save.tookOtherChanges);
    EXPECT_EQ(f.library.groups().at(added.index).name, "Mine");
    EXPECT_EQ(f.library.groups()[1].name, "Theirs");
    const EditResult macro = f.library.AddMacro(added.index, "New");
    EXPECT_FALSE(macro.save.tookOtherChanges);

    const EditResult again =
        other.adjustBindCount(f.library.groups()[0].guid, f.library.groups()[0].macros[0].guid, 1);
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.save.tookOtherChanges);
    MacroLibrary file(f.library.file());
    ASSERT_TRUE(file.Load().loaded());
    EXPECT_EQ(other.groups(), file.groups());
    ASSERT_EQ(file.groups().size(), 3u);
    EXPECT_EQ(file.groups()[2].name, "Mine");
    EXPECT_EQ(file.groups()[2].macros.size(), 1u);
    EXPECT_EQ(file.groups()[0].macros[0].bindCount, 1);

    f.dir.write("res/MacroDock/MacroData/macroConfig.json", "{ broken");
    const EditResult kept = f.library.RenameGroup(0, "After");
    ASSERT_TRUE(kept.done());
    EXPECT_FALSE(kept.save.tookOtherChanges);
    EXPECT_FALSE(kept.save.keptAside.empty());
    EXPECT_EQ(readFile(kept.save.keptAside), "{ broken");
}

} // namespace
} // namespace glide::macros
