// The virtual mouse at the HID handle level: raw reports in, raw answers and input reports
// out.
#include "emulator/virtual_hid_backend.h"
#include "emulator/virtual_mouse.h"
#include "raw_reports.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace glide::emulator {
namespace {

using testing::ask;
using testing::dataOf;
using testing::frameReport;
using testing::Report;
using Bytes = std::vector<std::uint8_t>;

// Drives a VirtualMouse through backend handles with hand-built 41-byte reports and checks the
// answers, the input reports and the mouse's own state. Rig joins a clock the test moves by hand,
// the mouse, a backend over it and the collected trace lines. A query is a set followed by a get
// on the same handle, and its command is the write command with the top bit set. Tests that expect
// input open the reading handle before they cause the event. What a write really did is judged by
// a query, by stateJson or by the mouse's memory, since a successful transfer says nothing about
// acceptance.
struct Rig {
    explicit Rig(Connections connections = Connections::Cable,
                 const MouseModel& model = defaultMouseModel())
        : mouse(model, connections, clock), backend(mouse) {
        // The sink captures this, so a Rig must stay where it was built. The line arrives as a
        // view and is copied into an owned string, because the tests read it after the call has
        // returned.
        mouse.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    }
    // Each call gives a separate handle. The result is null when the path is unknown or its
    // connection is unplugged.
    std::unique_ptr<device::HidHandle> open(const char* path = "virtual:wired") {
        return backend.open(path, device::HidAccess::Write);
    }
    // Members are built in this order: the mouse takes the clock and the backend takes the mouse,
    // so neither may move above what it uses.
    device::VirtualPacer clock;
    VirtualMouse mouse;
    VirtualHidBackend backend;
    std::vector<std::string> trace;
};

// Neighbouring bytes differ, so a shifted or swapped block shows up in a comparison. Values wrap
// at 256; counting(25, 0x81) runs from 0x81 to 0x99.
Bytes counting(std::size_t n, std::uint8_t from) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<std::uint8_t>(from + i);
    }
    return b;
}

// The cable's entries come before the receiver's, and each connection has its two collections next
// to each other, so indexes 0 and 1 are the cable and 2 and 3 the receiver.
TEST(VirtualMouse, EnumeratesTwoCollectionsPerConnection) {
    Rig rig(Connections::Both);
    const auto infos = rig.backend.enumerate();
    ASSERT_EQ(infos.size(), 4U);
    EXPECT_EQ(infos[0].path, "virtual:wired");
    EXPECT_EQ(infos[0].vendorId, 0x1209);
    EXPECT_EQ(infos[0].productId, 0x5A10);
    EXPECT_EQ(infos[0].productString, "GM-1");
    EXPECT_EQ(infos[0].usagePage, 0xFF00);
    EXPECT_EQ(infos[0].inputReportLength, 16);
    EXPECT_EQ(infos[1].usagePage, 0xFF01);
    // The two collections of a connection share one path, so the usage page is what tells them
    // apart.
    EXPECT_EQ(infos[1].path, infos[0].path);
    EXPECT_EQ(infos[2].path, "virtual:dongle");
    EXPECT_EQ(infos[2].productId, 0x5A11);
    EXPECT_EQ(infos[2].productString, "GM-1 Receiver");
    EXPECT_EQ(rig.backend.open("virtual:nothing", device::HidAccess::Read), nullptr);
}

// Every writable table: a write with data, then a query of the same place answers the same
// bytes. Offsets inside tables are honoured.
TEST(VirtualMouse, EveryWriteReadsBackEqual) {
    struct Case {
        std::uint8_t command, value;
        std::uint16_t offset;
        Bytes data;
    };
    // The cases run in order on one mouse. The second makes profile 2 current, so the key table
    // and the other per-profile tables after it are written there. The DPI data must hold a valid
    // level in its second byte, which counting from 1 gives. Lighting blocks are 25 bytes long, so
    // mode 3 starts at 3 x 25 = 75.
    const std::vector<Case> cases{
        {0x02, 1, 4, {0xA1, 0xB2}},           // signature of slot 2
        {0x02, 2, 0, {2}},                    // current profile
        {0x02, 3, 0, {0x58, 0x02}},           // sleep time
        {0x02, 4, 0, {0x10, 0x0E}},           // second timer
        {0x02, 5, 0, {0x83}},                 // motion options
        {0x02, 6, 0, {3}},                    // lift-off
        {0x03, 0, 0, {2}},                    // report rate
        {0x04, 0, 12, {0x0A, 0x00, 0x03, 0}}, // key 3
        {0x05, 0, 4, {0x0B, 0x81, 0, 0}},     // wheel down
        {0x06, 0, 0, counting(20, 1)},        // DPI table (current level 2)
        {0x07, 0, 0, counting(24, 100)},      // DPI colours
        {0x09, 0, 0, counting(25, 0x81)},     // lighting header
        {0x09, 0, 75, counting(25, 7)},       // block of mode 3
        {0x0A, 1, 0, {9}},
        {0x0A, 2, 0, {1}},
        {0x0A, 5, 0, {4}},
        {0x0A, 6, 0, {1}},
        {0x0A, 10, 0, {1}},
        {0x0A, 11, 0, {1}},
        {0x0A, 12, 0, {0x85}},
    };
    Rig rig;
    auto handle = rig.open();
    ASSERT_NE(handle, nullptr);
    for (const auto& c : cases) {
        ASSERT_TRUE(handle->setFeature(frameReport(c.command, c.value, c.offset, c.data)));
        // Setting the top bit turns the write command into its query, 0x04 into 0x84. Value,
        // offset and length stay those of the write.
        const Report answer = ask(*handle, c.command | 0x80, c.value, c.offset,
                                  static_cast<std::uint8_t>(c.data.size()));
        // A failed query has length 0 and gives an empty vector, which cannot equal a case's data
        // because each case has at least one byte.
        EXPECT_EQ(dataOf(answer), c.data)
            << "command " << int(c.command) << " value " << int(c.value);
        EXPECT_EQ(answer[3], c.command | 0x80); // header echoed
        EXPECT_EQ(answer[5], c.value);
    }
}

// Key assignments belong to a profile, signatures to the whole device. Both are written while
// profile 0 is current and then looked at from profile 1.
TEST(VirtualMouse, ProfileTablesSwitchWithTheCurrentProfile) {
    Rig rig;
    auto handle = rig.open();
    // Read from profile 0 and later compared with profile 1, which works because both profiles
    // start with the same first key.
    const Bytes factoryKey = dataOf(ask(*handle, 0x84, 0, 0, 4));
    ASSERT_TRUE(handle->setFeature(frameReport(0x04, 0, 0, 4, {2, 0x04, 0, 0})));
    ASSERT_TRUE(handle->setFeature(frameReport(0x02, 1, 0, 2, {0x12, 0x34})));
    ASSERT_TRUE(handle->setFeature(frameReport(0x02, 2, 0, 1, {1})));
    EXPECT_EQ(dataOf(ask(*handle, 0x84, 0, 0, 4)), factoryKey);
    EXPECT_EQ(dataOf(ask(*handle, 0x82, 1, 0, 2)), (Bytes{0x12, 0x34})); // device-wide
    // Going back shows that the switch kept profile 0's changed key instead of resetting it.
    ASSERT_TRUE(handle->setFeature(frameReport(0x02, 2, 0, 1, {0})));
    EXPECT_EQ(dataOf(ask(*handle, 0x84, 0, 0, 4)), (Bytes{2, 0x04, 0, 0}));
}

TEST(VirtualMouse, WritesItDoesNotAcceptChangeNothing) {
    // The length byte counts here, not the number of bytes listed; the rest of the frame is zero.
    // The key table has 16 x 4 = 64 bytes, so offset 62 with length 4 ends at 66. The macro case
    // at 500 with length 16 ends at 516, past 512. Length 33 would need 9 + 33 = 42 bytes in a
    // report of 41.
    const std::vector<Report> refused{
        frameReport(0x02, 2, 0, 1, {3}),             // there are three profiles
        frameReport(0x03, 0, 0, 1, {64}),            // not a rate code of this model
        frameReport(0x06, 0, 0, 2, {0x0F, 0}),       // current DPI level counts from 1
        frameReport(0x06, 0, 0, 2, {0x0F, 9}),       // only 8 levels
        frameReport(0x04, 0, 62, 4, {1, 1, 1, 1}),   // past the end of the key table
        frameReport(0x02, 7, 0, 1, {9}),             // the charge count is the mouse's own
        frameReport(0x02, 8, 0, 1, {9}),             // no such value
        frameReport(0x0A, 3, 0, 1, {9}),             // no such option
        frameReport(0x0B, 0, 0, 1, {9}),             // no such command
        frameReport(0x04, 0, 0, 0),                  // no data
        frameReport(0x08, 16, 0, 4, {1, 2, 3, 4}),   // macro slots 0..15
        frameReport(0x08, 0, 32, 4, {1, 2, 3, 4}),   // a macro is written front to back
        frameReport(0x08, 0, 500, 16, {1, 2, 3, 4}), // images end at 512 bytes
        frameReport(0x04, 0, 0, 33, {1, 2, 3, 4}),   // frames carry at most 32 bytes
    };
    Rig rig;
    auto handle = rig.open();
    // The whole state is compared as text, so a refused write that touched some other table would
    // be noticed too.
    const std::string before = rig.mouse.stateJson();
    for (const auto& report : refused) {
        EXPECT_TRUE(handle->setFeature(report)); // a write is never answered
        EXPECT_EQ(rig.mouse.stateJson(), before) << "command " << int(report[3]);
    }
    // A report of the wrong size or id is refused by the transport itself.
    EXPECT_FALSE(handle->setFeature(Bytes(40, 6)));
    // This report has the right size, so the id alone can be the reason for the refusal. The one
    // before it has the right id and is a byte short.
    Bytes seven(41, 0);
    seven[0] = 7;
    EXPECT_FALSE(handle->setFeature(seven));
}

// The GM-1 takes codes up to 8, the other models all seven up to 64.
TEST(VirtualMouse, RateCodesAreThoseOfTheModel) {
    for (const auto& model : mouseModels()) {
        Rig rig(Connections::Cable, model);
        auto handle = rig.open();
        for (std::uint8_t code : {1, 2, 4, 8, 16, 32, 64}) {
            handle->setFeature(frameReport(0x03, 0, 0, 1, {code}));
            // Acceptance is seen by reading back. The codes rise, so a refused one leaves an
            // earlier, different code in place: on the GM-1 the write of 16 still reads 8.
            const bool accepted = dataOf(ask(*handle, 0x83, 0, 0, 1)) == Bytes{code};
            const bool fast = model.name != "GM-1";
            EXPECT_EQ(accepted, code <= 8 || fast) << model.name << " code " << int(code);
        }
        // The state query answers link, battery and sensor code, in that order.
        EXPECT_EQ(dataOf(ask(*handle, 0x81, 0, 0, 3))[2], model.sensorCode);
    }
}

TEST(VirtualMouse, MacroImagesAreStoredInBlocksAndReadBack) {
    Rig rig;
    auto handle = rig.open();
    // Bytes 2 and 3 hold the content length, low byte first, without the four header bytes. They
    // replace the counted values so that the image describes its own size.
    Bytes image = counting(70, 0);
    image[2] = 66; // content length = 70 - 4
    image[3] = 0;
    // The 70 bytes go out as blocks of 32, 32 and 6 at offsets 0, 32 and 64. The offsets must
    // rise, because a macro is accepted front to back.
    for (std::uint16_t offset = 0; offset < image.size(); offset += 32) {
        const auto n = std::min<std::size_t>(32, image.size() - offset);
        ASSERT_TRUE(handle->setFeature(frameReport(
            0x08, 5, offset, Bytes(image.begin() + offset, image.begin() + offset + n))));
    }
    Bytes read;
    // Three full blocks are read, 96 bytes for an image of 70. The mouse fills the remaining 26
    // with zeros and still answers the full length asked for.
    for (std::uint16_t offset = 0; offset < 96; offset += 32) {
        const auto block = dataOf(ask(*handle, 0x88, 5, offset, 32));
        ASSERT_EQ(block.size(), 32U);
        read.insert(read.end(), block.begin(), block.end());
    }
    EXPECT_EQ(Bytes(read.begin(), read.begin() + 70), image);
    EXPECT_EQ(Bytes(read.begin() + 70, read.end()), Bytes(26, 0));
    const auto state = nlohmann::json::parse(rig.mouse.stateJson());
    // The state holds the 70 bytes written, without the zeros that pad a query's answer, and the
    // image belongs to the profile that was current.
    EXPECT_EQ(state["profiles"][0]["macros"][5].get<Bytes>(), image);
    EXPECT_TRUE(state["profiles"][1]["macros"][5].empty());
    // Rewriting from the start replaces the whole image.
    ASSERT_TRUE(handle->setFeature(frameReport(0x08, 5, 0, 4, {1, 0, 0, 0})));
    EXPECT_EQ(nlohmann::json::parse(rig.mouse.stateJson())["profiles"][0]["macros"][5].size(), 4U);
}

// The names form a comma-separated list. Empty entries are skipped, and one exact match is enough.
// Spaces count, so "GM-1 BLE " with a space at the end does not match.
TEST(VirtualMouse, BluetoothConnectsByExactNameOneCentralAtATime) {
    struct Case {
        std::string_view names;
        bool accepted;
    };
    for (const Case& c :
         {Case{"GM-1 BLE", true}, Case{"Other,GM-1 BLE", true}, Case{"GM-1 BLE,Other", true},
          Case{",GM-1 BLE,", true}, Case{"GM-1", false}, Case{"GM-1 BLE ", false},
          Case{"GM-1 BLE2", false}, Case{"", false}, Case{",", false}}) {
        Rig rig(Connections::Ble);
        std::vector<BleNotice::Kind> heard;
        // The number returned stands for this central in the later calls that connect it, ask for
        // its link and remove it.
        const int central =
            rig.mouse.addBleListener([&](const BleNotice& n) { heard.push_back(n.kind); });
        EXPECT_EQ(rig.mouse.bleConnect(central, c.names), c.accepted) << c.names;
        EXPECT_EQ(rig.mouse.bleLinked(central), c.accepted);
        // The battery is told on connecting.
        EXPECT_EQ(heard.size(), c.accepted ? 1U : 0U);
        // The listener refers to heard, which is destroyed before rig, so it is removed before the
        // pass ends.
        rig.mouse.removeBleListener(central);
    }
    Rig rig(Connections::Ble);
    const int first = rig.mouse.addBleListener([](const BleNotice&) {});
    const int second = rig.mouse.addBleListener([](const BleNotice&) {});
    ASSERT_TRUE(rig.mouse.bleConnect(first, "GM-1 BLE"));
    // The name matches, so the refusal comes from the link that the first central still holds.
    EXPECT_FALSE(rig.mouse.bleConnect(second, "GM-1 BLE"));
    rig.mouse.removeBleListener(first); // going away drops its link
    EXPECT_TRUE(rig.mouse.bleConnect(second, "GM-1 BLE"));
    EXPECT_EQ(nlohmann::json::parse(rig.mouse.stateJson())["bluetooth"],
              nlohmann::json({{"on", true}, {"linked", true}}));
    rig.mouse.bleDisconnect(second);
    EXPECT_FALSE(rig.mouse.bleLinked(second));
    // Without Bluetooth nothing connects, and Bluetooth cannot be switched on.
    Rig cable(Connections::Cable);
    const int central = cable.mouse.addBleListener([](const BleNotice&) {});
    // Switching on has no effect on a mouse started without Bluetooth, as the refused connection
    // after it shows.
    cable.mouse.setBleOn(true);
    EXPECT_FALSE(cable.mouse.bleConnect(central, "GM-1 BLE"));
    cable.mouse.removeBleListener(central);
}

TEST(VirtualMouse, StateIsTheDocumentedJson) {
    Rig rig(Connections::Dongle);
    rig.mouse.setBattery(42, true);
    const auto s = nlohmann::json::parse(rig.mouse.stateJson());
    const std::vector<std::string> keys{"currentProfile", "signatures", "sleepSeconds", "pdSeconds",
                                        "motionOptions",  "liftOff",    "chargeCount",  "options",
                                        "battery",        "charging",   "link",         "bluetooth",
                                        "profiles"};
    std::vector<std::string> actual;
    // Parsed a second time because nlohmann::json sorts its keys, while ordered_json keeps them as
    // written, and the order is part of what is checked.
    const auto ordered = nlohmann::ordered_json::parse(rig.mouse.stateJson());
    for (const auto& [key, value] : ordered.items()) {
        actual.push_back(key);
    }
    EXPECT_EQ(actual, keys);
    EXPECT_EQ(s["signatures"].size(), 4U);
    EXPECT_EQ(s["sleepSeconds"], 600);
    EXPECT_EQ(s["battery"], 42);
    EXPECT_EQ(s["charging"], true);
    EXPECT_EQ(s["chargeCount"], 1);
    EXPECT_EQ(s["link"], true);
    EXPECT_EQ(s["bluetooth"], nlohmann::json({{"on", false}, {"linked", false}}));
    // The options are keyed by their value numbers in decimal, so option 0x0A, 10 appears as "10".
    for (const char* option : {"1", "2", "5", "6", "10", "11", "12"}) {
        EXPECT_TRUE(s["options"].contains(option)) << option;
    }
    ASSERT_EQ(s["profiles"].size(), 3U);
    const auto& p = s["profiles"][0];
    EXPECT_EQ(p["reportRate"], 8);
    ASSERT_EQ(p["keys"].size(), 16U);
    EXPECT_EQ(p["keys"][0], (Bytes{1, 1, 0, 0}));
    EXPECT_EQ(p["wheel"].size(), 4U);
    EXPECT_EQ(p["dpiTable"].size(), 20U);
    EXPECT_EQ(p["dpiColours"].size(), 24U);
    // Nine blocks of 25 bytes: the header and one for each of the eight lighting modes.
    EXPECT_EQ(p["lighting"].size(), 225U);
    EXPECT_EQ(p["macros"].size(), 16U);
}

TEST(VirtualMouse, TraceHasOneLinePerReportInVirtualTime) {
    Rig rig;
    auto handle = rig.open();
    // The clock moves by this call and not by the exchange, so both trace lines carry the same
    // time.
    rig.clock.advance(1234);
    ask(*handle, 0x86, 0, 0, 20);
    ASSERT_EQ(rig.trace.size(), 2U);
    // Nine header bytes give 18 hex digits, ending in 14 for the length 20. The 32 data bytes of a
    // query are zero and give the other 64, which makes 82 digits for 41 bytes.
    EXPECT_EQ(rig.trace[0], "1234 SET 060000860100000014" + std::string(64, '0'));
    ASSERT_EQ(rig.trace[1].size(), std::string("1234 GET ").size() + 82);
    // The time, the word and its spaces take 9 characters and the echoed header 18, so the data
    // starts at 27.
    EXPECT_EQ(rig.trace[1].substr(0, 27), "1234 GET 060000860100000014");
    EXPECT_EQ(rig.trace[1].substr(27, 6), "0f0208"); // enable mask, level, first value
}

// With the link down the receiver still answers the state query, but with zeros, and other queries
// fail with length 0. The mouse itself keeps working and reports its current state when the link
// returns.
TEST(VirtualMouse, ReceiverWithoutItsMouseAnswersOnlyTheStateQuery) {
    Rig rig(Connections::Dongle);
    auto handle = rig.open("virtual:dongle");
    auto input = rig.open("virtual:dongle");
    EXPECT_EQ(dataOf(ask(*handle, 0x81, 0, 0, 3)), (Bytes{1, 85, 7}));
    rig.mouse.setLink(false);
    std::array<std::uint8_t, 16> report{};
    // A timeout of 0 does not wait. The result is 16 for a report, 0 when none is queued and -1
    // when the device is gone.
    ASSERT_EQ(input->readInput(report, 0), 16);
    EXPECT_EQ(report[0], 5);
    EXPECT_EQ(report[1], 0);
    EXPECT_EQ(dataOf(ask(*handle, 0x81, 0, 0, 3)), (Bytes{0, 0, 0}));
    EXPECT_EQ(ask(*handle, 0x86, 0, 0, 20)[8], 0);
    const std::string before = rig.mouse.stateJson();
    handle->setFeature(frameReport(0x03, 0, 0, 1, {2}));
    rig.mouse.press(Button::DpiUp); // the host hears nothing of it
    EXPECT_EQ(input->readInput(report, 0), 0);
    rig.mouse.setLink(true);
    ASSERT_EQ(input->readInput(report, 0), 16);
    EXPECT_EQ(report[1], 1);
    // The report on reconnecting carries the current level, 3, up from 2 by the press made while
    // the link was down.
    EXPECT_EQ(report[8], 3); // the press happened on the mouse
    auto after = nlohmann::json::parse(rig.mouse.stateJson());
    EXPECT_EQ(after["profiles"][0]["reportRate"], 8); // the write was lost
}

// Each button: the press and release reports, and what changed.
TEST(VirtualMouse, ButtonsSendPressAndReleaseReports) {
    struct Case {
        Button button;
        std::uint8_t bitsLow, bitsHigh;
        std::size_t byte;   // the byte that changes
        std::uint8_t value; // its value after the press
    };
    // The expected values are one step from the factory state: DPI level 2 goes to 3 or 1, profile
    // 0 to 1, lighting mode 0x81 to 0x82 and rate code 8 to 4. The rate button sets both DPI bits,
    // 0x40 and 0x80, together.
    const std::vector<Case> cases{
        {Button::DpiUp, 0x40, 0, 8, 3},   {Button::DpiDown, 0x80, 0, 8, 1},
        {Button::Profile, 0, 0x01, 6, 1}, {Button::Lighting, 0, 0x02, 9, 0x82},
        {Button::Rate, 0xC0, 0, 7, 4},
    };
    for (const auto& c : cases) {
        // A fresh rig for each button, since a press changes the state the next one would start
        // from.
        Rig rig(Connections::Dongle);
        auto input = rig.open("virtual:dongle");
        rig.mouse.press(c.button);
        std::array<std::uint8_t, 16> press{};
        std::array<std::uint8_t, 16> release{};
        ASSERT_EQ(input->readInput(press, 0), 16);
        ASSERT_EQ(input->readInput(release, 0), 16);
        const auto name = buttonSpec(c.button).name;
        EXPECT_EQ(press[0], 5) << name;
        EXPECT_EQ(press[1], 1) << name; // link byte of the receiver
        EXPECT_EQ(press[2], c.bitsLow) << name;
        EXPECT_EQ(press[3], c.bitsHigh) << name;
        EXPECT_EQ(release[2], 0) << name;
        EXPECT_EQ(release[3], 0) << name;
        EXPECT_EQ(press[c.byte], c.value) << name;
        // The release clears the button bits but still carries the new value.
        EXPECT_EQ(release[c.byte], c.value) << name;
        EXPECT_EQ(input->readInput(release, 0), 0) << name;
    }
}

TEST(VirtualMouse, DpiButtonsStepThroughEnabledLevelsAndReportTheDpi) {
    Rig rig;
    auto handle = rig.open();
    auto input = rig.open();
    // Levels 1, 3 and 6 enabled, level 1 current; level 6 is 12000 doubled.
    ASSERT_TRUE(
        handle->setFeature(frameReport(0x06, 0, 0, 20, {0x25, 1, 8,   0, 16, 0, 32, 0, 64, 0,
                                                        128,  0, 240, 0, 0,  0, 0,  0, 0,  0x04})));
    // Reads both the press and the release, so the queue is empty before the next step and r ends
    // up holding the release. The DPI is low byte first: 0xC0 and 0x5D make 24000.
    const auto levelAfter = [&](Button b) {
        rig.mouse.press(b);
        std::array<std::uint8_t, 16> r{};
        input->readInput(r, 0);
        input->readInput(r, 0);
        return std::pair<int, int>{r[8], r[11] | (r[12] << 8)};
    };
    // Table values count in steps of 50 DPI, so 32 gives 1600 and 240 gives 12000 before doubling.
    // Level 2 is skipped because mask 0x25 has bits 0, 2 and 5 set.
    EXPECT_EQ(levelAfter(Button::DpiUp), (std::pair{3, 1600}));
    EXPECT_EQ(levelAfter(Button::DpiUp), (std::pair{6, 24000}));
    EXPECT_EQ(levelAfter(Button::DpiUp), (std::pair{1, 400})); // wraps to the lowest
    EXPECT_EQ(levelAfter(Button::DpiDown), (std::pair{6, 24000}));
    // The buttons store the new level in the table and leave the enable mask as it was.
    EXPECT_EQ(dataOf(ask(*handle, 0x86, 0, 0, 2)), (Bytes{0x25, 6}));
}

TEST(VirtualMouse, ProfileLightingAndRateCycle) {
    // This model takes all seven rate codes and starts at 64, so seven presses halve the code down
    // to 1 and wrap back to 64.
    Rig rig(Connections::Cable, *findMouseModel("R210"));
    // Three presses go through all three profiles and return to 0, whose rate and lighting are
    // used below.
    for (int i = 0; i < 3; ++i) {
        rig.mouse.press(Button::Profile);
    }
    EXPECT_EQ(rig.mouse.memory().currentProfile(), 0);
    std::vector<int> rates;
    for (int i = 0; i < 7; ++i) {
        rig.mouse.press(Button::Rate);
        rates.push_back(rig.mouse.memory().current(Table::ReportRate)[0]);
    }
    EXPECT_EQ(rates, (std::vector<int>{32, 16, 8, 4, 2, 1, 64}));
    std::vector<int> modes;
    for (int i = 0; i < 8; ++i) {
        rig.mouse.press(Button::Lighting);
        modes.push_back(rig.mouse.memory().current(Table::Lighting)[0]);
    }
    EXPECT_EQ(modes, (std::vector<int>{0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x81}));
}

TEST(VirtualMouse, FaultsOnDemand) {
    Rig rig;
    auto handle = rig.open();
    // The transfers still succeed here. The fault is an answer with length 0, and the count goes
    // down by one for each answer.
    rig.mouse.failAnswers(2);
    EXPECT_EQ(ask(*handle, 0x86, 0, 0, 20)[8], 0);
    EXPECT_EQ(ask(*handle, 0x86, 0, 0, 20)[8], 0);
    EXPECT_EQ(ask(*handle, 0x86, 0, 0, 20)[8], 20);
    // Sets and gets share this count: the write uses up one failure and the read the other, so the
    // next write goes through.
    rig.mouse.failTransfers(2);
    EXPECT_FALSE(handle->setFeature(frameReport(0x03, 0, 0, 1, {2})));
    Report answer{};
    answer[0] = 6;
    EXPECT_EQ(handle->getFeature(answer), -1);
    EXPECT_TRUE(handle->setFeature(frameReport(0x03, 0, 0, 1, {2})));
    EXPECT_EQ(rig.mouse.memory().current(Table::ReportRate)[0], 2);
}

TEST(VirtualMouse, UnplugInTheMiddleOfAnExchangeAndPlugAgain) {
    Rig rig;
    std::vector<device::HotplugEvent> events;
    rig.backend.setHotplugSink([&](const device::HotplugEvent& e) { events.push_back(e); });
    auto handle = rig.open();
    auto input = rig.open();
    // One more transfer is let through, so the query is sent and the cable goes before its answer
    // can be fetched.
    rig.mouse.unplugAfterTransfers(1);
    EXPECT_TRUE(handle->setFeature(frameReport(0x86, 0, 0, 20)));
    Report answer{};
    answer[0] = 6;
    EXPECT_EQ(handle->getFeature(answer), -1); // gone before the answer was read
    std::array<std::uint8_t, 16> report{};
    EXPECT_EQ(input->readInput(report, 1000), -1);
    EXPECT_TRUE(rig.backend.enumerate().empty());
    EXPECT_EQ(rig.open(), nullptr);
    rig.backend.pollHotplug();
    // One removal is reported for the path, although the connection had two collections.
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].kind, device::HotplugEvent::Kind::Removal);
    EXPECT_EQ(events[0].path, "virtual:wired");
    EXPECT_EQ(events[0].productId, 0x5A10);

    rig.mouse.plug();
    rig.backend.pollHotplug();
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[1].kind, device::HotplugEvent::Kind::Arrival);
    EXPECT_FALSE(handle->setFeature(frameReport(0x86, 0, 0, 20))); // old handles stay dead
    auto again = rig.open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ask(*again, 0x86, 0, 0, 20)[8], 20);
}

} // namespace
} // namespace glide::emulator
