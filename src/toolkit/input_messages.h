// Input events as window messages: the mouse and key events of a window reach its
// HandleCustomMessage before the controls see them, as WM_MOUSEMOVE, WM_LBUTTONDOWN,
// WM_KEYDOWN, ... Mouse messages carry the point (window coordinates) in lParam and the
// button and modifier state (MK_*) in wParam; WM_MOUSEWHEEL carries the wheel delta in the
// high 16 bits of wParam. Key messages carry a virtual-key code in wParam and, in lParam,
// the repeat count (bits 0..15), the low byte of the native scan code (bits 16..23), the
// previous-state bit 30 and the transition bit 31; the payload is a KeyInput with the full
// native scan code (on X11 and Wayland the Linux key code + 8). Any thread (pure).
#pragma once

#include "toolkit/ui_types.h"

#include <optional>

#include <Qt>

class QEvent;

namespace glide::toolkit {

inline constexpr WParam MK_LBUTTON = 0x0001;
inline constexpr WParam MK_RBUTTON = 0x0002;
inline constexpr WParam MK_SHIFT = 0x0004;
inline constexpr WParam MK_CONTROL = 0x0008;
inline constexpr WParam MK_MBUTTON = 0x0010;

// The payload of key messages.
struct KeyInput {
    int qtKey = 0;
    std::uint32_t nativeScanCode = 0;
    std::uint32_t nativeVirtualKey = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat = false;
    std::uint64_t timestamp = 0; // the event's time in ms, on the window system's clock
};

// The virtual-key code of a Qt key (letters, digits, keypad, function, editing, navigation
// and modifier keys), 0 for keys without one.
[[nodiscard]] std::uint32_t virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The message for a mouse, wheel or key event as the window receives it (positions are
// window coordinates), or nullopt for other events.
[[nodiscard]] std::optional<WindowMessage> inputMessage(const QEvent& event);

} // namespace glide::toolkit
