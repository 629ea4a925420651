// The backend every program chooses from --device or GLIDE_DEVICE.
#include "ble_event_recorder.h"
#include "emulator/backend_choice.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::emulator {
namespace {

// The order in the spec does not matter: "ble,dongle,cable" still lists the wired path before the
// dongle. Bluetooth adds no HID path, so a mouse with ble alone gives a valid backend that lists
// nothing.
TEST(BackendChoice, InProcessMiceWithTheirConnections) {
    struct Case {
        const char* spec;
        std::vector<std::string> paths;
    };
    for (const Case& c :
         {Case{"inprocess", {"virtual:wired"}}, Case{"inprocess:cable", {"virtual:wired"}},
          Case{"inprocess:dongle", {"virtual:dongle"}},
          Case{"inprocess:both", {"virtual:wired", "virtual:dongle"}},
          Case{"inprocess:cable,ble", {"virtual:wired"}}, Case{"inprocess:ble", {}},
          Case{"inprocess:ble,dongle,cable", {"virtual:wired", "virtual:dongle"}}}) {
        std::string error;
        auto backend = makeHidBackend(c.spec, &error);
        ASSERT_NE(backend, nullptr) << c.spec << ": " << error;
        std::vector<std::string> paths;
        for (const auto& info : backend->enumerate()) {
            // A mouse may be listed with several entries under one path. Neighbouring repeats are
            // folded, so only the paths and their order are compared.
            if (paths.empty() || paths.back() != info.path) {
                paths.push_back(info.path);
            }
        }
        EXPECT_EQ(paths, c.paths) << c.spec;
        auto* inProcess = dynamic_cast<InProcessMouseBackend*>(backend.get());
        ASSERT_NE(inProcess, nullptr);
        // Unplugging removes the paths of every connection, and the backend must report that on
        // the next listing rather than keep an old one.
        inProcess->mouse().unplug();
        EXPECT_TRUE(backend->enumerate().empty());
    }
}

// The list is parsed strictly: empty parts, blanks, other separators and a connection named twice
// are refused, and "cable,both" counts as twice because both includes the cable. Each refusal
// returns null and fills in the error.
TEST(BackendChoice, UnknownSpecsAndUnreachableDaemonsAreExplained) {
    for (const char* spec :
         {"", "usb", "inprocess:", "inprocess:bluetooth", "inprocessx",
          "virtual:", "inprocess:cable,,ble", "inprocess:ble,ble", "inprocess:cable,both",
          "inprocess:ble,", "inprocess:,ble", "inprocess:cable;ble", "inprocess:cable, ble"}) {
        std::string error;
        EXPECT_EQ(makeHidBackend(spec, &error), nullptr) << spec;
        EXPECT_FALSE(error.empty()) << spec;
    }
    std::string error;
    EXPECT_EQ(makeHidBackend("virtual:/nonexistent/glide-vmouse.sock", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/glide-vmouse.sock"), std::string::npos) << error;
}

TEST(BackendChoice, BluetoothComponentWhereTheMouseHasBluetooth) {
    struct Case {
        const char* spec;
        bool bluetooth;
    };
    for (const Case& c : {Case{"inprocess:ble", true}, Case{"inprocess:both,ble", true},
                          Case{"inprocess:both", false}, Case{"inprocess", false}}) {
        SCOPED_TRACE(c.spec);
        std::string error;
        auto backend = makeHidBackend(c.spec, &error);
        ASSERT_NE(backend, nullptr) << error;
        // Declared before the component so that it is destroyed after it; the component may still
        // deliver events until it is gone.
        testing::BleEventRecorder events;
        auto component = makeBleComponent(c.spec, *backend);
        ASSERT_NE(component, nullptr);
        // Without Bluetooth there is still a component, never null, but it takes neither a connect
        // nor a frame. Callers can use it without a check.
        if (!c.bluetooth) {
            EXPECT_EQ(component->connect("GM-1 BLE", &events, 0x811), 0);
            EXPECT_EQ(component->sendFrame(std::string(123, '0')), 0);
            continue;
        }
        // The component reaches the backend's own mouse.
        ASSERT_EQ(component->connect("GM-1 BLE", &events, 0x811), 1);
        EXPECT_EQ(events.waitFor(1).at(0).code, device::kBleConnected);
        auto& mouse = dynamic_cast<InProcessMouseBackend&>(*backend).mouse();
        EXPECT_TRUE(nlohmann::json::parse(mouse.stateJson())["bluetooth"]["linked"]);
    }
}

// An empty variable counts as unset, and the option wins while the variable still holds another
// value. The variable is cleared at both ends so that neither the surroundings nor this test
// affect other results.
TEST(BackendChoice, OptionThenEnvironmentThenHid) {
    ::unsetenv("GLIDE_DEVICE");
    EXPECT_EQ(chooseDeviceSpec(std::nullopt), "hid");
    ::setenv("GLIDE_DEVICE", "", 1);
    EXPECT_EQ(chooseDeviceSpec(std::nullopt), "hid");
    ::setenv("GLIDE_DEVICE", "virtual:/tmp/x", 1);
    EXPECT_EQ(chooseDeviceSpec(std::nullopt), "virtual:/tmp/x");
    EXPECT_EQ(chooseDeviceSpec("inprocess:dongle"), "inprocess:dongle");
    ::unsetenv("GLIDE_DEVICE");
}

} // namespace
} // namespace glide::emulator
