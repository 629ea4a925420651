// The command frame and the feature report that carries it.
//
// A frame is an 8-byte header (two reserved bytes, command, sequence, value, 16-bit offset
// low byte first, data length) followed by 0..32 data bytes. It travels as feature report 6
// of 41 bytes: report byte 0 is the id, frame byte i is report byte i + 1, the rest is zero.
// Answers to queries have the same layout; their data start at report byte 9.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace glide::device {

inline constexpr std::uint8_t kReportId = 6;
inline constexpr std::size_t kReportSize = 41;     // report id + 40 frame bytes
inline constexpr std::size_t kFrameHeaderSize = 8; // frame bytes 0..7
inline constexpr std::size_t kMaxFrameSize = 40;   // longer frames are never sent
inline constexpr std::size_t kMaxFrameData = kMaxFrameSize - kFrameHeaderSize; // 32
inline constexpr std::size_t kCommandBufferSize = 64;
inline constexpr std::size_t kReportTextSize = 3 * kReportSize; // "06 00 ... " = 123 chars

// Frame byte positions.
inline constexpr std::size_t kFrameCommand = 2;
inline constexpr std::size_t kFrameSequence = 3;
inline constexpr std::size_t kFrameValue = 4;
inline constexpr std::size_t kFrameOffsetLow = 5;
inline constexpr std::size_t kFrameOffsetHigh = 6;
inline constexpr std::size_t kFrameLength = 7;
inline constexpr std::size_t kFrameData = 8;

// Report byte positions of an answer.
inline constexpr std::size_t kAnswerCommand = kFrameCommand + 1; // the query's command, echoed
inline constexpr std::size_t kAnswerValue = kFrameValue + 1;
inline constexpr std::size_t kAnswerOffsetLow = kFrameOffsetLow + 1;
inline constexpr std::size_t kAnswerOffsetHigh = kFrameOffsetHigh + 1;
inline constexpr std::size_t kAnswerLength = kFrameLength + 1; // nonzero = valid answer
inline constexpr std::size_t kAnswerData = kFrameData + 1;     // d0
inline constexpr std::size_t kMaxAnswerData = kReportSize - kAnswerData;

static_assert(kMaxFrameData == 32);
static_assert(kReportTextSize == 123);
static_assert(kAnswerData + kMaxFrameData == kReportSize);
static_assert(kCommandBufferSize >= kMaxFrameSize);

using Report = std::array<std::uint8_t, kReportSize>;

// Writes the text form of `report` into `text`: per byte two lowercase hex digits, high
// nibble first, then one space. Pure; any thread.
constexpr void reportToText(std::span<const std::uint8_t, kReportSize> report,
                            std::span<char, kReportTextSize> text) {
    constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < kReportSize; ++i) {
        text[3 * i] = kDigits[report[i] >> 4];
        text[3 * i + 1] = kDigits[report[i] & 0x0F];
        text[3 * i + 2] = ' ';
    }
}

} // namespace glide::device
