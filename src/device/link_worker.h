// The thread that owns the device link while a window runs: every exchange with the mouse
// (applies, the state refresh and its poll, the sensor read, Bluetooth LE calls) is a job
// queued here and run one after another, so that the window never waits for the protocol's
// waits. A job reports what it found by message; it never touches a control.
//
// The thread starts with the first job, or at once with takeLink(). A program without a
// window (glidectl, benchmarks) may run the same code on its own thread instead and never
// needs one.
#pragma once

#include "device/device_link.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace glide::device {

class LinkWorker {
public:
    using Job = std::function<void(DeviceLink&)>;

    // `link` must outlive the worker.
    explicit LinkWorker(DeviceLink& link);
    // Runs what is queued (a job in progress ends first), then ends the thread.
    ~LinkWorker();
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;

    // Starts the thread now and makes it the link's only user (DeviceLink::bindOwner): from
    // here on a call into the link from any other thread is a fault. Once, before any job.
    void takeLink();
    // Queues `job` after those queued before. Any thread, also a job.
    void post(Job job);
    // Waits until every job queued so far has run. Any thread but the worker's.
    void waitIdle();
    // No job is queued or running. Any thread.
    [[nodiscard]] bool idle() const;
    // The worker's thread (a default id before it started).
    [[nodiscard]] std::thread::id threadId() const;

private:
    void startLocked();
    void run();

    DeviceLink& link_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    bool running_ = false; // a job runs now
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace glide::device
