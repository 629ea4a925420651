// One macro's playable content: up to 500 steps with their codes, states, values and delays.
// Shared by the macro library (its "macData" object), the recorder, the editor and the
// image downloaded into the mouse.
#pragma once

#include <array>
#include <cstdint>

namespace glide::macros {

inline constexpr int kMaxMacroSteps = 500;

// Step codes (macVal).
inline constexpr std::uint8_t kStepDelayOnly = 0x00;
inline constexpr std::uint8_t kStepKeyFirst = 0x04; // keyboard keys are HID usages 0x04..0xE7
inline constexpr std::uint8_t kStepKeyLast = 0xE7;
inline constexpr std::uint8_t kStepKeyNoUsage = 0xFF;
inline constexpr std::uint8_t kStepMouseLeft = 0xF1;
inline constexpr std::uint8_t kStepMouseMiddle = 0xF2;
inline constexpr std::uint8_t kStepMouseRight = 0xF3;
inline constexpr std::uint8_t kStepMouse4 = 0xF4;
inline constexpr std::uint8_t kStepMouse5 = 0xF5;
inline constexpr std::uint8_t kStepMove = 0xF6;
inline constexpr std::uint8_t kStepDpi = 0xF8;
inline constexpr std::uint8_t kStepLed = 0xF9;
inline constexpr std::uint8_t kStepScroll = 0xFB;

// Step states (macSta) of keys and buttons.
inline constexpr std::uint8_t kStatePress = 1;
inline constexpr std::uint8_t kStateRelease = 2;
// Movement directions (macSta of kStepMove).
inline constexpr std::uint8_t kMoveLeftUp = 3;
inline constexpr std::uint8_t kMoveLeftDown = 4;
inline constexpr std::uint8_t kMoveRightUp = 5;
inline constexpr std::uint8_t kMoveRightDown = 6;

// Loop modes held in bits 0-1 of rptType.
enum class LoopMode : std::uint8_t { Count = 0, WhileHeld = 1, UntilClickedAgain = 2 };

struct MacroSteps {
    std::uint8_t rptType = 0; // loop mode in bits 0-1; other bits carried along
    std::uint16_t macRpt = 1; // repeat count for LoopMode::Count
    std::uint16_t num = 0;    // steps in use, 0..500
    std::uint16_t numXY = 0;  // movement steps inserted by the editor
    std::uint16_t numWhl = 0; // scroll step counter
    std::uint16_t numCpi = 0; // DPI steps inserted by the editor
    std::uint16_t numMedia = 0;
    std::uint8_t numLed = 0;
    std::uint8_t YStepEn = 0;
    std::uint8_t YStep = 0;
    std::array<std::uint8_t, kMaxMacroSteps> macSta{};
    std::array<std::uint8_t, kMaxMacroSteps> macVal{};
    std::array<std::array<std::int16_t, 2>, kMaxMacroSteps> extVal{};
    std::array<std::uint32_t, kMaxMacroSteps> macDly{};

    [[nodiscard]] LoopMode loopMode() const { return static_cast<LoopMode>(rptType & 0x03); }

    friend bool operator==(const MacroSteps&, const MacroSteps&) = default;
};

} // namespace glide::macros
