// Two glidectl processes writing to one glide-vmouse: the second waits for the first, or with
// --wait 0 refuses with exit code 5 and writes nothing; the frames of the two never mix, so
// the folder that wrote last is the one the mouse matches.
#include "glidectl_folder.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "util/writer_lock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace glide::cli {
namespace {

using namespace std::chrono_literals;
using glide::testing::ProcessResult;
using glide::testing::runProcess;
using glide::testing::TempDir;

using Writer = testing::GlidectlFolder;

// One process writes in a thread while the test runs a second, first without waiting and then with
// a long wait. Afterwards the path each folder's apply reports shows whose settings the mouse
// holds.
TEST(GlidectlWriters, TheSecondWaitsOrRefusesAndNeverMixes) {
    TempDir dir;
    const std::string socket = (dir / "vmouse.sock").string();
    glide::testing::BackgroundProcess daemon(GLIDE_VMOUSE_PROGRAM,
                                             {"--socket", socket, "--connection", "cable"});
    ASSERT_NE(daemon.firstLine().find("listening"), std::string::npos) << daemon.firstLine();
    const Writer first{socket, dir / "first"};
    const Writer second{socket, dir / "second"};
    const auto list = first.run({"--json", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const std::string model = nlohmann::json::parse(list.out)[0]["product"];
    // The lock belongs to a device and model, not to a data folder, which is why two folders meet
    // at it. The device name must be spelt as glidectl gets it, or the probe below would look at
    // another lock.
    const auto lockFile = util::writerLockPath("virtual:" + socket, model);

    // Written by the thread, so neither this nor oneEnded may be read before the join.
    ProcessResult one;
    std::chrono::steady_clock::time_point oneEnded;
    std::thread t([&] {
        one = first.run({"--json", "apply", "--full"});
        oneEnded = std::chrono::steady_clock::now();
    });
    // Real time, bounded: until the first holds the mouse.
    bool held = false;
    for (int i = 0; i < 500 && !held; ++i) {
        // The probe doesn't wait. If it gets the lock itself, the result is a temporary that is
        // gone at the end of this statement, so the first process can still take it.
        held = !util::WriterLock::acquire(lockFile, 0ms);
        if (!held) {
            // With 500 tries the sleeps add up to about 5 seconds at most.
            std::this_thread::sleep_for(10ms);
        }
    }
    ASSERT_TRUE(held);

    // Has to run while the first is still writing, hence directly after the probe.
    const auto refused = second.run({"--wait", "0", "apply", "--full"});
    EXPECT_EQ(refused.exitCode, 5) << refused.err;
    EXPECT_NE(refused.err.find("another program is writing to this mouse"), std::string::npos)
        << refused.err;

    const auto waited = second.run({"--wait", "60", "--json", "apply", "--full"});
    const auto waitedEnded = std::chrono::steady_clock::now();
    t.join();
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(waited.exitCode, 0) << waited.err;
    EXPECT_EQ(nlohmann::json::parse(one.out)["path"], "full write");
    EXPECT_EQ(nlohmann::json::parse(waited.out)["path"], "full write");
    // The waiting process ended after the one that held the mouse.
    EXPECT_GT(waitedEnded, oneEnded);

    // The second folder wrote last and matches; the first does not.
    const auto again = second.run({"--json", "apply", "--full"});
    EXPECT_EQ(nlohmann::json::parse(again.out)["path"], "already held") << again.out;
    const auto other = first.run({"--json", "apply", "--full"});
    // The mouse now holds the second folder's settings, so the first has to write everything
    // again.
    EXPECT_EQ(nlohmann::json::parse(other.out)["path"], "full write") << other.out;
}

// Uses the dongle connection, where the program can talk to the receiver although the mouse itself
// is away.
TEST(GlidectlWriters, ALinkDownIsAFailureThatChangesNoSignature) {
    TempDir dir;
    const std::string socket = (dir / "vmouse.sock").string();
    glide::testing::BackgroundProcess daemon(GLIDE_VMOUSE_PROGRAM,
                                             {"--socket", socket, "--connection", "dongle"});
    ASSERT_NE(daemon.firstLine().find("listening"), std::string::npos) << daemon.firstLine();
    const auto ctl = [&](std::vector<std::string> command) {
        command.insert(command.begin(), {"ctl", "--socket", socket});
        return runProcess(GLIDE_VMOUSE_PROGRAM, command, {}, 30);
    };
    ASSERT_EQ(ctl({"link", "down"}).exitCode, 0);
    const Writer w{socket, dir / "data"};
    const auto r = w.run({"--json", "apply", "--full"});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("out of the receiver's reach"), std::string::npos) << r.err;
    // The report is printed on stdout even when the apply fails.
    const auto out = nlohmann::json::parse(r.out);
    EXPECT_EQ(out["path"], "not reached");
    EXPECT_TRUE(out["newSignatures"].empty());
    const auto state = nlohmann::json::parse(ctl({"state"}).out);
    // All four are still zero: a signature left by a failed write would make a later apply take
    // the mouse as already up to date.
    EXPECT_EQ(state["signatures"], nlohmann::json::array({0, 0, 0, 0}));
}

} // namespace
} // namespace glide::cli
