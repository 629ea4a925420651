// What the platform layer's X11 clients share: a connection to a display that closes itself,
// replies freed by their owner, atoms by name, and the window properties they read. Each call
// is one round trip to the X server and waits for its answer; the functions of one connection
// run on one thread at a time.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace glide::platform::x11 {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
// A reply of xcb, freed with its owner.
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// A connection and the root window of the screen its display names.
struct Display {
    Connection connection;
    xcb_window_t root = XCB_WINDOW_NONE;
};

// Connects to `display` (nullptr: $DISPLAY). Nullopt without a display to connect to (no
// DISPLAY, a refused connection, a screen the server lacks). Waits for the server's greeting:
// a server that does not answer holds the calling thread.
std::optional<Display> connect(const char* display);

// The atom called `name`; with `onlyIfExists` XCB_ATOM_NONE when no client made it yet,
// otherwise it is made. XCB_ATOM_NONE when the server does not answer.
xcb_atom_t atom(xcb_connection_t* c, std::string_view name, bool onlyIfExists);

// Property `name` of window `w` of `type` (XCB_ATOM_ANY: any), at most `units` 32-bit units of
// it; nullptr when the window lacks it or `name` is XCB_ATOM_NONE.
Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                         xcb_atom_t type, std::uint32_t units = 256);

// The first 32-bit value of a property of format 32 (a CARDINAL, a WINDOW), or nullopt.
std::optional<std::uint32_t> cardinal(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                      xcb_atom_t type);

// The bytes of a property of format 8 (a text), or nullopt; they live as long as `r`.
std::optional<std::string_view> bytes(const xcb_get_property_reply_t& r);

// The windows of a property of format 32 holding a list of them (_NET_CLIENT_LIST).
std::vector<xcb_window_t> windows(const xcb_get_property_reply_t& r);

} // namespace glide::platform::x11
