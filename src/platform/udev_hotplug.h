// Arrivals and removals of HID devices. Where udev runs (its control socket exists), a
// libudev monitor on the hidraw subsystem whose descriptor the owner's event loop watches;
// elsewhere (containers, machines without udevd, where a monitor would stay silent) a
// comparison of two enumerations each time the owner polls, on a timer.
//
// libudev objects must stay on one thread: create, poll and destroy the monitor on the UI
// (main) thread.
#pragma once

#include "device/hid_backend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct udev;
struct udev_monitor;

namespace glide::platform {

inline constexpr std::string_view kUdevControlSocket = "/run/udev/control";

// What the kernel's hid device name tells of a node: its ids and the bus it hangs on.
struct HidIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    device::HidBus bus = device::HidBus::Unknown;
    bool operator==(const HidIds&) const = default;
};

class HidHotplugMonitor {
public:
    using Enumerate = std::function<std::vector<device::HidDeviceInfo>()>;

    // `enumerate` lists the present collections (used for the baseline and, without udev,
    // on every poll). `udevControl` is the socket whose presence tells that udevd runs.
    explicit HidHotplugMonitor(Enumerate enumerate,
                               std::string_view udevControl = kUdevControlSocket);
    ~HidHotplugMonitor();
    HidHotplugMonitor(const HidHotplugMonitor&) = delete;
    HidHotplugMonitor& operator=(const HidHotplugMonitor&) = delete;

    // True when the libudev monitor is in use, false in the enumeration fallback.
    [[nodiscard]] bool usesUdev() const { return monitor_ != nullptr; }
    // The monitor's descriptor, or -1 in the fallback (then poll on a timer).
    [[nodiscard]] int fd() const;
    // Delivers what changed since the last call to `sink`, one event per device path.
    void poll(const std::function<void(const device::HotplugEvent&)>& sink);

private:
    using Ids = HidIds;
    void pollUdev(const std::function<void(const device::HotplugEvent&)>& sink);
    void pollEnumeration(const std::function<void(const device::HotplugEvent&)>& sink);
    std::map<std::string, Ids> snapshot() const;

    Enumerate enumerate_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::map<std::string, Ids> known_; // device path -> its ids
};

// Ids and bus from a udev HID_ID property ("0003:00001209:00005A10"; bus 3 USB, 5 Bluetooth).
std::optional<HidIds> idsFromHidId(std::string_view hidId);
// Ids and bus from the hid component of a DEVPATH (".../0003:1209:5A10.0004/...").
std::optional<HidIds> idsFromDevpath(std::string_view devpath);

} // namespace glide::platform
