/*
 * Hands reports from pushing threads to waiting readers through one mutex and condition variable.
 * Closing is final: later pushes are ignored and every waiting reader wakes.
 */
#include "emulator/input_queue.h"

#include <algorithm>
#include <chrono>

namespace glide::emulator {

void InputQueue::push(std::span<const std::uint8_t> report) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        if (reports_.size() == kCapacity) {
            reports_.pop_front();
        }
        reports_.emplace_back(report.begin(), report.end());
    }
    ready_.notify_all();
}

int InputQueue::pop(std::span<std::uint8_t> out, int timeoutMs) {
    std::unique_lock lock(mutex_);
    // Rechecked on each wakeup, since another reader may have taken the report first.
    const auto ready = [&] {
        return !reports_.empty() || closed_;
    };
    if (timeoutMs < 0) {
        ready_.wait(lock, ready);
    } else if (!ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return 0;
    }
    // Woken with nothing queued can only mean closed.
    if (reports_.empty()) {
        return -1;
    }
    const auto& report = reports_.front();
    const std::size_t n = std::min(report.size(), out.size());
    std::copy_n(report.begin(), n, out.begin());
    // The whole report goes, even when `out` was too short for it.
    reports_.pop_front();
    return static_cast<int>(n);
}

void InputQueue::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        reports_.clear();
    }
    ready_.notify_all();
}

bool InputQueue::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

} // namespace glide::emulator
