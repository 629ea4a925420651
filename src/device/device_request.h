// The request block through which the rest of the program asks for a device operation.
//
// The caller writes `group` (and `item`, `step`) and the parameters, calls
// DeviceLink::SendDeviceCommand or DeviceLink::QueryDevice, and reads the results from the
// same block. Parameters and results live in the payload, addressed by byte offset ("p0" is
// payload byte 0; "the int at p8" is the 32-bit value at bytes 8..11, low byte first). A
// query overwrites the payload fields it reports and nothing else. The macro commands carry
// one macro's step data in `macro`. One block per process (owned by DeviceLink); no lock:
// used by one thread at a time.
#pragma once

#include "macros/macro_steps.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace glide::device {

class BleEventSink;

inline constexpr std::size_t kPayloadSize = 64;

// Selectors of `group`.
inline constexpr std::uint8_t kGroupBleConnect = 1; // writes; queries: device state
inline constexpr std::uint8_t kGroupDeviceState = 1;
inline constexpr std::uint8_t kGroupProfile = 2;
inline constexpr std::uint8_t kGroupReportRate = 3;
inline constexpr std::uint8_t kGroupKeyFunction = 4;
inline constexpr std::uint8_t kGroupKeyFunction2 = 5;
inline constexpr std::uint8_t kGroupDpiTable = 6;
inline constexpr std::uint8_t kGroupDpiColours = 7;
inline constexpr std::uint8_t kGroupMacro = 8;
inline constexpr std::uint8_t kGroupLighting = 9;
inline constexpr std::uint8_t kGroupOption = 10;
inline constexpr std::uint8_t kGroupBleQueryLink = 129;

struct DeviceRequest {
    std::uint8_t group = 0;
    std::uint8_t item = 0; // sub-selector of groups 2 and 10 (the frame's value byte)
    std::uint8_t step = 0; // lighting query over Bluetooth LE: 1 or 2
    std::array<std::uint8_t, kPayloadSize> payload{};
    macros::MacroSteps macro; // the macro record of group 8 (device step codes)

    // BleConnect (group 1): the device to connect to and where its events go (not owned).
    // The message number is the int at p8.
    std::string bleAddress;
    BleEventSink* bleSink = nullptr;

    // Payload access, little-endian. Offsets past the payload read 0 and are not written.
    [[nodiscard]] std::uint8_t u8(std::size_t at) const {
        return at < kPayloadSize ? payload[at] : 0;
    }
    [[nodiscard]] std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8));
    }
    [[nodiscard]] std::int32_t i32(std::size_t at) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(u16(at)) |
                                         (static_cast<std::uint32_t>(u16(at + 2)) << 16));
    }
    void setU8(std::size_t at, std::uint8_t v) {
        if (at < kPayloadSize) {
            payload[at] = v;
        }
    }
    void setU16(std::size_t at, std::uint16_t v) {
        setU8(at, static_cast<std::uint8_t>(v));
        setU8(at + 1, static_cast<std::uint8_t>(v >> 8));
    }
    void setI32(std::size_t at, std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        setU16(at, static_cast<std::uint16_t>(u));
        setU16(at + 2, static_cast<std::uint16_t>(u >> 16));
    }
};

} // namespace glide::device
