#include "update/update_worker.h"

namespace glide::update {

UpdateWorker::UpdateWorker() : thread_([this] { run(); }) {}

UpdateWorker::~UpdateWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cancel_ = true;
    wake_.notify_one();
    thread_.join();
}

bool UpdateWorker::post(std::function<void(const std::atomic<bool>&)> job) {
    {
        const std::lock_guard lock(mutex_);
        if (running_ || job_ || stopping_) {
            return false;
        }
        job_ = std::move(job);
        cancel_ = false;
    }
    wake_.notify_one();
    return true;
}

bool UpdateWorker::busy() const {
    const std::lock_guard lock(mutex_);
    return running_ || job_ != nullptr;
}

void UpdateWorker::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || job_ != nullptr; });
        if (stopping_) {
            return;
        }
        auto job = std::move(job_);
        job_ = nullptr;
        running_ = true;
        lock.unlock();
        job(cancel_);
        lock.lock();
        running_ = false;
    }
}

} // namespace glide::update
