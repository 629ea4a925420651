/*
 * Runs jobs against one DeviceLink on a single thread, in the order they were posted. post()
 * appends to the queue and wakes run(), which takes out one job at a time and signals done_ when
 * the queue has run dry. One mutex guards the queue, both flags and the start of the thread, but
 * is not held while a job works.
 */
#include "device/link_worker.h"

#include "util/log.h"

#include <exception>

namespace glide::device {

LinkWorker::LinkWorker(DeviceLink& link) : link_(link) {
}

LinkWorker::~LinkWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LinkWorker::takeLink() {
    std::lock_guard lock(mutex_);
    startLocked();
    // A thread started above blocks on mutex_ in run() until this returns, so no job of its can
    // use the link before the owner is bound.
    link_.bindOwner(thread_.get_id());
}

void LinkWorker::startLocked() {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
}

void LinkWorker::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        startLocked();
    }
    wake_.notify_one();
}

void LinkWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

bool LinkWorker::idle() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && !running_;
}

std::thread::id LinkWorker::threadId() const {
    std::lock_guard lock(mutex_);
    return thread_.get_id();
}

void LinkWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return; // stopping, with nothing left to do
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        // Unlocked so that other threads, and the job itself, can post meanwhile.
        lock.unlock();
        try {
            job(link_);
        } catch (const std::exception& e) {
            // Nothing may end the thread: the job is given up, the next one runs.
            util::debugLog("device job stopped: %s\n", e.what());
        } catch (...) {
            util::debugLog("device job stopped\n");
        }
        job = nullptr; // what the job holds goes before the worker counts as idle
        lock.lock();
        running_ = false;
        if (jobs_.empty()) {
            done_.notify_all();
        }
    }
}

} // namespace glide::device
