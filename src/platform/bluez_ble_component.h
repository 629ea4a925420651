// The Bluetooth LE component on Linux: finds, connects and watches the mouse through the
// Bluetooth daemon (BlueZ) on D-Bus, and reaches it through the HID node that the daemon's
// HID-over-GATT driver makes for it (bus Bluetooth, the mouse's address as serial number),
// whose two vendor collections carry the frames (0xFF01/1, feature report 6) and the state
// reports (0xFF00/1, input report 5), as on the cable.
//
//   connect     `address` is the accepted names joined by ",". Returns 0 and sends nothing
//               when there is no org.bluez, no powered adapter, or no paired device whose
//               Name (else Alias) is one of the names; the component keeps the sink and
//               watches. Otherwise 1, and the attempt runs on the component's thread:
//               Device1.Connect unless the device is connected, then bounded waits for
//               Connected, ServicesResolved and the node; both collections open gives event
//               1 and then 16 (Battery1.Percentage); a failure gives 3 and a log line.
//   sendFrame   the 41-byte report 6 as text; set-feature on 0xFF01. 1 when the node took
//               it, 0 while the link is down or for a text that is not such a report. A
//               query's answer (command bit 7) is read at once and arrives as event
//               0x600 + (command & 0x7F) with the answer as text.
//   linkStatus  device::kBleLinkUp or device::kBleLinkDown.
//
// Afterwards: event 2 once when the link drops (Connected false, the device removed, a read
// error, the daemon gone); 4 when the mouse is connected again, or a paired device with an
// accepted name appears, while the link is down; 17 when the daemon comes back or an adapter
// is powered on while the link is down; 16 when Battery1.Percentage changes; 0x505 for each
// state report. The component never pairs, scans, disconnects or removes a device: the mouse
// is the user's pointer. Destroying it stops its thread and closes the node, nothing more.
//
// One D-Bus connection, owned by the component's thread. The operations only queue jobs
// (connect waits for the thread's verdict, one D-Bus round trip), read atomics or use the
// HID handles. Events are delivered on the component's thread, in order, never from inside a
// call. The three operations are called by one thread at a time (device::BleComponent).
#pragma once

#include "device/ble_component.h"
#include "device/hid_backend.h"

#include <memory>
#include <string>

namespace glide::platform {

// The bounded waits of one connection attempt, in milliseconds of real time.
struct BluezWaits {
    int connectMs = 30000;  // the daemon's answer to Device1.Connect
    int servicesMs = 15000; // Connected and ServicesResolved, after that answer
    int nodeMs = 5000;      // the HID node with the mouse's address, after that
    int nodePollMs = 100;   // how often the node is looked for meanwhile
};

class BluezBleComponent final : public device::BleComponent {
public:
    // `hid` (which must outlive the component) opens the node. `busAddress` is a D-Bus
    // address ("unix:path=..."); empty means the system bus. Creation never fails: without
    // a bus every connect returns 0. Main thread.
    BluezBleComponent(device::HidBackend& hid, std::string busAddress, BluezWaits waits = {});
    // Stops the thread (events not yet delivered are dropped) and closes the node; the
    // mouse stays connected.
    ~BluezBleComponent() override;
    BluezBleComponent(const BluezBleComponent&) = delete;
    BluezBleComponent& operator=(const BluezBleComponent&) = delete;

    std::uint16_t connect(std::string_view address, device::BleEventSink* sink,
                          std::uint32_t message) override;
    std::uint16_t linkStatus() override;
    std::uint16_t sendFrame(std::string_view text) override;

    class Worker; // the component's thread and everything it owns

private:
    std::unique_ptr<Worker> worker_;
};

} // namespace glide::platform
