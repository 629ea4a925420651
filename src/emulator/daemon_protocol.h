// The local-socket protocol between the glide-vmouse daemon and its clients (the client HID
// backend and `glide-vmouse ctl`). docs/virtual-mouse.md describes it; in short:
//
//   - a Unix socket of type SOCK_SEQPACKET: every message is one packet of ASCII text,
//     words separated by single spaces, at most kMaxPacket bytes;
//   - requests are "<id> <verb> <args>", answered by "<id> ok <results>", "<id> fail" (the
//     HID transfer failed) or "<id> error <text>" (the request was refused);
//   - after "hello", the daemon also sends, unasked, "input <handle> <hex>", "gone <handle>"
//     and "hotplug arrival|removal <path> <vid> <pid>";
//   - after "ble attach", the mouse's Bluetooth notices: "ble battery <level>
//     charging|discharging", "ble state <hex>", "ble lost" and "ble advertising".
#pragma once

#include "device/hid_backend.h"
#include "emulator/virtual_mouse.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glide::emulator::protocol {

// Room for the largest answer: the state of a mouse whose every macro slot is full.
inline constexpr std::size_t kMaxPacket = std::size_t{128} * 1024;
inline constexpr std::size_t kMaxReportBytes = 64;
inline constexpr std::string_view kVersion = "glide-vmouse 1";

// Lowercase hexadecimal, two digits per byte.
std::string toHex(std::span<const std::uint8_t> bytes);
// The bytes of an even-length hexadecimal text of at most kMaxReportBytes bytes, or nullopt.
std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text);

// Splits at single spaces; empty words are kept so that malformed input is noticed.
std::vector<std::string_view> splitWords(std::string_view text);
// One to four hexadecimal digits, or nullopt.
std::optional<std::uint16_t> parseHex16(std::string_view text);
// A decimal number in [0, max], or nullopt.
std::optional<std::uint64_t> parseNumber(std::string_view text, std::uint64_t max);

// One collection as an enumeration line ("<path> <vid> <pid> <page> <usage> <inputLen>
// <bus> <product string>"), and back. Paths contain no spaces; the product string is the
// rest of the line.
std::string formatCollection(const device::HidDeviceInfo& info);
std::optional<device::HidDeviceInfo> parseCollection(std::string_view line);

// A Bluetooth notice as its unasked packet, and back from the packet's words (nullopt for
// anything malformed).
std::string formatBleNotice(const BleNotice& notice);
std::optional<BleNotice> parseBleNotice(std::span<const std::string_view> words);

// Sends one packet (never raises SIGPIPE). Returns false when the peer is gone or the
// packet is too long.
bool sendPacket(int fd, std::string_view packet);
// Receives one packet into `out` (keep `out` between calls to reuse its buffer). Returns
// false at end of stream or on an error; a packet longer than kMaxPacket is received as an
// empty text.
bool receivePacket(int fd, std::string& out);

// A connected client socket for `path`, or -1 with `error` set.
int connectTo(const std::string& path, std::string* error);

} // namespace glide::emulator::protocol
