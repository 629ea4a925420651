/*
 * Converts between the text that Bluetooth LE events carry and typed values: battery levels, state
 * reports and byte strings in hexadecimal. Parsing is all or nothing, so one wrong character gives
 * nullopt instead of a partial result. A state report goes through parseBleHexText first, and its
 * fields are read only once its size and report id match.
 */
#include "device/ble_events.h"

#include "util/text.h"

#include <algorithm>

namespace glide::device {

namespace {

constexpr int kMaxBatteryLevel = 100;
constexpr std::uint8_t kStateReportId = 5;

} // namespace

std::optional<int> parseBleBattery(std::string_view text) {
    // At most three digits keeps the sum below at 999 or less, so it cannot overflow; "007" is
    // accepted as 7.
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    int level = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        level = level * 10 + (c - '0');
    }
    if (level > kMaxBatteryLevel) {
        return std::nullopt;
    }
    return level;
}

std::string bleBatteryText(int level) {
    return std::to_string(std::clamp(level, 0, kMaxBatteryLevel));
}

std::optional<BleStateReport> parseBleStateReport(std::uint32_t eventCode, std::string_view text) {
    if (eventCode != kBleStateReport) {
        return std::nullopt;
    }
    const auto bytes = parseBleHexText(text, kBleStateReportSize);
    // parseBleHexText only sets an upper limit, so shorter reports have to be turned away here
    // before the fixed indices below are read.
    if (!bytes || bytes->size() != kBleStateReportSize || (*bytes)[0] != kStateReportId) {
        return std::nullopt;
    }
    const auto& r = *bytes;
    BleStateReport s;
    s.buttons = static_cast<std::uint16_t>(r[2] | (r[3] << 8));
    s.profile = r[6];
    s.rateCode = r[7];
    s.dpiLevel = r[8];
    s.lightingMode = r[9];
    s.dpiValue = r[11] | (r[12] << 8);
    return s;
}

std::string bleHexText(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (auto b : bytes) {
        // Spaces go only between bytes, which gives the 3n - 1 characters parseBleHexText expects.
        // No bytes give an empty text, which that parser rejects.
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> parseBleHexText(std::string_view text,
                                                         std::size_t maxBytes) {
    // One trailing space is tolerated; with two, the length test below fails.
    if (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    // n bytes take 3n - 1 characters.
    if (text.empty() || (text.size() + 1) % 3 != 0 || (text.size() + 1) / 3 > maxBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out((text.size() + 1) / 3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = util::hexDigitValue(text[3 * i]);
        const int lo = util::hexDigitValue(text[3 * i + 1]);
        // The last byte has no separator after it, so the space is checked only while the text
        // goes on.
        if (hi < 0 || lo < 0 || (3 * i + 2 < text.size() && text[3 * i + 2] != ' ')) {
            return std::nullopt;
        }
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

} // namespace glide::device
