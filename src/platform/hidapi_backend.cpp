/*
 * Lists, opens and watches HID devices. One library object owns hidapi's start and end and
 * remembers the paths of the last enumeration; the backend, each hidapi handle and the hotplug
 * callback share it, so hid_exit runs after the last of them is gone. An open is answered only for
 * an enumerated path, then splits by access: reading goes to a HidrawReader, everything else to
 * hidapi. The input report length and the USB device behind a node come from sysfs.
 */
#include "platform/hidapi_backend.h"

#include "platform/hid_descriptor.h"
#include "platform/hidraw_reader.h"
#include "platform/udev_hotplug.h"
#include "util/atomic_file.h"

#include <cwchar>
#include <filesystem>
#include <hidapi/hidapi.h>
#include <mutex>
#include <set>

namespace glide::platform {

namespace {

// The UTF-8 form of a hidapi wide string (UTF-32 on Linux); null gives "".
std::string utf8(const wchar_t* text) {
    std::string out;
    for (; text != nullptr && *text != L'\0'; ++text) {
        auto c = static_cast<std::uint32_t>(*text);
        // A surrogate or a value past 0x10FFFF has no UTF-8 form and becomes the replacement
        // character; the unsigned cast makes a negative wchar_t fall under this too.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // The lead byte holds the upper bits and each following byte six more: 0xE9 gives 0xC3
            // 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

device::HidBus busOf(hid_bus_type bus) {
    switch (bus) {
    case HID_API_BUS_USB:
        return device::HidBus::Usb;
    case HID_API_BUS_BLUETOOTH:
        return device::HidBus::Bluetooth;
    default:
        return device::HidBus::Unknown;
    }
}

// The input report length of one collection, from the node's report descriptor in sysfs.
std::uint16_t inputLengthFromSysfs(const std::string& path, std::uint16_t page,
                                   std::uint16_t usage) {
    constexpr std::string_view kDev = "/dev/";
    // Only a node directly in /dev is looked up: /dev/hidraw3 becomes hidraw3 in sysfs. Another
    // path gives 0, the same answer as an unreadable descriptor.
    if (!path.starts_with(kDev) || path.find('/', kDev.size()) != std::string::npos) {
        return 0;
    }
    const std::string node = path.substr(kDev.size());
    const auto descriptor =
        util::readWholeFile("/sys/class/hidraw/" + node + "/device/report_descriptor");
    if (!descriptor) {
        return 0;
    }
    return inputReportLength(
        std::span(reinterpret_cast<const std::uint8_t*>(descriptor->data()), descriptor->size()),
        page, usage);
}

} // namespace

std::string usbDeviceOfNode(const std::string& path, const std::filesystem::path& sysRoot) {
    constexpr std::string_view kDev = "/dev/";
    if (!path.starts_with(kDev) || path.find('/', kDev.size()) != std::string::npos) {
        return {};
    }
    std::error_code error;
    // The class entry leads through symbolic links, so canonical is needed to reach the real
    // device tree, whose parent folders tell the interface and the device. It fails when the node
    // is gone, which gives an empty result.
    const std::filesystem::path hid = std::filesystem::canonical(
        sysRoot / "class" / "hidraw" / path.substr(kDev.size()) / "device", error);
    if (error) {
        return {};
    }
    // .../<device>/<interface>/<bus:vendor:product.n>, where a USB interface is named after
    // its device: "<device>:<configuration>.<interface>".
    const std::filesystem::path interface = hid.parent_path();
    const std::filesystem::path device = interface.parent_path();
    // For an interface 1-2:1.0 under a device 1-2 the prefix "1-2:" matches, and the path ending
    // in 1-2 is returned, the same for each interface of that device. A parent folder not named
    // this way gives an empty result.
    if (device.filename().empty() ||
        !interface.filename().string().starts_with(device.filename().string() + ":")) {
        return {};
    }
    return device.string();
}

namespace {

// hidapi's process-wide state: initialised once, torn down when the backend and its last
// handle are gone. Enumerate, open and close share hidapi's global error text, so they run
// behind one mutex.
class HidapiLibrary {
public:
    HidapiLibrary() : ok_(hid_init() == 0) {}
    ~HidapiLibrary() {
        if (ok_) {
            hid_exit();
        }
    }
    HidapiLibrary(const HidapiLibrary&) = delete;
    HidapiLibrary& operator=(const HidapiLibrary&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }

    std::vector<device::HidDeviceInfo> enumerate() {
        std::lock_guard lock(mutex_);
        return enumerateLocked();
    }

    hid_device* open(const std::string& path) {
        std::lock_guard lock(mutex_);
        // The check and the open share one lock, so no other enumeration can replace the path set
        // in between.
        return knownLocked(path) ? hid_open_path(path.c_str()) : nullptr;
    }

    // Whether enumeration returned `path` (enumerating again when it is new).
    bool known(const std::string& path) {
        std::lock_guard lock(mutex_);
        return knownLocked(path);
    }

    void close(hid_device* device) {
        std::lock_guard lock(mutex_);
        hid_close(device);
    }

private:
    // Opening anything but a hidraw node that enumeration returned can crash hidapi.
    bool knownLocked(const std::string& path) {
        // Call with the mutex held: std::mutex is not recursive, so this must use enumerateLocked
        // and not enumerate. An unknown path costs one fresh enumeration, which lets a device
        // plugged in since the last one be opened.
        if (!enumerated_.contains(path)) {
            enumerateLocked();
        }
        return enumerated_.contains(path);
    }

    std::vector<device::HidDeviceInfo> enumerateLocked() {
        std::vector<device::HidDeviceInfo> out;
        // Zero for vendor and product matches every device. A failure gives a null list just as
        // finding no device does, and then no path is known.
        hid_device_info* list = hid_enumerate(0, 0);
        for (const hid_device_info* d = list; d != nullptr; d = d->next) {
            if (d->path == nullptr) {
                continue;
            }
            device::HidDeviceInfo info;
            info.path = d->path;
            info.vendorId = d->vendor_id;
            info.productId = d->product_id;
            info.productString = utf8(d->product_string);
            info.usagePage = d->usage_page;
            info.usage = d->usage;
            info.bus = busOf(d->bus_type);
            info.serialNumber = utf8(d->serial_number);
            info.inputReportLength = inputLengthFromSysfs(info.path, info.usagePage, info.usage);
            if (info.bus == device::HidBus::Usb) {
                info.physicalDevice = usbDeviceOfNode(info.path);
            }
            out.push_back(std::move(info));
        }
        // Everything needed was copied into out, so the list can go. The set is replaced, not
        // extended, so that unplugged nodes drop out; a path listed for several collections is
        // kept once.
        hid_free_enumeration(list);
        enumerated_.clear();
        for (const auto& info : out) {
            enumerated_.insert(info.path);
        }
        return out;
    }

    bool ok_;
    std::mutex mutex_;
    std::set<std::string> enumerated_;
};

class HidapiHandle final : public device::HidHandle {
public:
    HidapiHandle(std::shared_ptr<HidapiLibrary> library, hid_device* device)
        : library_(std::move(library)), device_(device) {}
    // The body runs before library_ is released, so hidapi is still up for the close.
    ~HidapiHandle() override { library_->close(device_); }
    HidapiHandle(const HidapiHandle&) = delete;
    HidapiHandle& operator=(const HidapiHandle&) = delete;

    bool setFeature(std::span<const std::uint8_t> report) override {
        // Only a complete transfer counts as success. The first byte is the report id, so an empty
        // report cannot be sent.
        return !report.empty() && hid_send_feature_report(device_, report.data(), report.size()) ==
                                      static_cast<int>(report.size());
    }
    int getFeature(std::span<std::uint8_t> report) override {
        if (report.empty()) {
            return -1;
        }
        const int n = hid_get_feature_report(device_, report.data(), report.size());
        return n < 0 ? -1 : n;
    }
    int readInput(std::span<std::uint8_t> report, int timeoutMs) override {
        // Gives 0 when the time runs out and -1 on failure; a timeout of -1 waits until a report
        // comes.
        const int n = hid_read_timeout(device_, report.data(), report.size(), timeoutMs);
        return n < 0 ? -1 : n;
    }
    // Reads that must be woken go through a HidrawReader (the read handles).
    void cancelRead() override {}

private:
    std::shared_ptr<HidapiLibrary> library_;
    hid_device* device_;
};

class HidapiBackend final : public device::HidBackend {
public:
    // The callback copies the member, since the parameter was already moved from; this relies on
    // library_ being declared before hotplug_.
    explicit HidapiBackend(std::shared_ptr<HidapiLibrary> library)
        : library_(std::move(library)),
          hotplug_([library = library_] { return library->enumerate(); }) {}

    std::vector<device::HidDeviceInfo> enumerate() override { return library_->enumerate(); }

    std::unique_ptr<device::HidHandle> open(const std::string& path,
                                            device::HidAccess access) override {
        // A device thread waits in its reads without a timeout: the read handle is a node of
        // our own, whose read its owner can cancel.
        if (access == device::HidAccess::Read) {
            return library_->known(path) ? HidrawReader::open(path) : nullptr;
        }
        hid_device* device = library_->open(path);
        if (device == nullptr) {
            return nullptr;
        }
        return std::make_unique<HidapiHandle>(library_, device);
    }

    void setHotplugSink(std::function<void(const device::HotplugEvent&)> sink) override {
        sink_ = std::move(sink);
    }
    void pollHotplug() override { hotplug_.poll(sink_); }
    [[nodiscard]] int hotplugFd() const override { return hotplug_.fd(); }

private:
    std::shared_ptr<HidapiLibrary> library_;
    HidHotplugMonitor hotplug_;
    std::function<void(const device::HotplugEvent&)> sink_;
};

} // namespace

std::unique_ptr<device::HidBackend> makeHidapiBackend(std::string* error) {
    auto library = std::make_shared<HidapiLibrary>();
    // A failed start leaves ok() false, so no hid_exit follows when the library object is
    // destroyed on return. The caller gets null and, if it passed a string, the reason.
    if (!library->ok()) {
        if (error) {
            *error = "hidapi could not start: " + utf8(hid_error(nullptr));
        }
        return nullptr;
    }
    return std::make_unique<HidapiBackend>(std::move(library));
}

} // namespace glide::platform
