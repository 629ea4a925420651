/*
 * Presents virtual mice as HID interfaces: enumerate() lists what is plugged in, open() turns a
 * listed path into a handle, and the handle forwards its transfers to the mouse. A path is built
 * from the connection and the mouse's index in the list, so listing, opening and hotplug events
 * must all use the same index. Plug and Bluetooth changes are reported by callbacks that only
 * queue an event; pollHotplug() later hands the queue to the sink.
 */
#include "emulator/virtual_hid_backend.h"

namespace glide::emulator {

namespace {

constexpr std::array<Connection, 2> kConnections{Connection::Cable, Connection::Dongle};

class VirtualHidHandle final : public device::HidHandle {
public:
    // The plug-in number goes along with each feature transfer, so the mouse refuses a handle that
    // was opened before the connection was pulled and plugged again.
    VirtualHidHandle(VirtualMouse& mouse, Connection connection, std::uint64_t plugIn,
                     std::shared_ptr<InputQueue> input)
        : mouse_(mouse), connection_(connection), plugIn_(plugIn), input_(std::move(input)) {}

    bool setFeature(std::span<const std::uint8_t> report) override {
        return mouse_.setFeature(connection_, plugIn_, report);
    }
    int getFeature(std::span<std::uint8_t> report) override {
        return mouse_.getFeature(connection_, plugIn_, report);
    }
    int readInput(std::span<std::uint8_t> report, int timeoutMs) override {
        return input_->pop(report, timeoutMs);
    }
    void cancelRead() override { input_->close(); }

private:
    VirtualMouse& mouse_;
    Connection connection_;
    std::uint64_t plugIn_;
    std::shared_ptr<InputQueue> input_;
};

} // namespace

// Index 0 gets no suffix: the cable of the first mouse is "virtual:wired", that of the second
// "virtual:wired:1".
std::string virtualPath(Connection connection, std::size_t index) {
    std::string path = connection == Connection::Cable ? "virtual:wired" : "virtual:dongle";
    if (index > 0) {
        path += ':' + std::to_string(index);
    }
    return path;
}

std::vector<device::HidDeviceInfo>
virtualCollections(const VirtualMouse& mouse, Connection connection, const std::string& path) {
    device::HidDeviceInfo info;
    info.path = path;
    info.vendorId = kVirtualVendorId;
    info.productId = mouse.productId(connection);
    info.productString = std::string(mouse.productString(connection));
    info.bus = device::HidBus::Virtual;
    // Both collections keep the same path, so opening either one gives the same kind of handle,
    // with feature and input reports.
    auto input = info;
    input.usagePage = 0xFF00;
    input.usage = 1;
    input.inputReportLength = kInputCollectionReportLength;
    auto feature = info;
    feature.usagePage = 0xFF01;
    feature.usage = 1;
    return {input, feature};
}

std::unique_ptr<device::HidHandle> openVirtualHandle(VirtualMouse& mouse, Connection connection) {
    // The count is read before and after the queue is opened. If it was 1 and a replug in between
    // made it 2, the queue belongs to the new plug-in and the number to the old one, so no handle
    // is made.
    const std::uint64_t plugIn = mouse.plugCount(connection);
    auto input = mouse.openInput(connection);
    if (!input || mouse.plugCount(connection) != plugIn) {
        return nullptr;
    }
    return std::make_unique<VirtualHidHandle>(mouse, connection, plugIn, std::move(input));
}

VirtualHidBackend::VirtualHidBackend(std::vector<VirtualMouse*> mice) : mice_(std::move(mice)) {
    for (std::size_t i = 0; i < mice_.size(); ++i) {
        VirtualMouse* mouse = mice_[i];
        // Runs with the mouse's lock held, so it only queues. productId() takes no lock and must
        // stay that way to be used here. Connections already plugged in at this point raise no
        // Arrival; enumerate() shows them.
        const int token = mouse->addPlugListener([this, mouse, i](Connection c, bool plugged) {
            device::HotplugEvent event;
            event.kind =
                plugged ? device::HotplugEvent::Kind::Arrival : device::HotplugEvent::Kind::Removal;
            event.path = virtualPath(c, i);
            event.vendorId = kVirtualVendorId;
            event.productId = mouse->productId(c);
            event.bus = device::HidBus::Virtual;
            hotplug_.push(std::move(event));
        });
        listeners_.push_back({mouse, token});
    }
}

VirtualHidBackend::VirtualHidBackend(VirtualMouse& mouse, std::string bleAddress)
    : VirtualHidBackend(mouse) {
    // Can run under the node's lock and the mouse's lock together, so this too only queues an
    // event. The node reports the cable's product id, as its collections do.
    bleNode_ =
        std::make_unique<VirtualBleNode>(mouse, std::move(bleAddress), [this, &mouse](bool up) {
            device::HotplugEvent event;
            event.kind =
                up ? device::HotplugEvent::Kind::Arrival : device::HotplugEvent::Kind::Removal;
            event.path = std::string(kBleNodePath);
            event.vendorId = kVirtualVendorId;
            event.productId = mouse.productId(Connection::Cable);
            event.bus = device::HidBus::Bluetooth;
            hotplug_.push(std::move(event));
        });
}

VirtualHidBackend::~VirtualHidBackend() {
    // The node goes first, while hotplug_ still exists; its destructor silences the callback, so
    // no Removal is queued. Removing a plug listener waits for the mouse's lock, so a callback
    // running on another thread has finished before the members go.
    bleNode_.reset();
    for (const auto& l : listeners_) {
        l.mouse->removePlugListener(l.token);
    }
}

std::vector<device::HidDeviceInfo> VirtualHidBackend::enumerate() {
    std::vector<device::HidDeviceInfo> out;
    for (std::size_t i = 0; i < mice_.size(); ++i) {
        for (auto c : kConnections) {
            if (mice_[i]->plugged(c)) {
                for (auto& info : virtualCollections(*mice_[i], c, virtualPath(c, i))) {
                    out.push_back(std::move(info));
                }
            }
        }
    }
    if (bleNode_) {
        for (auto& info : bleNode_->collections()) {
            out.push_back(std::move(info));
        }
    }
    return out;
}

std::unique_ptr<device::HidHandle> VirtualHidBackend::open(const std::string& path,
                                                           device::HidAccess /*access*/) {
    // Without a Bluetooth node this path matches no virtualPath() below and ends in null. The
    // access mode plays no part in opening.
    if (bleNode_ && path == kBleNodePath) {
        return bleNode_->open();
    }
    for (std::size_t i = 0; i < mice_.size(); ++i) {
        for (auto c : kConnections) {
            if (virtualPath(c, i) == path) {
                return openVirtualHandle(*mice_[i], c);
            }
        }
    }
    return nullptr;
}

void VirtualHidBackend::setHotplugSink(std::function<void(const device::HotplugEvent&)> sink) {
    std::lock_guard lock(sinkMutex_);
    sink_ = std::move(sink);
}

void VirtualHidBackend::pollHotplug() {
    // Held for the whole drain, so the sink cannot be replaced halfway through; events are queued
    // without this lock.
    std::lock_guard lock(sinkMutex_);
    hotplug_.drain(sink_);
}

} // namespace glide::emulator
