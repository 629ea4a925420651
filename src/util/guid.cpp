/*
 * Fills sixteen bytes from getrandom, overwrites the six bits that mark a version-4 UUID and
 * prints the bytes in order as hexadecimal.
 */
#include "util/guid.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sys/random.h>

namespace glide::util {

std::optional<std::string> newGuid() {
    std::array<std::uint8_t, 16> b{};
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so each pass requests only the rest; an
    // interruption by a signal is retried, other errors give up.
    while (got < b.size()) {
        const ssize_t n = ::getrandom(b.data() + got, b.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    // A random 0xFF becomes 0x4F here and 0xBF in b[8].
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    const std::uint32_t d1 = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                             (std::uint32_t{b[2]} << 8) | b[3];
    const unsigned d2 = (unsigned{b[4]} << 8) | b[5];
    const unsigned d3 = (unsigned{b[6]} << 8) | b[7];
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(d1), d2, d3, b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                  b[15]);
    return std::string(text);
}

} // namespace glide::util
