// HID access to the machine's devices through hidapi (hidraw), with hotplug from udev (or,
// without udev, from comparing enumerations).
#pragma once

#include "device/hid_backend.h"

#include <filesystem>
#include <memory>
#include <string>

namespace glide::platform {

// Makes the backend. Call on the main thread before any other thread starts: it runs
// hid_init() (not thread-safe) and creates the hotplug monitor, whose calls
// (setHotplugSink, pollHotplug, hotplugFd) belong to that thread. enumerate() and open()
// may be called from any thread; they are serialised inside, and only paths that an
// enumeration returned are opened. Make one per process (hidapi's state is process-wide).
// Null with `error` set when hidapi cannot start.
std::unique_ptr<device::HidBackend> makeHidapiBackend(std::string* error);

// The USB device that the interface of hidraw node `path` ("/dev/hidrawN") belongs to: its
// folder in sysfs below `sysRoot`, the same for every interface of one device. "" when the
// node is not on a USB interface or sysfs does not know it. Any thread.
std::string usbDeviceOfNode(const std::string& path,
                            const std::filesystem::path& sysRoot = "/sys");

} // namespace glide::platform
