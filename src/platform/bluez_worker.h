// The BlueZ component's worker: its thread with one D-Bus connection, the jobs the operations
// queue for it, the mirror of the Bluetooth daemon's objects, and one connection attempt at a
// time. Private to bluez_ble_component.cpp, bluez_worker.cpp and bluez_attempt.cpp.
#pragma once

#include "device/hid_backend.h"
#include "platform/ble_node.h"
#include "platform/bluez_ble_component.h"
#include "platform/bluez_bus.h"
#include "platform/bluez_objects.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace glide::platform {

class BluezBleComponent::Worker {
public:
    using Clock = std::chrono::steady_clock;

    Worker(device::HidBackend& hid, std::string busAddress, BluezWaits waits);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::uint16_t connect(std::string_view names, device::BleEventSink* sink,
                          std::uint32_t message);

    std::uint16_t linkStatus() const { return status_.load(); }

    std::uint16_t sendFrame(std::string_view text);

private:
    struct Job {
        enum class Kind : std::uint8_t { Connect, Deliver, ReadFailed } kind = Kind::Deliver;
        std::string text; // Connect: the accepted names; Deliver: the event's text
        std::uint32_t code = 0;
        std::uint64_t link = 0; // Deliver, ReadFailed: the link they belong to
        device::BleEventSink* sink = nullptr;
        std::uint32_t message = 0;
        std::shared_ptr<std::promise<std::uint16_t>> verdict;
    };
    enum class Phase : std::uint8_t { Idle, Connecting, Resolving, FindingNode, Up };

    // What the events compare against after a change of the daemon's objects.
    struct Before {
        bool powered = false;
        std::optional<int> battery;
        std::vector<std::pair<std::string, bool>> accepted; // path, connected
    };

    // --- any thread --------------------------------------------------------------------
    bool push(Job job);
    void wake() const;
    void deliverLater(std::uint64_t link, std::uint32_t code, std::string text);

    // --- the component's thread ----------------------------------------------------------
    void run();
    void openBus();
    void shutDown();
    void handle(Job& job);
    void processBus();
    void waitForWork();

    // --- the daemon ----------------------------------------------------------------------
    // Reads the daemon's objects afresh. False (nothing kept) when the daemon does not answer.
    bool reload();
    [[nodiscard]] bool fromDaemon(sd_bus_message* m) const;
    [[nodiscard]] const BluezDevice* target() const;
    [[nodiscard]] Before before() const;
    static int onNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error* /*error*/);
    static int onInterfacesAdded(sd_bus_message* m, void* self, sd_bus_error* /*error*/);
    static int onInterfacesRemoved(sd_bus_message* m, void* self, sd_bus_error* /*error*/);
    static int onPropertiesChanged(sd_bus_message* m, void* self, sd_bus_error* /*error*/);
    static int onConnectReply(sd_bus_message* m, void* self, sd_bus_error* /*error*/);
    void bluezGone();
    void bluezBack();

    // The daemon's objects changed from `b`: the events that follows from it.
    void changed(const Before& b);
    [[nodiscard]] bool watching() const { return sink_ != nullptr && !names_.empty(); }

    // --- one connection attempt ------------------------------------------------------------
    // The verdict of a connect: 0 when there is nothing to connect to, else 1 with the
    // attempt under way (or the link already up to that device).
    std::uint16_t startAttempt();
    void enterResolving();

    // Moves the attempt on as far as the daemon's objects allow.
    void progress();
    void checkTimers();
    [[nodiscard]] std::optional<Clock::time_point> nextTimer() const;
    void lookForNode();
    void linkUp(BleNodeHandles node);
    void announceUp();
    void linkDown(const std::string& reason);
    void fail(const std::string& reason);
    void deliver(std::uint32_t code, std::string text);

    device::HidBackend& hid_;
    const std::string busAddress_;
    const BluezWaits waits_;
    const int wakeFd_;

    // Shared with the callers.
    std::mutex mutex_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<std::uint16_t> status_{device::kBleLinkDown};
    std::mutex writerMutex_;
    std::shared_ptr<device::HidHandle> writer_; // under writerMutex_
    std::uint64_t writerLink_ = 0;              // under writerMutex_

    // The component's thread only.
    BluezBus bus_;
    std::string owner_; // the unique name owning org.bluez, empty when none
    BluezObjects objects_;
    device::BleEventSink* sink_ = nullptr;
    std::uint32_t message_ = 0;
    std::vector<std::string> names_;
    Phase phase_ = Phase::Idle;
    std::string target_;  // the device object of the attempt or link
    std::string address_; // its address
    Clock::time_point deadline_{};
    Clock::time_point nextPoll_{};
    std::uint64_t link_ = 0; // counts links up and down
    std::unique_ptr<BleNodeReader> reader_;
    std::thread thread_; // last: starts once everything above exists
};

} // namespace glide::platform
