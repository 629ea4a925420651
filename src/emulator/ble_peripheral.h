// The virtual mouse's Bluetooth side as a central sees it: connect by name, exchange feature
// reports, hear the mouse's notices. Two ways to reach it: inside the process, or through
// the glide-vmouse daemon's socket. VirtualBleComponent is built on either.
#pragma once

#include "emulator/virtual_mouse.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glide::emulator {

class BlePeripheral {
public:
    virtual ~BlePeripheral() = default;
    // Where the mouse's notices go from now on (empty: nowhere). Notices come on any thread,
    // also while another call runs; the sink must not block or call back. Once this
    // returns, the old sink is not called again. Any thread.
    virtual void setNoticeSink(std::function<void(const BleNotice&)> sink) = 0;
    // Connects when the mouse's Bluetooth is on, no other central holds it, and its name is
    // one of `acceptedNames` (joined by ","). True when the link is up. May block (socket).
    virtual bool connect(std::string_view acceptedNames) = 0;
    // Drops the link, if held, without a LinkLost notice.
    virtual void disconnect() = 0;
    // Hands one feature report 6 (41 bytes) over the link. Returns the mouse's answer
    // (length 0 for writes), or nullopt when the link is down or the transfer failed.
    virtual std::optional<FrameReport> exchange(std::span<const std::uint8_t> report) = 0;
};

// The Bluetooth side of `mouse`, which must outlive the result.
std::unique_ptr<BlePeripheral> inProcessBlePeripheral(VirtualMouse& mouse);

// The Bluetooth side of the mouse served at `socketPath`. Null with `error` set when nothing
// answers there or that mouse has no Bluetooth. When the daemon goes away, the link is lost.
std::unique_ptr<BlePeripheral> daemonBlePeripheral(const std::string& socketPath,
                                                   std::string* error);

} // namespace glide::emulator
