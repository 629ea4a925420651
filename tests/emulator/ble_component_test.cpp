// The application's device link over Bluetooth LE, through the virtual Bluetooth component to
// the virtual mouse: connect attempts, writes, queries answered as events, the mouse's own
// battery and state reports, and the link dropping. The link paces itself on a VirtualPacer;
// the component's events come from its own thread and are waited for with bounded waits.
#include "ble_event_recorder.h"
#include "device/ble_answer.h"
#include "device/ble_events.h"
#include "device/device_link.h"
#include "device/window_messages.h"
#include "emulator/virtual_ble_component.h"
#include "emulator/virtual_mouse.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <variant>

namespace glide::emulator {
namespace {

using device::DeviceRequest;
using device::kBleLinkDown;
using device::kBleLinkUp;
using testing::BleEvent;
constexpr std::uint32_t kMessage = device::msg::WM_BleEvent;
constexpr std::string_view kName = "GM-1 BLE";

// Ties one mouse, one component and one link to a shared clock. The members are built in the order
// of their declaration, so the clock must stay before the mouse and the mouse before the
// component, because each is handed to the next. Destruction runs the other way round.
struct BleRig {
    explicit BleRig(Connections connections = Connections::Ble)
        : mouse(defaultMouseModel(), connections, clock), component(inProcessBlePeripheral(mouse)) {
        // From here on the link sends its writes and queries as text through the component, and no
        // HID device is needed.
        link.setBleActive(true);
        mouse.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    }
    // The trace list is destroyed before the component and the mouse. The sink is taken off first,
    // so that a line traced while the rest is torn down does not reach a list that is gone.
    ~BleRig() { mouse.setTraceSink({}); }

    // Sets only group and item. Payload bytes and the step of an earlier request stay, so a test
    // must set whatever else its request depends on.
    DeviceRequest& request(std::uint8_t group, std::uint8_t item = 0) {
        auto& r = link.request();
        r.group = group;
        r.item = item;
        return r;
    }
    // BleConnect as the main window makes it.
    int connect(std::string_view names) {
        // The result 1 only says that the attempt was accepted. Whether it worked arrives later as
        // an event.
        auto& r = request(device::kGroupBleConnect);
        r.bleAddress = std::string(names);
        r.bleSink = &events;
        r.setI32(8, static_cast<std::int32_t>(kMessage));
        return link.SendDeviceCommand();
    }
    // Connects and takes the two events that follow: connected, then the battery.
    void connected() {
        // A failed assertion leaves this helper but not the test that called it. The two events
        // are taken here so that the caller's next event is its own.
        ASSERT_EQ(connect(kName), 1);
        const BleEvent up = next();
        const BleEvent battery = next();
        ASSERT_EQ(up.code, device::kBleConnected);
        ASSERT_EQ(battery.code, device::kBleBattery);
    }
    // The comma makes the request ready before the command goes out; the value is the link state,
    // up or down.
    int linkStatus() { return (request(device::kGroupBleQueryLink), link.SendDeviceCommand()); }
    BleEvent next() { return events.next(seen); }
    // A query whose answer marks the end of what came before it: the component delivers
    // in order, so nothing unseen arrived before this answer.
    void expectNothingBefore(std::uint8_t group = device::kGroupDeviceState) {
        // The query adds an answer of its own, which has to be counted when a test totals the
        // traced answers.
        request(group);
        ASSERT_EQ(link.QueryDevice(), 1);
        EXPECT_EQ(next().code, device::kBleAnswerFirst + group);
    }
    int traced(std::string_view direction) const {
        int n = 0;
        for (const auto& line : trace) {
            // The spaces around the word keep "BLE" from also counting lines of "BLEANSWER".
            n += line.find(" " + std::string(direction) + " ") != std::string::npos ? 1 : 0;
        }
        return n;
    }
    nlohmann::json state() const { return nlohmann::json::parse(mouse.stateJson()); }

    device::VirtualPacer clock;
    VirtualMouse mouse;
    testing::BleEventRecorder events; // outlives the component
    VirtualBleComponent component;
    device::DeviceLink link{clock, &component};
    std::vector<std::string> trace;
    std::size_t seen = 0;
};

TEST(VirtualBleComponent, ConnectsByNameFromItsOwnThread) {
    BleRig rig;
    rig.mouse.setBattery(42, false);
    EXPECT_EQ(rig.linkStatus(), kBleLinkDown);
    // The names form a comma-separated list, and one match anywhere in it is enough.
    ASSERT_EQ(rig.connect("Some Other Mouse,GM-1 BLE"), 1);
    const BleEvent up = rig.next();
    EXPECT_EQ(up.message, kMessage);
    EXPECT_EQ(up.code, device::kBleConnected);
    // Events arrive on the component's thread, so a sink must not assume that it runs on the
    // caller's.
    EXPECT_NE(up.thread, std::this_thread::get_id());
    const BleEvent battery = rig.next();
    EXPECT_EQ(battery.code, device::kBleBattery);
    EXPECT_EQ(device::parseBleBattery(battery.text), 42);
    EXPECT_EQ(rig.linkStatus(), kBleLinkUp);
    EXPECT_EQ(rig.state()["bluetooth"]["linked"], true);
    // Connecting again while linked keeps the link and says so.
    ASSERT_EQ(rig.connect(kName), 1);
    EXPECT_EQ(rig.next().code, device::kBleConnected);
    rig.expectNothingBefore();
}

TEST(VirtualBleComponent, FailedAttemptsAreReportedAndLeaveNoLink) {
    // The two defaults describe a mouse that could be reached, so a row names only what is
    // different about it.
    struct Case {
        const char* name;
        Connections connections;
        std::string_view names;
        bool bluetoothOn = true;
        bool otherCentral = false;
    };
    // A name must match as a whole and in the same case: "GM-1" does not find "GM-1 BLE". An empty
    // list matches nothing, and a mouse held by another central or without Bluetooth fails
    // although the name is right.
    const Case cases[] = {
        {"name not listed", Connections::Ble, "R210 BLE,GM-1"},
        {"name in another case", Connections::Ble, "gm-1 ble"},
        {"no names", Connections::Ble, ""},
        {"bluetooth off", Connections::Ble, kName, false},
        {"another central holds it", Connections::Ble, kName, true, true},
        {"mouse without bluetooth", Connections::Cable, kName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BleRig rig(c.connections);
        rig.mouse.setBleOn(c.bluetoothOn);
        // The extra listener stands for a second central. It is added in every case, but takes the
        // link only where the row asks for it.
        const int other = rig.mouse.addBleListener([](const BleNotice&) {});
        if (c.otherCentral) {
            ASSERT_TRUE(rig.mouse.bleConnect(other, kName));
        }
        ASSERT_EQ(rig.connect(c.names), 1);
        const BleEvent failed = rig.next();
        EXPECT_EQ(failed.code, device::kBleConnectFailed);
        EXPECT_NE(failed.thread, std::this_thread::get_id());
        EXPECT_EQ(rig.linkStatus(), kBleLinkDown);
        // Nothing goes out without a link.
        rig.request(device::kGroupDeviceState);
        // The link reports failure at once and the mouse sees no frame, so a caller need not wait
        // for an answer that cannot come.
        EXPECT_EQ(rig.link.QueryDevice(), 0);
        EXPECT_EQ(rig.traced("BLE"), 0);
        // A second failure is the next event: the first attempt reported nothing more.
        ASSERT_EQ(rig.connect(""), 1);
        EXPECT_EQ(rig.next().code, device::kBleConnectFailed);
        rig.mouse.removeBleListener(other);
    }
}

// With nobody to receive the outcome the connect is refused at once with 0, and the mouse stays
// unlinked.
TEST(VirtualBleComponent, NoSinkNoAttempt) {
    BleRig rig;
    auto& r = rig.request(device::kGroupBleConnect);
    r.bleAddress = std::string(kName);
    r.bleSink = nullptr;
    EXPECT_EQ(rig.link.SendDeviceCommand(), 0);
    EXPECT_EQ(rig.state()["bluetooth"]["linked"], false);
}

TEST(VirtualBleComponent, WritesReachTheMouseWithoutEvents) {
    BleRig rig;
    rig.connected();
    auto& dpi = rig.request(device::kGroupDpiTable);
    dpi.setU8(0, 0x07);
    dpi.setU8(36, 3);
    for (int k = 0; k < 8; ++k) {
        // Eight values from 10 to 80. In the stored table they start at byte 2 with two bytes
        // each, so the last one is found at 2 + 2 * 7 = 16 and the closing word at 18.
        dpi.setI32(4 + 4 * static_cast<std::size_t>(k), 10 * (k + 1));
    }
    dpi.setI32(40, 0x0004);
    EXPECT_EQ(rig.link.SendDeviceCommand(), 1);
    auto& sig = rig.request(device::kGroupProfile, 1);
    sig.setU8(0, 2);
    // Slot 2 has its value at byte 2 + 2 * 2 = 6 of the payload.
    sig.setU16(2 + 4, 0xA1B2);
    EXPECT_EQ(rig.link.SendDeviceCommand(), 1);
    auto& wheel = rig.request(device::kGroupOption, 12);
    wheel.setU8(8, 1);
    wheel.setU8(9, 5);
    EXPECT_EQ(rig.link.SendDeviceCommand(), 1);

    const auto s = rig.state();
    const auto& table = s["profiles"][0]["dpiTable"];
    EXPECT_EQ(table[0], 0x07);
    EXPECT_EQ(table[1], 3);
    EXPECT_EQ(table[2], 10);
    EXPECT_EQ(table[16], 80);
    EXPECT_EQ(table[18], 0x04);
    EXPECT_EQ(s["signatures"][2], 0xA1B2);
    EXPECT_EQ(s["options"]["12"], 0x85);
    // All three writes came in over Bluetooth, and none was traced as a HID transfer.
    EXPECT_EQ(rig.traced("BLE"), 3);
    EXPECT_EQ(rig.traced("SET"), 0);
    // The connect before the writes adds nothing to the clock; only frames are paced.
    EXPECT_EQ(rig.clock.nowMs(), 3U * 80U); // 30 ms before and 50 ms after each frame
    rig.expectNothingBefore();
}

// One query over Bluetooth and what its answer event decodes to.
struct QueryCase {
    const char* name;
    // The step tells the two lighting queries apart: 1 asks for the header, 2 for the block of a
    // mode. The other rows leave it at 0.
    std::uint8_t group, item, step;
    // Empty where the group and item say everything, so it must be tested before it is called.
    std::function<void(DeviceRequest&)> fill;
    std::function<void(const device::BleAnswer&)> check;
};

// Reports a wrong answer kind and then returns an empty value, so the remaining checks fail with
// readable messages instead of an exception. The empty value is static, which keeps the returned
// reference good.
template <typename T> const T& as(const device::BleAnswer& a) {
    static const T none{};
    EXPECT_TRUE(std::holds_alternative<T>(a)) << "answer kind " << a.index();
    return std::holds_alternative<T>(a) ? std::get<T>(a) : none;
}

// The values expected here are the mouse's defaults, apart from two things the test sets up first:
// the battery (42 with bit 7 set by the second argument) and signature slot 2. The table's current
// level counts from 0, so level 1 is the second entry, 16.
std::vector<QueryCase> queryCases() {
    using namespace device;
    return {
        {"device state",
         1,
         0,
         0,
         {},
         [](const BleAnswer& a) {
             const auto& s = as<BleDeviceState>(a);
             EXPECT_EQ(s.link, 1);
             EXPECT_EQ(s.battery, 0x80 | 42);
             EXPECT_EQ(s.sensorCode, 7);
         }},
        {"signatures",
         2,
         1,
         0,
         {},
         [](const BleAnswer& a) {
             EXPECT_EQ(as<BleSignatures>(a).values,
                       (std::array<std::uint16_t, 4>{0, 0, 0xA1B2, 0}));
         }},
        {"current profile",
         2,
         2,
         0,
         {},
         [](const BleAnswer& a) {
             EXPECT_EQ(as<BleCurrentProfile>(a).profile, 0);
         }},
        {"sleep time",
         2,
         3,
         0,
         {},
         [](const BleAnswer& a) {
             EXPECT_EQ(as<BleSleepTime>(a).minutes, 10);
         }},
        {"key function", 4, 0, 0, [](DeviceRequest& r) { r.setU8(0, 6); },
         [](const BleAnswer& a) {
             const auto& k = as<BleKeyFunction>(a);
             EXPECT_EQ(k.table, 4);
             EXPECT_EQ(k.index, 6);
             EXPECT_EQ(k.word, (std::array<std::uint8_t, 4>{8, 1, 0, 0})); // DPI up
         }},
        {"dpi table",
         6,
         0,
         0,
         {},
         [](const BleAnswer& a) {
             const auto& t = as<BleDpiTable>(a);
             EXPECT_EQ(t.currentLevel, 1);
             EXPECT_EQ(t.enabled, (std::array<bool, 8>{true, true, true, true}));
             EXPECT_EQ(t.deviceValues, (std::array<int, 8>{8, 16, 32, 64, 128, 240, 160, 240}));
             EXPECT_EQ(t.rangeCodes, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 1, 1}));
         }},
        {"dpi colours",
         7,
         0,
         0,
         {},
         [](const BleAnswer& a) {
             const auto& c = as<BleDpiColours>(a);
             EXPECT_EQ(c.colours[0], 0xFFFF0000U);
             EXPECT_EQ(c.colours[2], 0xFF0000FFU);
         }},
        {"lighting header",
         9,
         0,
         1,
         {},
         [](const BleAnswer& a) {
             const auto& h = as<BleLightingHeader>(a);
             EXPECT_EQ(h.mode, 0x81);
             EXPECT_EQ(h.lightingValue, std::optional<std::uint16_t>(0));
         }},
        {"lighting mode 1", 9, 0, 2, [](DeviceRequest& r) { r.setU8(0, 0x81); },
         [](const BleAnswer& a) {
             const auto& m = as<BleLightingMode>(a);
             EXPECT_EQ(m.speed, 3);
             EXPECT_EQ(m.brightness, 5);
             EXPECT_EQ(m.colourEnable, 0x7F);
             EXPECT_EQ(m.colours[0], 0xFFFF0000U);
         }},
        {"option 1",
         10,
         1,
         0,
         {},
         [](const BleAnswer& a) {
             EXPECT_EQ(as<BleOption>(a).item, 1);
             EXPECT_EQ(as<BleOption>(a).value, 0);
         }},
    };
}

TEST(VirtualBleComponent, EachQueryIsAnsweredByOneEventTheDecoderReads) {
    BleRig rig;
    rig.mouse.setBattery(42, true);
    rig.connected();
    // Written before the loop because the signatures row expects this value; without it the four
    // slots would read 0.
    auto& sig = rig.request(device::kGroupProfile, 1);
    sig.setU8(0, 2);
    sig.setU16(2 + 4, 0xA1B2);
    ASSERT_EQ(rig.link.SendDeviceCommand(), 1);
    for (const auto& c : queryCases()) {
        SCOPED_TRACE(c.name);
        auto& r = rig.request(c.group, c.item);
        // The step is not reset by request, so leaving this out would carry a lighting step into
        // the row after it.
        r.step = c.step;
        if (c.fill) {
            c.fill(r);
        }
        ASSERT_EQ(rig.link.QueryDevice(), 1);
        // Each query's answer is the very next event: no second answer, nothing else.
        const BleEvent answer = rig.next();
        EXPECT_EQ(answer.message, kMessage);
        ASSERT_EQ(answer.code, device::kBleAnswerFirst + c.group);
        EXPECT_EQ(answer.text.size(), device::kReportTextSize);
        // The header and the mode block share one event code, so the decoder needs the step to
        // know which of them it is reading.
        c.check(device::decodeBleAnswer(answer.code, answer.text, c.step));
    }
    rig.expectNothingBefore();
    // One answer for each row, and one more for the closing query.
    EXPECT_EQ(rig.traced("BLEANSWER"), static_cast<int>(queryCases().size()) + 1);
}

TEST(VirtualBleComponent, TextsThatAreNotReportsReachNothing) {
    BleRig rig;
    rig.connected();
    // Builds a real query by hand, because the link itself would never produce the damaged
    // variants that follow. The same text later proves that only the damage caused the refusals.
    device::Report report{};
    report[0] = 6;
    report[3] = 0x81;
    report[8] = 3;
    std::array<char, device::kReportTextSize> text{};
    device::reportToText(report, text);
    const std::string good(text.data(), text.size());
    std::string badDigit = good;
    // Character 10 is the second digit of byte 3, since each byte takes three characters. Changing
    // character 1 turns the report id 06 into 07.
    badDigit[10] = 'x';
    std::string otherId = good;
    otherId[1] = '7';
    // The texts are empty, not hex, too short, one byte too long, wrong in a digit, wrong in the
    // id, and blank at the right length. None of them may reach the mouse, so the trace stays
    // empty.
    for (const std::string& bad : {std::string(), std::string("hello"), good.substr(0, 120),
                                   good + "00 ", badDigit, otherId, std::string(123, ' ')}) {
        EXPECT_EQ(rig.component.sendFrame(bad), 0) << '"' << bad << '"';
    }
    EXPECT_EQ(rig.traced("BLE"), 0);
    // The good text, in upper case and without its last space, is taken.
    std::string upper = good.substr(0, 122);
    std::ranges::transform(upper, upper.begin(),
                           [](char c) { return static_cast<char>(std::toupper(c)); });
    EXPECT_EQ(rig.component.sendFrame(upper), 1);
    EXPECT_EQ(rig.next().code, device::kBleAnswerFirst + 1);
}

TEST(VirtualBleComponent, BatteryAndStateReportsFollowTheMouse) {
    BleRig rig;
    rig.connected();
    rig.mouse.setBattery(20, false);
    const BleEvent battery = rig.next();
    EXPECT_EQ(battery.code, device::kBleBattery);
    EXPECT_EQ(device::parseBleBattery(battery.text), 20);
    rig.mouse.setBattery(20, false); // no change, no report

    struct Press {
        Button button;
        int profile, rate, level, lighting, dpi;
    };
    const Press presses[] = {
        {Button::DpiUp, 0, 8, 3, 0x81, 1600},   {Button::Profile, 1, 8, 2, 0x81, 800},
        {Button::Lighting, 1, 8, 2, 0x82, 800}, {Button::Rate, 1, 4, 2, 0x82, 800},
        {Button::DpiDown, 1, 4, 1, 0x82, 400},
    };
    // The presses build on each other. The mouse starts at level 2 (800), and DpiUp gives level 3
    // with 1600. Changing to profile 1 brings back level 2 because that profile has its own level.
    // The later presses change that profile, so rows cannot be reordered. Levels count from 1 in
    // these reports.
    for (const auto& p : presses) {
        SCOPED_TRACE(buttonSpec(p.button).name);
        rig.mouse.press(p.button);
        const BleEvent e = rig.next();
        ASSERT_EQ(e.code, device::kBleStateReport);
        const auto s = device::parseBleStateReport(e.code, e.text);
        ASSERT_TRUE(s) << e.text;
        EXPECT_EQ(s->buttons, buttonSpec(p.button).bits);
        EXPECT_EQ(s->profile, p.profile);
        EXPECT_EQ(s->rateCode, p.rate);
        EXPECT_EQ(s->dpiLevel, p.level);
        EXPECT_EQ(s->lightingMode, p.lighting);
        EXPECT_EQ(s->dpiValue, p.dpi);
    }
    rig.expectNothingBefore();
}

// The component does not link again by itself. When the mouse returns it only asks with a
// connect-again event, and the application has to connect, after which the connected and battery
// events come as they did the first time.
TEST(VirtualBleComponent, DroppedLinkIsReportedAndComesBackWhenAsked) {
    BleRig rig;
    rig.connected();
    rig.mouse.setBleOn(false);
    EXPECT_EQ(rig.next().code, device::kBleDisconnected);
    EXPECT_EQ(rig.linkStatus(), kBleLinkDown);
    rig.request(device::kGroupDeviceState);
    EXPECT_EQ(rig.link.QueryDevice(), 0);
    // If this press were reported, it would come before the connect-again event expected next.
    rig.mouse.press(Button::DpiUp); // no link: no report
    rig.mouse.setBleOn(true);
    EXPECT_EQ(rig.next().code, device::kBleConnectAgain);
    rig.connected();
    EXPECT_EQ(rig.traced("BLE"), 0);
    rig.expectNothingBefore();
    // An attempt that fails while the mouse is away does not stop the call to come back.
    rig.mouse.setBleOn(false);
    EXPECT_EQ(rig.next().code, device::kBleDisconnected);
    ASSERT_EQ(rig.connect(kName), 1);
    EXPECT_EQ(rig.next().code, device::kBleConnectFailed);
    rig.mouse.setBleOn(true);
    EXPECT_EQ(rig.next().code, device::kBleConnectAgain);
}

TEST(VirtualBleComponent, AdvertisingMeansNothingToAComponentThatNeverLostALink) {
    BleRig rig;
    rig.mouse.setBleOn(false);
    rig.mouse.setBleOn(true);
    // An attempt without names is bound to fail and so produces a known event. Being the first to
    // arrive, it proves that switching Bluetooth off and on produced none.
    ASSERT_EQ(rig.connect(""), 1);
    EXPECT_EQ(rig.next().code, device::kBleConnectFailed); // the first event there is
}

TEST(VirtualBleComponent, FaultsAndLosingEveryConnectionReachTheBluetoothSide) {
    BleRig rig(Connections::Cable | Connections::Ble);
    rig.connected();
    // A failed transfer: nothing reached the mouse, and the send says so.
    rig.mouse.failTransfers(1);
    rig.request(device::kGroupDeviceState);
    EXPECT_EQ(rig.link.QueryDevice(), 0);
    EXPECT_EQ(rig.traced("BLE"), 0);
    // An empty answer still arrives, and the decoder calls it empty.
    rig.mouse.failAnswers(1);
    rig.request(device::kGroupDeviceState);
    EXPECT_EQ(rig.link.QueryDevice(), 1);
    const BleEvent empty = rig.next();
    ASSERT_EQ(empty.code, device::kBleAnswerFirst + 1);
    const auto decoded = device::decodeBleAnswer(empty.code, empty.text, 0);
    ASSERT_TRUE(std::holds_alternative<device::BleIgnored>(decoded));
    EXPECT_EQ(std::get<device::BleIgnored>(decoded), device::BleIgnored::EmptyAnswer);
    // Every connection lost after the next transfer: that write still lands, then the cable
    // is unplugged and the link drops.
    rig.mouse.unplugAfterTransfers(1);
    // Makes profile 1 the current one. The state is read after the link has dropped, which shows
    // that the write was carried out before the loss.
    rig.request(device::kGroupProfile, 2).setU8(0, 1);
    EXPECT_EQ(rig.link.SendDeviceCommand(), 1);
    EXPECT_EQ(rig.next().code, device::kBleDisconnected);
    // The cable was never used by this test, yet it goes as well, since the fault takes all
    // connections at once.
    EXPECT_FALSE(rig.mouse.plugged(Connection::Cable));
    EXPECT_EQ(rig.state()["currentProfile"], 1);
    EXPECT_EQ(rig.linkStatus(), kBleLinkDown);
}

TEST(VirtualBleComponent, GoingAwayFreesTheMouse) {
    device::VirtualPacer clock;
    VirtualMouse mouse(defaultMouseModel(), Connections::Ble, clock);
    testing::BleEventRecorder events;
    {
        VirtualBleComponent first(inProcessBlePeripheral(mouse));
        ASSERT_EQ(first.connect(kName, &events, kMessage), 1);
        // Waits for the connected and battery events, so the press below is the only event still
        // on its way when the component is destroyed.
        ASSERT_EQ(events.waitFor(2).size(), 2U);
        mouse.press(Button::DpiUp); // an event the component may not deliver before it goes
    }
    // Destroying the component must give up the link. Otherwise the mouse would still be held by a
    // central that is gone, and the second component's attempt would fail.
    EXPECT_FALSE(nlohmann::json::parse(mouse.stateJson())["bluetooth"]["linked"]);
    testing::BleEventRecorder secondEvents; // outlives the component
    VirtualBleComponent second(inProcessBlePeripheral(mouse));
    ASSERT_EQ(second.connect(kName, &secondEvents, kMessage), 1);
    EXPECT_EQ(secondEvents.waitFor(1).at(0).code, device::kBleConnected);
}

} // namespace
} // namespace glide::emulator
