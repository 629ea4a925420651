// Raw feature reports for the emulator tests, built by hand so that the tests check the
// virtual mouse against the wire format itself.
#pragma once

#include "device/hid_backend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace glide::emulator::testing {

using Report = std::array<std::uint8_t, 41>;

inline Report frameReport(std::uint8_t command, std::uint8_t value, std::uint16_t offset,
                          std::uint8_t length, std::initializer_list<std::uint8_t> data = {}) {
    Report r{};
    r[0] = 6;
    r[3] = command;
    r[4] = 1;
    r[5] = value;
    r[6] = static_cast<std::uint8_t>(offset & 0xFF);
    r[7] = static_cast<std::uint8_t>(offset >> 8);
    r[8] = length;
    std::size_t i = 9;
    for (auto b : data) {
        r[i++] = b;
    }
    return r;
}

inline Report frameReport(std::uint8_t command, std::uint8_t value, std::uint16_t offset,
                          const std::vector<std::uint8_t>& data) {
    Report r = frameReport(command, value, offset, static_cast<std::uint8_t>(data.size()));
    for (std::size_t i = 0; i < data.size() && 9 + i < r.size(); ++i) {
        r[9 + i] = data[i];
    }
    return r;
}

// Sends a query frame and reads the answer; the answer's length byte is 0 when it failed.
inline Report ask(device::HidHandle& handle, std::uint8_t command, std::uint8_t value,
                  std::uint16_t offset, std::uint8_t length) {
    Report answer{};
    if (!handle.setFeature(frameReport(command, value, offset, length))) {
        return answer;
    }
    answer[0] = 6;
    if (handle.getFeature(answer) != 41) {
        answer = Report{};
    }
    return answer;
}

// The data bytes of an answer.
inline std::vector<std::uint8_t> dataOf(const Report& answer) {
    return {answer.begin() + 9, answer.begin() + 9 + std::min<int>(answer[8], 32)};
}

} // namespace glide::emulator::testing
