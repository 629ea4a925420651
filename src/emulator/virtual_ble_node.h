// The virtual mouse's Bluetooth side as the desktop's Bluetooth stack shows it once it holds
// the link: one HID node on the Bluetooth bus with the mouse's two vendor collections (0xFF00/1
// input reports, 0xFF01/1 feature reports), the mouse's USB ids, its Bluetooth name as product
// string and its address (lower case) as serial number. A set-feature on the node goes over
// the link; a get-feature reads the mouse's last answer; the mouse's state reports (input
// report 5) arrive as input reports.
//
// The node is there while the stack holds the mouse's link: connect() takes it (as the stack
// does for a paired mouse that advertises), disconnect() lets it go, and the mouse dropping
// the link (Bluetooth off, a fault) removes the node; its open handles then fail for ever.
//
// Thread-safe: every member may be called from any thread.
#pragma once

#include "device/hid_backend.h"
#include "emulator/virtual_mouse.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glide::emulator {

inline constexpr std::string_view kBleNodePath = "virtual:ble";

class VirtualBleNode {
public:
    // `onChange` hears every appearance (true) and disappearance (false) of the node, on the
    // thread that caused it, possibly while the mouse's lock is held: it must not call back
    // into the mouse or the node. `mouse` must outlive the node and its handles.
    VirtualBleNode(VirtualMouse& mouse, std::string address, std::function<void(bool)> onChange);
    ~VirtualBleNode();
    VirtualBleNode(const VirtualBleNode&) = delete;
    VirtualBleNode& operator=(const VirtualBleNode&) = delete;

    // The stack connects to the mouse. True when the node is there afterwards: the mouse has
    // Bluetooth, it is on, and no other central holds it.
    bool connect();
    // The stack lets the link go; the node disappears.
    void disconnect();
    [[nodiscard]] bool present() const;
    [[nodiscard]] const std::string& address() const;

    // The node's two collections under kBleNodePath; empty while absent.
    [[nodiscard]] std::vector<device::HidDeviceInfo> collections() const;
    // A handle on the node; null while absent.
    std::unique_ptr<device::HidHandle> open();

    struct State; // shared with the open handles

private:
    VirtualMouse& mouse_;
    std::shared_ptr<State> state_;
    int token_ = 0; // the mouse's listener token of this central
};

} // namespace glide::emulator
