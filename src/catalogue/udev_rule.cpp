#include "catalogue/udev_rule.h"

#include <algorithm>
#include <cstdio>

namespace glide::catalogue {

namespace {

std::string hex4(std::uint16_t v, bool upper) {
    char buf[8];
    std::snprintf(buf, sizeof buf, upper ? "%04X" : "%04x", static_cast<unsigned>(v));
    return buf;
}

} // namespace

std::vector<UsbId> usbIds(const DeviceCatalogue& catalogue) {
    std::vector<UsbId> out;
    for (const CatalogueEntry& e : catalogue.entries) {
        if (e.devType != kDevTypeMouse) {
            continue;
        }
        const std::size_t n = std::min(e.vendorIds.size(), e.productIds.size());
        for (std::size_t k = 0; k < n; ++k) {
            UsbId id{e.vendorIds[k], e.productIds[k], e.isUsb == 0,
                     k < e.devNames.size() ? e.devNames[k] : std::string()};
            const bool seen = std::any_of(out.begin(), out.end(), [&](const UsbId& o) {
                return o.vendorId == id.vendorId && o.productId == id.productId;
            });
            if (id.vendorId != 0 && id.productId != 0 && !seen) {
                out.push_back(std::move(id));
            }
        }
    }
    return out;
}

std::string udevRuleText(const DeviceCatalogue& catalogue) {
    const std::vector<UsbId> ids = usbIds(catalogue);
    std::string text =
        "# Glide: the logged-in user may open the hidraw nodes of the mice Glide configures, so\n"
        "# that Glide never needs root. Made from the device catalogue; do not edit. The file's\n"
        "# number puts it before 73-seat-late.rules, which turns the uaccess tag into the user's\n"
        "# access.\n";
    for (const UsbId& id : ids) {
        text += "# " + id.name + (id.receiver ? " (receiver)" : "") + "\n";
        text += "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + hex4(id.vendorId, false) +
                "\", ATTRS{idProduct}==\"" + hex4(id.productId, false) + "\", TAG+=\"uaccess\"\n";
    }
    text += "# The wired mice over Bluetooth LE: the node of the HID-over-GATT driver sits on bus\n"
            "# 0005 with the mouse's ids and has no USB parent, so the match is on the hid\n"
            "# device's name (BBBB:VVVV:PPPP.NNNN).\n";
    for (const UsbId& id : ids) {
        if (!id.receiver) {
            text += "SUBSYSTEM==\"hidraw\", KERNELS==\"0005:" + hex4(id.vendorId, true) + ":" +
                    hex4(id.productId, true) + ".*\", TAG+=\"uaccess\"\n";
        }
    }
    return text;
}

std::vector<std::string> usbModaliases(const DeviceCatalogue& catalogue) {
    std::vector<std::string> out;
    for (const UsbId& id : usbIds(catalogue)) {
        out.push_back("usb:v" + hex4(id.vendorId, true) + "p" + hex4(id.productId, true) + "d*");
    }
    return out;
}

} // namespace glide::catalogue
