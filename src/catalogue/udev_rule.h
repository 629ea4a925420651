// The udev rule that lets the logged-in user open the hidraw nodes of the catalogue's mice and
// receivers, and the AppStream hardware ids of the same devices. Both are made from the
// catalogue (data/catalogue/Ndevice.json) at build time, and `glidectl doctor` compares an
// installed rule with the text made here, so that a device added to the catalogue is covered
// everywhere at once.
#pragma once

#include "catalogue/device_catalogue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glide::catalogue {

inline constexpr std::string_view kUdevRuleName = "70-glide.rules";

// One USB id of the catalogue: a wired mouse or a receiver (`isUsb` 0).
struct UsbId {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool receiver = false;
    std::string name; // DevName of the entry, for comments and reports

    friend bool operator==(const UsbId&, const UsbId&) = default;
};

// Every (vendor, product) pair of the catalogue's mouse entries, in catalogue order, without
// repeats and without pairs of id 0 (an id that did not parse).
std::vector<UsbId> usbIds(const DeviceCatalogue& catalogue);

// The rule file's whole text: one uaccess line per USB id, and one line per wired mouse for its
// Bluetooth LE node (bus 0005, which carries the mouse's own ids but has no USB parent).
std::string udevRuleText(const DeviceCatalogue& catalogue);

// "usb:v1209p5A10d*" for every USB id, the form AppStream's <modalias> takes.
std::vector<std::string> usbModaliases(const DeviceCatalogue& catalogue);

} // namespace glide::catalogue
