// What the worker makes of the Bluetooth daemon's signals, and one connection attempt: the
// daemon's Connect, the waits for the mouse's services and its node, the link up and down.
#include "platform/bluez_worker.h"

#include "device/ble_events.h"
#include "util/log.h"

#include <algorithm>

namespace glide::platform {

namespace {

constexpr std::uint8_t kStateReportId = 5;
constexpr const char* kAlreadyConnected = "org.bluez.Error.AlreadyConnected";

} // namespace

bool BluezBleComponent::Worker::reload() {
    std::string error;
    if (!bus_.listObjects(objects_, &error)) {
        util::debugLog("Bluetooth: org.bluez does not list its objects: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool BluezBleComponent::Worker::fromDaemon(sd_bus_message* m) const {
    const char* sender = sd_bus_message_get_sender(m);
    return sender != nullptr && !owner_.empty() && owner_ == sender;
}

const BluezDevice* BluezBleComponent::Worker::target() const {
    const auto it = objects_.devices.find(target_);
    return it == objects_.devices.end() ? nullptr : &it->second;
}

BluezBleComponent::Worker::Before BluezBleComponent::Worker::before() const {
    Before b;
    b.powered = objects_.anyPowered();
    if (const BluezDevice* t = target()) {
        b.battery = t->battery;
    }
    for (const auto& [path, d] : objects_.devices) {
        if (objects_.accepted(path, names_)) {
            b.accepted.emplace_back(path, d.connected);
        }
    }
    return b;
}

int BluezBleComponent::Worker::onNameOwnerChanged(sd_bus_message* m, void* self,
                                                  sd_bus_error* /*error*/) {
    auto& w = *static_cast<Worker*>(self);
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0 || kBluezService != name) {
        return 0;
    }
    if (newOwner == nullptr || *newOwner == '\0') {
        w.bluezGone();
    } else {
        w.owner_ = newOwner;
        w.reload();
        w.bluezBack();
    }
    return 0;
}

int BluezBleComponent::Worker::onInterfacesAdded(sd_bus_message* m, void* self,
                                                 sd_bus_error* /*error*/) {
    auto& w = *static_cast<Worker*>(self);
    if (w.fromDaemon(m)) {
        const Before b = w.before();
        std::string path;
        if (w.objects_.readInterfacesAdded(m, &path) >= 0) {
            w.changed(b);
        }
    }
    return 0;
}

int BluezBleComponent::Worker::onInterfacesRemoved(sd_bus_message* m, void* self,
                                                   sd_bus_error* /*error*/) {
    auto& w = *static_cast<Worker*>(self);
    if (w.fromDaemon(m)) {
        const Before b = w.before();
        std::string path;
        if (w.objects_.readInterfacesRemoved(m, &path) >= 0) {
            w.changed(b);
        }
    }
    return 0;
}

int BluezBleComponent::Worker::onPropertiesChanged(sd_bus_message* m, void* self,
                                                   sd_bus_error* /*error*/) {
    auto& w = *static_cast<Worker*>(self);
    const char* path = sd_bus_message_get_path(m);
    if (w.fromDaemon(m) && path != nullptr) {
        const Before b = w.before();
        if (w.objects_.readPropertiesChanged(m, path) >= 0) {
            w.changed(b);
        }
    }
    return 0;
}

int BluezBleComponent::Worker::onConnectReply(sd_bus_message* m, void* self,
                                              sd_bus_error* /*error*/) {
    auto& w = *static_cast<Worker*>(self);
    w.bus_.cancelConnect();
    if (w.phase_ != Phase::Connecting) {
        return 0;
    }
    const sd_bus_error* error = sd_bus_message_get_error(m);
    if (error != nullptr && sd_bus_error_has_name(error, kAlreadyConnected) == 0) {
        w.fail("Device1.Connect failed: " + busErrorText(error, sd_bus_message_get_errno(m)));
        return 0;
    }
    w.enterResolving();
    return 0;
}

void BluezBleComponent::Worker::bluezGone() {
    owner_.clear();
    objects_.clear();
    if (phase_ == Phase::Up) {
        linkDown("org.bluez left the bus");
    } else if (phase_ != Phase::Idle) {
        fail("org.bluez left the bus");
    }
}

void BluezBleComponent::Worker::bluezBack() {
    if (phase_ == Phase::Idle && watching()) {
        deliver(device::kBleQueryThenConnect, {});
    }
}

void BluezBleComponent::Worker::changed(const Before& b) {
    const BluezDevice* t = target();
    switch (phase_) {
    case Phase::Up:
        if (t == nullptr) {
            linkDown("the mouse's device object was removed");
        } else if (!t->connected) {
            linkDown("the mouse is no longer connected");
        } else if (t->battery && t->battery != b.battery) {
            deliver(device::kBleBattery, device::bleBatteryText(*t->battery));
        }
        return;
    case Phase::Idle:
        break;
    default:
        if (t == nullptr) {
            fail("the mouse's device object was removed");
        } else {
            progress();
        }
        return;
    }
    if (!watching()) {
        return;
    }
    if (objects_.anyPowered() && !b.powered) {
        deliver(device::kBleQueryThenConnect, {});
    }
    for (const auto& [path, d] : objects_.devices) {
        if (!objects_.accepted(path, names_)) {
            continue;
        }
        const auto was = std::ranges::find(b.accepted, path, &std::pair<std::string, bool>::first);
        if (was == b.accepted.end() || (d.connected && !was->second)) {
            deliver(device::kBleConnectAgain, {});
            return; // one is enough: the window connects again
        }
    }
}

std::uint16_t BluezBleComponent::Worker::startAttempt() {
    if (!bus_.isOpen()) {
        util::debugLog("Bluetooth: no D-Bus connection; not connecting\n");
        return 0;
    }
    if (owner_.empty()) {
        owner_ = bus_.nameOwner(kBluezService);
    }
    if (owner_.empty() || !reload()) {
        util::debugLog("Bluetooth: no org.bluez on the bus; not connecting\n");
        return 0;
    }
    if (!objects_.anyPowered()) {
        util::debugLog("Bluetooth: no powered adapter; not connecting\n");
        return 0;
    }
    const auto path = objects_.findAccepted(names_);
    if (!path) {
        std::string joined;
        for (const auto& n : names_) {
            joined += (joined.empty() ? "\"" : ", \"") + n + "\"";
        }
        util::debugLog("Bluetooth: no paired device named %s; not connecting\n",
                       joined.empty() ? "(no names)" : joined.c_str());
        return 0;
    }
    if (phase_ != Phase::Idle && *path == target_) {
        return 1; // this attempt, or this link, already
    }
    if (phase_ == Phase::Up) {
        linkDown("connecting to another device");
    } else if (phase_ != Phase::Idle) {
        phase_ = Phase::Idle;
        bus_.cancelConnect();
    }
    target_ = *path;
    const BluezDevice& d = *target();
    address_ = d.address;
    util::debugLog("Bluetooth: connecting to \"%s\" (%s)\n", d.shownName().c_str(),
                   address_.c_str());
    if (d.connected) {
        enterResolving();
        return 1;
    }
    // The call's own timeout bounds the wait for its answer.
    std::string error;
    if (!bus_.callConnect(target_, waits_.connectMs, &Worker::onConnectReply, this, &error)) {
        util::debugLog("Bluetooth: Device1.Connect could not be sent: %s\n", error.c_str());
        return 0;
    }
    phase_ = Phase::Connecting;
    return 1;
}

void BluezBleComponent::Worker::enterResolving() {
    phase_ = Phase::Resolving;
    deadline_ = Clock::now() + std::chrono::milliseconds(waits_.servicesMs);
}

void BluezBleComponent::Worker::progress() {
    if (phase_ == Phase::Resolving) {
        const BluezDevice* t = target();
        if (t != nullptr && t->connected && t->servicesResolved) {
            phase_ = Phase::FindingNode;
            deadline_ = Clock::now() + std::chrono::milliseconds(waits_.nodeMs);
            nextPoll_ = Clock::now();
        }
    }
    if (phase_ == Phase::FindingNode && Clock::now() >= nextPoll_) {
        lookForNode();
    }
}

void BluezBleComponent::Worker::checkTimers() {
    if (phase_ != Phase::Resolving && phase_ != Phase::FindingNode) {
        return;
    }
    progress();
    if (phase_ != Phase::Resolving && phase_ != Phase::FindingNode) {
        return;
    }
    if (Clock::now() < deadline_) {
        return;
    }
    switch (phase_) {
    case Phase::Resolving: {
        const BluezDevice* t = target();
        fail(t != nullptr && t->connected
                 ? "the mouse's services were not resolved within " +
                       std::to_string(waits_.servicesMs) + " ms"
                 : "the mouse did not connect within " + std::to_string(waits_.servicesMs) + " ms");
        break;
    }
    case Phase::FindingNode:
        fail("no HID node with address " + address_ + " appeared within " +
             std::to_string(waits_.nodeMs) + " ms");
        break;
    default:
        break;
    }
}

std::optional<BluezBleComponent::Worker::Clock::time_point>
BluezBleComponent::Worker::nextTimer() const {
    switch (phase_) {
    case Phase::Resolving:
        return deadline_;
    case Phase::FindingNode:
        return std::min(deadline_, nextPoll_);
    default:
        return std::nullopt;
    }
}

void BluezBleComponent::Worker::lookForNode() {
    nextPoll_ = Clock::now() + std::chrono::milliseconds(waits_.nodePollMs);
    BleNodeHandles node;
    switch (openBleNode(hid_, address_, node)) {
    case BleNodeLookup::Missing:
        return;
    case BleNodeLookup::Unopenable:
        fail("the mouse's node " + node.path +
             " cannot be opened; `glidectl doctor` gives the udev rule that allows it");
        return;
    case BleNodeLookup::Open:
        break;
    }
    linkUp(std::move(node));
}

void BluezBleComponent::Worker::linkUp(BleNodeHandles node) {
    ++link_;
    const std::uint64_t link = link_;
    {
        std::lock_guard lock(writerMutex_);
        writer_ = std::move(node.write);
        writerLink_ = link;
    }
    reader_ = std::make_unique<BleNodeReader>(
        std::move(node.read),
        [this, link](std::span<const std::uint8_t> report) {
            if (report[0] == kStateReportId) {
                deliverLater(link, device::kBleStateReportFirst + kStateReportId,
                             device::bleHexText(report));
            }
        },
        [this, link] {
            Job job;
            job.kind = Job::Kind::ReadFailed;
            job.link = link;
            push(std::move(job));
        });
    phase_ = Phase::Up;
    status_.store(device::kBleLinkUp);
    util::debugLog("Bluetooth: connected through %s\n", node.path.c_str());
    announceUp();
}

void BluezBleComponent::Worker::announceUp() {
    deliver(device::kBleConnected, {});
    if (const BluezDevice* t = target(); t != nullptr && t->battery) {
        deliver(device::kBleBattery, device::bleBatteryText(*t->battery));
    }
}

void BluezBleComponent::Worker::linkDown(const std::string& reason) {
    util::debugLog("Bluetooth: link lost: %s\n", reason.c_str());
    phase_ = Phase::Idle;
    status_.store(device::kBleLinkDown);
    {
        std::lock_guard lock(writerMutex_);
        writer_.reset();
    }
    reader_.reset();
    ++link_; // what the old link still queued is dropped
    deliver(device::kBleDisconnected, {});
}

void BluezBleComponent::Worker::fail(const std::string& reason) {
    util::debugLog("Bluetooth: connection attempt failed: %s\n", reason.c_str());
    phase_ = Phase::Idle;
    bus_.cancelConnect();
    deliver(device::kBleConnectFailed, {});
}

} // namespace glide::platform
