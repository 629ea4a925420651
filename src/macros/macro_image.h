// The byte image in which a macro is stored in the mouse, one image per macro slot.
//
// Image: repeat count (2 bytes), L = length of the record stream (2 bytes), then one record
// per step, all little-endian; 4 + L is at most 512 bytes. Records carry device step codes:
// keys 0x04..0xE7 and mouse buttons 0xE8..0xEC, vertical and horizontal scroll 0xFB / 0xFC,
// DPI 0xFD, pointer movement 0xFE. Steps of any other code have no record and are left out.
//
// Everything here is pure and may run on any thread, except DownloadMacro, which runs on the
// thread that owns the writer (the apply thread).
#pragma once

#include "macros/macro_steps.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace glide::macros {

inline constexpr std::size_t kMacroImageHeader = 4;
inline constexpr std::size_t kMaxMacroImage = 512;
inline constexpr std::size_t kMacroBlockSize = 32;
inline constexpr int kMacroSlots = 16;
static_assert(kMaxMacroImage == kMacroSlots * kMacroBlockSize);

// Device step codes (after ConvertStepsForDevice).
inline constexpr std::uint8_t kDeviceMouseLeft = 0xE8;
inline constexpr std::uint8_t kDeviceMouseRight = 0xE9;
inline constexpr std::uint8_t kDeviceMouseMiddle = 0xEA;
inline constexpr std::uint8_t kDeviceMouse4 = 0xEB;
inline constexpr std::uint8_t kDeviceMouse5 = 0xEC;
inline constexpr std::uint8_t kDeviceScrollV = 0xFB;
inline constexpr std::uint8_t kDeviceScrollH = 0xFC;
inline constexpr std::uint8_t kDeviceDpi = 0xFD;
inline constexpr std::uint8_t kDeviceMove = 0xFE;

struct MacroImage {
    std::array<std::uint8_t, kMaxMacroImage> bytes{};
    std::size_t size = 0; // 4..512

    [[nodiscard]] std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
};

// A copy of `steps` with library step codes turned into device codes (mouse buttons, movement,
// DPI, horizontal scroll with its state minus 2). Other codes are copied unchanged.
MacroSteps ConvertStepsForDevice(const MacroSteps& steps);

// The inverse of ConvertStepsForDevice: device step codes (as a slot is read back) turned into
// library codes.
MacroSteps ConvertStepsFromDevice(const MacroSteps& deviceSteps);

// The image of `deviceSteps` (device codes; at most the first 500 steps). Movement values
// are magnitudes with the direction in the state and are written as signed 16-bit values;
// delays beyond what a record can carry are written as the largest it can. Returns nothing
// when the image would exceed 512 bytes.
std::optional<MacroImage> EncodeMacroImage(const MacroSteps& deviceSteps);

// The size in bytes the image of `deviceSteps` takes, also when it exceeds 512.
std::size_t MacroImageSize(const MacroSteps& deviceSteps);

enum class MacroImageError : std::uint8_t {
    None,
    TooShort,        // fewer than 4 bytes
    LengthTooLarge,  // 4 + L exceeds the bytes given or 512
    UnknownRecord,   // a record starts with a code that has no layout
    TruncatedRecord, // the stream ends inside a record
};

// Decodes an image (as read back from a slot; bytes after 4 + L are ignored) into `out`:
// repeat count, steps with device codes, states, values and delays; every other field is 0.
// On failure `out` is left unchanged. Inverse of EncodeMacroImage for every step it carries.
MacroImageError DecodeMacroImage(std::span<const std::uint8_t> image, MacroSteps& out);

// The loop byte of a macro's button function word: loop mode 0 gives 0, 1 gives 1, any
// other mode gives 2.
std::uint8_t macroLoopByte(const MacroSteps& steps);

// Writes one block of an image into a slot of the device (the macro block write).
class MacroBlockWriter {
public:
    // Returns the transport's result: nonzero = sent.
    virtual int writeMacroBlock(std::uint8_t slot, std::uint16_t offset,
                                std::span<const std::uint8_t> block) = 0;

protected:
    ~MacroBlockWriter() = default;
};

// Encodes `deviceSteps` and writes the image to `slot` in blocks of 32 bytes in increasing
// offset order; a failed block does not stop the others. Returns the last block's result,
// 0 when the slot is not 0..15, -1 when the image would exceed 512 bytes (nothing written).
int DownloadMacro(int slot, const MacroSteps& deviceSteps, MacroBlockWriter& writer);

} // namespace glide::macros
