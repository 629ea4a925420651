// Follows the mouse's own changes: one device thread per present device reads its input
// reports (id 5), turns changed DPI level, profile, lighting mode, report rate and DPI value
// into device events and reports link changes at once; the event dispatcher hands the events
// to the main window as window messages.
#pragma once

#include "device/device_link.h"
#include "device/event_queue.h"
#include "device/hid_backend.h"
#include "device/message_sink.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace glide::device {

inline constexpr int kMonitoredButtons = 20;
inline constexpr int kInputReportId = 5;
// A device thread waits in its read until a report comes, the device fails (an unplugged
// device ends the read at once) or its owner cancels the read. This long limit only bounds
// how late a present flag cleared without a cancel is noticed; an idle mouse costs nothing.
inline constexpr int kReadWaitMs = 30000;
inline constexpr std::size_t kMaxMonitoredDevices = 64;

// What the device threads compare reports with: the configuration shown on the mouse pages.
// Called from device threads; implementations read atomics only.
class ShownConfiguration {
public:
    virtual ~ShownConfiguration() = default;
    [[nodiscard]] virtual int currentProfile() const = 0;
    [[nodiscard]] virtual int currentDpiLevel() const = 0; // counted from 0
    [[nodiscard]] virtual bool dpiLevelEnabled(int level) const = 0;
    [[nodiscard]] virtual int currentLedModeIndex() const = 0;
    // The report-rate code of the current rate index for the present connection type.
    [[nodiscard]] virtual int currentRateCode() const = 0;
    // True while the mouse pages switch skins: no events are queued meanwhile.
    [[nodiscard]] virtual bool switchingSkins() const = 0;
    // The dongle lost its mouse: start a Bluetooth connection attempt unless one is pending.
    virtual void linkLost() = 0;
};

// Device key index (from 1) -> UI button index (from 0); -1 where no button sits.
using KeyMap = std::array<int, 256>;
// The key map of a device folder: Config/DeviceFeature.ini, KEYMAP K%d_MAP for 1..20.
KeyMap keyMapFromFeatureFile(const std::filesystem::path& deviceFolder);

// One device as a device thread sees it. The pointers stay valid until stopDevice returns.
struct MonitoredDevice {
    const std::atomic<bool>* present = nullptr;
    HidHandle* reader = nullptr;
    std::uint16_t reportLength = 64;
    bool isMouse = true;
    bool isWired = true;
};

class DeviceMonitor {
public:
    // An input report clears the link's BLE-active flag; `wirelessLink` is the process-wide
    // wireless-link flag of the connection logic.
    DeviceMonitor(MessageSink& sink, ShownConfiguration& shown, DeviceLink& link,
                  std::atomic<int>& wirelessLink);
    ~DeviceMonitor(); // stops the dispatcher and joins every thread
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // Starts the thread of device `index` unless one runs. It ends by itself when a read
    // fails (the device is gone), or at its next report once *device.present is false.
    // UI thread.
    void startDeviceThread(std::size_t index, const MonitoredDevice& device);
    // Ends the thread of device `index` at once (its read is cancelled, a send of its to the
    // window stops waiting) and waits for it, so that its handles may be closed. UI thread.
    void stopDevice(std::size_t index);
    // Whether the thread of device `index` still runs. UI thread.
    [[nodiscard]] bool running(std::size_t index) const;
    // Starts the dispatcher once. UI thread.
    void StartEventDispatcher();
    // Replaces the key map the dispatcher translates buttons with. Any thread.
    void setKeyMap(const KeyMap& map);
    // The devices of the mouse the window shows (its cable and its receiver; kNoDevice for
    // one it lacks). Their buttons' reports are weighed against the shown configuration; the
    // others' against what each reported last. Until this is called every device is the
    // shown mouse's. Any thread.
    static constexpr std::size_t kNoDevice = static_cast<std::size_t>(-1);
    void setShownDevices(std::size_t wired, std::size_t wireless);

    EventQueue& queue() { return queue_; }
    // The DPI value (report bytes 11..12) device `index` reported last; 0 before any. Any thread.
    [[nodiscard]] int lastDpiValue(std::size_t index) const {
        return index < kMaxMonitoredDevices ? lastDpiValue_[index].load() : 0;
    }

private:
    struct Worker;
    static void stop(Worker& worker);
    void runDevice(Worker& worker, const std::stop_token& stop);
    void handleReport(Worker& worker, const std::uint8_t* report, int length,
                      const std::stop_token& stop);
    // The events of the buttons released in `report` (15 bytes), while the link is up.
    void queueButtonEvents(Worker& worker, const std::uint8_t* report);
    void runDispatcher(const std::stop_token& stop);
    void dispatch(const DeviceEvent& event, const std::stop_token& stop);

    MessageSink& sink_;
    ShownConfiguration& shown_;
    DeviceLink& link_;
    std::atomic<int>& wirelessLink_;
    EventQueue queue_;
    std::mutex keyMapMutex_;
    KeyMap keyMap_{};
    std::vector<std::unique_ptr<Worker>> workers_; // indexed by device index; UI thread only
    // The present flag of each device index, for the dispatcher thread.
    std::array<std::atomic<const std::atomic<bool>*>, kMaxMonitoredDevices> presentFlags_{};
    std::array<std::atomic<int>, kMaxMonitoredDevices> lastDpiValue_{};
    std::atomic<bool> shownChosen_{false};
    std::atomic<std::size_t> shownWired_{kNoDevice};
    std::atomic<std::size_t> shownWireless_{kNoDevice};
    std::jthread dispatcher_;
};

} // namespace glide::device
