// The input reports waiting on one open handle, as the kernel keeps them per open file: a
// bounded queue (the oldest report is dropped when full) that a reader waits on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

namespace glide::emulator {

class InputQueue {
public:
    static constexpr std::size_t kCapacity = 64;

    // Appends one report. Any thread.
    void push(std::span<const std::uint8_t> report);
    // Waits up to `timeoutMs` (real time; negative waits without end) for a report and copies
    // it into `out`. Returns its length (cut to out.size()), 0 on timeout, -1 once closed.
    // Any thread.
    int pop(std::span<std::uint8_t> out, int timeoutMs);
    // Ends the queue (the device is gone): waiting reports are dropped and readers return -1.
    // Any thread.
    void close();
    [[nodiscard]] bool closed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::vector<std::uint8_t>> reports_;
    bool closed_ = false;
};

} // namespace glide::emulator
