// HID access to virtual mice inside the process: each plugged connection of each mouse is
// one interface with the two vendor collections (0xFF00/1 for input reports, 0xFF01/1 for
// feature reports), under the path "virtual:wired" or "virtual:dongle" (a second mouse:
// "virtual:wired:1", and so on). Asked to, it also shows the first mouse's Bluetooth node
// (virtual_ble_node.h) while the desktop's stack holds that mouse's link.
#pragma once

#include "device/hid_backend.h"
#include "emulator/hotplug_queue.h"
#include "emulator/virtual_ble_node.h"
#include "emulator/virtual_mouse.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glide::emulator {

// Input report length of the 0xFF00 collection, including the report id.
inline constexpr std::uint16_t kInputCollectionReportLength = kInputReportSize;

class VirtualHidBackend final : public device::HidBackend {
public:
    // The mice must outlive the backend and every handle it opened.
    explicit VirtualHidBackend(std::vector<VirtualMouse*> mice);
    explicit VirtualHidBackend(VirtualMouse& mouse) : VirtualHidBackend(std::vector{&mouse}) {}
    // With the mouse's Bluetooth node, whose serial number is `bleAddress`.
    VirtualHidBackend(VirtualMouse& mouse, std::string bleAddress);
    ~VirtualHidBackend() override;

    // The Bluetooth node, or null when the backend shows none.
    [[nodiscard]] VirtualBleNode* bleNode() { return bleNode_.get(); }

    std::vector<device::HidDeviceInfo> enumerate() override;
    std::unique_ptr<device::HidHandle> open(const std::string& path,
                                            device::HidAccess access) override;
    void setHotplugSink(std::function<void(const device::HotplugEvent&)> sink) override;
    void pollHotplug() override;
    [[nodiscard]] int hotplugFd() const override { return hotplug_.fd(); }

private:
    struct Listener {
        VirtualMouse* mouse;
        int token;
    };

    std::vector<VirtualMouse*> mice_;
    std::vector<Listener> listeners_;
    HotplugQueue hotplug_;
    std::mutex sinkMutex_;
    std::function<void(const device::HotplugEvent&)> sink_;
    std::unique_ptr<VirtualBleNode> bleNode_; // last: its changes go into hotplug_
};

// The path of `connection` of the mouse at `index` in a backend's list.
std::string virtualPath(Connection connection, std::size_t index = 0);

// The collections one connection of `mouse` shows, under `path`.
std::vector<device::HidDeviceInfo>
virtualCollections(const VirtualMouse& mouse, Connection connection, const std::string& path);

// A handle on one plug-in of one connection of `mouse` (shared by the in-process backend and
// the daemon). Null when that connection is not plugged in.
std::unique_ptr<device::HidHandle> openVirtualHandle(VirtualMouse& mouse, Connection connection);

} // namespace glide::emulator
