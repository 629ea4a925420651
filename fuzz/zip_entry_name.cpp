// A name the check accepts never leaves its folder: it has no absolute start, drive prefix,
// NUL, or empty, "." or ".." component with either slash.
#include "catalogue/zip_entry_name.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (!glide::catalogue::isSafeEntryName(name)) {
        return 0;
    }
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != name.npos ||
        (name.size() >= 2 && name[1] == ':')) {
        std::abort();
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            const std::string_view part = name.substr(start, i - start);
            if (part.empty() || part == "." || part == "..") {
                std::abort();
            }
            start = i + 1;
        }
    }
    return 0;
}
