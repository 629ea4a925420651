// Any bytes either read as a key-sequence list or are refused with an error; every entry that
// reads is written as a macro object that reads back the same.
#include "keys/key_catalogue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide;
    try {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        for (const macros::MacroEntry& entry : keys::readKeySequenceList(text)) {
            const macros::Json written = macros::macroEntryJson(entry);
            if (!(macros::readMacroEntry(written, macros::JsonPath()) == entry)) {
                std::abort();
            }
        }
    } catch (const macros::JsonError&) {
    }
    return 0;
}
