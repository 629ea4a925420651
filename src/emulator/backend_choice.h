// The HID backend and the Bluetooth LE component a Glide program runs on, chosen by
// `--device SPEC` or GLIDE_DEVICE=SPEC:
//   "hid"                   the machine's HID devices (hidapi, udev hotplug), and Bluetooth LE
//                           through the Bluetooth daemon on the system bus
//   "virtual:PATH"          the glide-vmouse daemon listening on socket PATH (its Bluetooth
//                           side when it runs with --connection ...,ble)
//   "inprocess[:CONNS][+MODEL]"  a virtual mouse inside the program; CONNS is cable (the
//                           default), dongle, both, ble, or a list such as cable,ble or both,ble;
//                           +MODEL adds a second mouse of that model on its cable
// A program given several values (--device more than once) reaches the mice of each, through
// device::SeveralBackends.
#pragma once

#include "device/ble_component.h"
#include "device/hid_backend.h"
#include "device/pacer.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/virtual_mouse.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::emulator {

// Makes the backend that the --device value `spec` names. Null with `error` set when the value
// is not one of the forms above or the backend cannot start (no daemon at PATH, hidapi failing to
// start). Call it on the main thread before other threads start ("hid" initialises hidapi there).
std::unique_ptr<device::HidBackend> makeHidBackend(std::string_view spec, std::string* error);

// Makes the backend of one value, or one over the backends of several (in their order). Null
// with `error` set when one of them cannot be made.
std::unique_ptr<device::HidBackend> makeHidBackend(const std::vector<std::string>& specs,
                                                   std::string* error);
// The value of the several that a device path of their backend belongs to ("" when none): the
// one whose writer lock (util::writerLockPath) guards that device.
std::string deviceSpecOf(const std::vector<std::string>& specs, std::string_view path);

// Makes the Bluetooth LE component for the --device value `spec`, given the backend made for
// the same value (the in-process mouse is the backend's). It reaches the virtual mouse's
// Bluetooth side when that mouse has one; for "hid" it is the BlueZ component on the system
// bus; otherwise the absent component.
// Never null. Main thread.
std::unique_ptr<device::BleComponent> makeBleComponent(std::string_view spec,
                                                       device::HidBackend& backend);

// The --device value to use: `option` when given, else GLIDE_DEVICE when set and not empty,
// else "hid".
std::string chooseDeviceSpec(std::optional<std::string_view> option);
// The same for the values of --device given more than once: `options` when there are any.
std::vector<std::string> chooseDeviceSpecs(const std::vector<std::string>& options);
// The value --demo stands for: the in-process mouse on cable and dongle, and with
// `secondModel` a second one of that model on its cable.
std::string demoDeviceSpec(const std::string& secondModel);

// The backend "inprocess" makes: it owns its virtual mouse, which the program (the demo) may
// drive through mouse().
class InProcessMouseBackend final : public device::HidBackend {
public:
    // With a `bleNodeAddress`, the backend also shows the mouse's Bluetooth node under that
    // address (VirtualHidBackend).
    // With `second`, a second mouse of that model is there on its cable as well.
    explicit InProcessMouseBackend(Connections connections,
                                   const MouseModel& model = defaultMouseModel(),
                                   const std::string& bleNodeAddress = {},
                                   const std::optional<MouseModel>& second = std::nullopt);
    VirtualMouse& mouse() { return mouse_; }
    // The second mouse, or null without one.
    VirtualMouse* secondMouse() { return second_.get(); }
    // The Bluetooth node, or null without one.
    VirtualBleNode* bleNode() { return backend_->bleNode(); }

    std::vector<device::HidDeviceInfo> enumerate() override { return backend_->enumerate(); }
    std::unique_ptr<device::HidHandle> open(const std::string& path,
                                            device::HidAccess access) override {
        return backend_->open(path, access);
    }
    void setHotplugSink(std::function<void(const device::HotplugEvent&)> sink) override {
        backend_->setHotplugSink(std::move(sink));
    }
    void pollHotplug() override { backend_->pollHotplug(); }
    [[nodiscard]] int hotplugFd() const override { return backend_->hotplugFd(); }

private:
    device::RealPacer clock_; // stamps the trace
    VirtualMouse mouse_;
    std::unique_ptr<VirtualMouse> second_;
    std::unique_ptr<VirtualHidBackend> backend_;
};

} // namespace glide::emulator
