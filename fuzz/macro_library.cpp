// Any bytes either read as a macro library or are refused with an error; a library that reads
// is written as a document that reads back to the same groups.
#include "macros/macro_library.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::macros;
    try {
        Json document = parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
        const std::vector<MacroGroup> groups = readMacroLibrary(document);
        Json again = parseJson(dumpJson(document));
        if (readMacroLibrary(again) != groups) {
            std::abort();
        }
    } catch (const JsonError&) {
    }
    return 0;
}
