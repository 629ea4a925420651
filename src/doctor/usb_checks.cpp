/*
 * Finds the catalogue's mice and receivers by vendor and product id, once as USB devices in sysfs
 * and once as hidraw nodes, and compares the two views. A device without a node points to the
 * kernel driver, a node that may not be opened to the udev rule. checkUsb builds the node list and
 * returns it; checkHolders takes such a list and searches /proc for processes that have one of the
 * nodes open, so the list must exist first. A folder that cannot be opened counts as empty.
 */
#include "catalogue/udev_rule.h"
#include "doctor/checks.h"
#include "platform/udev_hotplug.h"
#include "util/atomic_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <system_error>

namespace glide::doctor {

namespace fs = std::filesystem;

namespace {

// Reads a sysfs id such as "1a2b\n" as 0x1a2b: from_chars stops at the newline, which is accepted.
// Text that does not start with a hex digit and values above 0xFFFF give nullopt, so the cast
// below never cuts off bits.
std::optional<std::uint16_t> readHexId(const fs::path& file) {
    const auto text = util::readWholeFile(file);
    if (!text) {
        return std::nullopt;
    }
    unsigned value = 0;
    const char* begin = text->data();
    const auto [end, ec] = std::from_chars(begin, begin + text->size(), value, 16);
    if (ec != std::errc() || end == begin || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// Pads both ids with zeros to four digits, the form lsusb prints: 0x46 and 0x1 become 0046:0001.
std::string hexPair(std::uint16_t vid, std::uint16_t pid) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04x:%04x", vid, pid);
    return buf;
}

// The result points into `ids`, so the vector must outlive it and must not change meanwhile.
// checkUsb keeps its vector const for that whole run.
const catalogue::UsbId* findId(const std::vector<catalogue::UsbId>& ids, std::uint16_t vid,
                               std::uint16_t pid) {
    const auto it = std::find_if(ids.begin(), ids.end(), [&](const catalogue::UsbId& id) {
        return id.vendorId == vid && id.productId == pid;
    });
    return it == ids.end() ? nullptr : &*it;
}

// Every hidraw node of the tree whose hid device carries a catalogue id.
std::vector<CatalogueNode> catalogueNodes(const Environment& env,
                                          const std::vector<catalogue::UsbId>& ids) {
    std::vector<CatalogueNode> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(underRoot(env, "/sys/class/hidraw"), ec)) {
        std::error_code linkEc;
        // The link ends in the HID device's folder, named bus:vendor:product.instance. Only that
        // last component is parsed, put between slashes to look like a path, so the relative part
        // of the target does not matter.
        const fs::path hid = fs::read_symlink(e.path() / "device", linkEc);
        if (linkEc) {
            continue;
        }
        const auto parsed = platform::idsFromDevpath("/" + hid.filename().string() + "/");
        if (!parsed || findId(ids, parsed->vendorId, parsed->productId) == nullptr) {
            continue;
        }
        out.push_back({"/dev/" + e.path().filename().string(), parsed->vendorId, parsed->productId,
                       parsed->bus == device::HidBus::Bluetooth});
    }
    // Directory order is unspecified; sorting keeps the report stable. The comparison is by text,
    // so /dev/hidraw10 comes before /dev/hidraw2.
    std::sort(out.begin(), out.end(),
              [](const CatalogueNode& a, const CatalogueNode& b) { return a.node < b.node; });
    return out;
}

} // namespace

// Gives one "usb" finding when nothing is plugged in, otherwise one "hidraw" finding per device.
// The returned nodes include those on Bluetooth, which are left out of the comparison with the
// bus.
std::vector<CatalogueNode> checkUsb(const Environment& env,
                                    const catalogue::DeviceCatalogue& catalogue, Findings& out) {
    const std::vector<catalogue::UsbId> ids = catalogue::usbIds(catalogue);
    const std::vector<CatalogueNode> nodes = catalogueNodes(env, ids);

    // The catalogue's devices on USB, in the order the bus lists them.
    std::map<std::string, const catalogue::UsbId*> present; // sysfs name -> its entry
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(underRoot(env, "/sys/bus/usb/devices"), ec)) {
        // The folder also lists interfaces such as 1-2:1.0, which have no idVendor file and drop
        // out here.
        const auto vid = readHexId(e.path() / "idVendor");
        const auto pid = readHexId(e.path() / "idProduct");
        if (vid && pid) {
            if (const catalogue::UsbId* id = findId(ids, *vid, *pid)) {
                // The key is the port name, so two devices with the same ids on different ports
                // both stay. The loop below visits them sorted by that name.
                present[e.path().filename().string()] = id;
            }
        }
    }
    const bool onBluetooth =
        std::any_of(nodes.begin(), nodes.end(), [](const CatalogueNode& n) { return n.bluetooth; });
    if (present.empty()) {
        // Without a Bluetooth node either, Glide has nothing to show.
        out.push_back({onBluetooth ? Status::Info : Status::Problem, "usb",
                       "no mouse or receiver of the catalogue is plugged in (" +
                           std::to_string(ids.size()) +
                           " known USB ids); plug it in, then look for it in lsusb's list",
                       onBluetooth ? "" : "lsusb"});
    }
    bool mouse = false;
    bool receiver = false;
    for (const auto& [sysName, id] : present) {
        (id->receiver ? receiver : mouse) = true;
        const std::string what = (id->receiver ? "receiver of " : "mouse ") + id->name + " (" +
                                 hexPair(id->vendorId, id->productId) + ") on USB " + sysName;
        // One device can have several nodes, one for each HID interface, and all of them must open
        // for an Ok. Bluetooth nodes are excluded, since they say nothing about the cable.
        std::vector<const CatalogueNode*> own;
        for (const CatalogueNode& n : nodes) {
            if (!n.bluetooth && n.vendorId == id->vendorId && n.productId == id->productId) {
                own.push_back(&n);
            }
        }
        if (own.empty()) {
            out.push_back({Status::Problem, "hidraw",
                           what + ": no hidraw node; the kernel's HID driver does not hold it",
                           "sudo modprobe hid-generic usbhid"});
            continue;
        }
        std::string closed;
        for (const CatalogueNode* n : own) {
            if (!env.mayOpen(underRoot(env, n->node), true)) {
                closed += (closed.empty() ? "" : ", ") + n->node;
            }
        }
        if (closed.empty()) {
            out.push_back({Status::Ok, "hidraw",
                           what + ": " + std::to_string(own.size()) + " hidraw node(s) open to you",
                           ""});
        } else {
            out.push_back({Status::Problem, "hidraw",
                           what + ": you may not open " + closed +
                               " (the udev rule gives the logged-in user access)",
                           installRuleCommand()});
        }
    }
    // Any catalogue mouse on USB suppresses this hint; the flags are not compared by model.
    if (receiver && !mouse) {
        out.push_back({Status::Info, "receiver",
                       "a receiver without its mouse on the cable: switch the mouse on (or "
                       "wake it) and Glide reaches it through the receiver",
                       ""});
    }
    return nodes;
}

// Adds one finding per process that holds a node, or a single Ok when none is found. With no nodes
// there is nothing to hold, and it stays silent.
void checkHolders(const Environment& env, const std::vector<CatalogueNode>& nodes, Findings& out) {
    if (nodes.empty()) {
        return;
    }
    bool any = false;
    std::error_code ec;
    for (const auto& p : fs::directory_iterator(underRoot(env, "/proc"), ec)) {
        // The order of the tests matters: all_of is true for an empty name, and stoi throws on
        // text without digits, so both tests come before the conversion. Entries such as "self" or
        // "meminfo" drop out.
        const std::string pidText = p.path().filename().string();
        if (pidText.empty() ||
            !std::all_of(pidText.begin(), pidText.end(),
                         [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(pidText) == env.ownPid) {
            continue;
        }
        std::error_code fdEc;
        // A process that has ended or whose fd folder may not be listed yields no entries through
        // fdEc and passes without a finding.
        for (const auto& fd : fs::directory_iterator(p.path() / "fd", fdEc)) {
            std::error_code linkEc;
            const std::string target = fs::read_symlink(fd.path(), linkEc).string();
            // The link target is compared as it stands, without the root folder, because
            // CatalogueNode holds live paths such as /dev/hidraw3.
            const auto held = std::find_if(nodes.begin(), nodes.end(), [&](const CatalogueNode& n) {
                return n.node == target;
            });
            if (linkEc || held == nodes.end()) {
                continue;
            }
            std::string name = util::readWholeFile(p.path() / "comm").value_or("?");
            name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
            const bool ours = name == "glide" || name == "glidectl";
            any = true;
            out.push_back({ours ? Status::Info : Status::Problem, "holders",
                           name + " (pid " + pidText + ") holds " + target +
                               (ours ? ": Glide's own, which shares the mouse with glidectl"
                                     : ": its writes to the mouse may collide with Glide's"),
                           ours ? "" : "kill " + pidText});
            // One finding per process is enough: a program with three nodes open is named once,
            // with the first node met.
            break;
        }
    }
    if (!any) {
        out.push_back({Status::Ok, "holders", "no other program holds the mouse's nodes", ""});
    }
}

} // namespace glide::doctor
