// Any text parses without fault as a battery report, a state report and a hexadecimal text;
// whatever parses prints back to a text that parses to the same bytes.
#include "device/ble_events.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::device;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto level = parseBleBattery(text); level && (*level < 0 || *level > 100)) {
        std::abort();
    }
    if (parseBleStateReport(kBleStateReport, text) && text.size() < 3 * kBleStateReportSize - 1) {
        std::abort();
    }
    if (const auto bytes = parseBleHexText(text, 64)) {
        if (bytes->empty() || bytes->size() > 64 ||
            parseBleHexText(bleHexText(*bytes), 64) != bytes) {
            std::abort();
        }
    }
    return 0;
}
