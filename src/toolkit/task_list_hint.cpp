#include "toolkit/task_list_hint.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef GLIDE_HAVE_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace glide::toolkit {

#ifdef GLIDE_HAVE_XCB
namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<xcb_atom_t> netWmState(xcb_connection_t* c, xcb_window_t w, xcb_atom_t state) {
    const Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!r || r->format != 32 || r->type != XCB_ATOM_ATOM) {
        return {};
    }
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    return {data, data + xcb_get_property_value_length(r.get()) / 4};
}

} // namespace

void keepOffTaskList(QWindow& window) {
    xcb_connection_t* c = x11Connection();
    if (c == nullptr) {
        return;
    }
    const auto w = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> wanted{atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                           atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || wanted[0] == XCB_ATOM_NONE || wanted[1] == XCB_ATOM_NONE) {
        return;
    }
    if (window.isVisible()) {
        // A mapped window asks the window manager (the property is the manager's then).
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = state;
        ev.data.data32[0] = 1; // _NET_WM_STATE_ADD
        ev.data.data32[1] = wanted[0];
        ev.data.data32[2] = wanted[1];
        ev.data.data32[3] = 1; // from a normal application
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ev));
    } else {
        // Qt merges its own states into what the window already holds when it maps it.
        std::vector<xcb_atom_t> atoms = netWmState(c, w, state);
        for (const xcb_atom_t a : wanted) {
            if (std::find(atoms.begin(), atoms.end(), a) == atoms.end()) {
                atoms.push_back(a);
            }
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }
    xcb_flush(c);
}

bool isKeptOffTaskList(const QWindow& window) {
    xcb_connection_t* c = x11Connection();
    if (c == nullptr) {
        return false;
    }
    const std::vector<xcb_atom_t> atoms =
        netWmState(c, static_cast<xcb_window_t>(window.winId()), atom(c, "_NET_WM_STATE"));
    return std::find(atoms.begin(), atoms.end(), atom(c, "_NET_WM_STATE_SKIP_TASKBAR")) !=
           atoms.end();
}

#else

void keepOffTaskList(QWindow& /*window*/) {
}

bool isKeptOffTaskList(const QWindow& /*window*/) {
    return false;
}

#endif

} // namespace glide::toolkit
