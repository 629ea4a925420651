// The virtual mouse's buttons seen by the application's device monitor: each press and
// release reaches the main window as the message the button's change calls for.
#include "device/device_monitor.h"
#include "device/window_messages.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/virtual_mouse.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace glide::emulator {
namespace {

using namespace std::chrono_literals;
namespace msg = device::msg;

// Defaulted equality compares all four fields, so an expected message also fixes whether it came
// by send or by post: a posted WM_DeviceLedMode would not equal the sent one.
struct Message {
    bool sent;
    std::uint32_t id;
    std::intptr_t w, l;
    friend bool operator==(const Message&, const Message&) = default;
};

class RecordingSink final : public device::MessageSink {
public:
    void post(std::uint32_t m, std::intptr_t w, std::intptr_t l) override { add({false, m, w, l}); }
    std::intptr_t send(std::uint32_t m, std::intptr_t w, std::intptr_t l) override {
        add({true, m, w, l});
        return 0;
    }
    // Waits (real time, bounded: the device threads run for real) for `count` messages.
    std::vector<Message> waitFor(std::size_t count) {
        // The predicate is checked under the lock, so messages that arrived before the call count
        // at once. After 5 s without enough of them the copy returned is simply shorter, which is
        // why the tests check its size before indexing.
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, 5s, [&] { return messages_.size() >= count; });
        return messages_;
    }

private:
    void add(const Message& m) {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(m);
        }
        cv_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Message> messages_;
};

// What the pages show: the factory configuration of the virtual mouse.
class FactoryShown final : public device::ShownConfiguration {
public:
    [[nodiscard]] int currentProfile() const override { return 0; }
    [[nodiscard]] int currentDpiLevel() const override { return 1; }
    [[nodiscard]] bool dpiLevelEnabled(int level) const override { return level < 4; }
    [[nodiscard]] int currentLedModeIndex() const override { return 0; }
    [[nodiscard]] int currentRateCode() const override { return 8; }
    [[nodiscard]] bool switchingSkins() const override { return false; }
    void linkLost() override { ++lost; }
    std::atomic<int> lost{0};
};

struct MonitorRig {
    explicit MonitorRig(Connections connections)
        : mouse(defaultMouseModel(), connections, clock), backend(mouse) {
        const bool wired = connections == Connections::Cable;
        const auto infos = backend.enumerate();
        reader = backend.open(infos.at(0).path, device::HidAccess::Read);
        // Keys default to -1 and 1 to 16 map to 0 to 15; entry 0 stays -1 because the loop starts
        // at 1.
        device::KeyMap map;
        map.fill(-1);
        for (int key = 1; key <= 16; ++key) {
            map[static_cast<std::size_t>(key)] = key - 1; // every button is on the pages
        }
        monitor.setKeyMap(map);
        monitor.StartEventDispatcher();
        monitor.startDeviceThread(
            0, {&present, reader.get(), infos.at(0).inputReportLength, true, wired});
    }
    // The device thread was given the address of present and the raw reader pointer, both members
    // here, so it is stopped in the destructor body, before any member is destroyed. The flag goes
    // false first, so it already says gone when stopDevice runs.
    ~MonitorRig() {
        present = false;
        monitor.stopDevice(0);
    }

    // Declaration order is construction order: mouse takes the clock, backend takes the mouse, and
    // monitor, which takes sink, shown, link and wirelessLink, comes last and so is destroyed
    // first.
    device::VirtualPacer clock;
    VirtualMouse mouse;
    VirtualHidBackend backend;
    std::unique_ptr<device::HidHandle> reader;
    RecordingSink sink;
    FactoryShown shown;
    device::DeviceLink link{clock, nullptr};
    std::atomic<int> wirelessLink{0};
    std::atomic<bool> present{true};
    device::DeviceMonitor monitor{sink, shown, link, wirelessLink};
};

TEST(VirtualMouseEvents, EachButtonReachesTheMainWindow) {
    struct Case {
        Button button;
        Message expected; // the first message after the link report
    };
    // In the DPI cases the low byte carries the new level: the factory's level 2 becomes 3 or 1,
    // so DpiUp expects 3 + 256 * 6 = 0x603 and DpiDown 1 + 256 * 7 = 0x701.
    const std::vector<Case> cases{
        {Button::DpiUp, {false, msg::WM_DeviceDpiLevel, 3 + 256 * 6, 0}},
        {Button::DpiDown, {false, msg::WM_DeviceDpiLevel, 1 + 256 * 7, 0}},
        {Button::Profile, {false, msg::WM_DeviceProfile, 1 + 256 * 8, 0}},
        {Button::Lighting, {true, msg::WM_DeviceLedMode, (9 << 8) | 0x82, 0}},
        {Button::Rate, {true, msg::WM_DeviceReportRate, 4 + 256 * 6, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(buttonSpec(c.button).name);
        // A new rig for each button puts the mouse back at its factory state, so no press builds
        // on the one before.
        MonitorRig rig(Connections::Cable);
        rig.mouse.press(c.button);
        const auto got = rig.sink.waitFor(2);
        ASSERT_GE(got.size(), 2U);
        EXPECT_EQ(got[0], (Message{true, msg::WM_StateRefresh, 1, 0}));
        EXPECT_EQ(got[1], c.expected);
    }
}

TEST(VirtualMouseEvents, ReceiverReportsTheLinkGoingDownOnce) {
    MonitorRig rig(Connections::Dongle);
    rig.mouse.press(Button::DpiUp);
    auto got = rig.sink.waitFor(2);
    ASSERT_GE(got.size(), 2U);
    EXPECT_EQ(got[0], (Message{true, msg::WM_StateRefresh, 1, 1})); // the link came up
    EXPECT_EQ(got[1], (Message{false, msg::WM_DeviceDpiLevel, 3 + 256 * 6, 0}));
    // Down and up each add one sent WM_StateRefresh with the same arguments, and the return adds
    // the DPI value: 2 + 2 + 1 = 5 messages. As the two refreshes look alike, shown.lost is what
    // proves the loss was noticed, and only once.
    rig.mouse.setLink(false);
    rig.mouse.setLink(true);
    got = rig.sink.waitFor(5);
    ASSERT_EQ(got.size(), 5U);
    EXPECT_EQ(got[2], (Message{true, msg::WM_StateRefresh, 1, 1}));
    EXPECT_EQ(got[3], (Message{true, msg::WM_StateRefresh, 1, 1}));
    // The report bringing the mouse back carries its DPI value again.
    EXPECT_EQ(got[4].id, msg::WM_DeviceDpiValue);
    EXPECT_EQ(device::dpiValueLevel(got[4].w), 3);
    EXPECT_EQ(rig.shown.lost, 1);
}

} // namespace
} // namespace glide::emulator
