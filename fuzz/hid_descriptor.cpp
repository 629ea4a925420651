// Any report descriptor a device may report parses without fault, for any collection asked
// for.
#include "platform/hid_descriptor.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const auto page = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const auto usage = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
    const std::span<const std::uint8_t> descriptor(data + 4, size - 4);
    // An empty descriptor describes nothing.
    if (glide::platform::inputReportLength(descriptor, page, usage) != 0 && descriptor.empty()) {
        std::abort();
    }
    return 0;
}
