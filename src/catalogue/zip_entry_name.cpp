/*
 * Checks an archive entry name by its text alone, without touching the file system.
 */
#include "catalogue/zip_entry_name.h"

namespace glide::catalogue {

bool isSafeEntryName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return false;
    }
    if (name.front() == '/' || name.front() == '\\') {
        return false;
    }
    if (name.size() >= 2 && name[1] == ':') {
        return false;
    }
    std::size_t start = 0;
    // The bound includes name.size() so that a trailing slash is caught: for "a/" the second pass
    // starts at 2 and finds an empty part.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace glide::catalogue
