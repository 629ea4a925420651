// glidectl as a user runs it: against the in-process virtual mouse, with a data folder of its
// own, checking output and exit codes.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::cli {
namespace {

using glide::testing::runProcess;
using glide::testing::TempDir;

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
    EXPECT_EQ(s["connection"], "cable");
    EXPECT_EQ(s["sensor"], 7);
    EXPECT_EQ(s["signatures"].size(), 4u);
    for (const char* command : {"dpi", "lighting", "rate"}) {
        const auto r = run({"--json", command});
        EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
        EXPECT_TRUE(nlohmann::json::accept(r.out)) << command;
    }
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
        {{"list"}, "nonsense:backend", 4},
    };
    for (const Case& c : cases) {
        const auto r = run(c.args, c.device);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.device << " " << (c.args.empty() ? "" : c.args[0]);
        if (c.exitCode != 0 && !c.args.empty()) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.err.rfind("glidectl: ", 0), 0u) << r.err;
        }
    }
}

} // namespace
} // namespace glide::cli
