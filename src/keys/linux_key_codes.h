// Linux input key codes (linux/input-event-codes.h, as evdev and QKeyEvent::nativeScanCode()
// minus 8 report them) to the scan codes of set 1 in which Glide denotes keys: the one-byte
// make code, or 0xE000 | code for an extended key, with the values the key recorder has always
// stored (Num Lock 0xE045, Pause 0x45, Right Shift 0xE036). Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace glide::keys {

// The scan code of a Linux key code, or nullopt for a key without one.
std::optional<std::uint32_t> scanFromLinuxKey(int linuxKeyCode);
// The Linux key code of a scan code (the inverse), or nullopt.
std::optional<int> linuxKeyFromScan(std::uint32_t scan);

} // namespace glide::keys
