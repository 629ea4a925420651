// glidectl readback --all and apply --diff against glide-vmouse: a mouse set up from another
// data folder is compared with a fresh folder's documents (nothing written), then taken into
// them, after which the mouse holds what it held (its signatures aside) and matches the folder.
#include "glidectl_folder.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace glide::cli {
namespace {

using glide::testing::ProcessResult;
using glide::testing::runProcess;
using glide::testing::TempDir;
using nlohmann::json;

struct Folder : testing::GlidectlFolder {
    [[nodiscard]] std::filesystem::path configFile() const {
        return data / "res/MouseDock/MouseA/Config/MouseConfig.json";
    }
};

TEST(GlidectlReadbackAll, TakesInAMouseSetUpElsewhereAndLeavesItAsItWas) {
    TempDir dir;
    const std::string socket = (dir / "vmouse.sock").string();
    glide::testing::BackgroundProcess daemon(GLIDE_VMOUSE_PROGRAM,
                                             {"--socket", socket, "--connection", "cable"});
    ASSERT_NE(daemon.firstLine().find("listening"), std::string::npos) << daemon.firstLine();
    const auto state = [&] {
        const auto r =
            runProcess(GLIDE_VMOUSE_PROGRAM, {"ctl", "--socket", socket, "state"}, {}, 30);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return json::parse(r.out);
    };

    // Another folder sets the mouse up: buttons, DPI levels and lighting of its own.
    const Folder other{socket, dir / "other"};
    ASSERT_EQ(other.run({"get"}).exitCode, 0); // seeds the folder
    json doc = json::parse(glide::testing::readFile(other.configFile()));
    json& config = doc["mouseconfig"];
    config["mousekey"]["btn_MouseKey_Click1"] = {3, 35, 264, 1};
    config["mousekey"]["btn_MouseKey_Click16"] = {58, 57, 57, 57};
    config["mouseadv"][1]["ctrl_MouseAdv_Dpi0"][1] = 12;
    config["mouseled"][2][0]["curselmode"] = 3;
    dir.write("other/res/MouseDock/MouseA/Config/MouseConfig.json", doc.dump(4));
    for (const char* p : {"1", "2", "3"}) {
        const auto r = other.run({"apply", "--full", "--profile", p});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const json before = state();

    // A fresh folder: the comparison lists what an apply would change and writes nothing.
    const Folder fresh{socket, dir / "fresh"};
    const auto diff = fresh.run({"--json", "apply", "--diff"});
    ASSERT_EQ(diff.exitCode, 0) << diff.err;
    std::set<std::string> groups;
    for (const json& g : json::parse(diff.out)) {
        groups.insert(g["group"].get<std::string>());
    }
    EXPECT_EQ(groups, (std::set<std::string>{"button", "wheel", "DPI table", "lighting"}))
        << diff.out;
    EXPECT_EQ(state(), before);

    // --profile 2 takes that profile alone; the mouse is back on the profile it was on.
    const Folder one{socket, dir / "one"};
    const auto r2 = one.run({"--json", "readback", "--all", "--profile", "2"});
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    EXPECT_EQ(json::parse(r2.out)["profiles"], json::array({2}));
    const json second = json::parse(glide::testing::readFile(one.configFile()))["mouseconfig"];
    EXPECT_EQ(second["mouseadv"][1]["ctrl_MouseAdv_Dpi0"][1], 12);
    EXPECT_NE(second["mousekey"]["btn_MouseKey_Click1"][0], 3); // profile 1 not taken
    EXPECT_EQ(state()["currentProfile"], before["currentProfile"]);

    // readback --all takes every profile in; the mouse keeps what it held.
    const auto r = fresh.run({"--json", "readback", "--all"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_EQ(out["profiles"], json::array({1, 2, 3}));
    EXPECT_TRUE(out["unanswered"].empty());
    EXPECT_TRUE(out["signaturesWritten"]);
    json after = state();
    EXPECT_NE(after["signatures"], before["signatures"]);
    json rest = before;
    rest.erase("signatures");
    after.erase("signatures");
    EXPECT_EQ(after, rest);

    // The fresh folder's documents are the other's now: nothing to change, nothing written.
    const json taken = json::parse(glide::testing::readFile(fresh.configFile()))["mouseconfig"];
    const json button1 = taken["mousekey"]["btn_MouseKey_Click1"];
    EXPECT_EQ(json(std::vector<json>(button1.begin(), button1.begin() + 3)), (json{3, 35, 264}));
    EXPECT_EQ(taken["mouseadv"][1]["ctrl_MouseAdv_Dpi0"][1], 12);
    EXPECT_EQ(taken["mouseled"][2][0]["curselmode"], 3);
    EXPECT_EQ(json::parse(fresh.run({"--json", "apply", "--diff"}).out), json::array());
    EXPECT_EQ(json::parse(fresh.run({"--json", "apply", "--full"}).out)["path"], "already held");
}

TEST(GlidectlReadbackAll, AMouseThatDoesNotAnswerIsADeviceError) {
    TempDir dir;
    const std::string socket = (dir / "vmouse.sock").string();
    glide::testing::BackgroundProcess daemon(GLIDE_VMOUSE_PROGRAM,
                                             {"--socket", socket, "--connection", "cable"});
    ASSERT_NE(daemon.firstLine().find("listening"), std::string::npos) << daemon.firstLine();
    const Folder f{socket, dir / "data"};
    ASSERT_EQ(f.run({"get"}).exitCode, 0);
    const std::string original = glide::testing::readFile(f.configFile());
    ASSERT_EQ(
        runProcess(GLIDE_VMOUSE_PROGRAM, {"ctl", "--socket", socket, "fail-answers", "40"}, {}, 30)
            .exitCode,
        0);
    for (const char* command : {"readback", "apply"}) {
        const auto r = f.run({command, command[0] == 'r' ? "--all" : "--diff"});
        EXPECT_EQ(r.exitCode, 4) << command << " " << r.err;
        EXPECT_NE(r.err.find("did not say which profile is current"), std::string::npos) << r.err;
    }
    EXPECT_EQ(glide::testing::readFile(f.configFile()), original);
}

} // namespace
} // namespace glide::cli
