#include "device/device_monitor.h"
#include "device/window_messages.h"
#include "support/temp_dir.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <stop_token>
#include <thread>

namespace glide::device {
namespace {

using namespace std::chrono_literals;

// Input reports handed to the device thread one by one.
class ScriptedReader final : public HidHandle {
public:
    void feed(std::vector<std::uint8_t> report) {
        {
            std::lock_guard lock(mutex_);
            reports_.push_back(std::move(report));
        }
        cv_.notify_all();
    }
    bool setFeature(std::span<const std::uint8_t>) override {
        ADD_FAILURE() << "device threads never send feature reports";
        return false;
    }
    int getFeature(std::span<std::uint8_t>) override {
        ADD_FAILURE() << "device threads never read feature reports";
        return -1;
    }
    // The device fails: the read waiting now, and every later one, ends with an error.
    void fail() {
        {
            std::lock_guard lock(mutex_);
            failed_ = true;
        }
        cv_.notify_all();
    }
    int readInput(std::span<std::uint8_t> out, int timeoutMs) override {
        std::unique_lock lock(mutex_);
        ++reads_;
        timeouts_.push_back(timeoutMs);
        const auto ready = [&] { return failed_ || cancelled_ || !reports_.empty(); };
        if (timeoutMs < 0) {
            cv_.wait(lock, ready);
        } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
            return 0;
        }
        if (failed_ || cancelled_) {
            return -1;
        }
        const auto r = reports_.front();
        reports_.pop_front();
        std::copy_n(r.begin(), std::min(r.size(), out.size()), out.begin());
        return static_cast<int>(r.size());
    }
    void cancelRead() override {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        cv_.notify_all();
    }
    [[nodiscard]] int reads() {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    [[nodiscard]] std::vector<int> timeouts() {
        std::lock_guard lock(mutex_);
        return timeouts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::vector<std::uint8_t>> reports_;
    bool failed_ = false;
    bool cancelled_ = false;
    int reads_ = 0;
    std::vector<int> timeouts_;
};

struct Message {
    bool sent;
    std::uint32_t id;
    std::intptr_t w, l;
    friend bool operator==(const Message&, const Message&) = default;
};

class RecordingSink final : public MessageSink {
public:
    void post(std::uint32_t m, std::intptr_t w, std::intptr_t l) override { add({false, m, w, l}); }
    std::intptr_t send(std::uint32_t m, std::intptr_t w, std::intptr_t l) override {
        add({true, m, w, l});
        return 0;
    }
    // Waits (real time, bounded) until `count` messages arrived; returns them all.
    std::vector<Message> waitFor(std::size_t count) {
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

class Shown final : public ShownConfiguration {
public:
    std::atomic<int> profile{0}, dpiLevel{0}, ledIndex{0}, rateCode{1}, lost{0};
    std::atomic<unsigned> enabledMask{0xFF};
    [[nodiscard]] int currentProfile() const override { return profile; }
    [[nodiscard]] int currentDpiLevel() const override { return dpiLevel; }
    [[nodiscard]] bool dpiLevelEnabled(int level) const override {
        return ((enabledMask >> level) & 1U) != 0;
    }
    [[nodiscard]] int currentLedModeIndex() const override { return ledIndex; }
    [[nodiscard]] int currentRateCode() const override { return rateCode; }
    [[nodiscard]] bool switchingSkins() const override { return false; }
    void linkLost() override { ++lost; }
};

// A report matching the shown configuration (profile 0, level 1, lighting index 0, rate 1).
std::vector<std::uint8_t> report(std::uint8_t link = 1, std::uint8_t buttons = 0,
                                 std::uint8_t dpiLevel = 1, std::uint16_t dpiValue = 800,
                                 std::uint8_t id = 5) {
    std::vector<std::uint8_t> r(16, 0);
    r[0] = id;
    r[1] = link;
    r[2] = buttons;
    r[6] = 0;
    r[7] = 1;
    r[8] = dpiLevel;
    r[9] = 0x81;
    r[11] = static_cast<std::uint8_t>(dpiValue & 0xFF);
    r[12] = static_cast<std::uint8_t>(dpiValue >> 8);
    return r;
}

// A window that never gets round to a send, as when its thread is the one ending the sender:
// a send waits until the sender's owner stops it.
class StuckWindowSink final : public MessageSink {
public:
    void post(std::uint32_t, std::intptr_t, std::intptr_t) override {}
    std::intptr_t send(std::uint32_t, std::intptr_t, std::intptr_t) override {
        ADD_FAILURE() << "a device thread sent without a way out";
        return 0;
    }
    std::intptr_t sendUnlessStopped(std::uint32_t, std::intptr_t, std::intptr_t,
                                    std::stop_token stop) override {
        std::unique_lock lock(mutex_);
        ++waiting_;
        cv_.notify_all();
        cv_.wait(lock, stop, [] { return false; });
        --waiting_;
        return 0;
    }
    bool waitUntilASenderWaits() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, 5s, [&] { return waiting_ > 0; });
    }
    int waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    std::mutex mutex_;
    std::condition_variable_any cv_;
    int waiting_ = 0;
};

struct Fixture {
    RecordingSink sink;
    Shown shown;
    VirtualPacer pacer;
    DeviceLink link{pacer, nullptr};
    std::atomic<int> wirelessLink{0};
    std::atomic<bool> present{true};
    ScriptedReader reader;
    DeviceMonitor monitor{sink, shown, link, wirelessLink};

    explicit Fixture(bool wired) {
        link.setBleActive(true);
        KeyMap map;
        map.fill(-1);
        map[1] = 0; // device key 1 (button index 0) is UI button 0
        map[7] = 5; // device key 7 (button index 6, the DPI button) is UI button 5
        monitor.setKeyMap(map);
        monitor.StartEventDispatcher();
        monitor.startDeviceThread(wired ? 0 : 1, {&present, &reader, 16, true, wired});
    }
    ~Fixture() {
        present = false;
        monitor.stopDevice(0);
        monitor.stopDevice(1);
    }
};

constexpr Message kWiredUp{true, msg::WM_StateRefresh, 1, 0};

TEST(DeviceMonitor, DpiButtonReleaseWithAnEnabledLevelPostsTheLevel) {
    Fixture f(true);
    f.shown.enabledMask = 0b0111;
    f.reader.feed(report(1, 0x40, 1)); // DPI button (index 6) pressed: nothing yet
    f.reader.feed(report(1, 0x00, 3)); // released with the mouse on level 3
    const auto got = f.sink.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], kWiredUp);
    EXPECT_EQ(got[1], (Message{false, msg::WM_DeviceDpiLevel, 3 + 256 * 5, 0}));
    EXPECT_FALSE(f.link.bleActive()); // a HID input report means the mouse is not on Bluetooth
}

TEST(DeviceMonitor, DisabledLevelsUnmappedButtonsAndOtherReportIdsQueueNothing) {
    Fixture f(true);
    f.shown.enabledMask = 0b0001;
    f.reader.feed(report(1, 0x40, 1));
    f.reader.feed(report(1, 0x00, 3));         // level 3 is disabled
    f.reader.feed(report(1, 0x02, 1));         // button 1: not in the key map
    f.reader.feed(report(1, 0x00, 1, 800, 0)); // released, but in a report with id 0
    f.reader.feed(report(1, 0x01, 1));
    auto lighting = report(1, 0x00, 1); // button 0 (UI 0) released with lighting mode 3
    lighting[9] = 0xC3;
    f.reader.feed(lighting);
    const auto got = f.sink.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], kWiredUp);
    EXPECT_EQ(got[1], (Message{true, msg::WM_DeviceLedMode, 0x83, 0})); // bit 6 cleared
    EXPECT_EQ(f.monitor.queue().size(), 0u);
}

TEST(DeviceMonitor, DongleLinkChangeIsReportedOnceAndStartsABluetoothAttempt) {
    Fixture f(false);
    f.reader.feed(report(1));
    f.reader.feed(report(1));
    f.reader.feed(report(0));
    f.reader.feed(report(0));
    f.reader.feed(report(0));
    f.reader.feed(report(1));
    const auto got = f.sink.waitFor(3);
    ASSERT_EQ(got.size(), 3u);
    const Message change{true, msg::WM_StateRefresh, 1, 1};
    EXPECT_EQ(got, (std::vector<Message>{change, change, change}));
    EXPECT_EQ(f.shown.lost, 1);
}

TEST(DeviceMonitor, DpiValueEventsNeedARememberedValue) {
    Fixture f(true);
    f.reader.feed(report(1, 0, 1, 800)); // first report: nothing remembered yet
    f.reader.feed(report(1, 0, 1, 800)); // same value
    f.reader.feed(report(1, 0, 1, 0));   // 0 is no value
    f.reader.feed(report(1, 0, 1, 1600));
    const auto got = f.sink.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], (Message{false, msg::WM_DeviceDpiValue, dpiValueParam(1, 1600), 0}));
}

TEST(DeviceMonitor, TheReportBringingTheLinkBackReportsTheDpiValue) {
    // The receiver starts without its mouse: its reports know no DPI value, but they are
    // reports, so the one that brings the mouse back is a change.
    Fixture f(false);
    f.reader.feed(report(0, 0, 0, 0));
    f.reader.feed(report(0, 0, 0, 0));
    f.reader.feed(report(1, 0, 1, 1600));
    const auto got = f.sink.waitFor(2);
    EXPECT_EQ(got, (std::vector<Message>{{true, msg::WM_StateRefresh, 1, 1},
                                         {false, msg::WM_DeviceDpiValue,
                                          dpiValueParam(1, 1600), 1}}));
    EXPECT_EQ(f.monitor.lastDpiValue(1), 1600);
}

TEST(DeviceMonitor, DispatcherDrainsLongQueuesAndDropsUnknownKinds) {
    RecordingSink sink;
    Shown shown;
    VirtualPacer pacer;
    DeviceLink deviceLink(pacer, nullptr);
    std::atomic<int> link{0};
    DeviceMonitor monitor(sink, shown, deviceLink, link);
    KeyMap map;
    map.fill(-1);
    map[1] = 0;
    monitor.setKeyMap(map);
    monitor.queue().push({0, 99, 0, 1}); // unknown kind
    monitor.queue().push({0, 1, 25, 1}); // button index beyond 19
    monitor.queue().push({0, 1, 0, 0});  // DPI level 0 is not posted
    for (int i = 0; i < 150; ++i) {
        monitor.queue().push({0, 1, 0, 1 + i % 8});
    }
    monitor.queue().push({0, 3, 0, 0x83}); // lighting of an absent device: dropped
    monitor.StartEventDispatcher();
    const auto got = sink.waitFor(150);
    ASSERT_EQ(got.size(), 150u);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(got[static_cast<std::size_t>(i)].w, 1 + i % 8);
    }
}

// Waits (real time, bounded) until `done` holds.
template <typename F> bool eventually(F&& done, std::chrono::milliseconds limit = 2s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(DeviceMonitor, AnIdleThreadWaitsInItsReadAndEndsAtOnceOnRelease) {
    Fixture f(true);
    f.reader.feed(report());
    ASSERT_EQ(f.sink.waitFor(1).size(), 1u);
    ASSERT_TRUE(eventually([&] { return f.reader.reads() == 2; })); // waiting for the next
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(f.reader.reads(), 2) << "an idle device thread woke without a report";
    for (const int wait : f.reader.timeouts()) {
        EXPECT_TRUE(wait < 0 || wait >= 1000) << wait; // never a short periodic timeout
    }

    // Its record is released: the read is cancelled and the thread ends at once.
    f.present = false;
    const auto start = std::chrono::steady_clock::now();
    f.monitor.stopDevice(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(f.monitor.running(0));
}

TEST(DeviceMonitor, AFailedReadEndsTheThreadAndTheNextStartRunsAnotherOne) {
    Fixture f(true);
    ASSERT_TRUE(eventually([&] { return f.reader.reads() == 1; }));
    EXPECT_TRUE(f.monitor.running(0));
    f.reader.fail(); // unplugged: the read ends with an error
    EXPECT_TRUE(eventually([&] { return !f.monitor.running(0); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(f.reader.reads(), 1) << "a failed device is read again";

    ScriptedReader again;
    f.monitor.startDeviceThread(0, {&f.present, &again, 16, true, true});
    again.feed(report());
    EXPECT_EQ(f.sink.waitFor(1).size(), 1u);
    EXPECT_TRUE(f.monitor.running(0));
    f.monitor.stopDevice(0);
}

TEST(DeviceMonitor, EndingAThreadThatWaitsForTheWindowNeverWaitsForEver) {
    // The window's thread ends a device thread (a device change, the exit) while that thread
    // waits in a send for the very same window thread.
    StuckWindowSink sink;
    Shown shown;
    VirtualPacer pacer;
    DeviceLink link{pacer, nullptr};
    std::atomic<int> wirelessLink{0};
    std::atomic<bool> present{true};
    ScriptedReader reader;
    DeviceMonitor monitor{sink, shown, link, wirelessLink};
    monitor.startDeviceThread(0, {&present, &reader, 16, true, true});
    reader.feed(report(1)); // the cable's first report: the link comes up, the window is told
    ASSERT_TRUE(sink.waitUntilASenderWaits());
    monitor.stopDevice(0);
    EXPECT_FALSE(monitor.running(0));
    EXPECT_EQ(sink.waiting(), 0);
}

TEST(DeviceMonitor, KeyMapComesFromTheFeatureFile) {
    glide::testing::TempDir dir;
    dir.write("dev/Config/DeviceFeature.ini",
              "[KEYMAP]\nK1_MAP=1\nK2_MAP=3\nK3_MAP=2\nK20_MAP=40\n");
    const KeyMap map = keyMapFromFeatureFile(dir / "dev");
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[3], 1);
    EXPECT_EQ(map[2], 2);
    EXPECT_EQ(map[40], 19);
    EXPECT_EQ(map[4], -1);
    EXPECT_EQ(map[0], -1);
}

} // namespace
} // namespace glide::device

namespace glide::device {
namespace {

TEST(DeviceMonitor, TheLastReportedDpiValueIsKeptPerDevice) {
    Fixture f(true);
    EXPECT_EQ(f.monitor.lastDpiValue(0), 0);
    f.reader.feed(report(1, 0, 1, 800));
    f.reader.feed(report(1, 0, 1, 0));    // 0 is no value: 800 stays
    f.reader.feed(report(1, 0, 1, 1600)); // a change: one WM_DeviceDpiValue after it
    const auto got = f.sink.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(f.monitor.lastDpiValue(0), 1600);
    EXPECT_EQ(f.monitor.lastDpiValue(1), 0);
    EXPECT_EQ(f.monitor.lastDpiValue(999), 0);
}

} // namespace
} // namespace glide::device
