// glidectl buttons and button against the in-process virtual mouse: the assignments beside the
// words the mouse holds, and assignments through the button page's rules with what they leave
// in the documents.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::cli {
namespace {

using glide::testing::runProcess;
using glide::testing::TempDir;
using nlohmann::json;

// Drives glidectl's button commands over the cable and compares what they print with what they
// store. An assignment is kept as a code per button and profile in the mouse's document, and a
// macro binding adds the macro's GUID there and a use count in the macro library. The helpers read
// both files anew on each call, so a check sees the result of the run just before it. A run has to
// come first to seed the folder.
class GlidectlButtons : public ::testing::Test {
protected:
    glide::testing::ProcessResult run(std::vector<std::string> args) {
        std::vector<std::string> all{"--device", "inprocess:cable", "--data",
                                     data_.path().string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(GLIDECTL_PATH, all);
    }
    // Codes and macro GUIDs of a button in table `table` of the device's document.
    [[nodiscard]] int code(int button, int table = 0) const {
        // Table 0 is the first profile, so a button given to profile 3 is found in table 2. A key
        // that is missing gives null, whose conversion to int throws and fails the test.
        return document()["mousekey"]["btn_MouseKey_Click" + std::to_string(button)][table];
    }
    [[nodiscard]] std::string macroGuid(int button) const {
        return document()["mousekeyMacro"]["btn_MouseKey_Click" + std::to_string(button)][0]
                         ["macGuid"];
    }
    [[nodiscard]] json document() const {
        // The part is copied into the return value before the parsed document goes away, so
        // callers may keep it.
        return json::parse(glide::testing::readFile(
            data_.path() / "res/MouseDock/MouseA/Config/MouseConfig.json"))["mouseconfig"];
    }
    [[nodiscard]] json macro(int index) const {
        // The index counts within the first group, Examples: 0 is Double Click and 1 is Burst of
        // Three.
        return json::parse(glide::testing::readFile(
            data_.path() /
            "res/MacroDock/MacroData/macroConfig.json"))["MacroGrpInfo"][0]["MacroInfo"][index];
    }
    TempDir data_;
};

TEST_F(GlidectlButtons, ButtonsShowTheAssignmentBesideTheMousesWord) {
    const auto r = run({"--json", "buttons"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_EQ(out["profile"], 1);
    const json& buttons = out["buttons"];
    ASSERT_EQ(buttons.size(), 11U) << "nine buttons and the wheel's two directions";
    EXPECT_EQ(buttons[0], (json{{"button", 1},
                                {"code", 1},
                                {"text", "Left click"},
                                {"mouse", {0x01, 0x01, 0x00, 0x00}}}));
    // The nine buttons take indexes 0 to 8, so the first wheel direction, numbered 16, follows at
    // 9.
    EXPECT_EQ(buttons[9]["button"], 16);
    EXPECT_EQ(buttons[9]["text"], "Scroll up");
    EXPECT_EQ(buttons[9]["mouse"], (json{0x0B, 0x01, 0x00, 0x00}));

    const auto text = run({"buttons"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The text form prints the mouse's four bytes in hexadecimal, where the JSON form gives them
    // as numbers.
    EXPECT_NE(text.out.find("button 2       3  Right click            01 02 00 00"),
              std::string::npos)
        << text.out;
}

TEST_F(GlidectlButtons, ButtonAssignsThroughTheRulesAndWritesTheButton) {
    auto r = run({"--json", "button", "4", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(code(4), 3);
    const json out = json::parse(r.out);
    EXPECT_EQ(out["button"], 4);
    EXPECT_EQ(out["code"], 3);
    const json& report = out["apply"];
    ASSERT_FALSE(report["sent"].empty());
    EXPECT_EQ(report["sent"][0]["group"], 4);
    EXPECT_EQ(report["sent"][0]["button"], 4);

    r = run({"--json", "button", "16", "58"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A wheel direction is sent as group 5, an ordinary button as group 4.
    EXPECT_EQ(json::parse(r.out)["apply"]["sent"][0]["group"], 5);
    EXPECT_EQ(code(16), 58);

    ASSERT_EQ(run({"button", "5", "key", "f1"}).exitCode, 0);
    // A key is stored as 256 plus its HID usage. F1 has usage 0x3A, which is 58, so the code is
    // 314; the plain 58 given to the wheel above is a different assignment.
    EXPECT_EQ(code(5), 256 + 0x3A);

    // The last left click stays: refused as the page refuses it.
    r = run({"button", "1", "3"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("left click"), std::string::npos) << r.err;
    EXPECT_EQ(code(1), 1);

    // Another profile: stored there, and the mouse switches to it to take it.
    r = run({"--json", "button", "4", "5", "--profile", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(code(4, 2), 5);
    // Table 0 still holds the 3 from the first step, so the assignment touched profile 3 alone.
    EXPECT_EQ(code(4, 0), 3);
    EXPECT_EQ(json::parse(r.out)["apply"]["path"], "full write");
}

TEST_F(GlidectlButtons, MacroCountersChangeOnlyWithTheBinding) {
    ASSERT_EQ(run({"button", "6", "macro", "Examples", "Burst of Three"}).exitCode, 0);
    // Code 120 says that the button runs a macro, and the GUID beside it says which one.
    EXPECT_EQ(code(6), 120);
    EXPECT_EQ(macroGuid(6), macro(1)["MacroGuid"]);
    EXPECT_EQ(macro(1)["BindKeys"], 1);
    ASSERT_EQ(run({"button", "6", "macro", "Examples", "Burst of Three"}).exitCode, 0);
    // Binding the same macro again must not count the button twice.
    EXPECT_EQ(macro(1)["BindKeys"], 1);
    ASSERT_EQ(run({"button", "6", "macro", "Examples", "Double Click"}).exitCode, 0);
    // Changing macros takes the button off the old one's count and adds it to the new one's.
    EXPECT_EQ(macro(1)["BindKeys"], 0);
    EXPECT_EQ(macro(0)["BindKeys"], 1);
    ASSERT_EQ(run({"button", "6", "2"}).exitCode, 0);
    EXPECT_EQ(macro(0)["BindKeys"], 0);
    // An ordinary code ends the binding, so the GUID is emptied as well as the count lowered.
    EXPECT_EQ(macroGuid(6), "");
}

TEST_F(GlidectlButtons, BadUseHasItsExitCodes) {
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"button"}, 2},
        {{"button", "4"}, 2},
        {{"button", "x", "3"}, 2},
        {{"button", "4", "3", "extra"}, 2},
        {{"button", "4", "3", "--profile", "4"}, 2},
        {{"button", "12", "3"}, 2}, // the model has nine buttons
        {{"button", "4", "key", "NoSuchKey"}, 2},
        {{"button", "4", "macro", "Examples", "Nope"}, 2},
        {{"button", "4", "511"}, 2}, // no key has usage 0xFF
        {{"buttons", "extra"}, 2},
    };
    ASSERT_EQ(run({"buttons"}).exitCode, 0); // seeds the data folder
    const int before = code(4);
    for (const auto& [args, exitCode] : cases) {
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, exitCode) << args.back() << " " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Most of the refused commands name button 4, so a change made before the refusal would show
    // up here.
    EXPECT_EQ(code(4), before);
}

} // namespace
} // namespace glide::cli
