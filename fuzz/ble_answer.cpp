// Any event code and any text decode without fault; a decoded answer never claims more than
// the text holds.
#include "device/ble_answer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    // Two bytes pick an event code around the answer range, one the lighting step.
    const std::uint32_t code = 0x5F0u + ((data[0] | (data[1] << 8)) % 0x120u);
    const std::uint8_t step = data[2] % 4;
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    const auto answer = glide::device::decodeBleAnswer(code, text, step);
    const bool isAnswer = code >= 0x600 && code <= 0x6FF;
    // Anything but "not an answer" needs at least the nine report bytes up to the length.
    if (!isAnswer !=
        (std::holds_alternative<glide::device::BleIgnored>(answer) &&
         std::get<glide::device::BleIgnored>(answer) == glide::device::BleIgnored::NotAnAnswer)) {
        std::abort();
    }
    if (!std::holds_alternative<glide::device::BleIgnored>(answer) && text.size() < 3 * 9 + 2) {
        std::abort();
    }
    return 0;
}
