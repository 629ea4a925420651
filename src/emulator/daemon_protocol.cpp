/*
 * Encodes and decodes the text packets of the daemon socket, and connects, sends and receives on
 * it. A packet is words parted by single spaces, with raw bytes as hex digits; parseCollection and
 * parseBleNotice read back what formatCollection and formatBleNotice write. Malformed input gives
 * nullopt rather than a partly filled result, so a caller can simply drop it. The socket type
 * keeps packet boundaries, so one send is one packet and no length prefix is needed.
 */
#include "emulator/daemon_protocol.h"

#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace glide::emulator::protocol {

std::string toHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        // High half first: 0x2f becomes "2f".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text) {
    // Empty text is an error here, so the "" that toHex gives for no bytes does not read back. The
    // upper limit is tested before the vector is allocated.
    if (text.empty() || text.size() % 2 != 0 || text.size() > 2 * kMaxReportBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = util::hexDigitValue(text[2 * i]);
        const int lo = util::hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

// Empty words are kept: "a  b" gives "a", "" and "b", and "" gives one empty word, so the result
// has at least one element. The views point into `text`, which must outlive them.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        // For the last word `space` is npos; the count is then huge and substr cuts it to what is
        // left.
        words.push_back(text.substr(start, space - start));
        if (space == std::string_view::npos) {
            return words;
        }
        start = space + 1;
    }
}

std::optional<std::uint16_t> parseHex16(std::string_view text) {
    // Four digits at most, so the value fits 16 bits. Fewer are accepted: "1a2" is 1*256 + 10*16 +
    // 2 = 418.
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        const int d = util::hexDigitValue(c);
        if (d < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(d);
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint64_t> parseNumber(std::string_view text, std::uint64_t max) {
    std::uint64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so "12a" leaves ptr short of end.
    // It takes no leading space or sign, and a value too big for 64 bits sets ec.
    if (text.empty() || ec != std::errc() || ptr != end || value > max) {
        return std::nullopt;
    }
    return value;
}

std::string formatCollection(const device::HidDeviceInfo& info) {
    char numbers[64];
    // The space at the end matters even when the product string is empty: parseCollection needs
    // one after the seventh word.
    std::snprintf(numbers, sizeof numbers, " %04x %04x %04x %04x %u %u ", info.vendorId,
                  info.productId, info.usagePage, info.usage, info.inputReportLength,
                  static_cast<unsigned>(info.bus));
    std::string product = info.productString;
    std::replace(product.begin(), product.end(), '\n', ' '); // one collection per line
    return info.path + numbers + product;
}

std::optional<device::HidDeviceInfo> parseCollection(std::string_view line) {
    // Seven words, then the product string (which may hold spaces, or be empty).
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // In "/dev/x 1234 00ab 0001 0002 64 1 My Mouse" the seventh space leaves start at "My Mouse",
    // which is taken whole. A path with a space in it would shift the later words.
    for (int i = 0; i < 7; ++i) {
        const std::size_t space = line.find(' ', start);
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    const auto vid = parseHex16(words[1]);
    const auto pid = parseHex16(words[2]);
    const auto page = parseHex16(words[3]);
    const auto usage = parseHex16(words[4]);
    const auto length = parseNumber(words[5], 0xFFFF);
    // Values above 3 are refused before the cast to HidBus below.
    const auto bus = parseNumber(words[6], 3);
    if (words[0].empty() || !vid || !pid || !page || !usage || !length || !bus) {
        return std::nullopt;
    }
    device::HidDeviceInfo info;
    info.path = std::string(words[0]);
    info.vendorId = *vid;
    info.productId = *pid;
    info.usagePage = *page;
    info.usage = *usage;
    info.inputReportLength = static_cast<std::uint16_t>(*length);
    info.bus = static_cast<device::HidBus>(*bus);
    info.productString = std::string(line.substr(start));
    return info;
}

std::string formatBleNotice(const BleNotice& notice) {
    switch (notice.kind) {
    case BleNotice::Kind::Battery:
        return "ble battery " + std::to_string(notice.level) +
               (notice.charging ? " charging" : " discharging");
    case BleNotice::Kind::State:
        return "ble state " + toHex(notice.report);
    case BleNotice::Kind::LinkLost:
        return "ble lost";
    case BleNotice::Kind::Advertising:
        return "ble advertising";
    }
    // Reached only if kind holds none of the listed values; the reader then takes it as a lost
    // link.
    return "ble lost";
}

std::optional<BleNotice> parseBleNotice(std::span<const std::string_view> words) {
    BleNotice notice;
    // The word count is tested first in each branch, so no index goes past the end. "ble battery
    // 80 charging" gives level 80 with charging true.
    if (words.size() == 4 && words[0] == "ble" && words[1] == "battery") {
        const auto level = parseNumber(words[2], 100);
        if (!level || (words[3] != "charging" && words[3] != "discharging")) {
            return std::nullopt;
        }
        notice.kind = BleNotice::Kind::Battery;
        notice.level = static_cast<int>(*level);
        notice.charging = words[3] == "charging";
        return notice;
    }
    if (words.size() == 3 && words[0] == "ble" && words[1] == "state") {
        const auto report = fromHex(words[2]);
        // The copy below fills a fixed-size report, so any other length is refused.
        if (!report || report->size() != notice.report.size()) {
            return std::nullopt;
        }
        notice.kind = BleNotice::Kind::State;
        std::copy(report->begin(), report->end(), notice.report.begin());
        return notice;
    }
    if (words.size() == 2 && words[0] == "ble" &&
        (words[1] == "lost" || words[1] == "advertising")) {
        notice.kind = words[1] == "lost" ? BleNotice::Kind::LinkLost : BleNotice::Kind::Advertising;
        return notice;
    }
    return std::nullopt;
}

bool sendPacket(int fd, std::string_view packet) {
    // Refused here because receivePacket would hand the other side an empty string in place of a
    // packet this long.
    if (packet.size() > kMaxPacket) {
        return false;
    }
    while (true) {
        // With MSG_NOSIGNAL a closed peer shows as an error return instead of a SIGPIPE, which by
        // default would end the process.
        const auto n = ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
        if (n >= 0) {
            return static_cast<std::size_t>(n) == packet.size();
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

bool receivePacket(int fd, std::string& out) {
    out.resize(kMaxPacket + 1); // reused by callers that keep `out`: no allocation per packet
    bool resetSeen = false;
    while (true) {
        // MSG_TRUNC makes recv return the packet's real length even when it is longer than the
        // buffer, so an oversized packet can be told from one that fits.
        const auto n = ::recv(fd, out.data(), out.size(), MSG_TRUNC);
        if (n > 0) {
            const auto size = static_cast<std::size_t>(n);
            // A packet over the limit becomes an empty string but still returns true: it is lost,
            // and the connection goes on.
            out.resize(size > kMaxPacket ? 0 : size);
            return true;
        }
        // A peer that closed with a packet of ours unread resets the connection, and the reset
        // is told before the packets it sent first (a refusal, say): those are still queued.
        if (n < 0 && errno == ECONNRESET && !resetSeen) {
            // Retried once only. A second reset falls through to the test below and ends the
            // connection, so the loop cannot spin on it.
            resetSeen = true;
            continue;
        }
        // Zero means the peer has closed, and errno says nothing then, so it is tested first. An
        // interrupted call is tried again.
        if (n == 0 || errno != EINTR) {
            out.clear();
            return false;
        }
    }
}

int connectTo(const std::string& path, std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, which leaves room for the closing zero byte. The
    // memcpy below does not write one; it comes from the zeroed address.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        if (error) {
            *error = "socket path is empty or too long: " + path;
        }
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    // SOCK_SEQPACKET gives a connection that keeps packet boundaries, and SOCK_CLOEXEC keeps the
    // descriptor out of programs started with exec. On success the caller owns it and must close
    // it.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) {
            *error = std::string("cannot make a socket: ") + std::strerror(errno);
        }
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The message is built before the close, which could change errno.
        if (error) {
            *error = "cannot reach the virtual mouse at " + path + ": " + std::strerror(errno);
        }
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace glide::emulator::protocol
