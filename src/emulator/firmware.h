// The mouse firmware as a pure function of its memory: what it does with a received feature
// report, what its buttons do, and the input reports it sends. No locking and no I/O; the
// device around it (VirtualMouse) adds connections, faults and the trace.
#pragma once

#include "emulator/mouse_memory.h"
#include "emulator/mouse_model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace glide::emulator {

inline constexpr std::uint8_t kFrameReportId = 6;   // feature report carrying command frames
inline constexpr std::uint8_t kInfoReportId = 7;    // feature report with the firmware word
inline constexpr std::uint8_t kInputReportId = 5;   // input report with the mouse's state
inline constexpr std::size_t kFrameReportSize = 41; // id + 40 frame bytes
inline constexpr std::size_t kInfoReportSize = 16;
inline constexpr std::size_t kInputReportSize = 16;
inline constexpr std::size_t kMaxFrameData = 32;

using FrameReport = std::array<std::uint8_t, kFrameReportSize>;
using InputReport = std::array<std::uint8_t, kInputReportSize>;

// Positions in a frame report (byte 0 is the report id).
namespace frame {
inline constexpr std::size_t kCommand = 3;
inline constexpr std::size_t kSequence = 4;
inline constexpr std::size_t kValue = 5;
inline constexpr std::size_t kOffsetLow = 6;
inline constexpr std::size_t kOffsetHigh = 7;
inline constexpr std::size_t kLength = 8;
inline constexpr std::size_t kData = 9;
} // namespace frame
static_assert(frame::kData + kMaxFrameData == kFrameReportSize);

// Handles one received frame report: a write is stored when the firmware accepts it, a
// query is answered from memory. Returns the answer that the next get-feature reads: the
// received header echoed, with the answer's length and data (length 0 for writes, refused
// queries, and for anything but the state query while `mouseReachable` is false, which is
// a receiver whose mouse is out of range).
FrameReport receiveFrame(MouseMemory& memory, const MouseModel& model, const FrameReport& report,
                         bool mouseReachable);

// Feature report 7: the firmware word in bytes 14..15.
std::array<std::uint8_t, kInfoReportSize> infoReport();

// The virtual buttons. Each press changes the memory as the firmware does and is seen by
// the host as the button bits of `buttonBits`.
enum class Button : std::uint8_t { DpiUp, DpiDown, Profile, Lighting, Rate };

struct ButtonSpec {
    Button button;
    std::string_view name; // as `glide-vmouse ctl press` spells it
    std::uint16_t bits;    // button state bits while held (bit i = button i)
};

inline constexpr std::array<ButtonSpec, 5> kButtons{{
    {Button::DpiUp, "dpi-up", 1U << 6},
    {Button::DpiDown, "dpi-down", 1U << 7},
    {Button::Profile, "profile", 1U << 8},
    {Button::Lighting, "lighting", 1U << 9},
    {Button::Rate, "rate", (1U << 6) | (1U << 7)}, // DPI up and down held together
}};

std::optional<Button> findButton(std::string_view name);
const ButtonSpec& buttonSpec(Button button);

// What pressing `button` does to the memory.
void pressButton(MouseMemory& memory, const MouseModel& model, Button button);

// The DPI the current profile's current level stands for.
std::uint16_t currentDpi(const MouseMemory& memory, const MouseModel& model);

// The input report the mouse sends with `buttonBits` held. `linkByte` goes to byte 1; a
// report with link byte 0 from the receiver carries nothing else.
InputReport inputReport(const MouseMemory& memory, const MouseModel& model,
                        std::uint16_t buttonBits, std::uint8_t linkByte);

} // namespace glide::emulator
