// glidectl as a user runs it: against the in-process virtual mouse, with a data folder of its
// own, checking output and exit codes.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::cli {
namespace {

using glide::testing::runProcess;
using glide::testing::TempDir;

// Runs the built glidectl once per step and checks the exit code, the output and the files in the
// data folder. Whatever a test carries from one step to the next lies in that folder: the first
// run seeds it, and many tests then overwrite one file to see how the following commands cope. The
// runs use a mouse on both cable and dongle unless a test names another device. The device "hid"
// finds no mouse here, which serves both to provoke the missing device error and to show which
// commands work without one.
class Glidectl : public ::testing::Test {
protected:
    glide::testing::ProcessResult run(std::vector<std::string> args,
                                      const std::string& device = "inprocess:both") {
        std::vector<std::string> all{"--device", device, "--data", data_.path().string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(GLIDECTL_PATH, all);
    }
    TempDir data_;
};

TEST_F(Glidectl, ListShowsTheWiredAndTheDongleRecord) {
    const auto r = run({"--json", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto list = nlohmann::json::parse(r.out);
    // The order is fixed, with the wired record first, and the checks below rely on it.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["index"], 0);
    EXPECT_EQ(list[0]["connection"], "cable");
    EXPECT_EQ(list[0]["ids"], "1209:5A10");
    EXPECT_EQ(list[0]["name"], "GM-1");
    EXPECT_EQ(list[1]["connection"], "dongle");
    EXPECT_EQ(list[1]["ids"], "1209:5A11");
    EXPECT_EQ(list[1]["name"], "GM-1 Wireless");
}

TEST_F(Glidectl, StateDpiLightingAndRateAnswer) {
    const auto state = run({"--json", "state"});
    ASSERT_EQ(state.exitCode, 0) << state.err;
    const auto s = nlohmann::json::parse(state.out);
    // Both connections are present and none was chosen, so the command takes the cable.
    EXPECT_EQ(s["connection"], "cable");
    EXPECT_EQ(s["sensor"], 7);
    EXPECT_EQ(s["signatures"].size(), 4u);
    for (const char* command : {"dpi", "lighting", "rate"}) {
        const auto r = run({"--json", command});
        EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
        // Asking whether the text parses returns false where a parse would throw, so the loop
        // still goes on to the remaining commands.
        EXPECT_TRUE(nlohmann::json::accept(r.out)) << command;
    }
}

TEST_F(Glidectl, LightingTableShowsTheModelsModesAsThePageReadsThem) {
    // A model named after --table is looked up in the data folder, so the table is shown although
    // "hid" has no mouse.
    const auto r = run({"--json", "lighting", "--table", "MouseA"}, "hid");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto t = nlohmann::json::parse(r.out);
    ASSERT_EQ(t["modes"].size(), 8u);
    EXPECT_EQ(t["modes"][0]["code"], 129);
    EXPECT_EQ(t["modes"][0]["row"], "list_MouseLed_Mode0");
    EXPECT_EQ(t["modes"][3]["textId"], "LedModeWave");
    EXPECT_EQ(t["modes"][3]["flags"].size(), 28u);
    EXPECT_TRUE(t["modes"][7]["listed"]);
    EXPECT_TRUE(t["problems"].empty());

    const auto device = run({"lighting", "--table"});
    ASSERT_EQ(device.exitCode, 0) << device.err;
    EXPECT_NE(device.out.find("LedModeNeon"), std::string::npos) << "the selected device's model";
    const auto plain = run({"lighting", "--table", "R210"}, "hid");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.find("LedMode"), std::string::npos) << "R210 has no lighting modes";

    // An entry that cannot be read names the file and the key.
    data_.write(
        "res/MouseDock/Broken/Config/DeviceFeature.ini",
        "[LEDMAP]\nLED0_MAP=129\nLED4_MAP=133\n[LEDUI]\nMode0=row, Text, 1\n"
        "Mode4=row, Text, 1, 1,1,0,0,0,0,0,x,0,0,0,0,0,0,0, 1,1,1, 0,0,0, 0,0, 0,0,0,0,0\n");
    // Mode0 stops after its row, text id and one number, so it has 3 fields and no flags at all.
    // The run fails, but still reports both entries.
    const auto broken = run({"lighting", "--table", "Broken"}, "hid");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("Broken/Config/DeviceFeature.ini: [LEDUI] Mode0 has 3 fields"),
              std::string::npos)
        << broken.err;
    // Fields count from 0: the row, text id and number are 0 to 2 and the 28 flags are 3 to 30.
    // The x is the eighth flag, so it is field 3 + 7 = 10.
    EXPECT_NE(broken.err.find("[LEDUI] Mode4 field 10 is not a number: \"x\""), std::string::npos)
        << broken.err;
    EXPECT_NE(broken.out.find("(no flags)"), std::string::npos) << "the table is still shown";

    // A model that does not exist is a data error, while a name that would lead out of the models'
    // folder is refused as bad use.
    EXPECT_EQ(run({"lighting", "--table", "NoSuchModel"}, "hid").exitCode, 1);
    EXPECT_EQ(run({"lighting", "--table", "../res"}, "hid").exitCode, 2);
    EXPECT_EQ(run({"lighting", "--table", "MouseA", "more"}, "hid").exitCode, 2);
}

TEST_F(Glidectl, ErrorsHaveTheirExitCodesAndOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string device;
        int exitCode;
    };
    const Case cases[] = {
        {{"frobnicate"}, "inprocess:both", 2},
        {{"--nope", "list"}, "inprocess:both", 2},
        {{"list", "extra"}, "inprocess:both", 2},
        {{}, "inprocess:both", 2},
        {{"state"}, "hid", 3}, // no HID devices on this machine
        {{"list"}, "nonsense:backend", 3},
    };
    for (const Case& c : cases) {
        const auto r = run(c.args, c.device);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.device << " " << (c.args.empty() ? "" : c.args[0]);
        // A run without any command is held to its exit code only; the others must also give
        // exactly one line with the prefix.
        if (c.exitCode != 0 && !c.args.empty()) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.err.rfind("glidectl: ", 0), 0u) << r.err;
        }
    }
}

TEST_F(Glidectl, ConfigExportImportAndReset) {
    const auto file = data_.path() / "mine.Mouse.Config";
    ASSERT_EQ(run({"config", "export", file.string()}).exitCode, 0);
    auto exported = nlohmann::json::parse(glide::testing::readFile(file));
    EXPECT_EQ(exported["MouseName"], "GM-1");
    const auto working = data_.path() / "res/MouseDock/MouseA/Config/MouseConfig.json";
    // The whole text is kept, so a refused import that merely rewrites the file in another layout
    // would also be noticed.
    const std::string before = glide::testing::readFile(working);

    // Another device's file, and a garbled one, are refused and change nothing.
    exported["MouseName"] = "R210";
    // Apart from the name this is a complete export, so the name alone has to cause the refusal.
    data_.write("other.Mouse.Config", exported.dump(4));
    data_.write("garbled.Mouse.Config", "{\"MouseName\": \"GM-1\", \"mouseconfig\": [");
    for (const char* bad : {"other.Mouse.Config", "garbled.Mouse.Config", "absent.Mouse.Config"}) {
        const auto r = run({"config", "import", (data_.path() / bad).string()});
        EXPECT_EQ(r.exitCode, 1) << bad;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Checked after each file, so a failure tells which import changed the working
        // configuration.
        EXPECT_EQ(glide::testing::readFile(working), before) << bad;
    }
    // The name is compared without regard to case.
    exported["MouseName"] = "gm-1";
    data_.write("case.Mouse.Config", exported.dump(4));
    const auto feature = data_.path() / "res/MouseDock/MouseA/Config/DeviceFeature.ini";
    const auto randomBefore = glide::testing::readFile(feature);
    EXPECT_EQ(run({"config", "import", (data_.path() / "case.Mouse.Config").string()}).exitCode, 0);
    const auto randomAfterImport = glide::testing::readFile(feature);
    EXPECT_NE(randomAfterImport, randomBefore); // new signatures: the next full apply writes all
    EXPECT_EQ(run({"config", "reset"}).exitCode, 0);
    // A reset renews the signatures as well, so the text differs from what the import left.
    EXPECT_NE(glide::testing::readFile(feature), randomAfterImport);
    EXPECT_EQ(run({"config", "frobnicate"}).exitCode, 2);
}

// A configuration imported or reset brings its own buttons bound to macros: the library's use
// counts follow, as they do in the window.
TEST_F(Glidectl, ConfigImportAndResetRecountTheMacrosInUse) {
    // Each call asks a new process for the count of the first macro in the first group, Double
    // Click. The exit code uses EXPECT because gtest's ASSERT cannot stand in a function that
    // returns a value.
    const auto bound = [this] {
        const auto list = run({"--json", "macros", "list"});
        EXPECT_EQ(list.exitCode, 0) << list.err;
        return nlohmann::json::parse(list.out)[0]["macros"][0]["bound"].get<int>();
    };
    ASSERT_EQ(bound(), 0);
    const auto bind = run({"button", "4", "macro", "Examples", "Double Click"});
    ASSERT_EQ(bind.exitCode, 0) << bind.err;
    ASSERT_EQ(bound(), 1);
    const auto file = data_.path() / "bound.Mouse.Config";
    // The export has to come while the button is bound: the reset then brings the count to 0, and
    // only the file can bring it back to 1.
    ASSERT_EQ(run({"config", "export", file.string()}).exitCode, 0);

    ASSERT_EQ(run({"config", "reset"}).exitCode, 0);
    EXPECT_EQ(bound(), 0);
    ASSERT_EQ(run({"config", "import", file.string()}).exitCode, 0);
    EXPECT_EQ(bound(), 1);
    const auto library = nlohmann::json::parse(
        glide::testing::readFile(data_.path() / "res/MacroDock/MacroData/macroConfig.json"));
    // The list of bound buttons is checked beside the count. Had the reset left the old entry
    // behind, the import would make it two.
    EXPECT_EQ(library["MacroGrpInfo"][0]["MacroInfo"][0]["BindKeysInfo"][0]["BindKeysData"].size(),
              1u)
        << library["MacroGrpInfo"][0]["MacroInfo"][0].dump();
}

TEST_F(Glidectl, MacroGroupsTravelWithoutTheirBindings) {
    const auto list = run({"--json", "macros", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const auto groups = nlohmann::json::parse(list.out);
    ASSERT_FALSE(groups.empty());
    const auto file = data_.path() / "g.Macro.Config";
    // The group is picked by its index here; a name that matches no group, as tried further down,
    // is a usage error.
    ASSERT_EQ(run({"macros", "export", "0", file.string()}).exitCode, 0);
    EXPECT_EQ(glide::testing::readFile(file).find("BindKeysInfo"), std::string::npos);
    ASSERT_EQ(run({"macros", "import", file.string()}).exitCode, 0);
    const auto after = nlohmann::json::parse(run({"--json", "macros", "list"}).out);
    // The import adds a group even though the same one is already in the library, and the new GUID
    // keeps the two apart.
    ASSERT_EQ(after.size(), groups.size() + 1);
    EXPECT_NE(after.back()["guid"], groups[0]["guid"]); // a new group GUID

    // Valid JSON, but an array where a group is expected, so it must be refused without adding
    // anything.
    data_.write("array.Macro.Config", "[1, 2, 3]");
    EXPECT_EQ(run({"macros", "import", (data_.path() / "array.Macro.Config").string()}).exitCode,
              1);
    EXPECT_EQ(nlohmann::json::parse(run({"--json", "macros", "list"}).out).size(), after.size());
    EXPECT_EQ(run({"macros", "export", "no such group", file.string()}).exitCode, 2);
    EXPECT_EQ(run({"macros", "reset"}).exitCode, 0);
    // The reset drops the imported group and returns the library to the number it started with.
    EXPECT_EQ(nlohmann::json::parse(run({"--json", "macros", "list"}).out).size(), groups.size());
}

TEST_F(Glidectl, MacrosShowListsTheStepsAndTheImageAgainstTheSlot) {
    const auto r = run({"--json", "macros", "show", "Examples", "Circle Move"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto m = nlohmann::json::parse(r.out);
    EXPECT_EQ(m["loop"], "while held");
    ASSERT_EQ(m["steps"].size(), 4u);
    EXPECT_EQ(m["steps"][0]["kind"], "move");
    EXPECT_EQ(m["steps"][0]["text"], "[→]:20,[↓]:20");
    EXPECT_EQ(m["steps"][0]["state"], "right-down");
    EXPECT_EQ(m["imageBytes"], 28); // 4 + four movement records of 6 bytes
    EXPECT_EQ(m["imageLimit"], 512);
    EXPECT_TRUE(m["fits"]);
    // A macro name that is not found and a missing macro name are both usage errors.
    EXPECT_EQ(run({"macros", "show", "0", "no such macro"}).exitCode, 2);
    EXPECT_EQ(run({"macros", "show", "0"}).exitCode, 2);
}

TEST_F(Glidectl, MacrosSendWritesTheButtonsOnly) {
    const auto r = run({"--json", "macros", "send"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out);
    ASSERT_FALSE(report["sent"].empty());
    for (const auto& sent : report["sent"]) {
        // DPI, lighting and the other settings must not go out with the macros. The signature may.
        EXPECT_TRUE(sent["name"] == "button" || sent["name"] == "wheel" ||
                    sent["name"] == "signature")
            << sent.dump();
        EXPECT_GT(sent["result"], 0);
    }
    EXPECT_EQ(run({"macros", "send", "extra"}).exitCode, 2);
}

TEST_F(Glidectl, AnUnreadableCatalogueIsADataErrorForEveryCommand) {
    ASSERT_EQ(run({"list"}).exitCode, 0); // the data folder is seeded
    // This replaces the seeded archive with text, so the commands below meet a file that is
    // present but cannot be opened as an archive.
    data_.write("res/Home/Icons/Ndevice.zip", "not an archive");
    // The first entry spells out its type because the compiler takes the list's element type from
    // it; the bare braces after it give none. Commands that read, commands that write and the
    // configuration reset are all covered.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"},
                                                 {"state"},
                                                 {"dpi"},
                                                 {"dpi", "1", "800"},
                                                 {"lighting", "mode", "1"},
                                                 {"rate", "500"},
                                                 {"profile", "2"},
                                                 {"set", "SleepTime", "5"},
                                                 {"get"},
                                                 {"buttons"},
                                                 {"button", "2", "1"},
                                                 {"apply", "--full"},
                                                 {"readback"},
                                                 {"macros", "send"},
                                                 {"config", "reset"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, 1) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("catalogue"), std::string::npos) << r.err;
    }
}

// Errors of the data name the file and exit with 1, never blamed on the mouse: a feature
// profile beyond what the protocol carries, and a Set.ini without the factory values a reset
// takes (which then changes nothing).
TEST_F(Glidectl, BrokenFilesAreDataErrorsThatNameTheFile) {
    ASSERT_EQ(run({"list"}).exitCode, 0);
    const auto feature = data_ / "res/MouseDock/MouseA/Config/DeviceFeature.ini";
    // Kept so that it can be put back before the second half, which is about another file.
    const std::string shipped = glide::testing::readFile(feature);
    data_.write("res/MouseDock/MouseA/Config/DeviceFeature.ini", "[KEYMAP]\nKeyNum=99999\n");
    // One command that writes to the mouse and one that asks about it, since both depend on the
    // feature profile.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"apply", "--full"}, {"dpi"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, 1) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("DeviceFeature.ini: [KEYMAP] KeyNum=99999 is outside 0..20"),
                  std::string::npos)
            << r.err;
        // A message that something did not reach the mouse would blame the device for an error in
        // the file.
        EXPECT_EQ(r.err.find("did not reach"), std::string::npos) << r.err;
    }
    // Without this the reset below could stop at the feature profile and never show how it treats
    // Set.ini.
    data_.write("res/MouseDock/MouseA/Config/DeviceFeature.ini", shipped);

    const auto config = data_ / "res/MouseDock/MouseA/Config/MouseConfig.json";
    // The configuration is moved away from what was seeded first, so a reset that did its work in
    // spite of the error would show in the comparison at the end.
    ASSERT_EQ(run({"dpi", "1", "800"}).exitCode, 0);
    const std::string changed = glide::testing::readFile(config);
    data_.write("res/Set.ini", "[Set]\nLanguage=1\n");
    const auto reset = run({"config", "reset"});
    EXPECT_EQ(reset.exitCode, 1);
    EXPECT_NE(reset.err.find("Set.ini: has no [Reset] section: nothing was reset"),
              std::string::npos)
        << reset.err;
    EXPECT_EQ(glide::testing::readFile(config), changed);
}

// What a save cut short by a kill left in the data folder goes at the next start, also when
// the folder is named with --data and already holds data; a save in progress stays.
TEST_F(Glidectl, StaleTemporariesGoAtTheNextStart) {
    ASSERT_EQ(run({"list"}).exitCode, 0);
    const auto stale = data_.write("res/MouseDock/MouseA/Config/.MouseConfig.json.Ab3dE9", "half");
    const auto fresh = data_.write("res/.Set.ini.Zz0aQ1", "saving now");
    // Backdating by five minutes makes this one a leftover. The other keeps the time it was just
    // written and so passes for a save still going on.
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() -
                                                std::chrono::minutes(5));
    ASSERT_EQ(run({"list"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));
}

TEST_F(Glidectl, ACorruptMacroLibraryBlocksOnlyMacroWork) {
    ASSERT_EQ(run({"list"}).exitCode, 0);
    data_.write("res/MacroDock/MacroData/macroConfig.json", "{ broken");
    // Group 6 involves no buttons, so it does not need the macro library. The full apply below
    // includes them and has to stop.
    const auto dpi = run({"apply", "--group", "6"});
    EXPECT_EQ(dpi.exitCode, 0) << dpi.err;
    const auto buttons = run({"apply", "--full"});
    EXPECT_EQ(buttons.exitCode, 1);
    EXPECT_NE(buttons.err.find("macroConfig.json"), std::string::npos) << buttons.err;
    EXPECT_EQ(run({"macros", "list"}).exitCode, 1);
    // The reset replaces it, keeping the broken file as the backup, every time.
    for (int i = 0; i < 3; ++i) {
        // The second and third reset find a good library in place. They must not copy it over the
        // backup, or the broken file would be lost.
        const auto reset = run({"macros", "reset"});
        EXPECT_EQ(reset.exitCode, 0) << reset.err;
    }
    EXPECT_EQ(glide::testing::readFile(data_ / "res/MacroDock/MacroData/macroConfig.json.bak"),
              "{ broken");
    EXPECT_EQ(run({"macros", "list"}).exitCode, 0);
}

TEST_F(Glidectl, HelpListsTheExitCodes) {
    const auto r = run({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    for (const char* line :
         {"exit codes:", "  1  data error", "  2  usage error", "  3  no device",
          "  4  the device did not take it", "  5  busy", "  6  glidectl doctor"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
}

TEST_F(Glidectl, InputSaysWhatARecordingWouldRead) {
    // Nodes that are no input devices, and a folder that does not exist: the window's keys,
    // with the reason.
    TempDir input;
    // Only the names starting with "event" are counted, so mouse0 is passed over and two nodes
    // remain.
    for (const char* file : {"event0", "event1", "mouse0"}) {
        std::ofstream(input.path() / file) << "";
    }
    const auto r = run({"--json", "input", input.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto found = nlohmann::json::parse(r.out);
    ASSERT_EQ(found["nodes"].size(), 2u);
    // The files can be opened, but they are ordinary ones, so being allowed to read a node is not
    // enough to call it readable.
    EXPECT_EQ(found["nodes"][0]["readable"], false);
    EXPECT_NE(found["nodes"][0]["whyNot"].get<std::string>().find("not an input device"),
              std::string::npos);
    EXPECT_EQ(found["source"], "window");
    EXPECT_EQ(found["why"], "none of the event nodes this user can read reports keyboard keys");
    // A folder that does not exist is no error: the command still has an answer, the window's
    // keys, and exits with 0.
    const auto missing = run({"input", (input.path() / "none").string()});
    ASSERT_EQ(missing.exitCode, 0) << missing.err;
    EXPECT_NE(missing.out.find("source: the window's own keys (no event nodes: "),
              std::string::npos)
        << missing.out;
    EXPECT_EQ(run({"input", "a", "b"}).exitCode, 2);
}

TEST_F(Glidectl, CompletionListsTheCommandsAndTheModelsValues) {
    // The words after those typed, from the mouse in use: the GM-1 over the dongle here.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{},
         "list state dpi lighting rate profile watch set get complete config macros apply "
         "readback buttons button input doctor --device --data --json --wait --debug --help"},
        {{"dpi"}, "enable disable current colour 1 2 3 4 5 6 7 8"},
        {{"dpi", "current"}, "1 2 3 4 5 6 7 8"},
        {{"rate"}, "125 250 500 1000"},
        {{"lighting", "mode"}, "steady breathing spectrum wave reactive ripple flicker neon"},
        {{"lighting", "direction"}, "backward forward both-ways converging"},
        {{"lighting", "colour", "2"}, "off"},
        {{"button"}, "1 2 3 4 5 6 7 8 9 16 17"},
        {{"macros", "bind"}, "1 2 3 4 5 6 7 8 9 16 17"},
        {{"dpi", "2", "800", "--profile"}, "1 2 3"},
        {{"--json", "--wait", "3", "profile"}, "1 2 3"},
    };
    for (const auto& [words, expected] : cases) {
        // The double dash ends glidectl's own options, so words such as --json in the last case
        // reach the completion as typed words and do not act on this run.
        std::vector<std::string> args{"complete", "--"};
        args.insert(args.end(), words.begin(), words.end());
        const auto r = run(args, "inprocess:dongle");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string got = r.out;
        // The suggestions come one to a line. Turning each line end into a space also leaves one
        // after the last word, which is why a space is added to the expected text.
        std::replace(got.begin(), got.end(), '\n', ' ');
        EXPECT_EQ(got, expected + " ") << (words.empty() ? "" : words.front());
    }
}

} // namespace
} // namespace glide::cli
