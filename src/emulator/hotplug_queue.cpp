/*
 * Keeps the event list and the eventfd counter in step by changing both under one lock, so the
 * descriptor does not stay readable after a drain has emptied the list.
 */
#include "emulator/hotplug_queue.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace glide::emulator {

HotplugQueue::HotplugQueue() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
}

HotplugQueue::~HotplugQueue() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void HotplugQueue::push(device::HotplugEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    if (fd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(fd_, &one, sizeof one);
    }
}

void HotplugQueue::drain(const std::function<void(const device::HotplugEvent&)>& sink) {
    std::deque<device::HotplugEvent> events;
    {
        std::lock_guard lock(mutex_);
        events.swap(events_);
        if (fd_ >= 0) {
            std::uint64_t count = 0;
            // One read resets the counter, however many pushes raised it.
            [[maybe_unused]] const auto n = ::read(fd_, &count, sizeof count);
        }
    }
    // The sink runs unlocked, so it may push again; without a sink the events are dropped.
    if (sink) {
        for (const auto& event : events) {
            sink(event);
        }
    }
}

} // namespace glide::emulator
