// The clock behind window timers and effects. The real one runs on Qt timers; the virtual one
// fires only when a test advances it, so that timer behaviour is tested without waiting.
// Callbacks run on the UI thread. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace glide::toolkit {

class TimerService {
public:
    using Handle = std::uint64_t; // 0 is never a valid handle

    virtual ~TimerService() = default;
    // Starts a repeating timer: `fire` runs every `intervalMs` milliseconds until stop().
    virtual Handle start(int intervalMs, std::function<void()> fire) = 0;
    // Stops a timer; unknown or stopped handles are ignored. Safe from inside its callback.
    virtual void stop(Handle handle) = 0;
    // Milliseconds since the service was created.
    [[nodiscard]] virtual std::int64_t nowMs() const = 0;
};

class QtTimerService final : public TimerService {
public:
    QtTimerService();
    ~QtTimerService() override;
    Handle start(int intervalMs, std::function<void()> fire) override;
    void stop(Handle handle) override;
    [[nodiscard]] std::int64_t nowMs() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class VirtualTimerService final : public TimerService {
public:
    Handle start(int intervalMs, std::function<void()> fire) override;
    void stop(Handle handle) override;
    [[nodiscard]] std::int64_t nowMs() const override { return now_; }

    // Moves the clock forward by `ms`, firing every timer that falls due on the way, in the
    // order of their due times (timers started by a callback take part).
    void advance(std::int64_t ms);
    // Number of running timers.
    [[nodiscard]] std::size_t running() const { return timers_.size(); }

private:
    struct Timer {
        int interval = 0;
        std::int64_t due = 0;
        std::function<void()> fire;
    };
    std::map<Handle, Timer> timers_;
    Handle next_ = 1;
    std::int64_t now_ = 0;
};

} // namespace glide::toolkit
