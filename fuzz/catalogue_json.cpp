// Any text parses into a catalogue or into an empty one with an error; never a crash.
#include "catalogue/device_catalogue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto cat = glide::catalogue::DeviceCatalogue::parse(text);
    if (!cat.entries.empty() && !cat.error.empty()) {
        std::abort(); // all or nothing
    }
    for (const auto& e : cat.entries) {
        (void)glide::catalogue::parseHexIdList(e.devFolder);
    }
    return 0;
}
