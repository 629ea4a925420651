// Any bytes as a macro image read back from the mouse: decoding never faults, and whatever
// decodes encodes again into an image that decodes to the same steps.
#include "macros/macro_image.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::macros;
    MacroSteps steps;
    if (DecodeMacroImage(std::span(data, size), steps) != MacroImageError::None) {
        return 0;
    }
    const auto image = EncodeMacroImage(steps);
    if (!image) {
        std::abort(); // a decoded stream never grows when encoded again
    }
    MacroSteps again;
    if (DecodeMacroImage(image->view(), again) != MacroImageError::None || !(again == steps)) {
        std::abort();
    }
    return 0;
}
