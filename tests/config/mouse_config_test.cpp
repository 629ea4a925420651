/*
 * Checks the mouse configuration as a record in memory, as a JSON document and as a file shared by
 * two programs. Most cases start from sane(), whose values differ from field to field, change the
 * document or the record, and compare the whole record after a load. A load either takes the file
 * completely or leaves the record as it was, and a save over an unreadable file keeps that file
 * aside. Since a record also remembers what it loaded, a later save can merge its own changes with
 * those another record wrote meanwhile.
 */
#include "catalogue/feature_profile.h"
#include "config/mouse_config.h"
#include "macros/json_merge.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::config {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;
using macros::Json;

// A configuration where every field holds a value of its own, so that any mix-up shows.
MouseConfig sane() {
    MouseConfig c;
    c.version = 7;
    c.currentProfile = 2;
    for (int t = 0; t < kButtonTableCount; ++t) {
        for (int n = 0; n < kButtonCount; ++n) {
            // The hundreds give the table and the rest the button, so a swapped index can be read
            // from the number: 219 is table 2, button 19.
            c.buttonTables[t][n].code = 100 * t + n;
        }
    }
    // Replaces 103 by a macro code, so that one button carries guids, which the document keeps
    // apart from the codes.
    c.buttonTables[1][3].code = 120;
    c.buttonTables[1][3].groupGuid = "G-1";
    c.buttonTables[1][3].macroGuid = "M-1";
    for (int p = 0; p < kProfileCount; ++p) {
        ProfileSettings& s = c.profiles[p];
        s.fireValue = 10 + p;
        s.usbRateIndex = 1 + p;
        s.dongleRateIndex = 2 + p;
        s.bleRateIndex = p;
        s.currentDpiLevel = 7 - p;
        for (int k = 0; k < kDpiLevelCount; ++k) {
            // The values are enabled, gear and colour. The gear starts at 1 because a 0 would be
            // changed by saving and spoil the comparison after a round trip.
            s.dpiLevels[k] = {k % 2, 10 * p + k + 1,
                              0xFF000000u | static_cast<unsigned>(k * 0x111111)};
        }
        for (int m = 0; m < kLightingModeCount; ++m) {
            LightingModeSettings& l = c.lighting[p][m];
            // The first value is set for mode 0 only. The two after it stay within 1..5, and the
            // profile number enters the second of them, so that profiles mixed up would show.
            l = {m == 0 ? 5 : 0, 1 + m % 5, 1 + (m + p) % 5, m % 4, {}};
            for (int k = 0; k < kColourSlotCount; ++k) {
                // Each slot adds 0x010203 and each mode adds 1, so no two slots of a mode share a
                // colour.
                l.colours[k] = {(k + m) % 2, static_cast<std::uint32_t>(0x010203 * (k + 1) + m)};
            }
        }
    }
    return c;
}

// The sane configuration as a file in a device folder, after `patch` changed its document.
std::filesystem::path writeConfig(const TempDir& dir,
                                  const std::function<void(Json&)>& patch = {}) {
    Json doc = sane().toJson();
    if (patch) {
        patch(doc["mouseconfig"]);
    }
    dir.write("dev/Config/MouseConfig.json", macros::dumpJson(doc));
    return dir / "dev";
}

TEST(MouseConfig, SaveThenLoadGivesTheSameConfiguration) {
    TempDir dir;
    MouseConfig original = sane();
    // Nothing has made the folder yet, so the save has to create it along with Config.
    ASSERT_TRUE(original.save(mouseConfigFile(dir / "dev")).saved);
    MouseConfig loaded;
    const macros::LoadOutcome outcome = loaded.load(dir / "dev");
    ASSERT_TRUE(outcome.loaded()) << outcome.error;
    EXPECT_EQ(loaded, original);

    // The file is the document of the format: four codes per button, indent 4.
    const std::string text = readFile(mouseConfigFile(dir / "dev"));
    // Pins the layout of the text as well as its content: "mouseadv" must follow as the first
    // member, one level of four spaces deeper.
    EXPECT_NE(text.find("\n    \"mouseconfig\": {\n        \"mouseadv\": ["), std::string::npos);
    const Json doc = macros::parseJson(text);
    // One array per button gathers its code from each of the four tables, here 19, 119, 219 and
    // 319. The guids follow the same scheme in "mousekeyMacro", where element 1 belongs to table
    // 1.
    EXPECT_EQ(doc["mouseconfig"]["mousekey"]["btn_MouseKey_Click19"], Json({19, 119, 219, 319}));
    EXPECT_EQ(doc["mouseconfig"]["mousekeyMacro"]["btn_MouseKey_Click3"][1],
              Json({{"grpGuid", "G-1"}, {"macGuid", "M-1"}}));
    EXPECT_EQ(doc["mouseconfig"]["mousemain"], Json({{"ver", 7}, {"curporfile", 2}}));
}

TEST(MouseConfig, RulesForOptionalAndOddValues) {
    TempDir dir;
    // The patch changes the file and expect makes the same change to a fresh sane(), so that
    // everything a case does not mention is compared too.
    struct Case {
        const char* what;
        std::function<void(Json&)> patch;
        std::function<void(MouseConfig&)> expect; // applied to the record loaded before
    };
    const Case cases[] = {
        {"unknown button names are ignored",
         [](Json& c) {
             // 19 is the last button and "07" is not how button 7 is written, so neither name is
             // known. Because unknown names are skipped before their values are looked at, the
             // plain 5 does no harm.
             c["mousekey"]["btn_MouseKey_Click20"] = {1, 2, 3, 4};
             c["mousekey"]["btn_Other"] = "anything";
             c["mousekeyMacro"]["btn_MouseKey_Click07"] = 5;
         },
         [](MouseConfig&) {
         }},
        {"without ratedonglevalue and rateblevalue the values in memory stay",
         [](Json& c) {
             for (Json& p : c["mouseadv"]) {
                 p.erase("ratedonglevalue");
                 p.erase("rateblevalue");
             }
         },
         [](MouseConfig& m) {
             for (ProfileSettings& p : m.profiles) {
                 p.dongleRateIndex = 77;
                 p.bleRateIndex = 78;
             }
         }},
        {"curporfile 3 reads as 0", [](Json& c) { c["mousemain"]["curporfile"] = 3; },
         [](MouseConfig& m) {
             m.currentProfile = 0;
         }},
        {"curporfile -1 reads as 0", [](Json& c) { c["mousemain"]["curporfile"] = -1; },
         [](MouseConfig& m) {
             m.currentProfile = 0;
         }},
        {"fewer than 4 codes set only those tables, more are ignored",
         [](Json& c) {
             // The record held 102, 202 and 302 for this button before the load. The zeros
             // expected below show that a load does not mix the old codes with the one in the
             // file.
             c["mousekey"]["btn_MouseKey_Click2"] = {9};
             c["mousekey"]["btn_MouseKey_Click4"] = {1, 2, 3, 4, 5};
         },
         [](MouseConfig& m) {
             m.buttonTables[0][2].code = 9;
             for (int t = 1; t < 4; ++t) {
                 m.buttonTables[t][2].code = 0; // tables start from their initial values
             }
             for (int t = 0; t < 4; ++t) {
                 m.buttonTables[t][4].code = t + 1;
             }
         }},
        {"a button missing from the file has its initial values",
         [](Json& c) {
             c["mousekey"].erase("btn_MouseKey_Click5");
             // Only the guids are lost with this entry. The code 120 comes from "mousekey" and
             // stays.
             c["mousekeyMacro"].erase("btn_MouseKey_Click3");
         },
         [](MouseConfig& m) {
             for (int t = 0; t < 4; ++t) {
                 m.buttonTables[t][5].code = 0;
             }
             m.buttonTables[1][3].groupGuid.clear();
             m.buttonTables[1][3].macroGuid.clear();
         }},
        {"numbers as the reader converts them",
         [](Json& c) {
             // A fraction is cut off, not rounded, so 12.9 gives 12. A boolean counts as a number,
             // true being 1.
             c["mouseadv"][0]["firevalue"] = 12.9;
             c["mouseadv"][0]["cruseldpi"] = true;
         },
         [](MouseConfig& m) {
             m.profiles[0].fireValue = 12;
             m.profiles[0].currentDpiLevel = 1;
         }},
    };
    for (const Case& c : cases) {
        MouseConfig record = sane();
        for (ProfileSettings& p : record.profiles) {
            // These values occur nowhere in the file. In the case without the two rates they must
            // survive the load, and in every other case the file's values must replace them.
            p.dongleRateIndex = 77;
            p.bleRateIndex = 78;
        }
        MouseConfig expected = sane();
        c.expect(expected);
        const macros::LoadOutcome outcome = record.load(writeConfig(dir, c.patch));
        ASSERT_TRUE(outcome.loaded()) << c.what << ": " << outcome.error;
        EXPECT_EQ(record, expected) << c.what;
    }
}

TEST(MouseConfig, GearZeroIsSavedAsOneAndTextsAreNotKept) {
    TempDir dir;
    MouseConfig c = sane();
    // The level is enabled but has gear 0. The document gets 1 in its place, so the record loaded
    // afterwards differs from the one saved.
    c.profiles[1].dpiLevels[4] = {1, 0, 0};
    c.buttonTables[0][1].text = "Left Click";
    c.buttonTables[0][1].altCode = 5;
    ASSERT_TRUE(c.save(mouseConfigFile(dir / "dev")).saved);
    const Json doc = macros::parseJson(readFile(mouseConfigFile(dir / "dev")));
    EXPECT_EQ(doc["mouseconfig"]["mouseadv"][1]["ctrl_MouseAdv_Dpi4"], Json({1, 1, 0}));

    MouseConfig loaded;
    ASSERT_TRUE(loaded.load(dir / "dev").loaded());
    // Neither the text nor the second code is in the document, so both return to their initial
    // values and have to be filled in again after a load.
    EXPECT_EQ(loaded.buttonTables[0][1].text, "InitNull");
    EXPECT_EQ(loaded.buttonTables[0][1].altCode, 0);
    EXPECT_EQ(loaded.profiles[1].dpiLevels[4], (DpiLevel{1, 1, 0}));
}

TEST(MouseConfig, BadFilesChangeNothingInMemoryOrOnDisk) {
    TempDir dir;
    const std::string good = macros::dumpJson(sane().toJson());
    // A case is either a patch on the good document or, where the patch is empty, raw text. The
    // error holds the part of the message that must appear; for faults inside the document it
    // names the path down to the element, so that a user can find the place.
    const struct {
        const char* what;
        std::function<void(Json&)> patch; // or, when empty, `text` is the file
        std::string text;
        const char* error;
    } cases[] = {
        {"truncated", {}, good.substr(0, good.size() - 40), "parse error"},
        {"garbled", {}, "{\"mouseconfig\": {\"mousekey\": [1,,2]}}", "parse error"},
        {"empty", {}, "", "parse error"},
        {"fewer than 8 DPI levels",
         [](Json& c) { c["mouseadv"][1].erase("ctrl_MouseAdv_Dpi6"); },
         {},
         "mouseconfig.mouseadv[1]: key 'ctrl_MouseAdv_Dpi6' not found"},
        {"a code as text",
         [](Json& c) { c["mousekey"]["btn_MouseKey_Click1"][2] = "3"; },
         {},
         "mouseconfig.mousekey.btn_MouseKey_Click1[2]: type must be number, but is string"},
        {"two profiles",
         [](Json& c) { c["mouseled"].erase(2); },
         {},
         "mouseconfig.mouseled: 3 elements expected, found 2"},
        {"negative colour",
         [](Json& c) { c["mouseled"][0][13]["ctrl_MouseLed_Col6"][1] = -1; },
         {},
         "ctrl_MouseLed_Col6[1]: value -1 is out of range 0..4294967295"},
        {"huge number", [](Json& c) { c["mousemain"]["ver"] = 1e300; }, {}, "out of range"},
        {"no mousemain", [](Json& c) { c.erase("mousemain"); }, {}, "key 'mousemain' not found"},
        {"guid as number",
         [](Json& c) { c["mousekeyMacro"]["btn_MouseKey_Click0"][0]["macGuid"] = 1; },
         {},
         "type must be string, but is number"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = mouseConfigFile(dir / "dev");
        if (c.patch) {
            writeConfig(dir, c.patch);
        } else {
            dir.write("dev/Config/MouseConfig.json", c.text);
        }
        const std::string onDisk = readFile(file);
        MouseConfig record = sane();
        // The fire value differs from the one in the file, so a load that had taken over even a
        // part before failing would be noticed.
        record.profiles[0].fireValue = 99;
        const MouseConfig before = record;

        const macros::LoadOutcome outcome = record.load(dir / "dev");
        EXPECT_EQ(outcome.status, macros::LoadStatus::Invalid) << c.what;
        EXPECT_NE(outcome.error.find(c.error), std::string::npos)
            << c.what << ": " << outcome.error;
        // The message must name the file too.
        EXPECT_NE(outcome.error.find(file.string()), std::string::npos) << c.what;
        EXPECT_EQ(record, before) << c.what;
        EXPECT_EQ(readFile(file), onDisk) << c.what;

        // Saving the record over the bad file keeps the bad file beside it.
        const macros::SaveOutcome saved = record.save(file);
        // A file that could not be read may hold settings somebody wants back, so saving moves it
        // aside instead of overwriting it. The second save finds a good file and has nothing to
        // keep.
        ASSERT_TRUE(saved.saved) << c.what;
        ASSERT_FALSE(saved.keptAside.empty()) << c.what;
        EXPECT_EQ(readFile(saved.keptAside), onDisk) << c.what;
        EXPECT_TRUE(record.save(file).keptAside.empty()) << c.what; // told once
        // Removes the kept file so that the next case starts without it.
        std::filesystem::remove(saved.keptAside);
    }
    MouseConfig record = sane();
    // A missing file is reported as such and leaves the record alone, like a bad one.
    EXPECT_EQ(record.load(dir / "absent").status, macros::LoadStatus::Missing);
    EXPECT_EQ(record, sane());
}

TEST(MouseConfig, ShippedFilesLoadAndFitTheDefaultModel) {
    const auto folder = glide::testing::sourceResDir() / "MouseDock/MouseA";
    const auto profile = catalogue::FeatureProfile::load(folder, 7);
    // The default for button 16 is found by counting from keyCount, so a wrong count would shift
    // all the comparisons below.
    ASSERT_EQ(profile.keyCount, 9);
    for (const auto& file : {mouseConfigFile(folder), resetMouseConfigFile(folder)}) {
        const macros::JsonFile read = macros::readJsonFile(file);
        ASSERT_EQ(read.status, macros::LoadStatus::Loaded) << file << read.error;
        MouseConfig c;
        std::string error;
        // Uses fromJson and not load, since load takes a folder and reads only its working file,
        // and the factory file is to be checked as well.
        ASSERT_TRUE(c.fromJson(read.document, &error)) << file << ": " << error;
        // Written as Glide writes it.
        EXPECT_EQ(read.bytes, macros::dumpJson(c.toJson())) << file;
        // Button n has the default at n - 1. The fixed extra buttons follow after the nine keys,
        // so button 16 has index 9 and button 17 index 10.
        for (int t = 0; t < kButtonTableCount; ++t) {
            for (int n = 1; n <= profile.keyCount; ++n) {
                EXPECT_EQ(c.buttonTables[t][n].code, profile.keyDefaults[n - 1]) << n;
            }
            for (int e = 0; e < catalogue::kFixedExtraButtons; ++e) {
                EXPECT_EQ(c.buttonTables[t][16 + e].code,
                          profile.keyDefaults[profile.keyCount + e]);
            }
        }
        // The gears must exist on the model. At least one level has to be enabled, and the current
        // one must be among them.
        for (const ProfileSettings& p : c.profiles) {
            int enabled = 0;
            for (int k = 0; k < kDpiLevelCount; ++k) {
                EXPECT_GE(p.dpiLevels[k].dpi, 1);
                EXPECT_LE(p.dpiLevels[k].dpi, profile.gearCount());
                enabled += p.dpiLevels[k].enabled;
            }
            EXPECT_GE(enabled, 1);
            EXPECT_EQ(p.dpiLevels[p.currentDpiLevel].enabled, 1);
        }
        for (const auto& modes : c.lighting) {
            // The selected mode is read from the first mode of each profile. A code of 0 marks a
            // place without a mode, so it may not be the selected one.
            EXPECT_NE(profile.ledModeMap[modes[0].selectedMode], 0);
        }
    }
}

TEST(MouseConfig, MacroBindingsOfTheButtonTables) {
    MouseConfig c;
    // Tables count from 0 but profiles are named from 1, so table 0 is "Profile 1" and table 2 is
    // "Profile 3". Of the four assignments two are left out: one for its table, the other because
    // 102 lies below the macro codes.
    c.buttonTables[0][2] = {0, 120, "", "M-1", "G-1"};
    c.buttonTables[2][16] = {0, 130, "", "M-2", "G-1"};
    c.buttonTables[3][4] = {0, 120, "", "M-3", "G-1"}; // table 3 belongs to no profile
    c.buttonTables[1][5] = {0, 102, "", "M-4", "G-1"}; // not a macro code
    const auto bindings = macroBindings(c, "GM-1");
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].config, "Profile 1");
    EXPECT_EQ(bindings[0].keyName, "Key 2");
    EXPECT_EQ(bindings[0].macroGuid, "M-1");
    EXPECT_EQ(bindings[1].config, "Profile 3");
    EXPECT_EQ(bindings[1].keyName, "Wheel Up");
    EXPECT_EQ(bindings[1].deviceName, "GM-1");
}

TEST(MouseConfig, ButtonNames) {
    EXPECT_EQ(buttonName(16), "btn_MouseKey_Click16");
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"btn_MouseKey_Click0", 0},   {"btn_MouseKey_Click19", 19}, {"btn_MouseKey_Click20", {}},
        {"btn_MouseKey_Click07", {}}, {"btn_MouseKey_Click", {}},   {"btn_MouseKey_Click1x", {}},
        {"btn_Mouse_Scr_Up", {}},     {"btn_MouseKey_Click-1", {}},
    };
    // Only the exact spelling that buttonName produces is accepted, so each button has one name. A
    // leading zero, a trailing letter, a sign or a number past 19 gives nothing.
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(buttonIndex(name), index) << name;
    }
}

TEST(MouseConfig, MergingTakesEachSidesChanges) {
    // The state both sides started from. A merge needs it to tell which side changed a value: a
    // difference between ours and theirs alone would not show that.
    const Json base = Json::parse(R"({"a": 1, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 4})");
    struct Case {
        const char* what;
        const char* ours;
        const char* theirs;
        const char* merged;
    };
    const Case cases[] = {
        {"only theirs changed", R"({"a": 1, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 4})",
         R"({"a": 9, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 4})",
         R"({"a": 9, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 4})"},
        {"different members", R"({"a": 5, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 4})",
         R"({"a": 1, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 8})",
         R"({"a": 5, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 8})"},
        {"inside one object and one array",
         R"({"a": 1, "b": [7, 2, 3], "c": {"x": 5, "y": 2}, "d": 4})",
         R"({"a": 1, "b": [1, 2, 8], "c": {"x": 1, "y": 6}, "d": 4})",
         R"({"a": 1, "b": [7, 2, 8], "c": {"x": 5, "y": 6}, "d": 4})"},
        {"one value both changed: ours wins",
         R"({"a": 2, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 4})",
         R"({"a": 3, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 5})",
         R"({"a": 2, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 5})"},
        {"arrays of other lengths are one value",
         R"({"a": 1, "b": [1, 2], "c": {"x": 1, "y": 2}, "d": 4})",
         R"({"a": 1, "b": [1, 2, 3, 4], "c": {"x": 1, "y": 2}, "d": 4})",
         R"({"a": 1, "b": [1, 2], "c": {"x": 1, "y": 2}, "d": 4})"},
        {"removed by theirs, added by ours",
         R"({"a": 1, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "d": 4, "e": 1})",
         R"({"a": 1, "b": [1, 2, 3], "c": {"x": 1, "y": 2}})",
         R"({"a": 1, "b": [1, 2, 3], "c": {"x": 1, "y": 2}, "e": 1})"},
        {"a type changed by theirs", R"({"a": 1, "b": [1, 2, 3], "c": {"x": 1, "y": 3}, "d": 4})",
         R"({"a": 1, "b": [1, 2, 3], "c": "text", "d": 4})",
         R"({"a": 1, "b": [1, 2, 3], "c": {"x": 1, "y": 3}, "d": 4})"},
    };
    for (const Case& c : cases) {
        // A value only one side changed is taken from that side, and where both changed it ours
        // wins. Objects are merged member by member, and arrays of equal length element by
        // element: [7,2,3] and [1,2,8] over [1,2,3] give [7,2,8]. A member that theirs removed and
        // ours left alone goes, while one that ours added stays.
        EXPECT_EQ(macros::mergeJson(base, Json::parse(c.ours), Json::parse(c.theirs)),
                  Json::parse(c.merged))
            << c.what;
    }
}

// Two programs hold one working file (the window and glidectl): each save keeps what the other
// saved meanwhile, and says so, so that the record can load the file again.
TEST(MouseConfig, TwoRecordsOfOneFileNeverSaveOverEachOther) {
    TempDir dir;
    const auto folder = writeConfig(dir);
    // Both records load the same document, which each keeps as the base for its later merge.
    MouseConfig window;
    MouseConfig ctl;
    ASSERT_TRUE(window.load(folder).loaded());
    ASSERT_TRUE(ctl.load(folder).loaded());

    ctl.buttonTables[0][4].code = 3;
    macros::SaveOutcome saved = ctl.save(mouseConfigFile(folder));
    ASSERT_TRUE(saved.saved);
    // Nobody has written since this record loaded, so there is nothing to merge.
    EXPECT_FALSE(saved.tookOtherChanges);

    // This record still has the old code for button 4. Written whole it would undo the other's
    // change, but compared with its base only the fire value is its own.
    window.profiles[1].fireValue = 42;
    saved = window.save(mouseConfigFile(folder));
    ASSERT_TRUE(saved.saved);
    EXPECT_TRUE(saved.tookOtherChanges);
    MouseConfig file;
    // A third record reads the file, so that the check does not depend on what the two others hold
    // in memory.
    ASSERT_TRUE(file.load(folder).loaded());
    EXPECT_EQ(file.buttonTables[0][4].code, 3);
    EXPECT_EQ(file.profiles[1].fireValue, 42);

    // The other way round, through takeChangesFrom (what an apply does before it writes).
    EXPECT_TRUE(ctl.takeChangesFrom(folder));
    EXPECT_EQ(ctl.profiles[1].fireValue, 42);
    EXPECT_EQ(ctl.buttonTables[0][4].code, 3);
    EXPECT_FALSE(ctl.takeChangesFrom(folder)); // nothing new since
    ctl.profiles[0].fireValue = 7;
    saved = ctl.save(mouseConfigFile(folder));
    EXPECT_FALSE(saved.tookOtherChanges);

    // A save with nothing of its own leaves the other's file as it is; a record that never
    // loaded the file (or saves elsewhere) writes itself whole.
    saved = window.save(mouseConfigFile(folder));
    EXPECT_TRUE(saved.tookOtherChanges);
    ASSERT_TRUE(file.load(folder).loaded());
    // The window still holds its older fire value for profile 0. Since that equals its base, it is
    // no change of its own and must not replace the 7.
    EXPECT_EQ(file.profiles[0].fireValue, 7);
    // This record never loaded the file and so has no base to compare with. It replaces the
    // content completely, and the 3, 42 and 7 saved before are gone.
    MouseConfig fresh = sane();
    saved = fresh.save(mouseConfigFile(folder));
    EXPECT_FALSE(saved.tookOtherChanges);
    ASSERT_TRUE(file.load(folder).loaded());
    EXPECT_EQ(file, sane());
}

} // namespace
} // namespace glide::config
