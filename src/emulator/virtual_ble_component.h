// The Bluetooth LE component for the virtual mouse: reaches the mouse's Bluetooth side (in
// process or through the glide-vmouse daemon) over a link of its own, and speaks to the
// application as every Bluetooth LE component does.
//
//   connect     starts an attempt; the outcome arrives as event 1 (connected) or 3 (failed:
//               the mouse's Bluetooth is off, another central holds it, or the address text,
//               the accepted names joined by ",", does not hold the mouse's name).
//   sendFrame   takes the 123-character text form of one feature report 6 (two hexadecimal
//               digits, either case, and a space per byte; the last space may be left out)
//               and hands the report to the mouse. A query's answer arrives as event
//               0x600 + group (the query command without bit 7) with the answer report as
//               text (two lowercase digits and a space per byte).
//   linkStatus  device::kBleLinkUp or device::kBleLinkDown.
//
// The mouse's own news: event 16 (battery, the level as decimal text) on connecting and on
// every change; event 0x505 (a state report, ble_events.h) when a button changes its state;
// event 2 when the link drops; event 4 when the mouse advertises again after a dropped link.
//
// Events are delivered on the component's own thread, in the order they happened, never
// from inside a call; they go to the sink and message of the last connect. The three
// operations are called by one thread at a time (device::BleComponent).
#pragma once

#include "device/ble_component.h"
#include "emulator/ble_peripheral.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace glide::emulator {

class VirtualBleComponent final : public device::BleComponent {
public:
    explicit VirtualBleComponent(std::unique_ptr<BlePeripheral> peripheral);
    // Stops the event thread (events not yet delivered are dropped) and drops the link.
    ~VirtualBleComponent() override;
    VirtualBleComponent(const VirtualBleComponent&) = delete;
    VirtualBleComponent& operator=(const VirtualBleComponent&) = delete;

    // 1 when the attempt was started; 0 (nothing started) without a sink.
    std::uint16_t connect(std::string_view address, device::BleEventSink* sink,
                          std::uint32_t message) override;
    std::uint16_t linkStatus() override;
    // 1 when the mouse took the report; 0 for a text that is not a report, while the link is
    // down, or when the transfer failed (nothing reached the mouse).
    std::uint16_t sendFrame(std::string_view text) override;

private:
    struct Job {
        enum class Kind : std::uint8_t { Connect, LinkLost, Advertising, Event } kind;
        std::uint32_t code = 0; // Event
        std::string text;       // Connect: the accepted names; Event: the event's text
    };

    void push(Job job);
    void notice(const BleNotice& notice); // any thread: turned into a job
    void run();
    void handle(const Job& job);
    void deliver(std::uint32_t code, std::string text);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    device::BleEventSink* sink_ = nullptr; // under mutex_
    std::uint32_t message_ = 0;            // under mutex_
    std::atomic<std::uint16_t> status_{device::kBleLinkDown};
    bool lost_ = false; // event thread only: the mouse dropped the link since the last connect
    std::unique_ptr<BlePeripheral> peripheral_;
    std::thread thread_; // last: starts once everything above exists
};

} // namespace glide::emulator
