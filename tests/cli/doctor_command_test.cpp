// glidectl doctor on a fake machine: the exit code, the --json findings, and --rule, whose
// output is the rule the fixes install.
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::cli {
namespace {

using glide::testing::runProcess;
using glide::testing::TempDir;

TEST(GlidectlDoctor, JsonFindingsAndTheExitCodeFollowTheMachine) {
    TempDir data;
    TempDir root;
    const auto doctor = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"--data", data.path().string(), "doctor", "--root",
                                      root.path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProcess(GLIDECTL_PATH, args);
    };
    const auto json = [&]() {
        const auto r = runProcess(GLIDECTL_PATH, {"--data", data.path().string(), "--json",
                                                  "doctor", "--root", root.path().string()});
        return std::make_pair(r.exitCode, nlohmann::json::parse(r.out));
    };

    // No mouse: a problem, exit 6, every finding with its four fields.
    auto [code, found] = json();
    EXPECT_EQ(code, 6);
    ASSERT_TRUE(found.is_array());
    bool usbProblem = false;
    for (const auto& f : found) {
        ASSERT_TRUE(f.contains("status") && f.contains("check") && f.contains("text") &&
                    f.contains("fix"))
            << f.dump();
        usbProblem |= f["check"] == "usb" && f["status"] == "PROBLEM";
    }
    EXPECT_TRUE(usbProblem) << found.dump(2);

    // The mouse plugged in, with the rule --rule prints installed: nothing is a problem.
    const auto rule = doctor({"--rule"});
    ASSERT_EQ(rule.exitCode, 0) << rule.err;
    EXPECT_NE(rule.out.find("ATTRS{idProduct}==\"5a10\""), std::string::npos);
    root.write("etc/udev/rules.d/70-glide.rules", rule.out);
    root.write("run/udev/control", "");
    root.write("sys/bus/usb/devices/1-2/idVendor", "1209\n");
    root.write("sys/bus/usb/devices/1-2/idProduct", "5a10\n");
    std::filesystem::create_directories(root.path() / "sys/class/hidraw/hidraw0");
    std::filesystem::create_symlink("../../../devices/0003:1209:5A10.0001",
                                    root.path() / "sys/class/hidraw/hidraw0/device");
    root.write("dev/hidraw0", "");
    const auto ok = doctor({});
    EXPECT_EQ(ok.exitCode, 0) << ok.out;
    EXPECT_NE(ok.out.find("OK      udev rule: /etc/udev/rules.d/70-glide.rules"), std::string::npos)
        << ok.out;
    EXPECT_NE(ok.out.find("OK      hidraw: mouse GM-1"), std::string::npos) << ok.out;

    // An unknown argument is a usage error.
    EXPECT_EQ(doctor({"--fix"}).exitCode, 2);
}

} // namespace
} // namespace glide::cli
