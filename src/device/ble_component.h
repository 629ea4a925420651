// The Bluetooth LE component: connects to the mouse over Bluetooth LE, carries frames to it
// as text and reports events back. Implemented for the virtual mouse and for BlueZ; the
// absent implementation stands for a component whose creation failed.
//
// The component is created on the main thread and owned by the application. Its three
// operations are called by one thread at a time (the UI thread, or the apply thread while it
// runs). Events may be delivered on any thread; the sink hands them on to the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace glide::device {

// Event codes the component reports.
inline constexpr std::uint32_t kBleConnected = 1;
inline constexpr std::uint32_t kBleDisconnected = 2;
inline constexpr std::uint32_t kBleConnectFailed = 3;
inline constexpr std::uint32_t kBleConnectAgain = 4;
inline constexpr std::uint32_t kBleBattery = 16;
inline constexpr std::uint32_t kBleQueryThenConnect = 17;
inline constexpr std::uint32_t kBleStateReportFirst = 0x500; // ..0x5FF: state reports
inline constexpr std::uint32_t kBleAnswerFirst = 0x600;      // ..0x6FF: answer to group code & 0x0F

// Link states linkStatus() reports (0 stays "the call failed").
inline constexpr std::uint16_t kBleLinkUp = 1;
inline constexpr std::uint16_t kBleLinkDown = 2;

// Where the component delivers its events: `message` is the number given at connect, `code`
// the event code, `text` its narrow text (UTF-8). May be called on any thread.
class BleEventSink {
public:
    virtual void bleEvent(std::uint32_t message, std::uint32_t code, std::string text) = 0;

protected:
    ~BleEventSink() = default;
};

class BleComponent {
public:
    virtual ~BleComponent() = default;
    // Starts a connection attempt to the device named by `address`; its outcome arrives as
    // events at `sink` (not owned; must outlive the component's use) under `message`.
    // Returns the component's 16-bit status, 0 when the call failed.
    virtual std::uint16_t connect(std::string_view address, BleEventSink* sink,
                                  std::uint32_t message) = 0;
    // The link state; 0 when the call failed.
    virtual std::uint16_t linkStatus() = 0;
    // Hands one report over in its text form (123 characters). Returns the 16-bit status,
    // nonzero = accepted, 0 when the call failed.
    virtual std::uint16_t sendFrame(std::string_view text) = 0;
};

// The component could not be created: every call returns 0 and nothing is sent.
class AbsentBleComponent final : public BleComponent {
public:
    std::uint16_t connect(std::string_view, BleEventSink*, std::uint32_t) override { return 0; }
    std::uint16_t linkStatus() override { return 0; }
    std::uint16_t sendFrame(std::string_view) override { return 0; }
};

} // namespace glide::device
