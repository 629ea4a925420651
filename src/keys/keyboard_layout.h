// The keyboard layout a key name follows: which character a key types. The key catalogue
// only asks; the platform answers (platform/xkb_layout.h reads the layouts of xkbcommon).
#pragma once

#include <string>

namespace glide::keys {

class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // The character that the key with Linux key code `linuxKeyCode` types with no modifier
    // held, upper-cased, as UTF-8 (a dead key gives its spacing character, as "^"); "" when
    // the key types none. Implementations are immutable: any thread may call.
    [[nodiscard]] virtual std::string keyCharacter(int linuxKeyCode) const = 0;
};

} // namespace glide::keys
