/*
 * Finds out which character a key types on a keyboard layout by asking xkbcommon. A layout comes
 * either from names, read from the environment or a configuration file and compiled into a keymap,
 * or from the live keymap of an X11 connection; desktop() tries the live one first and falls back
 * step by step. Both factories end in an object owning a context, a keymap and a state, and that
 * state has no modifiers set. keyCharacter() then only reads the state, first through the dead key
 * table and then through xkbcommon's own conversion to UTF-8.
 */
#include "platform/xkb_layout.h"

#include "util/atomic_file.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace glide::platform {

namespace {

// Evdev key codes are xkb key codes minus 8.
constexpr int kXkbKeycodeOffset = 8;

// Needed because xkbcommon converts dead keysyms to no text at all; without a row here such a key
// would come back as an empty string.
struct DeadKey {
    xkb_keysym_t keysym;
    std::string_view spacing;
};

// The spacing character a dead key shows, as the key's own character.
constexpr std::array<DeadKey, 13> kDeadKeys = {{
    {XKB_KEY_dead_grave, "`"},
    {XKB_KEY_dead_acute, "\u00B4"},
    {XKB_KEY_dead_circumflex, "^"},
    {XKB_KEY_dead_tilde, "~"},
    {XKB_KEY_dead_macron, "\u00AF"},
    {XKB_KEY_dead_breve, "\u02D8"},
    {XKB_KEY_dead_abovedot, "\u02D9"},
    {XKB_KEY_dead_diaeresis, "\u00A8"},
    {XKB_KEY_dead_abovering, "\u00B0"},
    {XKB_KEY_dead_doubleacute, "\u02DD"},
    {XKB_KEY_dead_caron, "\u02C7"},
    {XKB_KEY_dead_cedilla, "\u00B8"},
    {XKB_KEY_dead_ogonek, "\u02DB"},
}};

// The result is a view into the caller's text, so it lives no longer than that text. Input of
// blanks only gives an empty view.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Blanks go first, then one matching pair of quotes, then everything from the first comma on: '
// "us,de" ' gives "us". A value such as ",intl" gives an empty string, meaning the first layout
// has no variant. Without a comma find() returns npos and substr() keeps the whole value.
std::string firstListEntry(std::string_view value) {
    value = trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(trim(value.substr(0, value.find(','))));
}

void setError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

} // namespace

// Later lines win over earlier ones, as in a shell, except that an empty XKBLAYOUT is passed over.
// The variant is held apart until the end because its line may come before the layout's.
std::optional<XkbLayoutNames> layoutFromKeyboardFile(std::string_view text) {
    std::optional<XkbLayoutNames> names;
    std::string variant;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The last line needs its own case: npos + 1 wraps to 0, so substr() would return the same
        // text again and the loop would not end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq));
        const std::string value = firstListEntry(line.substr(eq + 1));
        if (key == "XKBLAYOUT" && !value.empty()) {
            names = XkbLayoutNames{value, {}};
        } else if (key == "XKBVARIANT") {
            variant = value;
        }
    }
    if (names) {
        names->variant = variant;
    }
    return names;
}

XkbLayoutNames desktopLayoutNames() {
    // A variable set to an empty string counts as unset. The variant is read from the environment
    // only together with the layout, so it is not combined with a layout from a file.
    if (const char* layout = std::getenv("XKB_DEFAULT_LAYOUT"); layout != nullptr && *layout) {
        const char* variant = std::getenv("XKB_DEFAULT_VARIANT");
        return {firstListEntry(layout), variant != nullptr ? firstListEntry(variant) : ""};
    }
    // A file that is unreadable or has no usable XKBLAYOUT just passes the search on to the next
    // one.
    for (const char* file : {"/etc/default/keyboard", "/etc/vconsole.conf"}) {
        if (const auto text = util::readWholeFile(file)) {
            if (auto names = layoutFromKeyboardFile(*text)) {
                return *names;
            }
        }
    }
    return {"us", ""};
}

// The object holds one reference to each of the three, taken over from the factory that built it.
XkbKeyboardLayout::~XkbKeyboardLayout() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::shared_ptr<const XkbKeyboardLayout> XkbKeyboardLayout::fromNames(const XkbLayoutNames& names,
                                                                      std::string* error) {
    // No environment names: the layout is exactly the one asked for.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (context == nullptr) {
        setError(error, "xkbcommon: cannot create a context");
        return nullptr;
    }
    // A null variant selects the layout's basic form. The pointers borrow from `names`, which
    // outlives the call that reads them.
    const xkb_rule_names rules{"evdev", "pc105", names.layout.c_str(),
                               names.variant.empty() ? nullptr : names.variant.c_str(), nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap != nullptr ? xkb_state_new(keymap) : nullptr;
    // One test covers both failures, since a missing keymap leaves the state null as well. The
    // unref functions accept null, so no case needs its own cleanup.
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        setError(error, "xkbcommon: no keymap for layout \"" + names.layout + "\" variant \"" +
                            names.variant + "\"");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<const XkbKeyboardLayout>(new XkbKeyboardLayout(context, keymap, state));
}

std::shared_ptr<const XkbKeyboardLayout> XkbKeyboardLayout::fromX11(xcb_connection_t* connection,
                                                                    std::string* error) {
    // The extension has to be set up on the connection before the other xkb_x11 calls can work;
    // the null test comes first so that they never see a null connection.
    if (connection == nullptr ||
        xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 0) {
        setError(error, "X11: no keyboard extension");
        return nullptr;
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    // Each step runs only if the one before succeeded (the device id is -1 on failure), so a
    // failure anywhere shows up below as a null `state`.
    xkb_keymap* keymap = device >= 0 && context != nullptr
                             ? xkb_x11_keymap_new_from_device(context, connection, device,
                                                              XKB_KEYMAP_COMPILE_NO_FLAGS)
                             : nullptr;
    xkb_state* live =
        keymap != nullptr ? xkb_x11_state_new_from_device(keymap, connection, device) : nullptr;
    // `live` mirrors the server, including a Shift or Caps Lock active at this moment. A fresh
    // state starts with no modifiers, and it is the one kept.
    xkb_state* state = live != nullptr ? xkb_state_new(keymap) : nullptr;
    if (state == nullptr) {
        xkb_state_unref(live);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        setError(error, "X11: cannot read the keyboard map");
        return nullptr;
    }
    // Only the active group is taken over: names are those of keys with no modifier held.
    const xkb_layout_index_t group = xkb_state_serialize_layout(live, XKB_STATE_LAYOUT_EFFECTIVE);
    // The first three masks are modifiers, all zero; the group goes in as the locked layout. With
    // Shift held on the second group, the kept state has group 1 and no Shift.
    xkb_state_update_mask(state, 0, 0, 0, 0, 0, group);
    xkb_state_unref(live);
    return std::shared_ptr<const XkbKeyboardLayout>(new XkbKeyboardLayout(context, keymap, state));
}

std::shared_ptr<const XkbKeyboardLayout> XkbKeyboardLayout::desktop(xcb_connection_t* x11) {
    if (x11 != nullptr) {
        if (auto live = fromX11(x11)) {
            return live;
        }
    }
    if (auto named = fromNames(desktopLayoutNames())) {
        return named;
    }
    // Reached when the configured names do not compile, for example a misspelt layout in the file.
    return fromNames({"us", ""});
}

// Linux code 16 becomes xkb code 24, which on a "us" layout has the keysym q, and the result is
// "Q".
std::string XkbKeyboardLayout::keyCharacter(int linuxKeyCode) const {
    if (linuxKeyCode <= 0) {
        return {};
    }
    // Gives no symbol for a key that is unmapped or has several symbols at once; the conversion
    // below then yields no text and the result is empty.
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(
        state_, static_cast<xkb_keycode_t>(linuxKeyCode + kXkbKeycodeOffset));
    for (const DeadKey& dead : kDeadKeys) {
        if (dead.keysym == sym) {
            return std::string(dead.spacing);
        }
    }
    std::array<char, 8> utf8{};
    // Upper case gives letter keys the name printed on them. For "é" the buffer gets the two bytes
    // of "É" and a zero, so n is 3 and two bytes are returned.
    const int n = xkb_keysym_to_utf8(xkb_keysym_to_upper(sym), utf8.data(), utf8.size());
    if (n <= 1) {
        return {}; // no character (n counts the terminating zero)
    }
    return std::string(utf8.data(), static_cast<std::size_t>(n - 1));
}

} // namespace glide::platform
