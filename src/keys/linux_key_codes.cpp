#include "keys/linux_key_codes.h"

#include <array>

namespace glide::keys {

namespace {

struct KeyPair {
    int linux;
    std::uint32_t scan;
};

// Codes 1..88 are the set-1 make codes themselves, except 85 (no such key) and the keys below.
constexpr int kPlainLast = 88;
constexpr int kNoKey = 85;
constexpr int kRightShift = 54;

constexpr std::array<KeyPair, 42> kDiffering = {{
    {54, 0xE036},  // RIGHTSHIFT: only ever denoted as extended
    {69, 0xE045},  // NUMLOCK: reported as extended, swapped with Pause
    {119, 0x45},   // PAUSE
    {96, 0xE01C},  // KPENTER
    {97, 0xE01D},  // RIGHTCTRL
    {98, 0xE035},  // KPSLASH
    {99, 0xE037},  // SYSRQ (Print Screen)
    {100, 0xE038}, // RIGHTALT
    {102, 0xE047}, // HOME
    {103, 0xE048}, // UP
    {104, 0xE049}, // PAGEUP
    {105, 0xE04B}, // LEFT
    {106, 0xE04D}, // RIGHT
    {107, 0xE04F}, // END
    {108, 0xE050}, // DOWN
    {109, 0xE051}, // PAGEDOWN
    {110, 0xE052}, // INSERT
    {111, 0xE053}, // DELETE
    {113, 0xE020}, // MUTE
    {114, 0xE02E}, // VOLUMEDOWN
    {115, 0xE030}, // VOLUMEUP
    {117, 0x59},   // KPEQUAL
    {121, 0x7E},   // KPCOMMA
    {89, 0x73},    // RO
    {92, 0x79},    // HENKAN
    {94, 0x7B},    // MUHENKAN
    {124, 0x7D},   // YEN
    {125, 0xE05B}, // LEFTMETA
    {126, 0xE05C}, // RIGHTMETA
    {127, 0xE05D}, // COMPOSE (Menu)
    {183, 0x64},   // F13
    {184, 0x65},   // F14
    {185, 0x66},   // F15
    {186, 0x67},   // F16
    {187, 0x68},   // F17
    {188, 0x69},   // F18
    {189, 0x6A},   // F19
    {190, 0x6B},   // F20
    {191, 0x6C},   // F21
    {192, 0x6D},   // F22
    {193, 0x6E},   // F23
    {194, 0x76},   // F24
}};

constexpr bool isPlain(int code) {
    return code >= 1 && code <= kPlainLast && code != kNoKey && code != 69 && code != kRightShift;
}

constexpr bool tableIsConsistent() {
    for (std::size_t i = 0; i < kDiffering.size(); ++i) {
        const KeyPair& a = kDiffering[i];
        if (isPlain(a.linux)) {
            return false; // plain codes map to themselves and are not listed
        }
        for (std::size_t j = i + 1; j < kDiffering.size(); ++j) {
            if (a.linux == kDiffering[j].linux || a.scan == kDiffering[j].scan) {
                return false; // one entry per key and per scan code
            }
        }
        // A differing key must not take the scan code of a plain key.
        if (a.scan <= kPlainLast && isPlain(static_cast<int>(a.scan))) {
            return false;
        }
    }
    return true;
}
static_assert(tableIsConsistent(), "the key code table maps each key and scan code once");

} // namespace

std::optional<std::uint32_t> scanFromLinuxKey(int linuxKeyCode) {
    if (isPlain(linuxKeyCode)) {
        return static_cast<std::uint32_t>(linuxKeyCode);
    }
    for (const KeyPair& p : kDiffering) {
        if (p.linux == linuxKeyCode) {
            return p.scan;
        }
    }
    return std::nullopt;
}

std::optional<int> linuxKeyFromScan(std::uint32_t scan) {
    for (const KeyPair& p : kDiffering) {
        if (p.scan == scan) {
            return p.linux;
        }
    }
    if (scan <= kPlainLast && isPlain(static_cast<int>(scan))) {
        return static_cast<int>(scan);
    }
    return std::nullopt;
}

} // namespace glide::keys
