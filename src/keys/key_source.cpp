#include "keys/key_source.h"

#include "keys/linux_key_codes.h"

namespace glide::keys {

namespace {

// X11 and Wayland key codes are the kernel's plus 8.
constexpr std::uint32_t kNativeKeyOffset = 8;

} // namespace

std::optional<std::uint32_t> recordedScan(const KeyEvent& event) {
    return scanFromLinuxKey(event.linuxKey);
}

std::optional<KeyEvent> windowKeyEvent(std::uint32_t nativeScanCode, bool press, bool autoRepeat,
                                       std::int64_t timeMs) {
    if (autoRepeat || nativeScanCode <= kNativeKeyOffset) {
        return std::nullopt;
    }
    return KeyEvent{static_cast<int>(nativeScanCode - kNativeKeyOffset), press, timeMs};
}

} // namespace glide::keys
