// Scanning and following the in-process virtual mouse: the shipped catalogue finds both
// connections of every model it can be, and the device threads turn its button presses into
// window messages.
#include "catalogue/ble_device_list.h"
#include "catalogue/feature_profile.h"
#include "catalogue/find_dev.h"
#include "device/device_monitor.h"
#include "device/window_messages.h"
#include "emulator/virtual_hid_backend.h"
#include "support/temp_dir.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace glide::catalogue {
namespace {

using namespace std::chrono_literals;

struct Message {
    std::uint32_t id;
    std::intptr_t w, l;
    friend bool operator==(const Message&, const Message&) = default;
};

// Collects messages from the device threads while the test thread waits, so `all_` is only touched
// under `mutex_`. Posted and sent messages end up in one list and can't be told apart later.
class Sink final : public device::MessageSink {
public:
    void post(std::uint32_t m, std::intptr_t w, std::intptr_t l) override { add({m, w, l}); }
    std::intptr_t send(std::uint32_t m, std::intptr_t w, std::intptr_t l) override {
        add({m, w, l});
        return 0;
    }
    // Waits (bounded) for a message with id `id` and returns every message so far.
    std::vector<Message> waitFor(std::uint32_t id, int count = 1) {
        std::unique_lock lock(mutex_);
        // The predicate counts over the whole history, so messages that came in before the call
        // count too. After five seconds the wait ends without an error, and the caller has to
        // check what it received.
        cv_.wait_for(lock, 5s, [&] {
            return std::count_if(all_.begin(), all_.end(),
                                 [&](const Message& m) { return m.id == id; }) >= count;
        });
        return all_;
    }

private:
    void add(const Message& m) {
        std::lock_guard lock(mutex_);
        all_.push_back(m);
        cv_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Message> all_;
};

// A fixed picture of the window for the monitor to query: profile 0, LED mode index 0 and no skin
// change under way.
class Shown final : public device::ShownConfiguration {
public:
    std::atomic<int> dpiLevel{1};
    [[nodiscard]] int currentProfile() const override { return 0; }
    [[nodiscard]] int currentDpiLevel() const override { return dpiLevel; }
    // Levels 0 to 3 are enabled, so the step up in the DPI test lands on an enabled level.
    [[nodiscard]] bool dpiLevelEnabled(int level) const override { return level < 4; }
    [[nodiscard]] int currentLedModeIndex() const override { return 0; }
    [[nodiscard]] int currentRateCode() const override { return 8; }
    [[nodiscard]] bool switchingSkins() const override { return false; }
    void linkLost() override {}
};

// Members are built in the order of their declaration and destroyed in reverse, and later ones
// refer to earlier ones: the mouse needs the clock, the backend the mouse, the scanner the backend
// and catalogue, the monitor the sink. Moving a member can leave a reference to something not yet
// built.
struct Rig {
    explicit Rig(const emulator::MouseModel& model = emulator::defaultMouseModel())
        : mouse(model, emulator::Connections::Both, clock) {}

    device::VirtualPacer clock;
    emulator::VirtualMouse mouse;
    emulator::VirtualHidBackend backend{mouse};
    glide::testing::TempDir data;
    // The shipped resources are copied into `data` first, so that folder has to be declared before
    // the catalogue loaded from it.
    DeviceCatalogue catalogue = DeviceCatalogue::load(glide::testing::copyShippedRes(data));
    FindDev devices{backend, catalogue};
    Sink sink;
    Shown shown;
    device::DeviceLink deviceLink{clock, nullptr};
    std::atomic<int> link{0};
    device::DeviceMonitor monitor{sink, shown, deviceLink, link};

    // Call scanAll() before this, as only records already present get a thread. The key map is set
    // before the dispatcher and the threads run, so the first button press is already translated
    // with it.
    void start() {
        monitor.setKeyMap(
            device::keyMapFromFeatureFile(glide::testing::shippedRoot() / "res/MouseDock/MouseA"));
        monitor.StartEventDispatcher();
        for (std::size_t i = 0; i < devices.size(); ++i) {
            auto& r = devices.record(i);
            if (r.present) {
                // The thread gets the address of `present` and the bare read handle. The record
                // has to stay where it is, with its handle open, until stopDevice.
                monitor.startDeviceThread(i, {&r.present, r.readHandle.get(), r.inputReportLength,
                                              r.isMouse(), r.isWired()});
            }
        }
    }
    // Runs before any member is destroyed, so the threads end while the sink and the handles still
    // exist. The flag that each thread was given is cleared first, then the thread is stopped.
    // Indices that never got a thread are passed as well.
    ~Rig() {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            devices.record(i).present = false;
            monitor.stopDevice(i);
        }
    }
};

// Every model the virtual mouse can be is a catalogue mouse: its cable and its receiver are
// found, the entries name a model folder whose product is the model and which has the DPI
// table of the model's sensor, and its Bluetooth name is an accepted one.
TEST(FollowVirtualMouse, ShippedCatalogueFindsBothConnectionsOfEveryModel) {
    for (const emulator::MouseModel& model : emulator::mouseModels()) {
        SCOPED_TRACE(std::string(model.name));
        Rig rig(model);
        ASSERT_EQ(rig.devices.scanAll(), 2);
        std::vector<const DeviceRecord*> found; // one record per catalogue entry
        for (std::size_t i = 0; i < rig.devices.size(); ++i) {
            if (rig.devices.record(i).present) {
                found.push_back(&rig.devices.record(i));
            }
        }
        ASSERT_EQ(found.size(), 2U);
        // One of the two has to be wired and the other not, whichever comes first in the
        // catalogue.
        EXPECT_NE(found[0]->isWired(), found[1]->isWired()) << "the cable and the receiver";
        for (const DeviceRecord* r : found) {
            EXPECT_TRUE(r->isMouse());
            EXPECT_EQ(r->entry.productName, model.name);
            EXPECT_GT(r->inputReportLength, 14);
            // The sensor code of the model selects the chip section, so a folder without a section
            // for that sensor gives no gears and fails below.
            const FeatureProfile feature = FeatureProfile::load(
                glide::testing::shippedRoot() / "res/MouseDock" / r->entry.devFolder,
                model.sensorCode);
            EXPECT_GT(feature.gearCount(), 0) << r->entry.devFolder;
        }
        // Commas at both ends make the search match whole names only: in ",GM-10,GM-2," the text
        // ",GM-1," isn't found.
        const std::string names = "," + LoadBleNames(rig.data.path() / "res") + ",";
        EXPECT_NE(names.find("," + std::string(model.bleName) + ","), std::string::npos) << names;
    }
    Rig rig;
    rig.devices.scanAll();
    // The other tests rely on this order for the default model: index 0 is the cable and index 1
    // the receiver.
    EXPECT_EQ(rig.devices.record(0).matchedName, "GM-1");
    EXPECT_EQ(rig.devices.record(1).matchedName, "GM-1 Wireless");
}

TEST(FollowVirtualMouse, DpiButtonBecomesOneMessagePerConnectionWithTheUiButton) {
    Rig rig;
    rig.devices.scanAll();
    rig.start();
    rig.mouse.press(emulator::Button::DpiUp); // level 2 -> 3 (enabled)
    // Cable and receiver each report the press, hence two messages. waitFor returns everything
    // received, so other kinds are filtered out below.
    const auto got = rig.sink.waitFor(device::msg::WM_DeviceDpiLevel, 2);
    std::vector<Message> dpi;
    std::copy_if(got.begin(), got.end(), std::back_inserter(dpi),
                 [](const Message& m) { return m.id == device::msg::WM_DeviceDpiLevel; });
    ASSERT_EQ(dpi.size(), 2u);
    for (const Message& m : dpi) {
        // The level is in the low byte and the button above it: 3 + 256 * 5 = 1283.
        EXPECT_EQ(m.w, 3 + 256 * 5); // UI button 5 is the DPI-up button (device key 7)
    }
}

TEST(FollowVirtualMouse, UnplugAndPlugAreSeenAsRemovalAndArrival) {
    Rig rig;
    rig.devices.scanAll();
    std::vector<device::HotplugEvent> events;
    rig.backend.setHotplugSink([&](const device::HotplugEvent& e) { events.push_back(e); });
    rig.mouse.unplug(emulator::Connection::Dongle);
    // The backend hands over its events when polled, so the poll has to come before `events` is
    // checked.
    rig.backend.pollHotplug();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, device::HotplugEvent::Kind::Removal);
    EXPECT_EQ(rig.devices.onRemoval(events[0].path, events[0].vendorId, events[0].productId),
              (std::vector<std::size_t>{1}));
    // No device thread was started in this test, so the handles can go right after the removal. In
    // a running program the thread has to end first.
    rig.devices.releaseHandles(1);

    rig.mouse.plug(emulator::Connection::Dongle);
    rig.backend.pollHotplug();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, device::HotplugEvent::Kind::Arrival);
    // The arrival brings back the same record index that the removal reported.
    EXPECT_EQ(rig.devices.onArrival(events[1].vendorId, events[1].productId),
              std::optional<std::size_t>(1));
}

} // namespace
} // namespace glide::catalogue
