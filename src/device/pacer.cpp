/*
 * Turns relative waits into absolute deadlines on the monotonic clock, each derived from the one
 * stored before.
 */
#include "device/pacer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace glide::device {

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kMaxCatchUpNs = 20 * kNsPerMs;

std::int64_t steadyNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

std::int64_t nextDeadlineNs(std::int64_t lastDeadlineNs, std::int64_t nowNs, std::uint32_t ms) {
    const std::int64_t waitNs = static_cast<std::int64_t>(ms) * kNsPerMs;
    // With the last deadline at 100 ms and a wait of 30 ms the limit is 15 ms: asked at 110 the
    // wait ends at 130, asked at 115 it ends at 145. A last deadline of 0 means no wait came
    // before.
    const std::int64_t catchUp = std::min(waitNs / 2, kMaxCatchUpNs);
    const bool continues = lastDeadlineNs > 0 && nowNs >= lastDeadlineNs &&
                           nowNs - lastDeadlineNs < catchUp;
    return (continues ? lastDeadlineNs : nowNs) + waitNs;
}

RealPacer::RealPacer() : startNs_(steadyNs()) {
}

void RealPacer::wait(std::uint32_t ms) {
    const std::int64_t deadline = nextDeadlineNs(lastDeadlineNs_.load(), steadyNs(), ms);
    lastDeadlineNs_.store(deadline);
    const timespec until{static_cast<time_t>(deadline / 1'000'000'000),
                         static_cast<long>(deadline % 1'000'000'000)};
    // The deadline is absolute, so sleeping again after a signal does not lengthen the wait.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

std::uint64_t RealPacer::nowMs() const {
    return static_cast<std::uint64_t>((steadyNs() - startNs_) / kNsPerMs);
}

} // namespace glide::device
