/*
 * Wraps xcb's request and reply pairs so that callers get owned replies or an empty result.
 * connect() yields the connection and root window that the other calls need; property() fetches a
 * raw reply, and cardinal(), bytes() and windows() check its format before they read the value.
 * Errors are not told apart from absence.
 */
#include "platform/x11_connection.h"

#include <cstring>

namespace glide::platform::x11 {

std::optional<Display> connect(const char* display) {
    int screenNumber = 0;
    Connection c(xcb_connect(display, &screenNumber));
    // xcb_connect reports failure through an error state, and such a connection must still be
    // disconnected, which c does on return.
    if (!c || xcb_connection_has_error(c.get()) != 0) {
        return std::nullopt;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    // The iterator ran out, so the display names a screen number the server does not have.
    if (it.rem == 0) {
        return std::nullopt;
    }
    const xcb_window_t root = it.data->root;
    return Display{std::move(c), root};
}

xcb_atom_t atom(xcb_connection_t* c, std::string_view name, bool onlyIfExists) {
    const Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c,
                              xcb_intern_atom(c, onlyIfExists ? 1 : 0,
                                              static_cast<std::uint16_t>(name.size()), name.data()),
                              nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                         xcb_atom_t type, std::uint32_t units) {
    if (name == XCB_ATOM_NONE) {
        return nullptr;
    }
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, units), nullptr));
    // Type NONE means the window lacks the property. One of another type than asked for still
    // comes back, but with an empty value.
    if (!r || r->type == XCB_ATOM_NONE) {
        return nullptr;
    }
    return r;
}

std::optional<std::uint32_t> cardinal(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                      xcb_atom_t type) {
    const auto r = property(c, w, name, type);
    // The length is in bytes; this also turns away the empty value of a type mismatch.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(r.get()), sizeof value);
    return value;
}

std::optional<std::string_view> bytes(const xcb_get_property_reply_t& r) {
    if (r.format != 8) {
        return std::nullopt;
    }
    return std::string_view(static_cast<const char*>(xcb_get_property_value(&r)),
                            static_cast<std::size_t>(xcb_get_property_value_length(&r)));
}

std::vector<xcb_window_t> windows(const xcb_get_property_reply_t& r) {
    if (r.format != 32) {
        return {};
    }
    const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(&r));
    // Bytes to window count: 12 bytes are 3 windows.
    return {data, data + xcb_get_property_value_length(&r) / 4};
}

} // namespace glide::platform::x11
