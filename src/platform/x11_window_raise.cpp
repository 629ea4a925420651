#include "platform/x11_window_raise.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace glide::platform {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The bytes of a window property of `type` (any type when XCB_ATOM_ANY), or nullopt.
Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                         xcb_atom_t type) {
    if (name == XCB_ATOM_NONE) {
        return nullptr;
    }
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 4096), nullptr));
    if (!r || r->type == XCB_ATOM_NONE) {
        return nullptr;
    }
    return r;
}

std::vector<xcb_window_t> windowList(const xcb_get_property_reply_t& r) {
    if (r.format != 32) {
        return {};
    }
    const auto* data = static_cast<const xcb_window_t*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(&r)));
    return {data, data + xcb_get_property_value_length(&r) / 4};
}

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t w) {
    const Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!r) {
        return {};
    }
    const xcb_window_t* list = xcb_query_tree_children(r.get());
    return {list, list + xcb_query_tree_children_length(r.get())};
}

class Display {
public:
    explicit Display(xcb_connection_t* c)
        : c_(c), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root),
          pidAtom_(atom(c, "_NET_WM_PID")), nameAtom_(atom(c, "_NET_WM_NAME")),
          utf8_(atom(c, "UTF8_STRING")), clientList_(atom(c, "_NET_CLIENT_LIST")),
          active_(atom(c, "_NET_ACTIVE_WINDOW")) {}

    // The windows to look at: the window manager's client list, or without one the root's
    // children and theirs.
    [[nodiscard]] std::vector<xcb_window_t> candidates() const {
        if (auto list = property(c_, root_, clientList_, XCB_ATOM_WINDOW)) {
            return windowList(*list);
        }
        std::vector<xcb_window_t> all = children(c_, root_);
        const std::size_t top = all.size();
        for (std::size_t i = 0; i < top; ++i) {
            const std::vector<xcb_window_t> inner = children(c_, all[i]);
            all.insert(all.end(), inner.begin(), inner.end());
        }
        return all;
    }

    [[nodiscard]] bool managed() const {
        return property(c_, root_, clientList_, XCB_ATOM_WINDOW) != nullptr;
    }

    [[nodiscard]] bool matches(xcb_window_t w, pid_t pid, std::string_view title) const {
        const auto owner = property(c_, w, pidAtom_, XCB_ATOM_CARDINAL);
        if (!owner || owner->format != 32 || xcb_get_property_value_length(owner.get()) < 4) {
            return false;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(owner.get()), sizeof value);
        if (value != static_cast<std::uint32_t>(pid)) {
            return false;
        }
        auto name = property(c_, w, nameAtom_, utf8_);
        if (!name) {
            name = property(c_, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        }
        if (!name || name->format != 8) {
            return false;
        }
        const std::string_view text(static_cast<const char*>(xcb_get_property_value(name.get())),
                                    static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
        return text == title;
    }

    void activate(xcb_window_t w) const {
        if (managed() && active_ != XCB_ATOM_NONE) {
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = w;
            ev.type = active_;
            ev.data.data32[0] = 1; // from an application
            ev.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c_, 0, root_,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&ev));
        } else {
            // Without a window manager nobody else stacks the windows.
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_map_window(c_, w);
            xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
        // A round trip: the server has handled the request before the connection closes.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t pidAtom_;
    xcb_atom_t nameAtom_;
    xcb_atom_t utf8_;
    xcb_atom_t clientList_;
    xcb_atom_t active_;
};

} // namespace

bool raiseWindowOf(pid_t pid, std::string_view title, const char* display) {
    if (pid <= 0) {
        return false;
    }
    const std::unique_ptr<xcb_connection_t, Disconnect> c(xcb_connect(display, nullptr));
    if (!c || xcb_connection_has_error(c.get()) != 0) {
        return false;
    }
    const Display x(c.get());
    for (const xcb_window_t w : x.candidates()) {
        if (x.matches(w, pid, title)) {
            x.activate(w);
            return true;
        }
    }
    return false;
}

} // namespace glide::platform
