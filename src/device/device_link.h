// The device link: everything Glide says to a mouse goes through one DeviceLink.
//
// It holds the 64-byte command buffer, the sequence number and the request block, reads the
// BLE-active flag and the current write handle set by the connection logic, and sends frames
// either as feature report 6 on that handle or, while the mouse is reached over Bluetooth
// LE, as text to the Bluetooth LE component. Every protocol wait goes through the Pacer.
//
// One DeviceLink per process, owned by the application (tests make their own). It has no
// lock: only one thread at a time may call the frame operations, the dispatchers and
// request(). In a program with a window that is the link worker's thread (LinkWorker), which
// the link then checks: see bindOwner(). The flag and handle setters may be called from any
// thread. The HID path allocates nothing.
#pragma once

#include "device/ble_component.h"
#include "device/device_request.h"
#include "device/frame.h"
#include "device/hid_backend.h"
#include "device/pacer.h"
#include "macros/macro_image.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>

namespace glide::device {

// The protocol's fixed waits, in milliseconds.
inline constexpr std::uint32_t kWaitBeforeFrameMs = 30;
inline constexpr std::uint32_t kWaitAfterFrameMs = 50;
inline constexpr std::uint32_t kWaitBeforeReadMs = 80;
inline constexpr int kQueryAttempts = 5;

class DeviceLink final : private macros::MacroBlockWriter {
public:
    // `pacer` must outlive the link. `ble` is the Bluetooth LE component (not owned), null
    // when it could not be created.
    DeviceLink(Pacer& pacer, BleComponent* ble);
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // The request block read by the dispatchers. Owner thread only.
    DeviceRequest& request() {
        checkOwner();
        return request_;
    }

    // Makes `owner` the only thread that may use the frame operations, the dispatchers and
    // request() from now on. A call from any other thread is a fault: it is counted and
    // logged, and a debug build ends at once. Without an owner, the callers take turns.
    void bindOwner(std::thread::id owner) { owner_.store(owner); }
    // How many calls came from a thread other than the owner. Any thread.
    [[nodiscard]] std::uint64_t ownerFaults() const { return ownerFaults_.load(); }

    // Performs the query selected by group and item of the request block and stores its
    // answer there. Over HID: nonzero when a valid answer was read. Over Bluetooth LE: the
    // request is only sent (the answer arrives as an event); nonzero when it was handed over.
    int QueryDevice();
    // Performs the write (or Bluetooth LE call) selected by group and item of the request
    // block. Returns the transport's result (nonzero = sent), 0 for an unknown selector or an
    // index out of range (nothing sent), -1 for a macro image over 512 bytes (nothing sent).
    int SendDeviceCommand();

    // Sends `frame` (n + 8 bytes, at most 40) as one report, then waits 50 ms. Returns 1 when
    // the handle or the component took it, else 0; 0 at once, without a wait, for longer frames.
    int SendFrame(std::span<const std::uint8_t> frame);
    // Waits 80 ms, reads feature report 6 from the write handle into `answer`. Returns 1 when
    // the read succeeded, else 0.
    int ReadAnswer(std::span<std::uint8_t, kReportSize> answer);
    // Waits 30 ms, builds a frame in the command buffer with the next sequence number and
    // `length` bytes of `data` (zeros where `data` is shorter), and sends it.
    int BuildAndSend(std::uint8_t command, std::uint8_t value, std::uint16_t offset,
                     std::uint8_t length, std::span<const std::uint8_t> data = {});
    // Up to 5 attempts of request (no data) and read, until an answer with a nonzero length
    // byte arrives. Returns that attempt's read result, or 0 when none came.
    int QueryWithRetry(std::uint8_t command, std::uint8_t value, std::uint16_t offset,
                       std::uint8_t length, std::span<std::uint8_t, kReportSize> answer);

    // Connection state, owned by the connection logic. Any thread.
    void setBleActive(bool active) { bleActive_.store(active, std::memory_order_release); }
    [[nodiscard]] bool bleActive() const { return bleActive_.load(std::memory_order_acquire); }
    // The handle of the selected device's 0xFF01 collection (not owned; null: none).
    void setWriteHandle(HidHandle* handle) {
        writeHandle_.store(handle, std::memory_order_release);
    }
    [[nodiscard]] HidHandle* writeHandle() const {
        return writeHandle_.load(std::memory_order_acquire);
    }

    // The sequence number of the last frame built (0 before the first).
    [[nodiscard]] std::uint8_t sequence() const { return sequence_; }

private:
    void checkOwner() const;
    int writeMacroBlock(std::uint8_t slot, std::uint16_t offset,
                        std::span<const std::uint8_t> block) override;
    int queryMacro();
    int queryLighting();
    int sendBleCall();

    Pacer& pacer_;
    BleComponent* ble_;
    std::atomic<bool> bleActive_{false};
    std::atomic<HidHandle*> writeHandle_{nullptr};
    std::atomic<std::thread::id> owner_{};
    mutable std::atomic<std::uint64_t> ownerFaults_{0};

    std::array<std::uint8_t, kCommandBufferSize> commandBuffer_{};
    std::uint8_t sequence_ = 0;
    DeviceRequest request_;
    Report report_{};                                // the report being sent or read
    std::array<char, kReportTextSize> reportText_{}; // its text form (Bluetooth LE)
};

} // namespace glide::device
