/*
 * Turns device changes into hotplug events by one of two routes, chosen once in the constructor: a
 * libudev monitor if the control socket exists and the monitor starts, else a comparison of
 * enumerations. poll() takes the route that monitor_ selects. Both share known_, the map from
 * device path to ids: the constructor fills it, the udev route edits it event by event, and the
 * fallback replaces it after each comparison. It lets a removal carry the ids of a device that can
 * no longer be asked. The text parsers at the top supply the ids for udev events.
 */
#include "platform/udev_hotplug.h"

#include "util/log.h"

#include <charconv>
#include <libudev.h>
#include <sys/stat.h>

namespace glide::platform {

namespace {

// Accepts text only if all of it is hexadecimal and fits 32 bits; empty text, a trailing character
// or a "0x" prefix gives nullopt.
std::optional<std::uint32_t> hexField(std::string_view text) {
    std::uint32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The kernel's bus numbers (BUS_USB, BUS_BLUETOOTH of linux/input.h).
constexpr std::uint32_t kKernelBusUsb = 0x03;
constexpr std::uint32_t kKernelBusBluetooth = 0x05;

// Fields may be zero-padded to any width, since the value is checked and not the length:
// "00001209" passes as 0x1209, while 00011209 is refused instead of being cut to 16 bits. An
// unlisted bus number is no error and becomes Unknown.
std::optional<HidIds> idsFromFields(std::string_view bus, std::string_view vendor,
                                    std::string_view product) {
    const auto b = hexField(bus);
    const auto v = hexField(vendor);
    const auto p = hexField(product);
    if (!b || !v || !p || *v > 0xFFFF || *p > 0xFFFF) {
        return std::nullopt;
    }
    const device::HidBus kind = *b == kKernelBusUsb         ? device::HidBus::Usb
                                : *b == kKernelBusBluetooth ? device::HidBus::Bluetooth
                                                            : device::HidBus::Unknown;
    return HidIds{static_cast<std::uint16_t>(*v), static_cast<std::uint16_t>(*p), kind};
}

} // namespace

// For "0003:00001209:00005A10" the colons are at 4 and 13, so the fields are "0003", the 8
// characters from 5, and the rest from 14: vendor 0x1209, product 0x5A10, USB.
std::optional<HidIds> idsFromHidId(std::string_view hidId) {
    const auto first = hidId.find(':');
    // Without a first colon the search starts at npos and finds nothing, which avoids npos + 1
    // wrapping round to 0.
    const auto second = hidId.find(':', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) {
        return std::nullopt;
    }
    return idsFromFields(hidId.substr(0, first), hidId.substr(first + 1, second - first - 1),
                         hidId.substr(second + 1));
}

std::optional<HidIds> idsFromDevpath(std::string_view devpath) {
    // Path components look like "0003:1209:5A10.0004": BBBB:VVVV:PPPP.NNNN.
    std::size_t start = 0;
    while (start < devpath.size()) {
        std::size_t end = devpath.find('/', start);
        if (end == std::string_view::npos) {
            end = devpath.size();
        }
        const auto part = devpath.substr(start, end - start);
        // 4 + 1 + 4 + 1 + 4 + 1 + 4 = 19 characters, with separators at 4, 9 and 14. A component
        // of this shape whose fields are not hexadecimal is passed over and the search goes on.
        if (part.size() == 19 && part[4] == ':' && part[9] == ':' && part[14] == '.') {
            if (auto ids =
                    idsFromFields(part.substr(0, 4), part.substr(5, 4), part.substr(10, 4))) {
                return ids;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

HidHotplugMonitor::HidHotplugMonitor(Enumerate enumerate, std::string_view udevControl)
    : enumerate_(std::move(enumerate)) {
    struct stat st {};
    if (::stat(std::string(udevControl).c_str(), &st) == 0) {
        udev_ = udev_new();
        monitor_ = udev_ ? udev_monitor_new_from_netlink(udev_, "udev") : nullptr;
        // If any step of the setup fails, monitor_ ends up null, and that alone selects the
        // fallback; udev_ may stay set and is released by the destructor.
        if (monitor_ == nullptr ||
            udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0) {
            if (monitor_ != nullptr) {
                udev_monitor_unref(monitor_);
                monitor_ = nullptr;
            }
        }
    }
    util::debugLog("hotplug: %s\n", monitor_ != nullptr
                                        ? "udev monitor on hidraw"
                                        : "no udev here; comparing HID enumerations instead");
    // The baseline is taken after the monitor has begun to receive: a device plugged in between is
    // in the snapshot or queued as an event, where the reverse order could miss it.
    known_ = snapshot();
}

HidHotplugMonitor::~HidHotplugMonitor() {
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
    }
}

int HidHotplugMonitor::fd() const {
    return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

std::map<std::string, HidHotplugMonitor::Ids> HidHotplugMonitor::snapshot() const {
    std::map<std::string, Ids> out;
    if (enumerate_) {
        for (const auto& info : enumerate_()) {
            // emplace keeps the first entry of a path, so several collections of one node count as
            // one device with the ids listed first.
            out.emplace(info.path, Ids{info.vendorId, info.productId, info.bus});
        }
    }
    return out;
}

void HidHotplugMonitor::poll(const std::function<void(const device::HotplugEvent&)>& sink) {
    if (monitor_ != nullptr) {
        pollUdev(sink);
    } else {
        pollEnumeration(sink);
    }
}

void HidHotplugMonitor::pollUdev(const std::function<void(const device::HotplugEvent&)>& sink) {
    // Drains the queue until no device is left; each one received is owned here and released at
    // the end of its turn. Actions other than add and remove are dropped.
    while (udev_device* dev = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(dev);
        const char* node = udev_device_get_devnode(dev);
        const std::string_view what = action != nullptr ? action : "";
        if (node != nullptr && (what == "add" || what == "remove")) {
            device::HotplugEvent event;
            event.path = node;
            std::optional<Ids> ids;
            if (what == "add") {
                event.kind = device::HotplugEvent::Kind::Arrival;
                // The parent is borrowed from dev and goes with it, so it gets no unref of its
                // own.
                udev_device* hid =
                    udev_device_get_parent_with_subsystem_devtype(dev, "hid", nullptr);
                const char* hidId = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
                ids = hidId ? idsFromHidId(hidId) : std::nullopt;
                // HID_ID is preferred; the device path is the second source when the property is
                // missing or does not parse.
                if (!ids) {
                    const char* devpath = udev_device_get_devpath(dev);
                    ids = devpath ? idsFromDevpath(devpath) : std::nullopt;
                }
                if (ids) {
                    known_[event.path] = *ids;
                }
            } else {
                event.kind = device::HotplugEvent::Kind::Removal;
                // The ids remembered at arrival or in the baseline come first, because the
                // parent's properties may be gone by the time of a removal.
                if (const auto it = known_.find(event.path); it != known_.end()) {
                    ids = it->second;
                    known_.erase(it);
                } else if (const char* devpath = udev_device_get_devpath(dev)) {
                    ids = idsFromDevpath(devpath);
                }
            }
            // An event whose ids could not be found is still delivered, with the default ids, so
            // the sink must be able to act on the path alone.
            if (ids) {
                event.vendorId = ids->vendorId;
                event.productId = ids->productId;
                event.bus = ids->bus;
            }
            if (sink) {
                sink(event);
            }
        }
        udev_device_unref(dev);
    }
}

void HidHotplugMonitor::pollEnumeration(
    const std::function<void(const device::HotplugEvent&)>& sink) {
    auto now = snapshot();
    const auto emit = [&](device::HotplugEvent::Kind kind, const std::string& path, Ids ids) {
        if (sink) {
            sink(device::HotplugEvent{kind, path, ids.vendorId, ids.productId, ids.bus});
        }
    };
    // Removals go out before arrivals. With known {A, B} and now {B, C}, the sink gets the removal
    // of A, then the arrival of C; B gives no event. The sink must not call poll() again from
    // here, as that would replace known_ during the loop.
    for (const auto& [path, ids] : known_) {
        if (!now.contains(path)) {
            emit(device::HotplugEvent::Kind::Removal, path, ids);
        }
    }
    for (const auto& [path, ids] : now) {
        if (!known_.contains(path)) {
            emit(device::HotplugEvent::Kind::Arrival, path, ids);
        }
    }
    known_ = std::move(now);
}

} // namespace glide::platform
