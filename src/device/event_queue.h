// Device events, from the device threads to the event dispatcher, first in first out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace glide::device {

enum class DeviceEventKind : int {
    DpiLevel = 1,   // value: the new DPI level, counted from 1
    Profile = 2,    // value: the new profile number
    LedMode = 3,    // value: the new lighting mode code
    ReportRate = 4, // value: the new report-rate code
    DpiValue = 5,   // value: dpiValueParam (the level and DPI value of one report)
};

// The DPI value event's value (also the wParam of WM_DeviceDpiValue): the DPI level the report
// names (counted from 1) in bits 0..7 and the DPI value it carries in bits 8..23. A value
// always belongs to the level reported with it.
constexpr int dpiValueParam(int level, int dpiValue) {
    return (level & 0xFF) | ((dpiValue & 0xFFFF) << 8);
}
constexpr int dpiValueLevel(long long param) {
    return static_cast<int>(param & 0xFF);
}
constexpr int dpiValueOf(long long param) {
    return static_cast<int>((param >> 8) & 0xFFFF);
}

struct DeviceEvent {
    int deviceIndex = 0;
    int kind = 0; // a DeviceEventKind; other values are dropped by the dispatcher
    int buttonIndex = 0;
    int value = 0;

    friend bool operator==(const DeviceEvent&, const DeviceEvent&) = default;
};

// Thread-safe. Producers push; one consumer waits for the front event.
class EventQueue {
public:
    void push(const DeviceEvent& event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
        }
        ready_.notify_one();
    }

    // Removes and returns the front event, waiting for one; nullopt once close() was called.
    std::optional<DeviceEvent> waitPop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return closed_ || !events_.empty(); });
        if (closed_) {
            return std::nullopt;
        }
        DeviceEvent front = events_.front();
        events_.pop_front();
        return front;
    }

    // Wakes the consumer for good.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }

    [[nodiscard]] std::size_t size() const {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<DeviceEvent> events_;
    bool closed_ = false;
};

} // namespace glide::device
