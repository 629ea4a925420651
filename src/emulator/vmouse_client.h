// HID access to a virtual mouse served by the glide-vmouse daemon on a local socket: the
// backend that `--device virtual:PATH` (or GLIDE_DEVICE=virtual:PATH) selects.
#pragma once

#include "device/hid_backend.h"

#include <memory>
#include <string>
#include <string_view>

namespace glide::emulator {

class ClientLink; // the socket, its reader thread and what is waiting on it

class DaemonClientBackend final : public device::HidBackend {
public:
    // Connects to the daemon at `socketPath` and greets it. Null with `error` set when
    // nothing answers there. Handles opened from the backend may outlive it (they fail once
    // it is gone).
    static std::unique_ptr<DaemonClientBackend> connect(const std::string& socketPath,
                                                        std::string* error);
    ~DaemonClientBackend() override;

    std::vector<device::HidDeviceInfo> enumerate() override;
    std::unique_ptr<device::HidHandle> open(const std::string& path,
                                            device::HidAccess access) override;
    void setHotplugSink(std::function<void(const device::HotplugEvent&)> sink) override;
    void pollHotplug() override;
    [[nodiscard]] int hotplugFd() const override;

private:
    explicit DaemonClientBackend(std::shared_ptr<ClientLink> link);
    std::shared_ptr<ClientLink> link_;
};

// Runs one `glide-vmouse ctl` command (its words joined by spaces) against the daemon at
// `socketPath`. Returns true on success with the command's output (the state JSON, or
// nothing) in `output`; false with the reason in `output`.
bool runRemoteCtl(const std::string& socketPath, std::string_view command, std::string* output);

} // namespace glide::emulator
