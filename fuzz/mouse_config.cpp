// Any bytes either load as a mouse configuration or leave the record exactly as it was; a
// configuration that loads writes a document that loads again and writes the same document.
#include "config/mouse_config.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide;
    glide::macros::Json document;
    try {
        document = macros::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const macros::JsonError&) {
        return 0;
    }
    config::MouseConfig record;
    record.profiles[1].dongleRateIndex = 5; // kept when the file has no dongle rate
    const config::MouseConfig before = record;
    if (!record.fromJson(document)) {
        if (!(record == before)) {
            std::abort();
        }
        return 0;
    }
    const macros::Json written = record.toJson();
    config::MouseConfig again;
    if (!again.fromJson(written) || !(again.toJson() == written)) {
        std::abort();
    }
    return 0;
}
