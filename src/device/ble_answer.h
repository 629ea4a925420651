// The Bluetooth LE answer decoder: turns an answer event of the Bluetooth LE component (event
// code 0x600 + group, the answer report as hexadecimal text) into what it reports, one typed
// result per query group. It touches nothing; the main window applies the result to the
// connection state and the pages. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace glide::device {

// Group 1: link, battery and sensor code.
struct BleDeviceState {
    int link = 0;    // 1 = the mouse is connected to the dongle
    int battery = 0; // bit 7 = charging, bits 0..6 = level in percent
    int sensorCode = 0;
};
// Group 2, item 1: the four profile signatures.
struct BleSignatures {
    std::array<std::uint16_t, 4> values{};
};
// Group 2, item 2: the current profile, 0..3 (a larger number reads as 0).
struct BleCurrentProfile {
    int profile = 0;
};
// Group 2, item 3: the sleep time in minutes (seconds outside 60..7200 count as 60).
struct BleSleepTime {
    int minutes = 0;
};
// Group 2, item 4: the second timer in seconds (the 16-bit value at p12).
struct BleSecondTimer {
    std::uint16_t seconds = 0;
};
// Group 2, item 5: the motion option byte. `correction` is jitter correction on sensor 12,
// ripple control on every other sensor.
struct BleMotionOptions {
    bool straightLine = false;
    int correction = 0;
};
// Group 2, item 6.
struct BleLiftOff {
    int code = 0;
};
// Groups 4 and 5: one entry of the key table (4) or of the second table (5).
struct BleKeyFunction {
    int table = 4;
    int index = 0; // entry number, from the answer's offset
    std::array<std::uint8_t, 4> word{};
};
// Group 6: the DPI table. The DPI of a level is found by looking its device value up in the
// feature profile's DPI table.
struct BleDpiTable {
    int currentLevel = 0; // counted from 0 (the device counts from 1)
    std::array<bool, 8> enabled{};
    std::array<int, 8> deviceValues{};
    std::array<int, 8> rangeCodes{};
};
// Group 7: the 8 DPI colours as 0xFFRRGGBB.
struct BleDpiColours {
    std::array<std::uint32_t, 8> colours{};
};
// Group 9, step 1: the lighting mode byte (bit 6 cleared above 137; it goes to p0) and, for
// modes 129..137, the lighting value. The handler then asks for step 2.
struct BleLightingHeader {
    int mode = 0;
    std::optional<std::uint16_t> lightingValue;
};
// Group 9, step 2: the parameters of the mode found in step 1 (speed 1..7 only).
struct BleLightingMode {
    int speed = 0;
    int direction = 0;
    int brightness = 0;                     // 6 - the device's brightness byte
    std::uint8_t colourEnable = 0;          // bit k = colour k
    std::array<std::uint32_t, 7> colours{}; // 0xFFRRGGBB
};
// Group 10, items 1, 2 (short press) and 5: one option byte.
struct BleOption {
    int item = 0;
    int value = 0;
};
// Group 10, item 12.
struct BleFastWheel {
    bool enabled = false;
    int count = 0;
};

// Why an event gave nothing to apply.
enum class BleIgnored : std::uint8_t {
    NotAnAnswer,   // the event code is not 0x600..0x6FF
    Truncated,     // the text ends before the length byte or the data the group needs
    EmptyAnswer,   // the length byte is 0
    NotApplicable, // a group or item without a Bluetooth answer, or a step-2 speed outside 1..7
};

using BleAnswer =
    std::variant<BleIgnored, BleDeviceState, BleSignatures, BleCurrentProfile, BleSleepTime,
                 BleSecondTimer, BleMotionOptions, BleLiftOff, BleKeyFunction, BleDpiTable,
                 BleDpiColours, BleLightingHeader, BleLightingMode, BleOption, BleFastWheel>;

// Decodes one answer event. The text holds the report bytes as two hexadecimal digits each
// (either case), separated by single spaces; a character that is not a hexadecimal digit
// counts as 16. The group comes from the event code, the item from the answer's value byte
// (the device echoes the request), and `lightingStep` is the request block's step (1 or 2)
// for group 9. Any text is safe.
BleAnswer decodeBleAnswer(std::uint32_t eventCode, std::string_view text,
                          std::uint8_t lightingStep);

// The offset an answer's text echoes from its request; nullopt when the text ends before it.
std::optional<std::uint16_t> bleAnswerOffset(std::string_view text);

} // namespace glide::device
