// The HID access every Glide program runs on: enumerate, open, feature reports, input
// reports, and hotplug. Implemented by hidapi (platform/), by the in-process virtual mouse
// and by the client of the glide-vmouse daemon (emulator/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace glide::device {

enum class HidBus : std::uint8_t { Unknown = 0, Usb = 1, Bluetooth = 2, Virtual = 3 };

// One top-level collection of one HID interface, as enumeration reports it. Collections of
// the same interface share one path.
struct HidDeviceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string productString; // UTF-8, empty when the device names none
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint16_t inputReportLength = 0; // bytes including the report id, 0 when unknown
    HidBus bus = HidBus::Unknown;
    // The physical device the interface belongs to (for USB the device above the interface,
    // as the system names it), "" when unknown. Interfaces of one device that put their
    // collections on nodes of their own share it.
    std::string physicalDevice;
    // UTF-8, empty when the device names none. A Bluetooth device's node carries the peer's
    // address here, in lower case ("c0:ff:ee:00:00:01").
    std::string serialNumber = {};
};

enum class HidAccess : std::uint8_t { Read, Write };

// An open collection. Feature calls and reads on one handle must stay on one thread or be
// serialised by the caller; a read on one handle may run beside feature calls on another.
class HidHandle {
public:
    virtual ~HidHandle() = default;
    // Sends a feature report; report[0] is the report id. Returns true when the device took it.
    virtual bool setFeature(std::span<const std::uint8_t> report) = 0;
    // Reads a feature report into `report`, whose byte 0 holds the report id asked for.
    // Returns the number of bytes read including the report id, or -1 on failure.
    virtual int getFeature(std::span<std::uint8_t> report) = 0;
    // Waits up to `timeoutMs` (negative: without end) for one input report. Returns its
    // length including the report id, 0 on timeout, -1 when the device is gone or failed, or
    // once cancelRead() was called.
    virtual int readInput(std::span<std::uint8_t> report, int timeoutMs) = 0;
    // Ends a readInput() waiting on another thread at once with -1, and every later one.
    // For the owner that is about to close the handle. Any thread.
    virtual void cancelRead() = 0;
};

struct HotplugEvent {
    enum class Kind : std::uint8_t { Arrival, Removal } kind = Kind::Arrival;
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    HidBus bus = HidBus::Unknown; // Unknown when a removal no longer tells
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Every collection present now. Thread-safe.
    virtual std::vector<HidDeviceInfo> enumerate() = 0;
    // Opens an enumerated path. Returns null when it cannot be opened. Thread-safe.
    virtual std::unique_ptr<HidHandle> open(const std::string& path, HidAccess access) = 0;
    // Arrivals and removals are handed to `sink` on the thread that calls pollHotplug().
    virtual void setHotplugSink(std::function<void(const HotplugEvent&)> sink) = 0;
    // Delivers pending hotplug events. Called by the owner's event loop (or a test).
    virtual void pollHotplug() = 0;
    // A file descriptor that becomes readable when pollHotplug() has work, or -1 when the
    // owner must call pollHotplug() on a timer instead.
    [[nodiscard]] virtual int hotplugFd() const = 0;
};

} // namespace glide::device
