// Hotplug events waiting for the owner's event loop, with a descriptor that is readable
// while any wait (an eventfd), so the owner can watch it instead of polling on a timer.
#pragma once

#include "device/hid_backend.h"

#include <deque>
#include <functional>
#include <mutex>

namespace glide::emulator {

class HotplugQueue {
public:
    HotplugQueue();
    ~HotplugQueue();
    HotplugQueue(const HotplugQueue&) = delete;
    HotplugQueue& operator=(const HotplugQueue&) = delete;

    // Queues one event. Any thread.
    void push(device::HotplugEvent event);
    // Hands every queued event to `sink` in order, on the calling thread.
    void drain(const std::function<void(const device::HotplugEvent&)>& sink);
    // Readable while events wait; -1 when no eventfd could be made (then poll on a timer).
    [[nodiscard]] int fd() const { return fd_; }

private:
    std::mutex mutex_;
    std::deque<device::HotplugEvent> events_;
    int fd_ = -1;
};

} // namespace glide::emulator
