// The application's device link against the virtual mouse: what Glide writes, the mouse
// keeps and reports back; faults reach the link as the protocol says they must.
#include "device/device_link.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/virtual_mouse.h"
#include "macros/macro_image.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace glide::emulator {
namespace {

using device::DeviceRequest;

// Wires a DeviceLink to the virtual mouse through a write handle. Members are built in declaration
// order, so clock exists before mouse and link, and mouse before backend; link is given the
// handle's raw pointer and is declared after it, so it is destroyed first.
struct LinkRig {
    explicit LinkRig(Connections connections = Connections::Cable)
        : mouse(defaultMouseModel(), connections, clock), backend(mouse),
          handle(
              backend.open(connections == Connections::Dongle ? "virtual:dongle" : "virtual:wired",
                           device::HidAccess::Write)),
          link(clock, nullptr) {
        link.setWriteHandle(handle.get());
        mouse.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    }
    // Hands out the link's own request object and sets just group and item. Payload and macro keep
    // what the last command or answer left there, so a test that cares about other bytes must set
    // or clear them.
    DeviceRequest& request(std::uint8_t group, std::uint8_t item = 0) {
        auto& r = link.request();
        r.group = group;
        r.item = item;
        return r;
    }
    // Counts the trace lines holding " SET ", which the tests use as the number of requests that
    // reached the mouse; a request lost to failTransfers is not among them.
    int sets() const {
        int n = 0;
        for (const auto& line : trace) {
            n += line.find(" SET ") != std::string::npos ? 1 : 0;
        }
        return n;
    }
    nlohmann::json state() const { return nlohmann::json::parse(mouse.stateJson()); }

    device::VirtualPacer clock;
    VirtualMouse mouse;
    VirtualHidBackend backend;
    std::unique_ptr<device::HidHandle> handle;
    device::DeviceLink link;
    std::vector<std::string> trace;
};

// Delays come out as 10, 20, 30 and 40, and each value appears with state 1 and then 2, so no two
// steps are alike.
macros::MacroSteps sampleMacro() {
    macros::MacroSteps steps;
    steps.macRpt = 2;
    steps.num = 4;
    const std::uint8_t values[] = {0x04, 0x04, 0x05, 0x05};
    const std::uint8_t states[] = {1, 2, 1, 2};
    for (int i = 0; i < 4; ++i) {
        steps.macVal[i] = values[i];
        steps.macSta[i] = states[i];
        steps.macDly[i] = 10u * static_cast<unsigned>(i + 1);
    }
    return steps;
}

// One write through SendDeviceCommand and how to see it again: a query through QueryDevice
// that must report what was written, or (for writes without a query) the mouse's state.
struct RoundTrip {
    const char* name;
    std::uint8_t group, item;
    std::function<void(DeviceRequest&)> fill;
    std::uint8_t queryGroup, queryItem; // 0: no query; check the state instead
    // Gets the link's request after the query together with the mouse's parsed state. For a trip
    // without a query the request still holds what fill wrote, so such a check has to rely on the
    // state.
    std::function<void(const DeviceRequest&, const nlohmann::json&)> check;
    int select = -1; // p0 of the query (slot or key index), -1: none
};

std::vector<RoundTrip> roundTrips() {
    std::vector<RoundTrip> trips;
    for (std::uint8_t slot = 0; slot < 4; ++slot) {
        // Each slot gets its own value, 0xA1B2, 0xB2C3, 0xC3D4 and 0xD4E5, at payload offsets 2,
        // 4, 6 and 8, so a mix-up of slots fails the check. The lambdas capture by copy because
        // slot and sig are gone when the test calls them.
        const auto sig = static_cast<std::uint16_t>(0xA1B2 + slot * 0x1111);
        trips.push_back({"signature", 2, 1,
                         [=](DeviceRequest& r) {
                             r.setU8(0, slot);
                             r.setU16(2 + 2 * slot, sig);
                         },
                         2, 1,
                         [=](const DeviceRequest& r, const nlohmann::json& s) {
                             EXPECT_EQ(r.u16(2 + 2 * slot), sig);
                             EXPECT_EQ(s["signatures"][slot], sig);
                         }});
    }
    trips.push_back({"sleep time", 2, 3, [](DeviceRequest& r) { r.setU16(10, 600); }, 2, 3,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         EXPECT_EQ(r.u16(10), 600);
                     }});
    trips.push_back({"motion options", 2, 5, [](DeviceRequest& r) { r.setU8(14, 0x83); }, 2, 5,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         EXPECT_EQ(r.u8(14), 0x83);
                     }});
    trips.push_back({"lift-off", 2, 6, [](DeviceRequest& r) { r.setU8(15, 3); }, 2, 6,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         EXPECT_EQ(r.u8(15), 3);
                     }});
    trips.push_back({"report rate", 3, 0, [](DeviceRequest& r) { r.setU8(0, 2); }, 3, 0,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         EXPECT_EQ(r.u8(0), 2);
                     }});
    trips.push_back({"key function", 4, 0,
                     [](DeviceRequest& r) {
                         // Byte 0 picks the key, bytes 1 to 4 are its function and the number at 8
                         // picks the table, here 0. The query names key 5 again through select.
                         r.setU8(0, 5);
                         r.setU8(1, 0x0A), r.setU8(2, 0x01), r.setU8(3, 0x03), r.setU8(4, 0);
                         r.setI32(8, 0);
                     },
                     4, 0,
                     [](const DeviceRequest& r, const nlohmann::json& s) {
                         EXPECT_EQ(r.u8(1), 0x0A);
                         EXPECT_EQ(r.u8(3), 0x03);
                         EXPECT_EQ(s["profiles"][0]["keys"][5], (std::vector<int>{0x0A, 1, 3, 0}));
                     },
                     5});
    // Written through group 4 like a key, but with table 1, and read back through group 5, so this
    // trip also shows that the two groups meet in the same table.
    trips.push_back({"wheel function", 4, 0,
                     [](DeviceRequest& r) {
                         r.setU8(0, 1);
                         r.setU8(1, 0x04), r.setU8(2, 0xE9), r.setU8(3, 0), r.setU8(4, 0);
                         r.setI32(8, 1); // the second table
                     },
                     5, 0,
                     [](const DeviceRequest& r, const nlohmann::json& s) {
                         EXPECT_EQ(r.u8(1), 0x04);
                         EXPECT_EQ(r.u8(2), 0xE9);
                         EXPECT_EQ(s["profiles"][0]["wheel"][1], (std::vector<int>{4, 0xE9, 0, 0}));
                     },
                     1});
    trips.push_back({"DPI table", 6, 0,
                     [](DeviceRequest& r) {
                         r.setU8(0, 0x2D);
                         r.setU8(36, 4);
                         // Eight 32-bit values fill bytes 4 to 35, from 8 for k = 0 to 64 for k =
                         // 7, right up to the level at byte 36.
                         for (int k = 0; k < 8; ++k) {
                             r.setI32(4 + 4 * k, 8 * (k + 1));
                         }
                         r.setI32(40, 0x4001);
                     },
                     6, 0,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         EXPECT_EQ(r.u8(0), 0x2D);
                         EXPECT_EQ(r.u8(36), 4);
                         for (int k = 0; k < 8; ++k) {
                             EXPECT_EQ(r.i32(4 + 4 * k), 8 * (k + 1)) << k;
                         }
                         EXPECT_EQ(r.i32(40), 0x4001);
                     }});
    trips.push_back({"DPI colours", 7, 0,
                     [](DeviceRequest& r) {
                         for (int k = 0; k < 8; ++k) {
                             // Multiplication binds tighter than &, so the product is masked to 24
                             // bits. The largest, 0x112233 * 8 = 0x891198, still fits, so all
                             // eight colours stay distinct.
                             r.setI32(4 * k, 0x112233 * (k + 1) & 0xFFFFFF);
                         }
                     },
                     7, 0,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         for (int k = 0; k < 8; ++k) {
                             EXPECT_EQ(r.i32(4 * k), 0x112233 * (k + 1) & 0xFFFFFF) << k;
                         }
                     }});
    trips.push_back({"lighting", 9, 0,
                     [](DeviceRequest& r) {
                         r.setU8(0, 0xC3); // mode 3 with the power-saving flag
                         r.setU16(6, 0x1234);
                         r.setU8(2, 2), r.setU8(3, 1), r.setU8(4, 4), r.setU8(5, 0x55);
                         for (int k = 0; k < 7; ++k) {
                             r.setI32(8 + 4 * k, 0x010203 * (k + 1));
                         }
                     },
                     9, 0,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         EXPECT_EQ(r.u8(0), 0xC3);
                         EXPECT_EQ(r.u16(6), 0x1234);
                         EXPECT_EQ(r.u8(2), 2);
                         EXPECT_EQ(r.u8(3), 1);
                         EXPECT_EQ(r.u8(4), 4);
                         EXPECT_EQ(r.u8(5), 0x55);
                         for (int k = 0; k < 7; ++k) {
                             EXPECT_EQ(r.i32(8 + 4 * k), 0x010203 * (k + 1)) << k;
                         }
                     }});
    trips.push_back(
        {"macro", 8, 0,
         [](DeviceRequest& r) {
             r.setU8(0, 3);
             r.macro = sampleMacro();
         },
         8, 0,
         [](const DeviceRequest& r, const nlohmann::json& s) {
             // Both macros are compared as encoded images, the form the mouse's state shows, so
             // the same bytes can also be held against slot 3 there. ASSERT_TRUE leaves just this
             // lambda when an encoding failed; the remaining trips still run.
             const auto expected = macros::EncodeMacroImage(sampleMacro());
             const auto actual = macros::EncodeMacroImage(r.macro);
             ASSERT_TRUE(expected && actual);
             const std::vector<std::uint8_t> bytes(expected->view().begin(),
                                                   expected->view().end());
             EXPECT_EQ(std::vector<std::uint8_t>(actual->view().begin(), actual->view().end()),
                       bytes);
             EXPECT_EQ(s["profiles"][0]["macros"][3].get<std::vector<std::uint8_t>>(), bytes);
         },
         3});
    trips.push_back({"option 1", 10, 1, [](DeviceRequest& r) { r.setU8(0, 9); }, 10, 1,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         EXPECT_EQ(r.u8(0), 9);
                     }});
    trips.push_back({"option 5", 10, 5, [](DeviceRequest& r) { r.setU8(4, 3); }, 10, 5,
                     [](const DeviceRequest& r, const nlohmann::json&) {
                         EXPECT_EQ(r.u8(4), 3);
                     }});
    // Options the application writes but never asks for: the mouse's state shows them.
    struct Option {
        std::uint8_t item;
        std::size_t at;
        int value;
    };
    // Each entry gives item, payload byte and value: Option{10, 6, 1} writes 1 to byte 6 of item
    // 10 and is looked up as "10" in the state. Query group 0 makes the test skip QueryDevice.
    for (const Option o : {Option{2, 1, 1}, Option{6, 5, 1}, Option{10, 6, 1}, Option{11, 7, 1}}) {
        trips.push_back(
            {"option", 10, o.item,
             [=](DeviceRequest& r) { r.setU8(o.at, static_cast<std::uint8_t>(o.value)); }, 0, 0,
             [=](const DeviceRequest&, const nlohmann::json& s) {
                 EXPECT_EQ(s["options"][std::to_string(o.item)], o.value);
             }});
    }
    trips.push_back({"fast wheel", 10, 12,
                     [](DeviceRequest& r) {
                         // Two payload bytes end up in one stored option: the 1 at byte 8 becomes
                         // 0x80 and the 5 at byte 9 stays in the low bits, 0x80 + 5 = 0x85.
                         r.setU8(8, 1);
                         r.setU8(9, 5);
                     },
                     0, 0,
                     [](const DeviceRequest&, const nlohmann::json& s) {
                         EXPECT_EQ(s["options"]["12"], 0x85);
                     }});
    // Last, as it switches the tables written above away.
    trips.push_back({"current profile", 2, 2, [](DeviceRequest& r) { r.setU8(0, 2); }, 2, 2,
                     [](const DeviceRequest& r, const nlohmann::json& s) {
                         EXPECT_EQ(r.u8(0), 2);
                         EXPECT_EQ(s["currentProfile"], 2);
                     }});
    return trips;
}

TEST(DeviceLinkOnVirtualMouse, EverythingWrittenReadsBackEqual) {
    for (const auto connections : {Connections::Cable, Connections::Dongle}) {
        // One rig serves all trips of a connection, so later writes meet a mouse already changed
        // by earlier ones; the second connection starts afresh.
        LinkRig rig(connections);
        for (const auto& trip : roundTrips()) {
            SCOPED_TRACE(trip.name);
            trip.fill(rig.request(trip.group, trip.item));
            ASSERT_NE(rig.link.SendDeviceCommand(), 0);
            if (trip.queryGroup != 0) {
                auto& r = rig.request(trip.queryGroup, trip.queryItem);
                // This is the same object that fill has just written to. Without clearing it, a
                // query that delivered nothing could still find the written values and pass; the
                // selector has to go in after the clearing, or it would be wiped too.
                r.payload.fill(0);
                r.macro = {};
                if (trip.select >= 0) {
                    r.setU8(0, static_cast<std::uint8_t>(trip.select));
                }
                ASSERT_NE(rig.link.QueryDevice(), 0);
            }
            trip.check(rig.link.request(), rig.state());
        }
    }
}

// QueryDevice gives up after five attempts. Four empty answers therefore still end in success and
// five in failure, with five requests seen by the mouse either way.
TEST(DeviceLinkOnVirtualMouse, AQueryWithFourEmptyAnswersSucceedsOnTheFifthAttempt) {
    LinkRig rig;
    rig.mouse.failAnswers(4);
    rig.request(device::kGroupDpiTable);
    EXPECT_NE(rig.link.QueryDevice(), 0);
    EXPECT_EQ(rig.sets(), 5);
    EXPECT_EQ(rig.link.request().u8(36), 2); // the factory's current level
    // Each attempt takes 160 ms on the rig's virtual clock, so five make 800 ms.
    EXPECT_EQ(rig.clock.nowMs(), 5U * 160U);

    // sets() counts the whole trace, so the first query's five lines must go before the second
    // query is counted.
    rig.trace.clear();
    rig.mouse.failAnswers(5);
    rig.request(device::kGroupDpiTable).setU8(36, 0x77);
    EXPECT_EQ(rig.link.QueryDevice(), 0);
    EXPECT_EQ(rig.sets(), 5);
    EXPECT_EQ(rig.link.request().u8(36), 0x77); // fields keep their old values
}

TEST(DeviceLinkOnVirtualMouse, AFailingTransferIsReportedAsFailure) {
    LinkRig rig;
    // One lost transfer is enough to fail a write: SendDeviceCommand returns 0 and the mouse keeps
    // its report rate of 8 instead of taking 2. A query, by contrast, would try again.
    rig.mouse.failTransfers(1);
    rig.request(device::kGroupReportRate).setU8(0, 2);
    EXPECT_EQ(rig.link.SendDeviceCommand(), 0);
    EXPECT_EQ(rig.state()["profiles"][0]["reportRate"], 8);

    // Ten is five attempts with one request and one read each.
    rig.mouse.failTransfers(10); // every request and every read of the query fails
    rig.request(device::kGroupProfile, 2).setU8(0, 0x55);
    EXPECT_EQ(rig.link.QueryDevice(), 0);
    EXPECT_EQ(rig.link.request().u8(0), 0x55);

    // Unplugged in the middle of the query: the request went out, the answer never came.
    rig.mouse.failTransfers(0);
    // Lets the request through and cuts the cable before its answer; the last check confirms that
    // the mouse really was unplugged.
    rig.mouse.unplugAfterTransfers(1);
    rig.request(device::kGroupProfile, 2).setU8(0, 0x55);
    EXPECT_EQ(rig.link.QueryDevice(), 0);
    EXPECT_FALSE(rig.mouse.plugged(Connection::Cable));
}

TEST(DeviceLinkOnVirtualMouse, ReceiverReportsTheLinkInTheStateQuery) {
    LinkRig rig(Connections::Dongle);
    rig.mouse.setBattery(100, true);
    rig.request(device::kGroupDeviceState);
    ASSERT_NE(rig.link.QueryDevice(), 0);
    EXPECT_EQ(rig.link.request().i32(0), 1);
    // Battery 100 is 0x64; the true passed to setBattery adds 0x80, giving 0xE4.
    EXPECT_EQ(rig.link.request().i32(4), 0xE4);
    EXPECT_EQ(rig.link.request().i32(8), 7);
    rig.mouse.setLink(false);
    rig.request(device::kGroupDeviceState);
    // The query succeeds although the mouse is out of reach, because the receiver answers the
    // state group itself and reports link 0. The DPI table has to come from the mouse, so the
    // query for it fails.
    ASSERT_NE(rig.link.QueryDevice(), 0);
    EXPECT_EQ(rig.link.request().i32(0), 0);
    rig.request(device::kGroupDpiTable);
    EXPECT_EQ(rig.link.QueryDevice(), 0); // nothing behind the receiver answers
}

} // namespace
} // namespace glide::emulator

namespace glide::emulator {
namespace {

// A request that never reached the mouse leaves the previous query's answer in it; that
// answer must not be taken for the new query's.
TEST(DeviceLinkOnVirtualMouse, AnAnswerToAnEarlierQueryIsNotTaken) {
    LinkRig rig;
    rig.request(device::kGroupDeviceState);
    ASSERT_NE(rig.link.QueryDevice(), 0); // the mouse now holds the state answer
    rig.mouse.failTransfers(1);           // the next request is lost
    // Presetting 0x55 keeps the outcomes apart: 0x55 afterwards would mean the query delivered
    // nothing, 1 that the old state answer was taken, and 0 is the factory profile that the retry
    // brings.
    rig.request(device::kGroupProfile, 2).setU8(0, 0x55);
    ASSERT_NE(rig.link.QueryDevice(), 0);
    EXPECT_EQ(rig.link.request().u8(0), 0); // the profile, not the state answer's link byte 1
    EXPECT_EQ(rig.sets(), 2);               // state and the retried request reached it
}

} // namespace
} // namespace glide::emulator
