// The feature profile of one mouse model: what its Config/DeviceFeature.ini says it offers
// (buttons and key map, default functions, lighting modes, write repeat count, version texts,
// the DPI gear table of the current sensor) and the four profile signatures last written.
//
// DPI entries of a Chip%d section are "value, device code" (the DPI as shown first, then the
// code the DPI table write sends), fields separated by commas, tabs and blanks ignored:
//     [Chip3]
//     DPI_GEAR_NUM=3
//     1=400,	4
//     2=800, 8
#pragma once

#include "catalogue/led_mode_table.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace glide::catalogue {

inline constexpr int kFixedExtraButtons = 4; // K16_DEF..K19_DEF: wheel up, wheel down, two more
inline constexpr int kProfileSignatures = 4;

// One gear of the DPI table. Gear numbers count from 1 (entry n is dpiTable[n - 1]).
struct DpiGear {
    std::string text;   // DPI as shown ("1600")
    int value = 0;      // the same as a number
    int deviceCode = 0; // value sent in the DPI table write
    int rangeCode = 0;  // 0 for listed gears; 1, 2, 3 for gears made as ×2, ×3, ×4 of one
};

struct FeatureProfile {
    int keyCount = 0;
    int maxKeyCount = 0;
    std::vector<int> keyMap;      // keyCount device key indices (from 1), UI button n at [n - 1]
    std::vector<int> keyDefaults; // keyCount defaults, then the four of K16_DEF..K19_DEF
    std::array<int, kLedModeSlots> ledModeMap{}; // mode index -> device code, 0 = not offered
    LedModeEntries ledModes;      // section LEDUI: the lighting page's entry of each mode
    std::bitset<256> ledModeMask; // bit (code - 1) for every nonzero code
    int ledModeSwitch = 0;
    bool keySelLedVisible = true; // Config/KeySelLedVis (1 when missing): lighting on the panel
    int writeTimes = 4;           // repeat count of each write group over the dongle, at least 1
    int uiDpiLevels = 0;
    std::array<std::string, 3> versions; // mouse firmware, custom, dongle firmware (8 chars)
    int sensorCode = 0;
    std::vector<DpiGear> dpiTable;
    int dpiMax = 0;
    int dpiStep = 0;
    std::array<std::uint16_t, kProfileSignatures> signatures{};
    // RANDOM/Pending%d: the mouse may hold less of profile %d than its documents say (a write
    // was cut short, failed or never reached it). Only a complete full write clears it.
    std::array<bool, kProfileSignatures> pending{};
    // The first value outside what the protocol carries ("<file>: [SECTION] KEY=value is
    // outside LOW..HIGH"), refused and read as its default; empty when every value fits.
    std::string error;

    // Reads `deviceFolder`/Config/DeviceFeature.ini for the sensor `sensorCode`. A missing file
    // or key reads as 0 (texts empty): no buttons, no modes, WriteTimes 4, no DPI gears.
    static FeatureProfile load(const std::filesystem::path& deviceFolder, int sensorCode);

    [[nodiscard]] int gearCount() const { return static_cast<int>(dpiTable.size()); }
    // The text of gear `gear`: 0 reads as 1; below 0 or beyond the count gives "Null".
    [[nodiscard]] std::string gearText(int gear) const;
    // Whether lighting mode `mode` (0..13) is offered on the lighting page: it has an entry
    // and a device code (LED%d_MAP not 0), so that choosing it never sends mode 0.
    [[nodiscard]] bool listsLedMode(int mode) const {
        return mode >= 0 && mode < kLedModeSlots &&
               ledModes[static_cast<std::size_t>(mode)].has_value() &&
               ledModeMap[static_cast<std::size_t>(mode)] != 0;
    }
    // Whether mode code `code` (1..256) is offered.
    [[nodiscard]] bool offersLedCode(int code) const {
        return code >= 1 && code <= 256 && ledModeMask.test(static_cast<std::size_t>(code - 1));
    }
};

// The file of a device folder.
std::filesystem::path featureFile(const std::filesystem::path& deviceFolder);

// Reads the signatures and pending marks (section RANDOM) of the device folder's file again,
// as another program may have written them since `feature` was loaded.
void reloadSignatures(const std::filesystem::path& deviceFolder, FeatureProfile& feature);

// Writes signature `value` of profile 0..3 to RANDOM/Profile%d. Returns false when the file
// could not be written.
bool writeSignature(const std::filesystem::path& deviceFolder, int profile, std::uint16_t value);

// Extends `table` (listed gears, ascending) with gears that are ×2, ×3 and ×4 of listed ones:
// for each multiplier in turn, every listed gear whose product lies at least step × multiplier
// above the last gear and not above `max` is added, so the table stays ascending.
void extendDpiTable(std::vector<DpiGear>& table, int step, int max);

} // namespace glide::catalogue
