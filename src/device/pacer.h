// The one clock through which every protocol wait passes.
//
// The protocol paces the mouse with fixed waits (30, 50, 80, 160 ms). A real Pacer sleeps
// them; a VirtualPacer only adds them up, so tests run in virtual time and can assert the
// waits themselves. Both are safe to call from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace glide::device {

class Pacer {
public:
    virtual ~Pacer() = default;
    // Waits `ms` milliseconds (real: sleeps; virtual: advances the clock at once).
    virtual void wait(std::uint32_t ms) = 0;
    // Milliseconds since this pacer was created (real: steady clock; virtual: sum of waits
    // plus explicit advances).
    [[nodiscard]] virtual std::uint64_t nowMs() const = 0;
};

// When a wait of `ms` asked at `nowNs` ends, on a schedule whose last wait ended at
// `lastDeadlineNs` (steady clock, nanoseconds). A caller that comes back late by less than half
// the wait (at most 20 ms) continues the schedule: the lateness, the overshoot of the sleep
// before and the work done since, is made up in this wait, so that it never adds up over an
// exchange. A later caller starts a new schedule at `nowNs`.
[[nodiscard]] std::int64_t nextDeadlineNs(std::int64_t lastDeadlineNs, std::int64_t nowNs,
                                          std::uint32_t ms);

// Sleeps for real, to absolute deadlines. Used by the programs. Its waits form one schedule:
// one thread at a time (the device link's) calls wait().
class RealPacer final : public Pacer {
public:
    RealPacer();
    void wait(std::uint32_t ms) override;
    [[nodiscard]] std::uint64_t nowMs() const override;

private:
    std::int64_t startNs_;
    std::atomic<std::int64_t> lastDeadlineNs_{0};
};

// Adds waits up without sleeping. Used by tests and by the in-process demo's own checks.
class VirtualPacer final : public Pacer {
public:
    void wait(std::uint32_t ms) override { nowMs_.fetch_add(ms, std::memory_order_relaxed); }
    [[nodiscard]] std::uint64_t nowMs() const override {
        return nowMs_.load(std::memory_order_relaxed);
    }
    // Moves the clock on without a wait (time passing outside the protocol).
    void advance(std::uint64_t ms) { nowMs_.fetch_add(ms, std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> nowMs_{0};
};

} // namespace glide::device
