/*
 * Exposes the BLE component's operations by forwarding each call unchanged to a Worker, which is
 * created with the component and does the actual work.
 */
#include "platform/bluez_ble_component.h"

#include "platform/bluez_worker.h"

namespace glide::platform {

BluezBleComponent::BluezBleComponent(device::HidBackend& hid, std::string busAddress,
                                     BluezWaits waits)
    : worker_(std::make_unique<Worker>(hid, std::move(busAddress), waits)) {
}

// Defaulted here, not in the header, because unique_ptr can only delete Worker where its full
// definition is included.
BluezBleComponent::~BluezBleComponent() = default;

std::uint16_t BluezBleComponent::connect(std::string_view address, device::BleEventSink* sink,
                                         std::uint32_t message) {
    return worker_->connect(address, sink, message);
}

std::uint16_t BluezBleComponent::linkStatus() {
    return worker_->linkStatus();
}

std::uint16_t BluezBleComponent::sendFrame(std::string_view text) {
    return worker_->sendFrame(text);
}

} // namespace glide::platform
