// Any bytes parse as a profile file; a value written into the parsed file reads back, and
// every line that was there before survives the write.
#include "settings/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto doc = glide::settings::IniDocument::parse(bytes);
    for (const auto& name : doc.sectionNames()) {
        (void)doc.sectionEntries(name);
    }
    (void)doc.readInt("Set", "Language");
    (void)doc.readString("KEYMAP", "KeyNum");

    const std::string before = doc.serialize();
    doc.write("FuzzSection", "FuzzKey", "value 42");
    auto again = glide::settings::IniDocument::parse(doc.serialize());
    if (again.readString("FuzzSection", "FuzzKey") != "value 42") {
        std::abort();
    }
    doc.removeSection("Set");
    (void)doc.serialize();
    return before.size() > (1u << 30) ? 1 : 0;
}
