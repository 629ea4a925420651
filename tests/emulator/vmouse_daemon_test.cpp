// The daemon and its client backend in one process: the daemon serves on a thread, clients
// talk to it over a real socket under a temporary folder.
#include "device/device_link.h"
#include "emulator/backend_choice.h"
#include "emulator/daemon_protocol.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/vmouse_client.h"
#include "emulator/vmouse_daemon.h"
#include "raw_reports.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace glide::emulator {
namespace {

using testing::ask;
using testing::dataOf;
using testing::frameReport;
using Bytes = std::vector<std::uint8_t>;

struct DaemonRig {
    explicit DaemonRig(Connections connections = Connections::Both)
        : mouse(defaultMouseModel(), connections, clock), socket((dir / "vmouse").string()) {
        std::string error;
        daemon = VmouseDaemon::listen(socket, mouse, &error);
        EXPECT_NE(daemon, nullptr) << error;
        stopFd = ::eventfd(0, EFD_CLOEXEC);
        server = std::thread([this] { daemon->serve(stopFd); });
    }
    ~DaemonRig() {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(stopFd, &one, sizeof one);
        server.join();
        daemon.reset();
        ::close(stopFd);
    }
    std::unique_ptr<DaemonClientBackend> client() {
        std::string error;
        auto backend = DaemonClientBackend::connect(socket, &error);
        EXPECT_NE(backend, nullptr) << error;
        return backend;
    }
    std::string ctl(std::string_view command) {
        std::string output;
        EXPECT_TRUE(runRemoteCtl(socket, command, &output)) << command << ": " << output;
        return output;
    }

    glide::testing::TempDir dir;
    device::VirtualPacer clock;
    VirtualMouse mouse;
    std::string socket;
    std::unique_ptr<VmouseDaemon> daemon;
    int stopFd = -1;
    std::thread server;
};

TEST(VmouseDaemon, ServesTheMouseToAClientBackend) {
    DaemonRig rig;
    struct stat st {};
    ASSERT_EQ(::stat(rig.socket.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U); // only its owner may connect
    auto backend = rig.client();
    ASSERT_NE(backend, nullptr);
    const auto infos = backend->enumerate();
    ASSERT_EQ(infos.size(), 4U);
    EXPECT_EQ(infos[0].path, "virtual:wired");
    EXPECT_EQ(infos[0].productString, "GM-1");
    EXPECT_EQ(infos[0].inputReportLength, 16);
    EXPECT_EQ(infos[3].productString, "GM-1 Receiver");
    EXPECT_EQ(infos[3].usagePage, 0xFF01);

    auto handle = backend->open("virtual:dongle", device::HidAccess::Write);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->setFeature(frameReport(0x07, 0, 0, 3, {1, 2, 3})));
    EXPECT_EQ(dataOf(ask(*handle, 0x87, 0, 0, 3)), (Bytes{1, 2, 3}));
    EXPECT_EQ(backend->open("virtual:elsewhere", device::HidAccess::Read), nullptr);
    EXPECT_EQ(backend->open("/dev/null", device::HidAccess::Read), nullptr);
}

TEST(VmouseDaemon, CtlDrivesTheMouseAndClientsSeeInputAndHotplug) {
    DaemonRig rig;
    auto backend = rig.client();
    std::vector<device::HotplugEvent> events;
    backend->setHotplugSink([&](const device::HotplugEvent& e) { events.push_back(e); });
    auto reader = backend->open("virtual:wired", device::HidAccess::Read);
    ASSERT_NE(reader, nullptr);

    rig.ctl("press dpi-up");
    std::array<std::uint8_t, 16> report{};
    ASSERT_EQ(reader->readInput(report, 5000), 16);
    EXPECT_EQ(report[2], 0x40);
    EXPECT_EQ(report[8], 3);
    ASSERT_EQ(reader->readInput(report, 5000), 16);
    EXPECT_EQ(report[2], 0);

    rig.ctl("battery 30 charging");
    rig.ctl("link down");
    const auto state = nlohmann::json::parse(rig.ctl("state"));
    EXPECT_EQ(state["battery"], 30);
    EXPECT_EQ(state["charging"], true);
    EXPECT_EQ(state["link"], false);
    EXPECT_EQ(state["profiles"][0]["dpiTable"][1], 3);

    rig.ctl("unplug cable");
    EXPECT_EQ(reader->readInput(report, 5000), -1);
    // The daemon has sent the event before ctl returned; it may still be on its way.
    for (int i = 0; i < 500 && events.empty(); ++i) {
        backend->pollHotplug();
        if (events.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].kind, device::HotplugEvent::Kind::Removal);
    EXPECT_EQ(events[0].path, "virtual:wired");
    EXPECT_EQ(events[0].productId, 0x5A10);
    EXPECT_GE(backend->hotplugFd(), 0);
    ASSERT_EQ(backend->enumerate().size(), 2U); // the receiver is still there

    std::string output;
    EXPECT_FALSE(runRemoteCtl(rig.socket, "press nothing", &output));
    EXPECT_EQ(output, "unknown button: nothing");
    EXPECT_FALSE(runRemoteCtl(rig.socket, "battery 101 charging", &output));
    EXPECT_FALSE(runRemoteCtl(rig.socket, "fail-answers -1", &output));
}

TEST(VmouseDaemon, StateOfAMouseWithEveryMacroSlotFull) {
    DaemonRig rig(Connections::Cable);
    VirtualHidBackend local(rig.mouse);
    auto handle = local.open("virtual:wired", device::HidAccess::Write);
    for (std::uint8_t profile = 0; profile < 3; ++profile) {
        ASSERT_TRUE(handle->setFeature(frameReport(0x02, 2, 0, 1, {profile})));
        for (std::uint8_t slot = 0; slot < 16; ++slot) {
            for (std::uint16_t offset = 0; offset < 512; offset += 32) {
                ASSERT_TRUE(handle->setFeature(frameReport(0x08, slot, offset, Bytes(32, 0xFF))));
            }
        }
    }
    const auto state = nlohmann::json::parse(rig.ctl("state"));
    EXPECT_EQ(state["profiles"][2]["macros"][15].size(), 512U);
}

TEST(VmouseDaemon, TwoClientsOneAfterTheOtherThroughTheDeviceLink) {
    DaemonRig rig(Connections::Cable);
    for (const std::uint8_t rate : {2, 4}) {
        std::string error;
        auto backend = makeHidBackend("virtual:" + rig.socket, &error);
        ASSERT_NE(backend, nullptr) << error;
        auto handle = backend->open("virtual:wired", device::HidAccess::Write);
        ASSERT_NE(handle, nullptr);
        device::VirtualPacer pacer;
        device::DeviceLink link(pacer, nullptr);
        link.setWriteHandle(handle.get());
        link.request().group = device::kGroupReportRate;
        link.request().setU8(0, rate);
        ASSERT_NE(link.SendDeviceCommand(), 0);
        link.request().setU8(0, 0);
        ASSERT_NE(link.QueryDevice(), 0);
        EXPECT_EQ(link.request().u8(0), rate);
    }
    EXPECT_EQ(nlohmann::json::parse(rig.mouse.stateJson())["profiles"][0]["reportRate"], 4);
}

TEST(VmouseDaemon, FaultsReachTheClient) {
    DaemonRig rig(Connections::Cable);
    auto backend = rig.client();
    auto handle = backend->open("virtual:wired", device::HidAccess::Write);
    rig.ctl("fail-answers 1");
    EXPECT_EQ(ask(*handle, 0x86, 0, 0, 20)[8], 0);
    EXPECT_EQ(ask(*handle, 0x86, 0, 0, 20)[8], 20);
    rig.ctl("fail-transfers 1");
    EXPECT_FALSE(handle->setFeature(frameReport(0x03, 0, 0, 1, {2})));
    EXPECT_TRUE(handle->setFeature(frameReport(0x03, 0, 0, 1, {2})));
}

TEST(VmouseDaemon, MalformedRequestsAreRefusedAndTheDaemonCarriesOn) {
    DaemonRig rig(Connections::Cable);
    std::string error;
    const int fd = protocol::connectTo(rig.socket, &error);
    ASSERT_GE(fd, 0) << error;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"x hello", "0 error bad request"},
        {"7", "0 error bad request"},
        {"7 launch", "7 error bad request"},
        {"8 set 1 0600", "8 error bad handle or report"},
        {"9 open virtual:wired", "9 ok 1"},
        {"10 set 1 06zz", "10 error bad handle or report"},
        {"11 set 1 " + std::string(200, '0'), "11 error bad handle or report"},
        {"12 get 99 06", "12 error bad handle or report"},
        {"13 close 99", "13 error no such handle"},
        {"14 open ../../etc/passwd", "14 error no such device"},
        {"15 ctl", "15 error no command"},
        {std::string(protocol::kMaxPacket + 10, '1'), "0 error bad request"},
    };
    for (const auto& [request, expected] : cases) {
        // Sent raw: the protocol's own sender refuses packets that are too long.
        ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
        std::string answer;
        ASSERT_TRUE(protocol::receivePacket(fd, answer));
        EXPECT_EQ(answer, expected) << request;
    }
    ::close(fd);
    EXPECT_NE(rig.client(), nullptr);
}

TEST(VmouseDaemon, SocketPathsAreCheckedBeforeUse) {
    glide::testing::TempDir dir;
    device::VirtualPacer clock;
    VirtualMouse mouse(defaultMouseModel(), Connections::Cable, clock);
    std::string error;
    const auto file = dir.write("not-a-socket", "keep me");
    EXPECT_EQ(VmouseDaemon::listen(file.string(), mouse, &error), nullptr);
    EXPECT_NE(error.find("not a socket"), std::string::npos);
    EXPECT_EQ(glide::testing::readFile(file), "keep me");
    EXPECT_EQ(VmouseDaemon::listen(std::string(200, 'a'), mouse, &error), nullptr);
    {
        DaemonRig rig;
        EXPECT_EQ(VmouseDaemon::listen(rig.socket, mouse, &error), nullptr);
        EXPECT_NE(error.find("another virtual mouse"), std::string::npos);
    }
    EXPECT_EQ(DaemonClientBackend::connect((dir / "nobody").string(), &error), nullptr);
    EXPECT_NE(error.find("nobody"), std::string::npos);
}

TEST(VmouseDaemon, AClientOutlivingTheDaemonSeesItsDevicesGo) {
    auto rig = std::make_unique<DaemonRig>(Connections::Cable);
    auto backend = rig->client();
    ASSERT_EQ(backend->enumerate().size(), 2U);
    auto handle = backend->open("virtual:wired", device::HidAccess::Read);
    std::vector<device::HotplugEvent> events;
    backend->setHotplugSink([&](const device::HotplugEvent& e) { events.push_back(e); });
    rig.reset();
    std::array<std::uint8_t, 16> report{};
    EXPECT_EQ(handle->readInput(report, 5000), -1);
    EXPECT_FALSE(handle->setFeature(frameReport(0x03, 0, 0, 1, {2})));
    EXPECT_TRUE(backend->enumerate().empty());
    backend->pollHotplug();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].kind, device::HotplugEvent::Kind::Removal);
}

} // namespace
} // namespace glide::emulator
