// glidectl apply and readback against the in-process virtual mouse: what they print, the
// documents they leave in the data folder, and their exit codes.
#include "settings/ini_file.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::cli {
namespace {

using glide::testing::runProcess;
using glide::testing::TempDir;
using nlohmann::json;

// Each test runs glidectl as a process of its own and judges it by exit code, printed output and
// the files it leaves. The folder in data_ is what one run hands to the next, so a test can apply
// first and read back later. The helpers open the documents afresh on each call and therefore show
// what the latest run wrote. They need a run before them, because the first one seeds the folder.
class GlidectlApply : public ::testing::Test {
protected:
    // The device and data options go in front of the command's own words. Without a second
    // argument the mouse is on the dongle, so tests about the cable have to name it.
    glide::testing::ProcessResult run(std::vector<std::string> args,
                                      const std::string& device = "inprocess:dongle") {
        std::vector<std::string> all{"--device", device, "--data", data_.path().string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(GLIDECTL_PATH, all);
    }
    [[nodiscard]] std::filesystem::path deviceFolder() const {
        return data_.path() / "res/MouseDock/MouseA";
    }
    // Text that is not JSON makes the parse throw, which gtest reports as a failure of the test.
    [[nodiscard]] json document() const {
        return json::parse(glide::testing::readFile(deviceFolder() / "Config/MouseConfig.json"));
    }
    // The profile counts from 0 here, while the command line and the printed report count from 1:
    // their profile 3 is the key Profile2.
    [[nodiscard]] int storedSignature(int profile) const {
        return settings::iniReadInt(deviceFolder() / "Config/DeviceFeature.ini", "RANDOM",
                                    "Profile" + std::to_string(profile));
    }
    TempDir data_;
};

TEST_F(GlidectlApply, FullApplyOnTheDonglePrintsEveryGroupItWrote) {
    const auto r = run({"--json", "apply", "--full"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_EQ(out["path"], "full write");
    EXPECT_EQ(out["connection"], "dongle");
    EXPECT_EQ(out["repeat"], 3);
    std::map<std::string, int> times;
    // The button number joins the name, so "button 1" and "button 7" are counted apart. Entries
    // with the same key add up, which is how the signature reaches 6 at a repeat of 3.
    for (const json& g : out["sent"]) {
        EXPECT_GT(g["result"].get<int>(), 0) << g.dump();
        times[g["name"].get<std::string>() +
              (g.contains("button") ? " " + std::to_string(g["button"].get<int>()) : "")] +=
            g["times"].get<int>();
    }
    EXPECT_EQ(times["signature"], 6); // before and after the renewal
    for (const char* group :
         {"profile switch", "report rate", "DPI table", "DPI colours", "lighting", "sleep time",
          "motion options", "lift-off", "short press", "motion wake", "button 1", "button 7"}) {
        // A group that was never sent reads as 0 from the map, so it fails here just as a wrong
        // count does.
        EXPECT_EQ(times[group], 3) << group;
    }
    // The wheel's directions go out once even on the dongle, where the groups above are repeated
    // three times.
    EXPECT_EQ(times["wheel 16"], 1);
    EXPECT_EQ(times["wheel 17"], 1);
    ASSERT_EQ(out["newSignatures"].size(), 1u);
    EXPECT_EQ(out["newSignatures"][0]["value"], storedSignature(0));
    EXPECT_NE(settings::iniReadString(deviceFolder() / "Config/DeviceFeature.ini", "ChipReset7",
                                      "profile0"),
              "");
}

TEST_F(GlidectlApply, PartialAppliesAndAProfileChoice) {
    auto r = run({"apply", "--group", "2", "--item", "3"}, "inprocess:cable");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("advanced item"), std::string::npos) << r.out;
    // Over the cable a group is written once, hence x1. The run of spaces belongs to the printed
    // columns.
    EXPECT_NE(r.out.find("sleep time         x1"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("motion options"), std::string::npos) << r.out;

    r = run({"--json", "apply", "--group", "9"}, "inprocess:cable");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json out = json::parse(r.out);
    EXPECT_EQ(out["sent"][0]["name"], "lighting");
    EXPECT_EQ(out["sent"].size(), 2u); // the group and the new signature

    r = run({"--json", "apply", "--group", "4", "--item", "2"}, "inprocess:cable");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    out = json::parse(r.out);
    // For group 4 the item is the button's number.
    EXPECT_EQ(out["sent"][0]["button"], 2);

    // Profiles are counted from 1, as the profile list shows them.
    r = run({"--json", "apply", "--full", "--profile", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    out = json::parse(r.out);
    EXPECT_EQ(out["profile"], 3);
    // The document counts profiles from 0, so the 3 of the command line is stored as 2, while the
    // report keeps 3.
    EXPECT_EQ(document()["mouseconfig"]["mousemain"]["curporfile"], 2);
    EXPECT_EQ(out["newSignatures"][0]["profile"], 3);
    EXPECT_EQ(out["newSignatures"][0]["value"], storedSignature(2));
}

TEST_F(GlidectlApply, ReadbackStoresWhatTheMouseHolds) {
    ASSERT_EQ(run({"apply", "--group", "7"}).exitCode, 0); // seeds the data folder
    const json before = document()["mouseconfig"]["mouseadv"][0];
    // The factory mouse is on index 1. If the document already held 1, the check after the
    // readback would pass without anything having been stored.
    ASSERT_NE(before["cruseldpi"], 1);
    const auto r = run({"--json", "readback"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json out = json::parse(r.out);
    // The factory mouse: lighting mode 1 (index 0), DPI level 2, report rate 8 (index 0).
    EXPECT_EQ(out["ledMode"], 0);
    EXPECT_EQ(out["dpiLevel"], 1);
    EXPECT_EQ(out["rateIndex"], 0);
    const json after = document()["mouseconfig"]["mouseadv"][0];
    EXPECT_EQ(after["cruseldpi"], 1);
    EXPECT_EQ(after["ratedonglevalue"], 0);
    // The readback ran over the dongle, so it replaces the dongle's rate and has to leave the
    // cable's alone.
    EXPECT_EQ(after["rateusbvalue"], before["rateusbvalue"]);
}

TEST_F(GlidectlApply, BadUseAndBadDocumentsHaveTheirExitCodes) {
    // Profiles 0 and 4 lie just outside the range 1 to 3. Group 8 is refused although group 9 is
    // accepted above, so the group numbers are not one unbroken range.
    const struct {
        std::vector<std::string> args;
        const char* device;
        int exitCode;
    } cases[] = {
        {{"apply"}, "inprocess:cable", 2},
        {{"apply", "--group", "8"}, "inprocess:cable", 2},
        {{"apply", "--group", "6", "--item", "3"}, "inprocess:cable", 2},
        {{"apply", "--group", "2", "--item", "7"}, "inprocess:cable", 2},
        {{"apply", "--full", "--profile", "4"}, "inprocess:cable", 2},
        {{"apply", "--full", "--profile", "0"}, "inprocess:cable", 2},
        {{"apply", "--full", "--profile"}, "inprocess:cable", 2},
        {{"apply", "--full", "--group", "x"}, "inprocess:cable", 2},
        {{"readback", "--full"}, "inprocess:cable", 2},
        {{"apply", "--full"}, "hid", 3},
        {{"readback"}, "hid", 3},
    };
    for (const auto& c : cases) {
        const auto r = run(c.args, c.device);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << " " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(r.err.rfind("glidectl: ", 0), 0u) << r.err;
    }

    // A document that cannot be read is left as it is, and nothing is written.
    ASSERT_EQ(run({"apply", "--group", "7"}).exitCode, 0);
    const auto file = deviceFolder() / "Config/MouseConfig.json";
    // This is valid JSON with a number where an object belongs, so the refusal has to come from
    // checking the document's shape and not from the parser.
    data_.write("res/MouseDock/MouseA/Config/MouseConfig.json", "{\"mouseconfig\": 3}");
    const auto r = run({"apply", "--full"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("MouseConfig.json"), std::string::npos) << r.err;
    EXPECT_EQ(glide::testing::readFile(file), "{\"mouseconfig\": 3}");
    EXPECT_EQ(run({"readback"}).exitCode, 1);
}

} // namespace
} // namespace glide::cli
