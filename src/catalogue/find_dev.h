// The scanner: matches the present HID collections against the catalogue and opens the two
// vendor collections of each matched device. One device record per catalogue entry, in
// catalogue order (record 0 is the wired device of the default model, record 1 its dongle).
//
// Collections on the Bluetooth bus are never taken: the Bluetooth LE component reaches the
// mouse there.
//
// Owned by the application; scan and hotplug calls run on the UI thread. The device threads
// read `present` and the read handle of their record: a record's handles are released only
// after its device thread has ended (releaseHandles).
#pragma once

#include "catalogue/device_catalogue.h"
#include "device/device_link.h"
#include "device/hid_backend.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glide::catalogue {

inline constexpr std::uint16_t kReadUsagePage = 0xFF00;
inline constexpr std::uint16_t kWriteUsagePage = 0xFF01;
inline constexpr std::uint16_t kVendorUsage = 1;
inline constexpr std::uint8_t kReport7Id = 7;
inline constexpr std::size_t kReport7Size = 16;
inline constexpr std::uint16_t kDefaultInputReportLength = 64;

struct DeviceRecord {
    CatalogueEntry entry;
    std::string matchedName; // DevName at the matched id position
    std::atomic<bool> present{false};
    std::string path;      // path of the read collection's node (as the system spells it)
    std::string writePath; // path of the write collection's node: `path`, or a node of its own
    std::unique_ptr<device::HidHandle> readHandle;  // 0xFF00/1, input reports
    std::unique_ptr<device::HidHandle> writeHandle; // 0xFF01/1, feature reports
    std::uint16_t inputReportLength = kDefaultInputReportLength;
    std::uint16_t report7Value = 0; // bytes 14..15 of feature report 7 (types other than 1)

    [[nodiscard]] bool isMouse() const { return entry.devType == kDevTypeMouse; }
    [[nodiscard]] bool isWired() const { return entry.isUsb != 0; }
};

class FindDev {
public:
    // `link` (not owned; may be null) is the device link whose current write handle a device of
    // a type other than mouse becomes when it is opened.
    FindDev(device::HidBackend& backend, const DeviceCatalogue& catalogue,
            device::DeviceLink* link = nullptr);

    [[nodiscard]] std::size_t size() const { return records_.size(); }
    [[nodiscard]] DeviceRecord& record(std::size_t index) { return *records_.at(index); }
    [[nodiscard]] const DeviceRecord& record(std::size_t index) const {
        return *records_.at(index);
    }

    // Looks for the record's device among the present collections and opens it. Returns true
    // when both collections were opened (the record is then present).
    bool OpenDeviceRecord(std::size_t index);
    // Runs OpenDeviceRecord for every record that is not present. Returns how many are present.
    int scanAll();

    // An arrival with these ids: opens the first record listing the pair when it is absent.
    // Returns the record's index when it was opened, nullopt when none matched, the matching
    // record was already present, it could not be opened, or it arrived on the Bluetooth bus.
    std::optional<std::size_t> onArrival(std::uint16_t vendorId, std::uint16_t productId,
                                         device::HidBus bus = device::HidBus::Unknown);
    // A removal: records opened on `path` (either of their nodes), or (when the path is unknown)
    // listing the ids, are marked absent. Returns their indices. Their handles stay open until
    // releaseHandles.
    std::vector<std::size_t> onRemoval(const std::string& path, std::uint16_t vendorId,
                                       std::uint16_t productId);
    // Closes the handles of an absent record (after its device thread has ended).
    void releaseHandles(std::size_t index);

private:
    struct Match {
        std::string name;
        bool ok = false;
    };
    [[nodiscard]] Match matches(const DeviceRecord& r, const device::HidDeviceInfo& info) const;
    // Opens the two collections for record `index`. False (record unchanged) when one fails.
    bool open(std::size_t index, const device::HidDeviceInfo& readInfo,
              const device::HidDeviceInfo& writeInfo, const std::string& name);

    device::HidBackend& backend_;
    device::DeviceLink* link_;
    std::vector<std::unique_ptr<DeviceRecord>> records_;
};

} // namespace glide::catalogue
