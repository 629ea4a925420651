// The client's end of the virtual mouse's socket protocol: any text the daemon could send
// (answers, collections, unasked notices) parses or is refused, never read past its end.
#include "emulator/daemon_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::emulator::protocol;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto words = splitWords(text);
    for (const std::string_view w : words) {
        if (w.data() < text.data() || w.data() + w.size() > text.data() + text.size()) {
            std::abort();
        }
        (void)parseHex16(w);
        (void)parseNumber(w, 0xFFFFFFFFu);
        if (const auto bytes = fromHex(w); bytes && bytes->size() * 2 != w.size()) {
            std::abort();
        }
    }
    (void)parseBleNotice(words);
    if (const auto info = parseCollection(text)) {
        if (parseCollection(formatCollection(*info))->path != info->path) {
            std::abort();
        }
    }
    return 0;
}
