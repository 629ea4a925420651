#include "platform/ble_node.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace glide::platform {

namespace {

constexpr std::uint16_t kReadPage = 0xFF00;
constexpr std::uint16_t kWritePage = 0xFF01;
constexpr std::uint16_t kVendorUsage = 1;
constexpr std::size_t kMaxInputReport = 64;

bool sameAddress(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

BleNodeLookup openBleNode(device::HidBackend& hid, std::string_view address, BleNodeHandles& out) {
    const auto all = hid.enumerate();
    const auto collection = [&](std::uint16_t page, const std::string* path) {
        return std::ranges::find_if(all, [&](const device::HidDeviceInfo& i) {
            return i.bus == device::HidBus::Bluetooth && i.usagePage == page &&
                   i.usage == kVendorUsage && !address.empty() &&
                   sameAddress(i.serialNumber, address) && (path == nullptr || i.path == *path);
        });
    };
    const auto read = collection(kReadPage, nullptr);
    if (read == all.end()) {
        return BleNodeLookup::Missing;
    }
    const auto write = collection(kWritePage, &read->path);
    if (write == all.end()) {
        return BleNodeLookup::Missing;
    }
    out.path = read->path;
    out.read = hid.open(read->path, device::HidAccess::Read);
    out.write = out.read ? hid.open(write->path, device::HidAccess::Write) : nullptr;
    if (!out.read || !out.write) {
        out.read.reset();
        out.write.reset();
        return BleNodeLookup::Unopenable;
    }
    return BleNodeLookup::Open;
}

BleNodeReader::BleNodeReader(std::unique_ptr<device::HidHandle> handle,
                             std::function<void(std::span<const std::uint8_t>)> report,
                             std::function<void()> failed)
    : handle_(std::move(handle)), report_(std::move(report)),
      failed_(std::move(failed)), thread_([this] { run(); }) {
}

BleNodeReader::~BleNodeReader() {
    stopping_.store(true);
    handle_->cancelRead();
    thread_.join();
}

void BleNodeReader::run() {
    std::array<std::uint8_t, kMaxInputReport> buffer{};
    while (!stopping_.load()) {
        const int n = handle_->readInput(buffer, -1);
        if (n < 0) {
            if (!stopping_.load()) {
                failed_();
            }
            return;
        }
        if (n > 0) {
            report_(std::span(buffer).first(static_cast<std::size_t>(n)));
        }
    }
}

} // namespace glide::platform
