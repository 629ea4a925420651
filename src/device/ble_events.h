// The texts of the Bluetooth LE component's own events: the battery report (event 16) and the
// state report (0x500 range) that the mouse sends when it changes its own state. Parsing
// turns any text into either the report's fields or a clear "not a report"; it never fails
// otherwise. Pure; any thread.
//
// Battery report: the level in percent as decimal digits, "0".."100" ("85").
// State report, event 0x505: the mouse's input report 5 (16 bytes, the same layout the HID
// read collection carries) as hexadecimal text, two digits per byte (either case), bytes
// separated by single spaces, an optional space at the end:
//   byte 0 report id 5, 1 link (1), 2..3 the bits of the buttons that made the change,
//   6 current profile, 7 report-rate code, 8 DPI level (from 1), 9 lighting mode code
//   (bit 7 set while lighting is on), 11..12 current DPI value (low byte first).
#pragma once

#include "device/ble_component.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glide::device {

// The event code of a state report in the layout above (0x500 + the input report's id).
inline constexpr std::uint32_t kBleStateReport = kBleStateReportFirst + 5;
inline constexpr std::size_t kBleStateReportSize = 16;

// The mouse's state as a state report carries it.
struct BleStateReport {
    std::uint16_t buttons = 0; // bit i = button i took part in the change
    int profile = 0;
    int rateCode = 0;
    int dpiLevel = 0;     // counted from 1
    int lightingMode = 0; // mode code, bit 7 set while lighting is on
    int dpiValue = 0;
};

// The level of a battery report text, or nullopt when the text is not 1..3 decimal digits
// with a value of at most 100.
std::optional<int> parseBleBattery(std::string_view text);
// The text of a battery report for `level` (clamped to 0..100).
std::string bleBatteryText(int level);

// The fields of a state report, or nullopt when `eventCode` is not kBleStateReport or the
// text is not the 16-byte input report 5 in the form above.
std::optional<BleStateReport> parseBleStateReport(std::uint32_t eventCode, std::string_view text);

// `bytes` as the component's hexadecimal text: two lowercase digits per byte, a single space
// between bytes (none at the end).
std::string bleHexText(std::span<const std::uint8_t> bytes);
// The bytes of a hexadecimal text in that form (either case, an optional space at the end),
// or nullopt when the text is empty, malformed or holds more than `maxBytes` bytes.
std::optional<std::vector<std::uint8_t>> parseBleHexText(std::string_view text,
                                                         std::size_t maxBytes);

} // namespace glide::device
