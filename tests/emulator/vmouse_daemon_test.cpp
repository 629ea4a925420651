// The daemon and its client backend in one process: the daemon serves on a thread, clients
// talk to it over a real socket under a temporary folder.
#include "ble_event_recorder.h"
#include "device/ble_answer.h"
#include "device/ble_events.h"
#include "device/device_link.h"
#include "emulator/backend_choice.h"
#include "emulator/daemon_protocol.h"
#include "emulator/virtual_ble_component.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/vmouse_client.h"
#include "emulator/vmouse_daemon.h"
#include "raw_reports.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace glide::emulator {
namespace {

using device::kBleLinkDown;
using testing::ask;
using testing::dataOf;
using testing::frameReport;
using Bytes = std::vector<std::uint8_t>;

// Runs a VmouseDaemon on its own thread and reaches its mouse through a Unix socket: as a HID
// backend, as a Bluetooth component, by ctl commands and by raw packets. DaemonRig sets up the
// socket before the thread starts, so clients can connect once it is built. Reports and commands
// travel through the socket to the one mouse object, and tests check the result on the client's
// side, in the ctl state or on the mouse directly. Input and hotplug events come back from another
// thread, so the tests wait for them with a limit.
struct DaemonRig {
    explicit DaemonRig(Connections connections = Connections::Both)
        : mouse(defaultMouseModel(), connections, clock), socket((dir / "vmouse").string()) {
        std::string error;
        daemon = VmouseDaemon::listen(socket, mouse, &error);
        // ASSERT macros return from the function and cannot be used in a constructor, so this one
        // records the failure and goes on.
        EXPECT_NE(daemon, nullptr) << error;
        stopFd = ::eventfd(0, EFD_CLOEXEC);
        server = std::thread([this] { daemon->serve(stopFd); });
    }
    // The write ends serve. The thread uses the daemon and the descriptor until it has been
    // joined, so the daemon is destroyed after the join and the descriptor is closed last.
    ~DaemonRig() {
        // An eventfd takes writes of eight bytes, and a value above zero makes it readable.
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(stopFd, &one, sizeof one);
        server.join();
        daemon.reset();
        ::close(stopFd);
    }
    // Returns null after recording a failure, so a test that goes on to use the backend should
    // check it first.
    std::unique_ptr<DaemonClientBackend> client() {
        std::string error;
        auto backend = DaemonClientBackend::connect(socket, &error);
        EXPECT_NE(backend, nullptr) << error;
        return backend;
    }
    // Treats a refused command as a test failure. Tests that expect a refusal call runRemoteCtl
    // themselves.
    std::string ctl(std::string_view command) {
        std::string output;
        EXPECT_TRUE(runRemoteCtl(socket, command, &output)) << command << ": " << output;
        return output;
    }

    // The order matters: the socket path is made from dir, the mouse takes the clock, and both
    // must exist before the constructor's body starts the daemon.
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
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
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
    // This file exists on the system but is no path of the virtual mouse, so the open is refused.
    EXPECT_EQ(backend->open("/dev/null", device::HidAccess::Read), nullptr);
}

TEST(VmouseDaemon, CtlDrivesTheMouseAndClientsSeeInputAndHotplug) {
    DaemonRig rig;
    auto backend = rig.client();
    std::vector<device::HotplugEvent> events;
    backend->setHotplugSink([&](const device::HotplugEvent& e) { events.push_back(e); });
    auto reader = backend->open("virtual:wired", device::HidAccess::Read);
    ASSERT_NE(reader, nullptr);

    // The command goes over a connection of its own, and the resulting reports still reach the
    // reader that another client opened.
    rig.ctl("press dpi-up");
    std::array<std::uint8_t, 16> report{};
    // The report comes through the daemon's thread and the socket, so the read waits up to five
    // seconds instead of expecting it at once.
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
    // Byte 1 of the DPI table is the current level, which the press raised from 2 to 3.
    EXPECT_EQ(state["profiles"][0]["dpiTable"][1], 3);

    rig.ctl("unplug cable");
    // A removed device ends the wait with -1, where a mere timeout would give 0.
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
    // Two connections with two collections each made four entries, and the cable's two are gone.
    ASSERT_EQ(backend->enumerate().size(), 2U); // the receiver is still there

    std::string output;
    EXPECT_FALSE(runRemoteCtl(rig.socket, "press nothing", &output));
    EXPECT_EQ(output, "unknown button: nothing");
    // Numbers are checked as well as words: a charge above 100 and a negative count are refused.
    EXPECT_FALSE(runRemoteCtl(rig.socket, "battery 101 charging", &output));
    EXPECT_FALSE(runRemoteCtl(rig.socket, "fail-answers -1", &output));
}

// Fills 3 x 16 x 512 = 24576 macro bytes so that the state becomes very long and must still come
// through the socket whole. Each byte is 0xFF, printed as 255, because three digits are the
// longest form a byte can take.
TEST(VmouseDaemon, StateOfAMouseWithEveryMacroSlotFull) {
    DaemonRig rig(Connections::Cable);
    // A backend directly on the daemon's mouse fills the slots without sending each block through
    // the socket.
    VirtualHidBackend local(rig.mouse);
    auto handle = local.open("virtual:wired", device::HidAccess::Write);
    for (std::uint8_t profile = 0; profile < 3; ++profile) {
        // Macro writes go to the current profile, so each profile is selected before its slots are
        // filled.
        ASSERT_TRUE(handle->setFeature(frameReport(0x02, 2, 0, 1, {profile})));
        for (std::uint8_t slot = 0; slot < 16; ++slot) {
            // Sixteen blocks of 32 bytes, in rising order as a macro requires, reach exactly the
            // limit of 512.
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
    // Everything made in a pass is destroyed at its end, so the second client connects after the
    // first has left.
    for (const std::uint8_t rate : {2, 4}) {
        std::string error;
        auto backend = makeHidBackend("virtual:" + rig.socket, &error);
        ASSERT_NE(backend, nullptr) << error;
        auto handle = backend->open("virtual:wired", device::HidAccess::Write);
        ASSERT_NE(handle, nullptr);
        device::VirtualPacer pacer;
        device::DeviceLink link(pacer, nullptr);
        // The link gets a plain pointer while handle keeps the ownership. The link is declared
        // later and is therefore destroyed first.
        link.setWriteHandle(handle.get());
        link.request().group = device::kGroupReportRate;
        link.request().setU8(0, rate);
        ASSERT_NE(link.SendDeviceCommand(), 0);
        // The rate just sent is still in the request. Clearing it makes sure the value checked
        // below was read from the mouse.
        link.request().setU8(0, 0);
        ASSERT_NE(link.QueryDevice(), 0);
        EXPECT_EQ(link.request().u8(0), rate);
    }
    // The second client's rate is still there after both have gone, since the state lives in the
    // daemon's mouse and not in a client.
    EXPECT_EQ(nlohmann::json::parse(rig.mouse.stateJson())["profiles"][0]["reportRate"], 4);
}

TEST(VmouseDaemon, FaultsReachTheClient) {
    DaemonRig rig(Connections::Cable);
    auto backend = rig.client();
    auto handle = backend->open("virtual:wired", device::HidAccess::Write);
    // Set over the ctl connection, the fault hits the next answer of whichever client asks, here
    // the one holding the handle.
    rig.ctl("fail-answers 1");
    EXPECT_EQ(ask(*handle, 0x86, 0, 0, 20)[8], 0);
    EXPECT_EQ(ask(*handle, 0x86, 0, 0, 20)[8], 20);
    rig.ctl("fail-transfers 1");
    EXPECT_FALSE(handle->setFeature(frameReport(0x03, 0, 0, 1, {2})));
    EXPECT_TRUE(handle->setFeature(frameReport(0x03, 0, 0, 1, {2})));
}

// A daemon that has as many clients as it serves refuses the next one, which says why rather
// than that no virtual mouse answers; once one leaves, the next gets in.
TEST(VmouseDaemon, AClientRefusedForTooManyClientsIsToldWhy) {
    DaemonRig rig;
    std::vector<std::unique_ptr<DaemonClientBackend>> clients;
    std::string error;
    // The 64 is a bound for the loop, not the daemon's limit. The daemon must accept at least one
    // client and refuse one before the bound is reached.
    for (int i = 0; i < 64; ++i) {
        auto backend = DaemonClientBackend::connect(rig.socket, &error);
        if (backend == nullptr) {
            break;
        }
        clients.push_back(std::move(backend));
    }
    ASSERT_FALSE(clients.empty());
    ASSERT_LT(clients.size(), 64U) << "no client was refused";
    EXPECT_NE(error.find("refused: too many clients"), std::string::npos) << error;
    // Both messages are checked, because a refusal must not be mistaken for a daemon that is not
    // running.
    EXPECT_EQ(error.find("no virtual mouse answers"), std::string::npos) << error;
    // Destroying one backend closes its connection and frees a place for the client made next.
    clients.pop_back();
    EXPECT_NE(rig.client(), nullptr);
}

// The daemon refuses a client by sending why and closing, often before it reads the client's
// first request: the close then resets the connection, and the reset must not hide the packet
// that came before it.
TEST(VmouseDaemon, APacketSentBeforeAResetIsStillRead) {
    int fds[2];
    // A socket pair gives the same situation without a daemon or any timing. Closing a Unix socket
    // that still holds unread data makes the other end see a reset, and the packet type keeps each
    // send a separate message.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
    ASSERT_TRUE(protocol::sendPacket(fds[1], "0 error too many clients"));
    ASSERT_TRUE(protocol::sendPacket(fds[0], "1 hello")); // never read by the other end
    ::close(fds[1]);
    std::string packet;
    // The packet already delivered must come out first. The end of the connection shows in the
    // receive after it.
    ASSERT_TRUE(protocol::receivePacket(fds[0], packet));
    EXPECT_EQ(packet, "0 error too many clients");
    EXPECT_FALSE(protocol::receivePacket(fds[0], packet));
    ::close(fds[0]);
}

TEST(VmouseDaemon, MalformedRequestsAreRefusedAndTheDaemonCarriesOn) {
    DaemonRig rig(Connections::Cable);
    std::string error;
    const int fd = protocol::connectTo(rig.socket, &error);
    ASSERT_GE(fd, 0) << error;
    // Each answer begins with the number of its request, or 0 when no number and command could be
    // read. The order counts: request 8 uses handle 1 before it exists, and request 9 opens it, so
    // 10 and 11 fail because of the report itself. The 200 digits of request 11 are 100 bytes, far
    // more than the 41 of a report.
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
    // A new client gets in after all the bad requests, so they did not stop the daemon.
    EXPECT_NE(rig.client(), nullptr);
}

TEST(VmouseDaemon, SocketPathsAreCheckedBeforeUse) {
    glide::testing::TempDir dir;
    device::VirtualPacer clock;
    VirtualMouse mouse(defaultMouseModel(), Connections::Cable, clock);
    std::string error;
    // A plain file at the socket path may belong to someone, so listen must refuse and leave its
    // contents alone.
    const auto file = dir.write("not-a-socket", "keep me");
    EXPECT_EQ(VmouseDaemon::listen(file.string(), mouse, &error), nullptr);
    EXPECT_NE(error.find("not a socket"), std::string::npos);
    EXPECT_EQ(glide::testing::readFile(file), "keep me");
    // A Unix socket address has room for 108 bytes on Linux, so a path of 200 characters cannot be
    // bound.
    EXPECT_EQ(VmouseDaemon::listen(std::string(200, 'a'), mouse, &error), nullptr);
    {
        DaemonRig rig;
        // The path is in use by a running daemon, and a second one must not take it over.
        EXPECT_EQ(VmouseDaemon::listen(rig.socket, mouse, &error), nullptr);
        EXPECT_NE(error.find("another virtual mouse"), std::string::npos);
    }
    // Nothing exists at this path, and the message must name it so that the user can see which one
    // was tried.
    EXPECT_EQ(DaemonClientBackend::connect((dir / "nobody").string(), &error), nullptr);
    EXPECT_NE(error.find("nobody"), std::string::npos);
}

TEST(VmouseDaemon, AClientOutlivingTheDaemonSeesItsDevicesGo) {
    // Held by pointer so that the daemon can be ended in the middle of the test while the client's
    // objects live on.
    auto rig = std::make_unique<DaemonRig>(Connections::Cable);
    auto backend = rig->client();
    ASSERT_EQ(backend->enumerate().size(), 2U);
    auto handle = backend->open("virtual:wired", device::HidAccess::Read);
    std::vector<device::HotplugEvent> events;
    backend->setHotplugSink([&](const device::HotplugEvent& e) { events.push_back(e); });
    // Stops and joins the serving thread and closes the daemon, all before the next line runs.
    rig.reset();
    std::array<std::uint8_t, 16> report{};
    EXPECT_EQ(handle->readInput(report, 5000), -1);
    EXPECT_FALSE(handle->setFeature(frameReport(0x03, 0, 0, 1, {2})));
    EXPECT_TRUE(backend->enumerate().empty());
    backend->pollHotplug();
    ASSERT_EQ(events.size(), 1U);
    // The client reports the loss of the daemon like an unplugged device: one removal for the
    // path, although it had two collections.
    EXPECT_EQ(events[0].kind, device::HotplugEvent::Kind::Removal);
}

// The Bluetooth side through the socket: the component a program makes for virtual:PATH.
struct DaemonBleRig {
    // Cable and Bluetooth are both on by default: the backend finds HID devices on the same daemon
    // that the component uses for its Bluetooth link.
    explicit DaemonBleRig(Connections connections = Connections::Cable | Connections::Ble)
        : daemon(connections), backend(daemon.client()),
          component(makeBleComponent("virtual:" + daemon.socket, *backend)) {
        link.setBleActive(true);
    }
    // The position in seen carries over between calls, so each call gives the event after the last
    // one taken.
    testing::BleEvent next() { return events.next(seen); }
    // A return of 1 means that the attempt has started; its outcome arrives as an event. The
    // ASSERT macros leave this function and not the test that called it.
    void connect(std::uint32_t expected = device::kBleConnected) {
        ASSERT_EQ(component->connect("GM-1 BLE", &events, 0x811), 1);
        ASSERT_EQ(next().code, expected);
    }

    DaemonRig daemon;
    std::unique_ptr<DaemonClientBackend> backend;
    // Declared before the component that reports to it, so the recorder is destroyed after it and
    // late events still have somewhere to go.
    testing::BleEventRecorder events;
    std::unique_ptr<device::BleComponent> component;
    device::VirtualPacer pacer;
    // Takes the component's plain pointer, so it must stay below component, which is built first
    // and destroyed last.
    device::DeviceLink link{pacer, component.get()};
    std::size_t seen = 0;
};

TEST(VmouseDaemon, BluetoothSideThroughTheSocket) {
    DaemonBleRig rig;
    // Set before connecting, so that the battery event following the connection carries a value
    // the test has chosen.
    rig.daemon.ctl("battery 30 discharging");
    rig.connect();
    EXPECT_EQ(device::parseBleBattery(rig.next().text), 30);
    EXPECT_EQ(nlohmann::json::parse(rig.daemon.ctl("state"))["bluetooth"]["linked"], true);

    // A write and a query through the device link.
    rig.link.request().group = device::kGroupDpiColours;
    rig.link.request().setI32(0, 0x112233); // device order 0x00BBGGRR
    ASSERT_EQ(rig.link.SendDeviceCommand(), 1);
    rig.link.request().group = device::kGroupDpiColours;
    ASSERT_EQ(rig.link.QueryDevice(), 1);
    const auto answer = rig.next();
    // An answer's event code is the first answer code plus the group that was asked for.
    ASSERT_EQ(answer.code, device::kBleAnswerFirst + device::kGroupDpiColours);
    const auto decoded = device::decodeBleAnswer(answer.code, answer.text, 0);
    ASSERT_TRUE(std::holds_alternative<device::BleDpiColours>(decoded));
    // Decoding swaps red and blue and adds a full alpha byte: blue 0x11, green 0x22 and red 0x33
    // in device order become 0xFF332211.
    EXPECT_EQ(std::get<device::BleDpiColours>(decoded).colours[0], 0xFF332211U);

    // What the user's hand does reaches the component.
    rig.daemon.ctl("press profile");
    const auto state = rig.next();
    ASSERT_EQ(state.code, device::kBleStateReport);
    EXPECT_EQ(device::parseBleStateReport(state.code, state.text)->profile, 1);
    rig.daemon.ctl("battery 15 charging");
    EXPECT_EQ(device::parseBleBattery(rig.next().text), 15);
    rig.daemon.ctl("ble off");
    EXPECT_EQ(rig.next().code, device::kBleDisconnected);
    EXPECT_EQ(rig.component->linkStatus(), kBleLinkDown);
    EXPECT_EQ(rig.component->sendFrame(std::string(123, '0')), 0);
    rig.daemon.ctl("ble on");
    // Switching Bluetooth back on does not restore the link. This event says that connecting is
    // possible again, and the program has to do it.
    EXPECT_EQ(rig.next().code, device::kBleConnectAgain);
    rig.connect();
}

TEST(VmouseDaemon, OneBluetoothCentralAtATime) {
    DaemonBleRig first;
    first.connect();
    // Declared outside the block so that it outlives the second component, which reports to it.
    testing::BleEventRecorder events;
    {
        auto second = makeBleComponent("virtual:" + first.daemon.socket, *first.backend);
        // The call returns 1 although the mouse is taken, because the refusal is known only later
        // and comes as an event.
        ASSERT_EQ(second->connect("GM-1 BLE", &events, 0x811), 1);
        EXPECT_EQ(events.waitFor(1).at(0).code, device::kBleConnectFailed);
        // The first goes away: its link goes with it, and the mouse can be connected again.
        first.component.reset();
        ASSERT_EQ(second->connect("GM-1 BLE", &events, 0x811), 1);
        // The recorder still holds the earlier failure at index 0, so the successful connection is
        // at index 1.
        EXPECT_EQ(events.waitFor(2).at(1).code, device::kBleConnected);
    }
}

TEST(VmouseDaemon, NoBluetoothNoComponent) {
    DaemonRig rig(Connections::Cable);
    auto backend = rig.client();
    // A component is made even when the mouse has no Bluetooth. Its connect then returns 0 at
    // once, instead of starting an attempt that ends in an event.
    auto component = makeBleComponent("virtual:" + rig.socket, *backend);
    testing::BleEventRecorder events;
    EXPECT_EQ(component->connect("GM-1 BLE", &events, 0x811), 0);
    EXPECT_EQ(component->linkStatus(), 0);
    std::string output;
    EXPECT_FALSE(runRemoteCtl(rig.socket, "ble off", &output));
    EXPECT_NE(output.find("not started with Bluetooth"), std::string::npos) << output;
}

TEST(VmouseDaemon, BluetoothRequestsAreChecked) {
    DaemonRig rig(Connections::Ble);
    std::string error;
    const int fd = protocol::connectTo(rig.socket, &error);
    ASSERT_GE(fd, 0) << error;
    // An error means that the request was malformed or out of turn, a fail that it was understood
    // but could not be done. The order counts: frame 4 fails for want of a link, while frame 5 is
    // refused for its bad hex digit before the link matters. Request 7 connects, so frame 8 fails
    // because of its size of two bytes.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1 ble frame 06", "1 error say ble attach first"},
        {"2 ble", "2 error bad request"},
        {"3 ble attach", "3 ok"},
        {"4 ble frame 06", "4 fail"}, // no link
        {"5 ble frame 0g", "5 error bad report"},
        {"6 ble connect R210 BLE,GM-1", "6 fail"},
        {"7 ble connect R210 BLE,GM-1 BLE", "7 ok"}, // names with spaces
        {"8 ble frame 0600", "8 fail"},              // not a 41-byte report 6
        {"9 ble disconnect", "9 ok"},
        {"10 ble launch", "10 error bad request"},
    };
    for (const auto& [request, expected] : cases) {
        ASSERT_TRUE(protocol::sendPacket(fd, request));
        std::string answer;
        // Notices start with "ble " and carry no request number, so they cannot be confused with
        // an answer, which starts with a digit.
        do { // skip the unasked notices (the battery after connecting)
            ASSERT_TRUE(protocol::receivePacket(fd, answer));
        } while (answer.starts_with("ble "));
        EXPECT_EQ(answer, expected) << request;
    }
    ::close(fd);
}

TEST(VmouseDaemon, ADaemonGoingAwayDropsTheBluetoothLink) {
    testing::BleEventRecorder events;
    auto rig = std::make_unique<DaemonRig>(Connections::Ble);
    auto backend = rig->client();
    auto component = makeBleComponent("virtual:" + rig->socket, *backend);
    ASSERT_EQ(component->connect("GM-1 BLE", &events, 0x811), 1);
    // Both events are awaited before the daemon stops, so the third can be none other than the one
    // caused by its going.
    ASSERT_EQ(events.waitFor(2).size(), 2U); // connected, battery
    rig.reset();
    const auto all = events.waitFor(3);
    // Stops the test here if the event did not come, since the next check reads index 2.
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[2].code, device::kBleDisconnected);
    EXPECT_EQ(component->linkStatus(), kBleLinkDown);
}

} // namespace
} // namespace glide::emulator

namespace glide::emulator {
namespace {

// Two daemons, each a mouse of the same model under the same device paths, reached by one
// program given --device twice.
TEST(VmouseDaemon, TwoDaemonsThroughOneProgramStayApart) {
    DaemonRig first(Connections::Cable);
    DaemonRig second(Connections::Cable);
    // The position in this list becomes the number in front of each path, so the second daemon's
    // cable is "1|virtual:wired".
    const std::vector<std::string> specs{"virtual:" + first.socket, "virtual:" + second.socket};
    std::string error;
    auto backend = makeHidBackend(specs, &error);
    ASSERT_NE(backend, nullptr) << error;
    std::vector<std::string> paths;
    for (const auto& info : backend->enumerate()) {
        paths.push_back(info.path);
    }
    ASSERT_EQ(paths, (std::vector<std::string>{"0|virtual:wired", "0|virtual:wired",
                                               "1|virtual:wired", "1|virtual:wired"}));
    EXPECT_EQ(deviceSpecOf(specs, paths[2]), specs[1]);
    EXPECT_EQ(deviceSpecOf(specs, "virtual:wired"), "") << "a path of no member has no lock";
    // With a single device the paths carry no number, and the path belongs to that one spec.
    EXPECT_EQ(deviceSpecOf({specs[0]}, "virtual:wired"), specs[0]);

    // A write through the second's path reaches the second mouse alone.
    auto handle = backend->open(paths[2], device::HidAccess::Write);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->setFeature(frameReport(0x02, 2, 0, 1, {2})));
    EXPECT_EQ(nlohmann::json::parse(second.mouse.stateJson())["currentProfile"], 2);
    EXPECT_EQ(nlohmann::json::parse(first.mouse.stateJson())["currentProfile"], 0);
    // In turn: no number, a number beyond the two members, something that is not a number, and an
    // empty number.
    for (const char* bad : {"virtual:wired", "2|virtual:wired", "x|virtual:wired", "|a"}) {
        EXPECT_EQ(backend->open(bad, device::HidAccess::Write), nullptr) << bad;
    }

    // The second's removal wakes the one descriptor and names the second's path.
    std::vector<device::HotplugEvent> events;
    backend->setHotplugSink([&](const device::HotplugEvent& e) { events.push_back(e); });
    ASSERT_GE(backend->hotplugFd(), 0);
    second.ctl("unplug cable");
    // One descriptor stands for both daemons, so a program can wait on it without knowing how many
    // there are. The wait ends after five seconds at the latest.
    pollfd p{backend->hotplugFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    backend->pollHotplug();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].kind, device::HotplugEvent::Kind::Removal);
    EXPECT_EQ(events[0].path, "1|virtual:wired");
    // The first mouse keeps its two collections when the second is unplugged.
    EXPECT_EQ(backend->enumerate().size(), 2U);
}

// A --device value that cannot be opened stops the whole list, and says which.
TEST(VmouseDaemon, SeveralDevicesNeedEveryOne) {
    DaemonRig rig(Connections::Cable);
    std::string error;
    // The first device can be reached and the second cannot. The result is null for both, so a
    // program does not start with part of its list.
    EXPECT_EQ(makeHidBackend({"virtual:" + rig.socket, "virtual:/nonexistent/v.sock"}, &error),
              nullptr);
    EXPECT_NE(error.find("/nonexistent/v.sock"), std::string::npos) << error;
    // An empty list is refused too. The type is written out because bare braces could also stand
    // for an empty string.
    EXPECT_EQ(makeHidBackend(std::vector<std::string>{}, &error), nullptr);
}

} // namespace
} // namespace glide::emulator
