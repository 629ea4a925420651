/*
 * Turns connect requests and the peripheral's notices into jobs in one queue, which a single
 * thread works off in order. sendFrame() is the exception: it talks to the peripheral on the
 * caller's thread, and just a query's answer goes through the queue. mutex_ guards the queue, the
 * stop flag and the current sink and message, and is let go while a job is handled.
 */
#include "emulator/virtual_ble_component.h"

#include "device/ble_events.h"
#include "device/frame.h"

#include <algorithm>

namespace glide::emulator {

namespace {

constexpr std::uint8_t kQueryBit = 0x80;

} // namespace

VirtualBleComponent::VirtualBleComponent(std::unique_ptr<BlePeripheral> peripheral)
    : peripheral_(std::move(peripheral)), thread_([this] { run(); }) {
    peripheral_->setNoticeSink([this](const BleNotice& n) { notice(n); });
}

VirtualBleComponent::~VirtualBleComponent() {
    {
        // Set under the mutex so that run() cannot test the flag, miss the change and then sleep
        // through the notify.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Notices that arrive before this still land in jobs_, but with the thread joined nothing
    // handles them.
    peripheral_->setNoticeSink({});
    peripheral_->disconnect();
}

std::uint16_t VirtualBleComponent::connect(std::string_view address, device::BleEventSink* sink,
                                           std::uint32_t message) {
    if (sink == nullptr) {
        return 0;
    }
    {
        std::lock_guard lock(mutex_);
        // Stored before the job is queued, so the outcome finds this sink. deliver() reads it at
        // delivery time, so events still queued from before go to the new sink too.
        sink_ = sink;
        message_ = message;
    }
    push({Job::Kind::Connect, 0, std::string(address)});
    return 1;
}

std::uint16_t VirtualBleComponent::linkStatus() {
    return status_.load();
}

std::uint16_t VirtualBleComponent::sendFrame(std::string_view text) {
    const auto bytes = device::parseBleHexText(text, device::kReportSize);
    if (!bytes || bytes->size() != device::kReportSize || status_.load() != device::kBleLinkUp) {
        return 0;
    }
    const auto answer = peripheral_->exchange(*bytes);
    if (!answer) {
        return 0;
    }
    const std::uint8_t command = (*bytes)[frame::kCommand];
    if ((command & kQueryBit) != 0) {
        std::string answerText(device::kReportTextSize, ' ');
        device::reportToText(*answer, std::span<char, device::kReportTextSize>(answerText));
        // A query with command 0x83 is answered under code kBleAnswerFirst + 3; a command without
        // bit 7 returns 1 and queues nothing.
        push({Job::Kind::Event, device::kBleAnswerFirst + (command & ~kQueryBit),
              std::move(answerText)});
    }
    return 1;
}

void VirtualBleComponent::notice(const BleNotice& n) {
    switch (n.kind) {
    case BleNotice::Kind::Battery:
        push({Job::Kind::Event, device::kBleBattery, device::bleBatteryText(n.level)});
        break;
    case BleNotice::Kind::State:
        push({Job::Kind::Event, device::kBleStateReport, device::bleHexText(n.report)});
        break;
    case BleNotice::Kind::LinkLost:
        push({Job::Kind::LinkLost, 0, {}});
        break;
    case BleNotice::Kind::Advertising:
        push({Job::Kind::Advertising, 0, {}});
        break;
    }
}

void VirtualBleComponent::push(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void VirtualBleComponent::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // handle() needs the mutex free: deliver() takes it, and so does push() when a notice
        // comes in meanwhile.
        lock.unlock();
        handle(job);
        lock.lock();
    }
}

// The link state changes here only, in event order, so that linkStatus() agrees with the
// events delivered so far.
void VirtualBleComponent::handle(const Job& job) {
    switch (job.kind) {
    case Job::Kind::Connect: {
        const bool up = peripheral_->connect(job.text);
        status_.store(up ? device::kBleLinkUp : device::kBleLinkDown);
        // A failed attempt keeps lost_, so later advertising still brings kBleConnectAgain; a
        // successful one clears it.
        lost_ = lost_ && !up;
        deliver(up ? device::kBleConnected : device::kBleConnectFailed, {});
        break;
    }
    case Job::Kind::LinkLost:
        // The exchange makes a second LinkLost find the link already down, so one drop gives one
        // event.
        if (status_.exchange(device::kBleLinkDown) == device::kBleLinkUp) {
            lost_ = true;
            deliver(device::kBleDisconnected, {});
        }
        break;
    case Job::Kind::Advertising:
        if (lost_ && status_.load() != device::kBleLinkUp) {
            deliver(device::kBleConnectAgain, {});
        }
        break;
    case Job::Kind::Event:
        deliver(job.code, job.text);
        break;
    }
}

void VirtualBleComponent::deliver(std::uint32_t code, std::string text) {
    device::BleEventSink* sink = nullptr;
    std::uint32_t message = 0;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
        message = message_;
    }
    // Called without the mutex, so a slow sink does not hold up push() or connect().
    if (sink != nullptr) {
        sink->bleEvent(message, code, std::move(text));
    }
}

} // namespace glide::emulator
