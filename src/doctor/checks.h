// The checks of the doctor, one function per family, each adding its findings to `out`.
#pragma once

#include "doctor/doctor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glide::doctor {

using Findings = std::vector<Finding>;

// A hidraw node of a catalogue device: "/dev/hidraw3", its ids and whether it is on Bluetooth.
struct CatalogueNode {
    std::string node;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool bluetooth = false;
};

// The catalogue's devices on USB and their hidraw nodes (and whether this user may open them);
// returns every node of a catalogue device, USB and Bluetooth.
std::vector<CatalogueNode> checkUsb(const Environment& env,
                                    const catalogue::DeviceCatalogue& catalogue, Findings& out);
// Other programs that hold one of `nodes` open.
void checkHolders(const Environment& env, const std::vector<CatalogueNode>& nodes, Findings& out);
// The udev rule where udev reads it, and udevd.
void checkUdev(const Environment& env, const catalogue::DeviceCatalogue& catalogue, Findings& out);
// The data folder: writable, its documents loading, stale temporaries.
void checkDataFolder(const Environment& env, const catalogue::DeviceCatalogue& catalogue,
                     Findings& out);
// The input devices a macro recording reads.
void checkInput(const Environment& env, Findings& out);
// Bluetooth: the daemon, a powered adapter, a paired mouse with an accepted name, its node.
void checkBluetooth(const Environment& env, const std::vector<std::string>& bleNames,
                    const std::vector<CatalogueNode>& nodes, Findings& out);
// The log-on entry.
void checkAutostart(const Environment& env, Findings& out);

} // namespace glide::doctor
