// Keyboard layouts from xkbcommon, for the key names of the key catalogue: which character a
// key types with no modifier held on the desktop's current layout, or on a named one (tests).
// An XkbKeyboardLayout is immutable once made: any thread may ask it; a layout change means a
// new object.
#pragma once

#include "keys/keyboard_layout.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xcb_connection_t;

namespace glide::platform {

struct XkbLayoutNames {
    std::string layout;  // "us", "fr", "de"
    std::string variant; // "" for the layout's default
};

// XKBLAYOUT and XKBVARIANT of a shell-style KEY=value file (/etc/default/keyboard,
// /etc/vconsole.conf), the first entry of each comma list; nullopt without XKBLAYOUT.
std::optional<XkbLayoutNames> layoutFromKeyboardFile(std::string_view text);

// The desktop's layout as far as it can be found without a display connection:
// $XKB_DEFAULT_LAYOUT (with $XKB_DEFAULT_VARIANT), then /etc/default/keyboard, then
// /etc/vconsole.conf; "us" when none names one.
XkbLayoutNames desktopLayoutNames();

class XkbKeyboardLayout final : public keys::KeyboardLayout {
public:
    ~XkbKeyboardLayout() override;
    XkbKeyboardLayout(const XkbKeyboardLayout&) = delete;
    XkbKeyboardLayout& operator=(const XkbKeyboardLayout&) = delete;

    // The layout compiled from rules "evdev", model "pc105" and `names`, or nullptr with
    // `error` set (unknown layout, no keyboard data installed).
    static std::shared_ptr<const XkbKeyboardLayout> fromNames(const XkbLayoutNames& names,
                                                              std::string* error = nullptr);
    // The live keymap and active group of an X11 display connection (the caller keeps the
    // connection; it is not used after the call), or nullptr.
    static std::shared_ptr<const XkbKeyboardLayout> fromX11(xcb_connection_t* connection,
                                                            std::string* error = nullptr);
    // The desktop's current layout: fromX11 when `x11` is given and answers, else
    // fromNames(desktopLayoutNames()), else "us". nullptr only when no keymap compiles at all.
    static std::shared_ptr<const XkbKeyboardLayout> desktop(xcb_connection_t* x11 = nullptr);

    [[nodiscard]] std::string keyCharacter(int linuxKeyCode) const override;

private:
    XkbKeyboardLayout(xkb_context* context, xkb_keymap* keymap, xkb_state* state)
        : context_(context), keymap_(keymap), state_(state) {}

    xkb_context* context_;
    xkb_keymap* keymap_;
    xkb_state* state_;
};

} // namespace glide::platform
