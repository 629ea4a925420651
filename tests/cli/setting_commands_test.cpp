// glidectl's setting commands against the glide-vmouse daemon, one table per command family:
// the command, the document after it, and what the mouse holds (its `ctl state`), the same
// bytes the page tests see for the same change on the pages. Then the refusals and clamps.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include "catalogue/feature_profile.h"
#include "config/apply_image.h"
#include "settings/ini_file.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::cli {
namespace {

using glide::testing::ProcessResult;
using glide::testing::runProcess;
using glide::testing::TempDir;
using nlohmann::json;

// The daemon's mouse (GM-1 on the cable) and a data folder of glidectl's own.
class SettingCommands : public ::testing::Test {
protected:
    // The initialiser order follows the declaration order of the members: socket_ is built from
    // dir_ and daemon_ is started with socket_, so moving the members at the end of the class
    // would use one before it is built.
    SettingCommands()
        : socket_((dir_ / "vmouse.sock").string()),
          daemon_(GLIDE_VMOUSE_PROGRAM, {"--socket", socket_, "--connection", "cable"}) {}

    // Puts the device and data folder options ahead of the caller's words, so a test writes just
    // the command. The folder need not exist yet: the first command creates and fills it.
    ProcessResult run(std::vector<std::string> args) const {
        std::vector<std::string> all{"--device", "virtual:" + socket_, "--data",
                                     (dir_ / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(GLIDECTL_PATH, all, {}, 120);
    }
    // Asks the daemon itself and not glidectl, so a check sees what arrived at the mouse. The exit
    // code is tested with EXPECT because ASSERT can't be used in a function that returns a value;
    // text that isn't JSON makes parse throw, which fails the test.
    [[nodiscard]] json state() const {
        const auto r = runProcess(GLIDE_VMOUSE_PROGRAM, {"ctl", "--socket", socket_, "state"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return json::parse(r.out);
    }
    [[nodiscard]] std::filesystem::path folder() const {
        return dir_ / "data/res/MouseDock/MouseA";
    }
    [[nodiscard]] std::filesystem::path documentFile() const {
        return folder() / "Config/MouseConfig.json";
    }
    // Reads the file again on each call, so the result is what the last command left on disk.
    // Returning by value copies the subtree before the parsed temporary it belongs to is gone.
    [[nodiscard]] json document() const {
        return json::parse(glide::testing::readFile(documentFile()))["mouseconfig"];
    }
    // Changes the document as a user's earlier session left it.
    void editDocument(const std::function<void(json&)>& change) const {
        // The file must already be there, so a test runs some glidectl command before its first
        // edit. Only the mouseconfig part is handed to the change; whatever stands beside it is
        // written back as it was read.
        json all = json::parse(glide::testing::readFile(documentFile()));
        change(all["mouseconfig"]);
        dir_.write("data/res/MouseDock/MouseA/Config/MouseConfig.json", all.dump(4));
    }

    // One row of a family's table: the command, then what the document and the mouse hold.
    struct Row {
        std::vector<std::string> args;
        // Both arguments are const, and nlohmann's const operator[] doesn't add a missing key: a
        // check may only name keys that are present.
        std::function<void(const json& doc, const json& mouse)> check;
    };
    // Runs each row's command with --json (it must succeed) and checks what it left.
    void runRows(std::span<const Row> rows) const {
        // The rows share one mouse and one folder, so a row starts from what the rows before it
        // left. Moving or removing a row can change what later ones should expect.
        for (const Row& row : rows) {
            std::string line;
            for (const auto& a : row.args) {
                line += a + " ";
            }
            // Names the command in any failure reported below, including those from inside the
            // row's check, which would otherwise show just a lambda's line.
            SCOPED_TRACE(line);
            std::vector<std::string> args{"--json"};
            args.insert(args.end(), row.args.begin(), row.args.end());
            const ProcessResult r = run(args);
            // A failed ASSERT returns from runRows alone: the remaining rows are skipped, but the
            // test body goes on after the call. A failed EXPECT inside a check lets the next row
            // run.
            ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
            ASSERT_TRUE(json::accept(r.out)) << r.out;
            row.check(document(), state());
        }
    }

    TempDir dir_;
    std::string socket_;
    glide::testing::BackgroundProcess daemon_;
};

// The mouse's DPI table of a profile: enable mask, current level (from 1), eight values.
struct MouseDpi {
    // Bit k stands for level k + 1, so level 3 is 0x04 and level 8 is 0x80.
    int mask = 0;
    // One more than the document's cruseldpi, which counts from 0: cruseldpi 3 and current 4 are
    // the same level.
    int current = 0;
    std::vector<int> values;
};
// Takes the profile counted from 0. The table must hold at least 18 bytes, two of header and eight
// pairs; at() throws on a shorter one and so fails the test.
MouseDpi mouseDpi(const json& mouse, int profile) {
    const auto bytes = mouse["profiles"][profile]["dpiTable"].get<std::vector<int>>();
    MouseDpi d{bytes.at(0), bytes.at(1), {}};
    for (std::size_t k = 0; k < 8; ++k) {
        // Low byte first. Level 2 is k = 1, bytes 4 and 5: 1600 DPI is 32 units of 50, held as 32
        // and 0.
        d.values.push_back(bytes.at(2 + 2 * k) | (bytes.at(3 + 2 * k) << 8));
    }
    return d;
}
// Level k of a profile in the document: enabled, gear, colour.
json level(const json& doc, int profile, int k) {
    // Profile and k both count from 0, unlike the command line: `dpi 5 3200 --profile 2` is read
    // back with level(doc, 1, 4).
    return doc["mouseadv"][profile]["ctrl_MouseAdv_Dpi" + std::to_string(k)];
}
// Does no range check: from + count must not go past the end of v.
std::vector<int> slice(const std::vector<int>& v, std::size_t from, std::size_t count) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from),
            v.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// The rows build on one another: level 3 is current at the start, and the row for profile 2 leaves
// that profile current for the last row.
TEST_F(SettingCommands, DpiFamily) {
    // Gears of the GM-1's sensor are its DPI / 100 up to 12000; the mouse takes DPI / 50.
    const Row rows[] = {
        {{"dpi", "2", "1600"},
         [](const json& doc, const json& mouse) {
             // 1600 / 100 is gear 16 in the document and 1600 / 50 is 32 in the mouse, so the two
             // numbers differ for the same setting.
             EXPECT_EQ(level(doc, 0, 1)[1], 16);
             EXPECT_EQ(mouseDpi(mouse, 0).values[1], 32);
         }},
        {{"dpi", "disable", "3"}, // the current level: the next enabled one becomes current
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(level(doc, 0, 2)[0], 0);
             // Level 4 is index 3 here and number 4 in the mouse's table.
             EXPECT_EQ(doc["mouseadv"][0]["cruseldpi"], 3);
             EXPECT_EQ(mouseDpi(mouse, 0).mask & 0x04, 0);
             EXPECT_EQ(mouseDpi(mouse, 0).current, 4);
         }},
        {{"dpi", "enable", "8"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(level(doc, 0, 7)[0], 1);
             EXPECT_EQ(mouseDpi(mouse, 0).mask & 0x80, 0x80);
         }},
        {{"dpi", "current", "1"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mouseadv"][0]["cruseldpi"], 0);
             EXPECT_EQ(mouseDpi(mouse, 0).current, 1);
         }},
        {{"dpi", "colour", "2", "123456"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(level(doc, 0, 1)[2], 0x123456);
             // Three bytes per level, so level 2 starts at byte 3. The document's 0x123456 is red
             // 12, green 34, blue 56, and the mouse holds green first.
             EXPECT_EQ(slice(mouse["profiles"][0]["dpiColours"].get<std::vector<int>>(), 3, 3),
                       (std::vector<int>{0x34, 0x12, 0x56})); // green, red, blue
         }},
        {{"dpi", "5", "3200", "--profile", "2"}, // the mouse switches to profile 2 to take it
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(level(doc, 1, 4)[1], 32);
             // Naming another profile also makes it the current one in the document, so that
             // document and mouse stay on the same profile.
             EXPECT_EQ(doc["mousemain"]["curporfile"], 1);
             EXPECT_EQ(mouse["currentProfile"], 1);
             EXPECT_EQ(mouseDpi(mouse, 1).values[4], 64);
         }},
        {{"dpi", "1", "1000", "--no-apply"}, // the document only
         [](const json& doc, const json& mouse) {
             // No --profile is given, yet profile 2 changes, since the row before made it current.
             // Gear 10 is 1000 / 100.
             EXPECT_EQ(level(doc, 1, 0)[1], 10);
             // 8 units of 50 are the 400 DPI held before; 1000 DPI would be 20.
             EXPECT_EQ(mouseDpi(mouse, 1).values[0], 8) << "the mouse keeps 400";
         }},
    };
    runRows(rows);
    // The profile changed without an apply is written whole by the next full apply.
    const auto feature = catalogue::FeatureProfile::load(folder(), 7);
    // Index 1 is profile 2, the one changed with --no-apply. The mark is read from the folder,
    // which is how it outlives the glidectl process that set it.
    EXPECT_TRUE(feature.pending[1]);
    const auto full = run({"--json", "apply", "--full"});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(json::parse(full.out)["path"], "full write");
    // 1000 / 50: the value held back by --no-apply has now arrived.
    EXPECT_EQ(mouseDpi(state(), 1).values[0], 20);
}

// The document keeps the rate as an index (125 is 0, 500 is 2, 1000 is 3), while the mouse holds
// 1000 / rate: 8, 2 and 1. A higher rate is thus a higher number in one and a lower number in the
// other.
TEST_F(SettingCommands, RateAndProfileFamily) {
    const Row rows[] = {
        {{"rate", "500"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mouseadv"][0]["rateusbvalue"], 2);
             EXPECT_EQ(mouse["profiles"][0]["reportRate"], 2);
         }},
        {{"rate", "1000Hz"},
         [](const json& doc, const json& mouse) {
             // The unit may be written straight after the number.
             EXPECT_EQ(doc["mouseadv"][0]["rateusbvalue"], 3);
             EXPECT_EQ(mouse["profiles"][0]["reportRate"], 1);
         }},
        {{"rate", "125", "--profile", "3"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mouseadv"][2]["rateusbvalue"], 0);
             // Profile 1 keeps the 1000 Hz of the row before: the rate belongs to a profile, not
             // to the whole mouse.
             EXPECT_EQ(doc["mouseadv"][0]["rateusbvalue"], 3);
             EXPECT_EQ(mouse["currentProfile"], 2);
             EXPECT_EQ(mouse["profiles"][2]["reportRate"], 8);
         }},
        {{"profile", "1"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mousemain"]["curporfile"], 0);
             EXPECT_EQ(mouse["currentProfile"], 0);
         }},
        {{"profile", "2", "--no-apply"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mousemain"]["curporfile"], 1);
             // The document moves to profile 2 while the mouse stays on profile 1, a difference
             // the `profile` command after the table has to show.
             EXPECT_EQ(mouse["currentProfile"], 0);
         }},
    };
    runRows(rows);
    const auto shown = run({"--json", "profile"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // Both numbers are printed counting from 1, so the document's 1 and the mouse's 0 become 2 and
    // 1.
    EXPECT_EQ(json::parse(shown.out), (json{{"profile", 2}, {"mouse", 1}}));
}

// The mouse's lighting: a 25-byte header whose first byte is the mode code, then per mode
// code m the block at 25 × m: speed, direction, 6 - brightness, enable mask, seven colours as
// green, red, blue.
std::vector<int> modeBlock(const json& mouse, int code) {
    const auto all = mouse["profiles"][0]["lighting"].get<std::vector<int>>();
    return slice(all, static_cast<std::size_t>(25 * (code & 0x3F)), 25);
}
// Takes the mode's index in profile 1, not its code. Entry 0 also carries curselmode, the
// profile's selected mode, so that is read with index 0 whichever mode is on.
json ledMode(const json& doc, int mode) {
    return doc["mouseled"][0][mode];
}

// The commands for brightness, speed, colour and direction name no mode: they act on the selected
// one. The rows after `mode breathing` therefore look at index 1 and code 2, and the last row at
// index 3 and code 4.
TEST_F(SettingCommands, LightingFamily) {
    // Mode index m has the code 129 + m on the GM-1: Breathing 2, Wave 4.
    const Row rows[] = {
        {{"lighting", "mode", "breathing"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(ledMode(doc, 0)["curselmode"], 1);
             // Breathing is index 1, so its byte is 129 + 1 = 130, and 130 & 0x3F is 2.
             EXPECT_EQ(mouse["profiles"][0]["lighting"][0].get<int>() & 0x3F, 2);
         }},
        {{"lighting", "brightness", "4"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(ledMode(doc, 1)["brightnessvalue"], 4);
             // 6 - 4. The mouse's scale runs the other way, so brightness 5 would be sent as 1.
             EXPECT_EQ(modeBlock(mouse, 2)[2], 2) << "brightness 4 is sent as 2";
         }},
        {{"lighting", "speed", "1"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(ledMode(doc, 1)["frequencyvalue"], 1);
             EXPECT_EQ(modeBlock(mouse, 2)[0], 1);
         }},
        {{"lighting", "colour", "3", "123456"},
         [](const json& doc, const json& mouse) {
             // Slot 3 on the command line is Col2 in the document; the leading 1 means the slot is
             // on. Giving a colour leaves the slot on.
             EXPECT_EQ(ledMode(doc, 1)["ctrl_MouseLed_Col2"], (json{1, 0x123456}));
             // The colours follow four bytes of settings, three bytes per slot, so slot 3 starts
             // at 4 + 2 × 3 = 10.
             EXPECT_EQ(slice(modeBlock(mouse, 2), 4 + 6, 3), (std::vector<int>{0x34, 0x12, 0x56}));
         }},
        {{"lighting", "colour", "1", "off"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(ledMode(doc, 1)["ctrl_MouseLed_Col0"][0], 0);
             // Bit 0 of the enable mask is slot 1.
             EXPECT_EQ(modeBlock(mouse, 2)[3] & 1, 0);
         }},
        {{"lighting", "mode", "4"},
         [](const json& doc, const json& mouse) {
             // A number is taken as the effect's place counting from 1, so 4 is index 3, the Wave
             // effect.
             EXPECT_EQ(ledMode(doc, 0)["curselmode"], 3);
             EXPECT_EQ(mouse["profiles"][0]["lighting"][0].get<int>() & 0x3F, 4);
         }},
        {{"lighting", "direction", "forward"},
         [](const json& doc, const json& mouse) {
             EXPECT_EQ(ledMode(doc, 3)["directionsel"], 1);
             EXPECT_EQ(modeBlock(mouse, 4)[1], 1);
         }},
    };
    runRows(rows);
}

TEST_F(SettingCommands, ButtonsAndMacrosFamily) {
    // Any command that fills the data folder would do: the feature profile is loaded from it on
    // the next line.
    ASSERT_EQ(run({"profile"}).exitCode, 0);
    const auto feature = catalogue::FeatureProfile::load(folder(), 7);
    // Buttons are numbered differently on the command line and in the mouse's key table, so the
    // index goes through deviceKeyOf and isn't computed here.
    const auto key = [&](const json& mouse, int button) {
        return mouse["profiles"][0]["keys"][config::deviceKeyOf(feature, button)];
    };
    // The mouse's own bytes for the right click and for wheel down, taken before any change, serve
    // as the expected values. The table then needs no literal key bytes, but these two lines must
    // stay ahead of runRows.
    const json rightClick = key(state(), 2);
    const json wheelDown = state()["profiles"][0]["wheel"][1];
    const Row rows[] = {
        {{"button", "4", "3"},
         [&](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mousekey"]["btn_MouseKey_Click4"][0], 3);
             // Function 3 is what button 2 held at the start, so button 4 must now hold the same
             // bytes.
             EXPECT_EQ(key(mouse, 4), rightClick);
         }},
        {{"button", "16", "56"},
         [&](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mousekey"]["btn_MouseKey_Click16"][0], 56);
             // Button 16 is a wheel direction and lives in the wheel table, not among the keys.
             // Function 56 makes its entry equal to the one wheel down had.
             EXPECT_EQ(mouse["profiles"][0]["wheel"][0], wheelDown);
         }},
        {{"macros", "bind", "6", "Examples", "Burst of Three"},
         [&](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mousekey"]["btn_MouseKey_Click6"][0], 120);
             // The document refers to the macro by an identifier; only its presence is checked,
             // not its value.
             EXPECT_NE(doc["mousekeyMacro"]["btn_MouseKey_Click6"][0]["macGuid"], "");
             const int slot = config::deviceKeyOf(feature, 6);
             EXPECT_FALSE(mouse["profiles"][0]["macros"][slot].empty())
                 << "the macro's image travels with its button";
         }},
        {{"button", "5", "3", "--no-apply"},
         [&](const json& doc, const json& mouse) {
             EXPECT_EQ(doc["mousekey"]["btn_MouseKey_Click5"][0], 3);
             // The document has the right click while the mouse still holds the old function. The
             // next row relies on this: `macros send` is what brings button 5 over.
             EXPECT_NE(key(mouse, 5), rightClick);
         }},
        {{"macros", "send"}, // every button with its macro
         [&](const json&, const json& mouse) { EXPECT_EQ(key(mouse, 5), rightClick); }},
    };
    runRows(rows);
}

// Most of these values are kept in Set.ini, outside the document and its profiles, so their checks
// read that file. firevalue is the exception: it is stored per profile in the document.
TEST_F(SettingCommands, AdvancedValuesFamily) {
    const auto set = [this](const char* key) {
        return settings::iniReadInt(dir_ / "data/res/Set.ini", "Set", key, -1);
    };
    const Row rows[] = {
        {{"set", "SleepTime", "20"},
         [&](const json&, const json& mouse) {
             EXPECT_EQ(set("SleepTime"), 20);
             // Minutes in Set.ini, seconds in the mouse: 20 × 60.
             EXPECT_EQ(mouse["sleepSeconds"], 1200);
         }},
        {{"set", "PDTime", "45"}, // kept in Set.ini: the mouse takes no write of it
         [&](const json&, const json& mouse) {
             EXPECT_EQ(set("PDTime"), 45);
             // 45 minutes would be 2700 seconds; 1800 shows that nothing was sent.
             EXPECT_EQ(mouse["pdSeconds"], 1800) << "the virtual mouse's own value";
             // Still the value of the row before, so setting PDTime hasn't disturbed the sleep
             // time.
             EXPECT_EQ(mouse["sleepSeconds"], 1200);
         }},
        {{"set", "LODHeight", "1"}, // sensor 7: lift-off codes 2 and 3
         [&](const json&, const json& mouse) {
             EXPECT_EQ(set("LODHeight"), 1);
             // Setting 0 stands for code 2 and setting 1 for code 3.
             EXPECT_EQ(mouse["liftOff"], 3);
         }},
        {{"set", "straightlinecorrecten", "on"},
         [&](const json&, const json& mouse) {
             // The name is matched without regard to case and stored under its own spelling, and
             // the word `on` is stored as 1.
             EXPECT_EQ(set("StraightLineCorrectEn"), 1);
             EXPECT_EQ(mouse["motionOptions"].get<int>() & 1, 1);
         }},
        {{"set", "ShortPress", "12"},
         [&](const json&, const json& mouse) { EXPECT_EQ(mouse["options"]["2"], 12); }},
        {{"set", "MoveWakeEn", "off"},
         [&](const json&, const json& mouse) { EXPECT_EQ(mouse["options"]["6"], 0); }},
        {{"set", "SavePowerSelect", "1"}, // bit 6 of the lighting mode
         [&](const json&, const json& mouse) {
             // This bit shares a byte with the mode code, which is why the lighting checks mask
             // with 0x3F before comparing.
             EXPECT_EQ(mouse["profiles"][0]["lighting"][0].get<int>() & 0x40, 0x40);
         }},
        {{"set", "firevalue", "12"},
         [&](const json& doc, const json&) { EXPECT_EQ(doc["mouseadv"][0]["firevalue"], 12); }},
    };
    runRows(rows);
    const auto got = run({"--json", "get"});
    ASSERT_EQ(got.exitCode, 0) << got.err;
    const json values = json::parse(got.out);
    // An ASSERT, since the lines below index into the list.
    ASSERT_EQ(values.size(), 15U);
    EXPECT_EQ(values[1], (json{{"name", "SleepTime"},
                               {"value", 20},
                               {"min", 1},
                               {"max", 60},
                               {"offered", true}}));
    EXPECT_EQ(values[2], (json{{"name", "PDTime"},
                               {"value", 45},
                               {"min", 1},
                               {"max", 120},
                               {"offered", true}}));
    // Naming one value gives a single object instead of the list. This value exists but isn't
    // offered with this sensor, so `get` shows it where `set` refuses it.
    EXPECT_EQ(json::parse(run({"--json", "get", "JitterCorrectEn"}).out)["offered"], false);
}

// Sets up a document on the edge of what is allowed, with one level and one colour left on, then
// runs refusals and clamps against it through one loop. The refusals must leave document and mouse
// untouched, so the later cases can count on the same setup.
TEST_F(SettingCommands, RefusalsAndClampsAsThePagesMakeThem) {
    ASSERT_EQ(run({"profile"}).exitCode, 0); // seeds the data folder
    // Profile 1 keeps only level 1 enabled; the Wave effect only its first colour.
    editDocument([](json& doc) {
        // Starts at 1 to leave level 1 on. Element 0 is the enabled flag; gear and colour stay as
        // they were.
        for (int k = 1; k < 8; ++k) {
            doc["mouseadv"][0]["ctrl_MouseAdv_Dpi" + std::to_string(k)][0] = 0;
        }
        // The current level has to be an enabled one, and only index 0 still is.
        doc["mouseadv"][0]["cruseldpi"] = 0;
        // Selects Wave (index 3), the effect whose colours are cut down below and which the
        // lighting cases act on.
        doc["mouseled"][0][0]["curselmode"] = 3;
        // Col0, which is slot 1, stays on: it is the one that `colour 1 off` must refuse to switch
        // off.
        for (int n = 1; n < 7; ++n) {
            doc["mouseled"][0][3]["ctrl_MouseLed_Col" + std::to_string(n)][0] = 0;
        }
    });
    // Gears count from 1, so the highest gear's number equals the count. It is asked for and not
    // computed because DPI / 100 gives the gear only up to 12000, and the top here is 25800.
    const int gears = catalogue::FeatureProfile::load(folder(), 7).gearCount();
    struct Case {
        std::vector<std::string> args;
        // Also picks the branch of the loop below: anything but 0 is handled as a refusal, 0 as a
        // clamp.
        int exitCode;
        std::string message; // on stderr for a refusal, on stdout for a clamp
        // A refusal can leave this out, but a case with exit code 0 must give one: calling an
        // empty std::function throws.
        std::function<void(const json& doc)> check = nullptr;
    };
    const Case cases[] = {
        // Refused as the pages refuse them: nothing changes.
        {{"dpi", "disable", "1"}, 2, "level 1 is the last enabled level"},
        {{"dpi", "current", "3"}, 2, "level 3 is not enabled"},
        {{"lighting", "colour", "1", "off"}, 2, "colour slot 1 is the last one on"},
        {{"rate", "2000"}, 2, "the GM-1 offers 125, 250, 500 and 1000 Hz over the cable"},
        {{"lighting", "mode", "rainbow"}, 2, "(1 Steady, 2 Breathing, 3 Spectrum, 4 Wave,"},
        {{"lighting", "direction", "both-ways"}, 2, "the Wave effect has no direction Both ways"},
        {{"button", "1", "3"}, 2, "at least one button must keep the left click"},
        {{"button", "12", "3"}, 2, "the GM-1 has no button 12"},
        {{"set", "JitterCorrectEn", "1"}, 2, "the GM-1 with sensor 7 has no JitterCorrectEn"},
        {{"set", "LODHeight", "2"}, 2, "LODHeight takes 0 or 1 (off or on), not 2"},
        // Bad words.
        {{"dpi", "9", "800"}, 2, "LEVEL is a level from 1 to 8"},
        {{"dpi", "2", "fast"}, 2, "DPI is a number or one of the gears"},
        {{"dpi", "colour", "1", "12345"}, 2, "six hexadecimal digits"},
        {{"lighting", "colour", "8", "off"}, 2, "a slot from 1 to 7"},
        {{"lighting", "brightness", "max"}, 2, "brightness is a number from 1 to 5"},
        {{"rate", "fast"}, 2, "HZ is a report rate in Hz"},
        {{"profile", "4"}, 2, "P is a profile from 1 to 3"},
        {{"dpi", "1", "800", "--profile", "0"}, 2, "--profile takes 1, 2 or 3"},
        {{"set", "Loudness", "1"}, 2, "no value Loudness (SavePowerSelect, SleepTime,"},
        {{"set", "SleepTime", "soon"}, 2, "SleepTime takes a number from 1 to 60, not soon"},
        {{"set", "SleepTime", "5", "--profile", "2"}, 2, "the same for every profile"},
        {{"set", "PDTime", "later"}, 2, "PDTime takes a number from 1 to 120, not later"},
        // Clamped as the pages clamp them, and said so.
        {{"dpi", "1", "30"}, 0, "30 is not a gear of this sensor: clamped to 100, the lowest gear",
         [](const json& doc) { EXPECT_EQ(level(doc, 0, 0)[1], 1); }},
        {{"dpi", "1", "99999"}, 0, "clamped to 25800, the highest gear",
         [&](const json& doc) { EXPECT_EQ(level(doc, 0, 0)[1], gears); }},
        {{"dpi", "1", "1234"}, 0, "clamped to 1200, the nearest gear",
         [](const json& doc) { EXPECT_EQ(level(doc, 0, 0)[1], 12); }},
        {{"lighting", "brightness", "0"}, 0, "brightness 0 is out of range: clamped to 1 (1 to 5)",
         [](const json& doc) { EXPECT_EQ(ledMode(doc, 3)["brightnessvalue"], 1); }},
        {{"lighting", "speed", "7"}, 0, "speed 7 is out of range: clamped to 5 (1 to 5)",
         [](const json& doc) { EXPECT_EQ(ledMode(doc, 3)["frequencyvalue"], 5); }},
        {{"set", "SleepTime", "90"}, 0, "SleepTime 90 is out of range: clamped to 60 (1 to 60)",
         [this](const json&) {
             // The document doesn't hold this value, so the check ignores its argument and reads
             // Set.ini.
             EXPECT_EQ(settings::iniReadInt(dir_ / "data/res/Set.ini", "Set", "SleepTime"), 60);
         }},
        {{"set", "PDTime", "500"}, 0, "PDTime 500 is out of range: clamped to 120 (1 to 120)",
         [this](const json&) {
             EXPECT_EQ(settings::iniReadInt(dir_ / "data/res/Set.ini", "Set", "PDTime"), 120);
         }},
        {{"set", "pdtime", "0"}, 0, "PDTime = 1 (kept in Set.ini: the mouse has no write for it)",
         [this](const json&) {
             // 0 is raised to 1, the lower bound. The text looked for here is the line that
             // reports the value as stored, not the note about the clamp.
             EXPECT_EQ(settings::iniReadInt(dir_ / "data/res/Set.ini", "Set", "PDTime"), 1);
         }},
        {{"set", "firevalue", "0"}, 0, "firevalue 0 is out of range: clamped to 2 (2 to 30)",
         [](const json& doc) { EXPECT_EQ(doc["mouseadv"][0]["firevalue"], 2); }},
    };
    for (const Case& c : cases) {
        // at(1) needs a case to have at least two words.
        SCOPED_TRACE(c.args.front() + " " + c.args.at(1));
        // Taken anew for each case, since the clamp cases do change document and mouse.
        const std::string before = glide::testing::readFile(documentFile());
        const json mouseBefore = state();
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode != 0) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            // A refusal is one line on stderr, with no usage text after it.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            // Compares the file's text and not its parsed JSON, so even a rewrite in another
            // layout would count as a change.
            EXPECT_EQ(glide::testing::readFile(documentFile()), before);
            EXPECT_EQ(state(), mouseBefore);
        } else {
            EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
            c.check(document());
        }
    }
    // --json says it too.
    const auto r = run({"--json", "lighting", "speed", "-3"});
    // Wave is still the selected effect, and -3 has to be read as the speed and not as an option.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_TRUE(out["clamped"]);
    EXPECT_EQ(out["speed"], 1);
    EXPECT_EQ(out["note"], "speed -3 is out of range: clamped to 1 (1 to 5)");
}

} // namespace
} // namespace glide::cli
