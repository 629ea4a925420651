/*
 * Finds the catalogue's devices among the HID collections of the system and keeps one record per
 * catalogue entry, under the same index. scanAll and onArrival both go through OpenDeviceRecord,
 * which picks a read and a write collection that belong together and hands them to open. The
 * present flag of a record steers its life: open sets it last, onRemoval clears it, and only then
 * does releaseHandles let the handles go. Bluetooth devices are passed over.
 */
#include "catalogue/find_dev.h"

#include "util/log.h"

#include <algorithm>
#include <array>
#include <functional>

namespace glide::catalogue {

using device::HidAccess;
using device::HidDeviceInfo;

FindDev::FindDev(device::HidBackend& backend, const DeviceCatalogue& catalogue,
                 device::DeviceLink* link)
    : backend_(backend), link_(link) {
    for (const CatalogueEntry& entry : catalogue.entries) {
        auto r = std::make_unique<DeviceRecord>();
        r->entry = entry;
        records_.push_back(std::move(r));
    }
}

FindDev::Match FindDev::matches(const DeviceRecord& r, const HidDeviceInfo& info) const {
    const CatalogueEntry& e = r.entry;
    if (e.devCmpStr == 1 && std::find(e.productStrings.begin(), e.productStrings.end(),
                                      info.productString) == e.productStrings.end()) {
        return {};
    }
    // Ids pair by position, so a surplus id in the longer list is never compared. A match beyond
    // the end of devNames has an empty name, which is why success is returned apart from the name.
    const std::size_t n = std::min(e.productIds.size(), e.vendorIds.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (e.productIds[k] == info.productId && e.vendorIds[k] == info.vendorId) {
            return {k < e.devNames.size() ? e.devNames[k] : std::string(), true};
        }
    }
    return {};
}

bool FindDev::OpenDeviceRecord(std::size_t index) {
    DeviceRecord& r = record(index);
    if (r.present.load()) {
        return true;
    }
    std::vector<HidDeviceInfo> all = backend_.enumerate();
    std::erase_if(all, [](const HidDeviceInfo& i) { return i.bus == device::HidBus::Bluetooth; });
    const auto isRead = [](const HidDeviceInfo& i) {
        return i.usagePage == kReadUsagePage && i.usage == kVendorUsage;
    };
    const auto isWrite = [](const HidDeviceInfo& i) {
        return i.usagePage == kWriteUsagePage && i.usage == kVendorUsage;
    };
    // Both collections on one node pair first, so that two identical mice are never mixed;
    // then collections on two nodes of one physical device (interfaces of their own).
    const auto samePath = [](const HidDeviceInfo& a, const HidDeviceInfo& b) {
        return a.path == b.path;
    };
    // Empty text means the physical device is unknown; two unknowns must not count as the same
    // one, or unrelated nodes would be paired.
    const auto sameDevice = [](const HidDeviceInfo& a, const HidDeviceInfo& b) {
        return !a.physicalDevice.empty() && a.physicalDevice == b.physicalDevice;
    };
    for (const auto& together : {std::function(samePath), std::function(sameDevice)}) {
        // A collection that fails to open is skipped, not the end.
        for (const HidDeviceInfo& readInfo : all) {
            const Match m = matches(r, readInfo);
            if (!m.ok || !isRead(readInfo)) {
                continue;
            }
            // The write collection must match the record in its own right. Only the first fitting
            // one is tried; if opening fails, the search goes on with the next read collection.
            const auto writeInfo = std::find_if(all.begin(), all.end(), [&](const auto& w) {
                return isWrite(w) && together(readInfo, w) && matches(r, w).ok;
            });
            if (writeInfo != all.end() && open(index, readInfo, *writeInfo, m.name)) {
                return true;
            }
        }
    }
    return false;
}

bool FindDev::open(std::size_t index, const HidDeviceInfo& readInfo,
                   const HidDeviceInfo& writeInfo, const std::string& name) {
    DeviceRecord& r = record(index);
    // Both handles are opened into locals first, so a failure of either leaves the record as it
    // was.
    auto reader = backend_.open(readInfo.path, HidAccess::Read);
    if (!reader) {
        return false;
    }
    auto writer = backend_.open(writeInfo.path, HidAccess::Write);
    if (!writer) {
        return false;
    }
    r.readHandle = std::move(reader);
    r.writeHandle = std::move(writer);
    r.path = readInfo.path;
    r.writePath = writeInfo.path;
    r.matchedName = name;
    r.inputReportLength =
        readInfo.inputReportLength != 0 ? readInfo.inputReportLength : kDefaultInputReportLength;
    if (!r.isMouse()) {
        // The device becomes the current one, and its report 7 is read from there.
        device::HidHandle* current = r.writeHandle.get();
        if (link_ != nullptr) {
            link_->setWriteHandle(current);
            current = link_->writeHandle();
        }
        // The report id goes in as the first byte. Only a full-length answer is used: bytes 14 and
        // 15 are the low and high byte, so 0x34 and 0x12 give 0x1234. Otherwise report7Value keeps
        // what it had.
        std::array<std::uint8_t, kReport7Size> report{};
        report[0] = kReport7Id;
        if (current->getFeature(report) == static_cast<int>(kReport7Size)) {
            r.report7Value = static_cast<std::uint16_t>(report[14] | (report[15] << 8));
        }
    }
    // Set only now that handles, paths and lengths are in place, so that code testing the flag
    // first finds a complete record.
    r.present.store(true);
    if (r.writePath == r.path) {
        util::debugLog("device %zu found at %s\n", index, r.path.c_str());
    } else {
        util::debugLog("device %zu found at %s (writing to %s)\n", index, r.path.c_str(),
                       r.writePath.c_str());
    }
    return true;
}

int FindDev::scanAll() {
    int present = 0;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        // Records that were already open count too, as OpenDeviceRecord returns true for them at
        // once.
        present += OpenDeviceRecord(i) ? 1 : 0;
    }
    return present;
}

std::optional<std::size_t> FindDev::onArrival(std::uint16_t vendorId, std::uint16_t productId,
                                              device::HidBus bus) {
    if (bus == device::HidBus::Bluetooth) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const CatalogueEntry& e = records_[i]->entry;
        const std::size_t n = std::min(e.productIds.size(), e.vendorIds.size());
        for (std::size_t k = 0; k < n; ++k) {
            if (e.productIds[k] != productId || e.vendorIds[k] != vendorId) {
                continue;
            }
            // A device already open is not reported again. When opening fails below, the flag
            // stays clear and a later arrival can try again.
            if (records_[i]->present.load()) {
                return std::nullopt;
            }
            return OpenDeviceRecord(i) ? std::optional<std::size_t>(i) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<std::size_t> FindDev::onRemoval(const std::string& path, std::uint16_t vendorId,
                                            std::uint16_t productId) {
    std::vector<std::size_t> gone;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        DeviceRecord& r = *records_[i];
        if (!r.present.load()) {
            continue;
        }
        // With a path, losing either the read or the write node is enough. Without one the ids
        // decide, and all present records with that pair are marked as gone.
        bool hit = !path.empty() && (r.path == path || r.writePath == path);
        if (path.empty()) {
            const CatalogueEntry& e = r.entry;
            for (std::size_t k = 0; k < std::min(e.productIds.size(), e.vendorIds.size()); ++k) {
                hit = hit || (e.productIds[k] == productId && e.vendorIds[k] == vendorId);
            }
        }
        if (hit) {
            // The handles stay open here; closing them is left to releaseHandles.
            r.present.store(false);
            gone.push_back(i);
        }
    }
    return gone;
}

void FindDev::releaseHandles(std::size_t index) {
    DeviceRecord& r = record(index);
    // A record opened again since its removal is left alone, so a late release does not close its
    // new handles.
    if (r.present.load()) {
        return;
    }
    r.readHandle.reset();
    r.writeHandle.reset();
}

} // namespace glide::catalogue
