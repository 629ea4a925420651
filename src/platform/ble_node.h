// The mouse's HID node on the Bluetooth bus, as the Bluetooth daemon's HID-over-GATT driver
// makes it: found by the mouse's address (the node's serial number), its two vendor
// collections opened, and a reader on the input collection.
#pragma once

#include "device/hid_backend.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>

namespace glide::platform {

struct BleNodeHandles {
    std::string path;
    std::unique_ptr<device::HidHandle> read;  // 0xFF00/1: input reports
    std::unique_ptr<device::HidHandle> write; // 0xFF01/1: feature reports
};

enum class BleNodeLookup : std::uint8_t {
    Missing,    // no node on the Bluetooth bus with both collections and that address
    Unopenable, // there is one, but it cannot be opened (no access: the udev rule)
    Open,       // both collections are open in `out`
};

// Looks for the node of the device with Bluetooth address `address` (either case) among
// `hid`'s collections and opens both collections. `out.path` names the node found, also when
// it cannot be opened. Any thread (HidBackend's enumerate and open are thread-safe).
BleNodeLookup openBleNode(device::HidBackend& hid, std::string_view address, BleNodeHandles& out);

// Reads input reports from a handle on its own thread until destroyed or the handle fails.
// `report` hears each report (its bytes, report id first), `failed` the end of the handle;
// both on the reader's thread, which they must not block for long.
class BleNodeReader {
public:
    BleNodeReader(std::unique_ptr<device::HidHandle> handle,
                  std::function<void(std::span<const std::uint8_t>)> report,
                  std::function<void()> failed);
    // Stops the reader at once (the read is cancelled) and closes the handle.
    ~BleNodeReader();
    BleNodeReader(const BleNodeReader&) = delete;
    BleNodeReader& operator=(const BleNodeReader&) = delete;

private:
    void run();

    std::unique_ptr<device::HidHandle> handle_;
    std::function<void(std::span<const std::uint8_t>)> report_;
    std::function<void()> failed_;
    std::atomic<bool> stopping_{false};
    std::thread thread_; // last: starts once everything above exists
};

} // namespace glide::platform
