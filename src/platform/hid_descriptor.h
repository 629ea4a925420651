// What Glide needs from a HID report descriptor: the length of the longest input report of
// one top-level collection (hidapi 0.13 does not report it).
#pragma once

#include <cstdint>
#include <span>

namespace glide::platform {

// The length in bytes, including the report id byte when the descriptor uses report ids, of
// the longest input report inside the top-level collection with `usagePage` and `usage`.
// 0 when there is no such collection or it has no input report. Safe on any bytes.
std::uint16_t inputReportLength(std::span<const std::uint8_t> descriptor, std::uint16_t usagePage,
                                std::uint16_t usage);

} // namespace glide::platform
