// The thread that makes the update's transfers, so that none blocks the UI thread. One job at a
// time: a job asked for while one runs is refused. Its result is handed to the job's callback on
// the worker thread; the window turns it into a message. The destructor cancels a running
// transfer and joins the thread. Methods: any one thread (the UI thread).
#pragma once

#include "update/download.h"
#include "update/update_check.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace glide::update {

class UpdateWorker {
public:
    UpdateWorker();
    ~UpdateWorker();
    UpdateWorker(const UpdateWorker&) = delete;
    UpdateWorker& operator=(const UpdateWorker&) = delete;

    // Runs `job` on the worker, with the cancel flag to pass to its transfers. False when a job
    // is still running.
    bool post(std::function<void(const std::atomic<bool>& cancel)> job);
    // Asks the running transfer to stop (it ends with the error "cancelled").
    void cancel() { cancel_ = true; }
    [[nodiscard]] bool busy() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void(const std::atomic<bool>&)> job_;
    bool running_ = false;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

} // namespace glide::update
