// The update's outside input: the server's answer, the three version files and the file name
// a download takes from its address. None crashes; a name that is accepted never leaves its
// folder (no separator, no "." or "..", no NUL or control character, at most 255 bytes).
#include "update/download.h"
#include "update/version_files.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    glide::update::answerOffersUpdate(text);
    if (const auto info = glide::update::parseVersionInfo(text)) {
        glide::update::updateRequestAddress(*info);
    }
    glide::update::parseLocalVersion(text);
    glide::update::parseServerVersion(text);

    const auto name = glide::update::downloadFileName("http://h/" + std::string(text));
    if (!name) {
        return 0;
    }
    if (name->empty() || name->size() > 255 || *name == "." || *name == "..") {
        std::abort();
    }
    for (const char c : *name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            std::abort();
        }
    }
    return 0;
}
