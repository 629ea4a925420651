// The glide-vmouse program itself: started, traced, driven by `ctl`, used by two clients one
// after the other, and stopped.
#include "ble_event_recorder.h"
#include "device/device_link.h"
#include "emulator/backend_choice.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glide::emulator {
namespace {

const std::string kProgram = GLIDE_VMOUSE_PROGRAM;

// A daemon started in the background; its first line of output is read before the test
// goes on (the socket exists by then).
class Daemon : public glide::testing::BackgroundProcess {
public:
    explicit Daemon(std::vector<std::string> args) : BackgroundProcess(kProgram, std::move(args)) {}
};

// "<ms> SET <hex>" or "<ms> GET <hex>" with 82 lowercase hexadecimal digits.
bool isTraceLine(const std::string& line) {
    const auto space = line.find(' ');
    if (space == 0 || space == std::string::npos || line.find_first_not_of("0123456789") != space) {
        return false;
    }
    const std::string rest = line.substr(space + 1);
    return rest.size() == 4 + 82 && (rest.starts_with("SET ") || rest.starts_with("GET ")) &&
           rest.find_first_not_of("0123456789abcdef", 4) == std::string::npos;
}

glide::testing::ProcessResult ctl(const std::string& socket, std::vector<std::string> command) {
    command.insert(command.begin(), {"ctl", "--socket", socket});
    return glide::testing::runProcess(kProgram, command, {}, 30);
}

TEST(VmouseProgram, StartedTracedDrivenAndUsedByTwoClients) {
    glide::testing::TempDir dir;
    const std::string socket = (dir / "vmouse.sock").string();
    const auto tracePath = dir / "trace.txt";
    Daemon daemon({"--socket", socket, "--model", "R260", "--connection", "dongle", "--trace",
                   tracePath.string()});
    ASSERT_NE(daemon.firstLine().find("listening on " + socket), std::string::npos)
        << daemon.firstLine();
    EXPECT_TRUE(std::filesystem::exists(socket));

    const auto pressed = ctl(socket, {"press", "profile"});
    EXPECT_EQ(pressed.exitCode, 0) << pressed.err;
    EXPECT_EQ(pressed.out, "");

    // First client: the state of the mouse behind its receiver.
    {
        std::string error;
        auto backend = makeHidBackend("virtual:" + socket, &error);
        ASSERT_NE(backend, nullptr) << error;
        const auto infos = backend->enumerate();
        ASSERT_EQ(infos.size(), 2U);
        EXPECT_EQ(infos[0].productId, 0x5A31);
        EXPECT_EQ(infos[0].productString, "R260 Receiver");
        auto handle = backend->open(infos[1].path, device::HidAccess::Write);
        device::VirtualPacer pacer;
        device::DeviceLink link(pacer, nullptr);
        link.setWriteHandle(handle.get());
        link.request().group = device::kGroupDeviceState;
        ASSERT_NE(link.QueryDevice(), 0);
        EXPECT_EQ(link.request().i32(0), 1); // linked
        EXPECT_EQ(link.request().i32(8), 6); // the sensor of this model
    }
    // Second client: writes a rate code only this model accepts.
    {
        std::string error;
        auto backend = makeHidBackend("virtual:" + socket, &error);
        ASSERT_NE(backend, nullptr) << error;
        auto handle = backend->open("virtual:dongle", device::HidAccess::Write);
        device::VirtualPacer pacer;
        device::DeviceLink link(pacer, nullptr);
        link.setWriteHandle(handle.get());
        link.request().group = device::kGroupReportRate;
        link.request().setU8(0, 64);
        ASSERT_NE(link.SendDeviceCommand(), 0);
    }
    const auto state = ctl(socket, {"state"});
    ASSERT_EQ(state.exitCode, 0) << state.err;
    const auto json = nlohmann::json::parse(state.out);
    EXPECT_EQ(json["currentProfile"], 1);
    EXPECT_EQ(json["profiles"][1]["reportRate"], 64);

    const auto refused = ctl(socket, {"link", "sideways"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("usage: link up|down"), std::string::npos);

    EXPECT_EQ(daemon.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket)); // removed on the way out

    // Every report the mouse received and answered, one line each.
    std::istringstream trace(glide::testing::readFile(tracePath));
    int sets = 0;
    int gets = 0;
    for (std::string l; std::getline(trace, l);) {
        EXPECT_TRUE(isTraceLine(l)) << l;
        sets += l.find(" SET ") != std::string::npos ? 1 : 0;
        gets += l.find(" GET ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(sets, 2); // the state query and the rate write
    EXPECT_EQ(gets, 1);
}

TEST(VmouseProgram, BluetoothConnectionServedAndDrivenByCtl) {
    glide::testing::TempDir dir;
    const std::string socket = (dir / "vmouse.sock").string();
    const auto tracePath = dir / "trace.txt";
    Daemon daemon({"--socket", socket, "--connection", "cable,ble", "--trace", tracePath.string()});
    ASSERT_NE(daemon.firstLine().find("(cable,ble) listening on " + socket), std::string::npos)
        << daemon.firstLine();
    {
        std::string error;
        auto backend = makeHidBackend("virtual:" + socket, &error);
        ASSERT_NE(backend, nullptr) << error;
        EXPECT_EQ(backend->enumerate().size(), 2U); // the cable's two collections
        testing::BleEventRecorder events;
        auto component = makeBleComponent("virtual:" + socket, *backend);
        ASSERT_EQ(component->connect("GM-1 BLE", &events, 0x811), 1);
        ASSERT_EQ(events.waitFor(2).size(), 2U); // connected, battery
        device::VirtualPacer pacer;
        device::DeviceLink link(pacer, component.get());
        link.setBleActive(true);
        link.request().group = device::kGroupDeviceState;
        ASSERT_EQ(link.QueryDevice(), 1);
        EXPECT_EQ(events.waitFor(3).at(2).code, device::kBleAnswerFirst + 1);
        EXPECT_EQ(ctl(socket, {"ble", "off"}).exitCode, 0);
        EXPECT_EQ(events.waitFor(4).at(3).code, device::kBleDisconnected);
        const auto json = nlohmann::json::parse(ctl(socket, {"state"}).out);
        EXPECT_EQ(json["bluetooth"], nlohmann::json({{"on", false}, {"linked", false}}));
    }
    const auto refused = ctl(socket, {"ble", "sideways"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("usage: ble on|off"), std::string::npos);
    EXPECT_EQ(daemon.stop(), 0);
    // The Bluetooth exchange is traced too: the query received and its answer.
    const std::string trace = glide::testing::readFile(tracePath);
    EXPECT_NE(trace.find(" BLE 0600008101"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" BLEANSWER 06000081010000000301"), std::string::npos) << trace;
}

TEST(VmouseProgram, BadArgumentsAndAMissingDaemonAreReported) {
    glide::testing::TempDir dir;
    const auto usage = glide::testing::runProcess(kProgram, {"--model", "X9"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("unknown model X9"), std::string::npos);
    EXPECT_NE(usage.err.find("GM-1, R210, R260"), std::string::npos);
    EXPECT_EQ(glide::testing::runProcess(kProgram, {}).exitCode, 2); // no --socket
    const auto connections =
        glide::testing::runProcess(kProgram, {"--socket", "x", "--connection", "ble,ble"});
    EXPECT_EQ(connections.exitCode, 2);
    EXPECT_NE(connections.err.find("--connection takes"), std::string::npos);
    const auto missing = ctl((dir / "none").string(), {"state"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot reach the virtual mouse"), std::string::npos);
}

} // namespace
} // namespace glide::emulator
