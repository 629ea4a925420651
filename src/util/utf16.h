// Text conversion between UTF-8 (Glide's strings) and UTF-16 (names stored in files as arrays
// of code units, and the Windows-style text rules some files keep).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glide::util {

// UTF-16 code units to UTF-8. Unpaired surrogates become U+FFFD; nothing is dropped silently.
std::string utf8FromUtf16(std::u16string_view units);
// UTF-8 to UTF-16 code units. Invalid byte sequences become U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);

// The same, for names kept as JSON arrays of numbers (one code unit each, no terminator).
std::string utf8FromCodeUnits(const std::vector<std::uint16_t>& units);
std::vector<std::uint16_t> codeUnitsFromUtf8(std::string_view text);

// Number of UTF-16 code units `text` takes.
std::size_t utf16Length(std::string_view text);

// `text` cut to at most `maxUnits` UTF-16 code units, never inside a character.
std::string truncateUtf16(std::string_view text, std::size_t maxUnits);

} // namespace glide::util
