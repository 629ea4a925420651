#include "toolkit/timer_service.h"

#include <algorithm>
#include <unordered_map>

#include <QElapsedTimer>
#include <QTimer>

namespace glide::toolkit {

struct QtTimerService::Impl {
    QElapsedTimer clock;
    std::unordered_map<Handle, std::unique_ptr<QTimer>> timers;
    Handle next = 1;
};

QtTimerService::QtTimerService() : impl_(std::make_unique<Impl>()) {
    impl_->clock.start();
}

QtTimerService::~QtTimerService() = default;

TimerService::Handle QtTimerService::start(int intervalMs, std::function<void()> fire) {
    const Handle handle = impl_->next++;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(std::max(0, intervalMs));
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(fire));
    timer->start();
    impl_->timers.emplace(handle, std::move(timer));
    return handle;
}

void QtTimerService::stop(Handle handle) {
    const auto it = impl_->timers.find(handle);
    if (it == impl_->timers.end()) {
        return;
    }
    // The timer may be the one whose callback is running: delete it once that returns.
    QTimer* timer = it->second.release();
    impl_->timers.erase(it);
    timer->stop();
    timer->deleteLater();
}

std::int64_t QtTimerService::nowMs() const {
    return impl_->clock.elapsed();
}

TimerService::Handle VirtualTimerService::start(int intervalMs, std::function<void()> fire) {
    const Handle handle = next_++;
    const int interval = std::max(1, intervalMs);
    timers_.emplace(handle, Timer{interval, now_ + interval, std::move(fire)});
    return handle;
}

void VirtualTimerService::stop(Handle handle) {
    timers_.erase(handle);
}

void VirtualTimerService::advance(std::int64_t ms) {
    const std::int64_t target = now_ + std::max<std::int64_t>(0, ms);
    while (true) {
        // The earliest due timer; ties go to the older handle.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= target &&
                (next == timers_.end() || it->second.due < next->second.due)) {
                next = it;
            }
        }
        if (next == timers_.end()) {
            break;
        }
        now_ = next->second.due;
        next->second.due += next->second.interval;
        const std::function<void()> fire = next->second.fire; // the callback may stop it
        fire();
    }
    now_ = target;
}

} // namespace glide::toolkit
