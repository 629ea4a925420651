// A Bluetooth event sink that records what a component delivers, with the thread it came on,
// and lets a test wait (real time, bounded: the component's thread runs for real) for it.
#pragma once

#include "device/ble_component.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glide::emulator::testing {

struct BleEvent {
    std::uint32_t message = 0;
    std::uint32_t code = 0;
    std::string text;
    std::thread::id thread;
};

class BleEventRecorder final : public device::BleEventSink {
public:
    void bleEvent(std::uint32_t message, std::uint32_t code, std::string text) override {
        {
            std::lock_guard lock(mutex_);
            events_.push_back({message, code, std::move(text), std::this_thread::get_id()});
        }
        cv_.notify_all();
    }
    // Waits up to 5 s until `count` events arrived; returns every event so far.
    std::vector<BleEvent> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(5), [&] { return events_.size() >= count; });
        return events_;
    }
    // Waits for one more event than `seen` and returns it (code 0 when none came).
    BleEvent next(std::size_t& seen) {
        const auto events = waitFor(seen + 1);
        return events.size() > seen ? events[seen++] : BleEvent{};
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<BleEvent> events_;
};

} // namespace glide::emulator::testing
