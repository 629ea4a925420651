// The BlueZ Bluetooth LE component against a Bluetooth daemon on a private bus (python-dbusmock's
// bluez5 template) and the virtual mouse's Bluetooth node behind a VirtualHidBackend: when it
// connects and when it refuses, the events of a link that drops and comes back, and the frames,
// answers and state reports that travel through the node. The component's thread and the mock
// run for real: events are waited for with bounded waits.
#include "bluez_mock.h"
#include "device/ble_answer.h"
#include "device/ble_events.h"
#include "device/device_link.h"
#include "device/window_messages.h"
#include "emulator/ble_event_recorder.h"
#include "emulator/raw_reports.h"
#include "emulator/virtual_hid_backend.h"
#include "platform/bluez_ble_component.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <variant>

namespace glide::platform {
namespace {

using emulator::testing::BleEvent;
constexpr std::uint32_t kMessage = device::msg::WM_BleEvent;
constexpr const char* kAddress = "C0:FF:EE:00:00:01";
constexpr const char* kName = "GM-1 BLE";
// Long enough for a loaded machine, short enough that a case waiting for a missing node ends
// soon.
constexpr BluezWaits kWaits{3000, 3000, 500, 20};
// How long a test waits to see that no event comes.
constexpr auto kQuiet = std::chrono::milliseconds(300);

struct Rig {
    explicit Rig(BluezWaits waits = kWaits) : waits_(waits) {
        if (!mock.start()) {
            ADD_FAILURE() << mock.error();
        }
    }
    ~Rig() {
        component.reset();
        for (const char* forbidden : {"Pair", "Disconnect", "RemoveDevice", "StartDiscovery"}) {
            EXPECT_EQ(mock.calls(forbidden), 0) << forbidden << " called:\n" << mock.callLog();
        }
    }

    // A powered adapter and the paired mouse with a battery; Connect resolves its services
    // and the mouse's node shows.
    void mouseInRange(const std::string& name = kName) {
        mock.addAdapter();
        device = mock.addDevice(kAddress, name, true);
        mock.addBattery(device, 77);
        mock.connectResolves(device);
        ASSERT_TRUE(hid.bleNode()->connect());
    }
    void make() { component = std::make_unique<BluezBleComponent>(hid, mock.busAddress(), waits_); }
    std::uint16_t connect(const char* names = kName) {
        if (!component) {
            make();
        }
        return component->connect(names, &events, kMessage);
    }
    BleEvent next() { return events.next(seen); }
    std::vector<std::uint32_t> codes(std::size_t count) {
        std::vector<std::uint32_t> out;
        for (const auto& e : events.waitFor(count)) {
            out.push_back(e.code);
        }
        seen = out.size();
        return out;
    }
    // Nothing more arrives for a while.
    bool quiet() {
        const std::size_t before = events.count();
        std::this_thread::sleep_for(kQuiet);
        return events.count() == before;
    }
    void connected() {
        mouseInRange();
        ASSERT_EQ(connect(), 1);
        ASSERT_EQ(codes(2),
                  (std::vector<std::uint32_t>{device::kBleConnected, device::kBleBattery}));
    }

    testing::BluezMock mock;
    device::VirtualPacer clock;
    emulator::VirtualMouse mouse{emulator::defaultMouseModel(), emulator::Connections::Ble, clock};
    emulator::VirtualHidBackend hid{mouse, kAddress};
    emulator::testing::BleEventRecorder events; // outlives the component
    std::unique_ptr<BluezBleComponent> component;
    std::string device;
    std::size_t seen = 0;

private:
    BluezWaits waits_;
};

struct ConnectCase {
    const char* name;
    std::function<void(Rig&)> setup;
    const char* names;
    std::uint16_t verdict;
    std::vector<std::uint32_t> events;
    int connectCalls;
};

TEST(BluezBleComponent, ConnectsOnlyToAPairedMouseWithAnAcceptedName) {
    using device::kBleBattery;
    using device::kBleConnected;
    using device::kBleConnectFailed;
    const ConnectCase cases[] = {
        {"no org.bluez", [](Rig& r) { r.mock.stopDaemon(); }, kName, 0, {}, 0},
        {"adapter off",
         [](Rig& r) {
             r.mouseInRange();
             r.mock.setPowered(false);
         },
         kName,
         0,
         {},
         0},
        {"unpaired",
         [](Rig& r) {
             r.mock.addAdapter();
             r.mock.addDevice(kAddress, kName, false);
         },
         kName,
         0,
         {},
         0},
        {"name in another case", [](Rig& r) { r.mouseInRange("gm-1 ble"); }, kName, 0, {}, 0},
        {"longer name", [](Rig& r) { r.mouseInRange("GM-1 BLE 2"); }, kName, 0, {}, 0},
        {"no names", [](Rig& r) { r.mouseInRange(); }, ",,", 0, {}, 0},
        {"one of the names",
         [](Rig& r) { r.mouseInRange(); },
         "A,,GM-1 BLE,",
         1,
         {kBleConnected, kBleBattery},
         1},
        {"already connected",
         [](Rig& r) {
             r.mouseInRange();
             r.mock.setDevice(r.device, "Connected", true);
             r.mock.setDevice(r.device, "ServicesResolved", true);
         },
         kName,
         1,
         {kBleConnected, kBleBattery},
         0},
        {"Connect fails",
         [](Rig& r) {
             r.mouseInRange();
             r.mock.connectFails(r.device, "org.bluez.Error.Failed");
         },
         kName,
         1,
         {kBleConnectFailed},
         1},
        {"no node in time",
         [](Rig& r) {
             r.mouseInRange();
             r.hid.bleNode()->disconnect();
         },
         kName,
         1,
         {kBleConnectFailed},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.setup(rig);
        EXPECT_EQ(rig.connect(c.names), c.verdict);
        EXPECT_EQ(rig.codes(c.events.size()), c.events);
        EXPECT_TRUE(rig.quiet());
        EXPECT_EQ(rig.mock.calls("Connect"), c.connectCalls) << rig.mock.callLog();
        const auto all = rig.events.waitFor(0);
        for (const auto& e : all) {
            EXPECT_EQ(e.message, kMessage);
            EXPECT_NE(e.thread, std::this_thread::get_id());
            if (e.code == kBleBattery) {
                EXPECT_EQ(device::parseBleBattery(e.text), 77);
            }
        }
        EXPECT_EQ(rig.component->linkStatus(), c.events.empty() || c.events[0] != kBleConnected
                                                   ? device::kBleLinkDown
                                                   : device::kBleLinkUp);
    }
}

TEST(BluezBleComponent, AfterARefusalItWatchesForTheMouse) {
    Rig rig;
    rig.mock.addAdapter();
    rig.mock.setPowered(false);
    ASSERT_EQ(rig.connect(), 0);
    rig.mock.setPowered(true);
    EXPECT_EQ(rig.next().code, device::kBleQueryThenConnect);
    rig.device = rig.mock.addDevice(kAddress, kName, true); // appears, then is paired
    EXPECT_EQ(rig.next().code, device::kBleConnectAgain);
    rig.mock.connectResolves(rig.device);
    ASSERT_TRUE(rig.hid.bleNode()->connect());
    ASSERT_EQ(rig.connect(), 1);
    EXPECT_EQ(rig.next().code, device::kBleConnected);
}

TEST(BluezBleComponent, ALostLinkIsReportedOnceAndComesBack) {
    Rig rig;
    rig.connected();
    const std::string frame(
        "06 00 00 86 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 00 00 00 00 00 00 00 00 00");
    rig.mock.setDevice(rig.device, "Connected", false);
    rig.hid.bleNode()->disconnect(); // the node goes with the link: the read fails as well
    EXPECT_EQ(rig.next().code, device::kBleDisconnected);
    EXPECT_TRUE(rig.quiet());
    EXPECT_EQ(rig.component->linkStatus(), device::kBleLinkDown);
    EXPECT_EQ(rig.component->sendFrame(frame), 0);

    rig.mock.setDevice(rig.device, "Connected", true); // the daemon reconnects the mouse
    EXPECT_EQ(rig.next().code, device::kBleConnectAgain);
    ASSERT_TRUE(rig.hid.bleNode()->connect());
    ASSERT_EQ(rig.connect(), 1);
    EXPECT_EQ(rig.next().code, device::kBleConnected);
    EXPECT_EQ(rig.next().code, device::kBleBattery);
    EXPECT_EQ(rig.mock.calls("Connect"), 1); // the second time it was connected already

    rig.mock.setBattery(rig.device, 50);
    const BleEvent battery = rig.next();
    EXPECT_EQ(battery.code, device::kBleBattery);
    EXPECT_EQ(device::parseBleBattery(battery.text), 50);
}

TEST(BluezBleComponent, TheDaemonGoneAndBackIsALostLinkThenAQuery) {
    Rig rig;
    rig.connected();
    rig.mock.stopDaemon();
    EXPECT_EQ(rig.next().code, device::kBleDisconnected);
    EXPECT_EQ(rig.component->linkStatus(), device::kBleLinkDown);
    ASSERT_TRUE(rig.mock.startDaemon());
    EXPECT_EQ(rig.next().code, device::kBleQueryThenConnect);
}

TEST(BluezBleComponent, FramesAnswersAndStateReportsTravelThroughTheNode) {
    Rig rig;
    std::vector<std::string> trace;
    rig.mouse.setTraceSink([&](std::string_view line) { trace.emplace_back(line); });
    rig.connected();
    device::DeviceLink link(rig.clock, rig.component.get());
    link.setBleActive(true);

    // A write reaches the mouse, and sends no event.
    auto& dpi = link.request();
    dpi.group = device::kGroupDpiTable;
    dpi.item = 0;
    dpi.setU8(0, 0x07);
    dpi.setU8(36, 2);
    for (int k = 0; k < 8; ++k) {
        dpi.setI32(4 + 4 * static_cast<std::size_t>(k), 10 * (k + 1));
    }
    dpi.setI32(40, 0);
    ASSERT_EQ(link.SendDeviceCommand(), 1);
    const auto state = nlohmann::json::parse(rig.mouse.stateJson());
    EXPECT_EQ(state["profiles"][0]["dpiTable"][0], 0x07);
    EXPECT_EQ(state["profiles"][0]["dpiTable"][2], 10);

    // The query of the DPI table is answered as event 0x606 with the mouse's table.
    auto& query = link.request();
    query.group = device::kGroupDpiTable;
    query.item = 0;
    ASSERT_EQ(link.QueryDevice(), 1);
    const BleEvent answer = rig.next();
    ASSERT_EQ(answer.code, device::kBleAnswerFirst + device::kGroupDpiTable);
    const auto decoded = device::decodeBleAnswer(answer.code, answer.text, 0);
    ASSERT_TRUE(std::holds_alternative<device::BleDpiTable>(decoded)) << answer.text;
    const auto& table = std::get<device::BleDpiTable>(decoded);
    EXPECT_EQ(table.currentLevel, 1);
    EXPECT_EQ(table.deviceValues, (std::array<int, 8>{10, 20, 30, 40, 50, 60, 70, 80}));

    // Texts that are not report 6 of 41 bytes send nothing.
    const std::size_t frames = trace.size();
    for (const char* bad : {"", "06 zz", "07 00 00 86", "06 00 00 86 01"}) {
        EXPECT_EQ(rig.component->sendFrame(bad), 0) << bad;
    }
    EXPECT_EQ(trace.size(), frames);

    // A press is a state report.
    rig.mouse.press(emulator::Button::DpiUp);
    const BleEvent press = rig.next();
    ASSERT_EQ(press.code, device::kBleStateReport);
    const auto report = device::parseBleStateReport(press.code, press.text);
    ASSERT_TRUE(report) << press.text;
    EXPECT_EQ(report->buttons, emulator::buttonSpec(emulator::Button::DpiUp).bits);
    EXPECT_EQ(report->dpiLevel, 3);
    EXPECT_TRUE(rig.quiet());
    rig.mouse.setTraceSink({});
}

TEST(BluezBleComponent, DestroyedMidAttemptItEndsAtOnceAndLeavesTheMouseConnected) {
    BluezWaits slow = kWaits;
    slow.servicesMs = 60000;
    Rig rig(slow);
    rig.mock.addAdapter();
    rig.device = rig.mock.addDevice(kAddress, kName, true);
    ASSERT_EQ(rig.connect(), 1); // the template's Connect never resolves the services
    ASSERT_TRUE(rig.mock.waitForCalls("Connect", 1));
    const auto start = std::chrono::steady_clock::now();
    rig.component.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(rig.events.count(), 0U);
}

TEST(BluezBleComponent, DestroyedWhileConnectedItClosesTheNodeOnly) {
    Rig rig;
    rig.connected();
    const auto start = std::chrono::steady_clock::now();
    rig.component.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_TRUE(rig.hid.bleNode()->present()); // the link stays: the mouse is the pointer
    EXPECT_TRUE(rig.quiet());
}

} // namespace
} // namespace glide::platform
