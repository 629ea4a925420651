#include "platform/x11_window_raise.h"

#include "platform/x11_connection.h"
#include "util/log.h"

#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace glide::platform {

namespace {

// The window manager's client list is read up to this many windows.
constexpr std::uint32_t kClientListUnits = 4096;

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t w) {
    const x11::Reply<xcb_query_tree_reply_t> r(
        xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!r) {
        return {};
    }
    const xcb_window_t* list = xcb_query_tree_children(r.get());
    return {list, list + xcb_query_tree_children_length(r.get())};
}

class Desktop {
public:
    explicit Desktop(const x11::Display& d)
        : c_(d.connection.get()), root_(d.root), pidAtom_(atom("_NET_WM_PID")),
          nameAtom_(atom("_NET_WM_NAME")), utf8_(atom("UTF8_STRING")),
          clientList_(atom("_NET_CLIENT_LIST")), active_(atom("_NET_ACTIVE_WINDOW")) {}

    // The windows to look at: the window manager's client list, or without one the root's
    // children and theirs.
    [[nodiscard]] std::vector<xcb_window_t> candidates() const {
        if (const auto list = clientList()) {
            return x11::windows(*list);
        }
        std::vector<xcb_window_t> all = children(c_, root_);
        const std::size_t top = all.size();
        for (std::size_t i = 0; i < top; ++i) {
            const std::vector<xcb_window_t> inner = children(c_, all[i]);
            all.insert(all.end(), inner.begin(), inner.end());
        }
        return all;
    }

    [[nodiscard]] bool matches(xcb_window_t w, pid_t pid, std::string_view title) const {
        if (x11::cardinal(c_, w, pidAtom_, XCB_ATOM_CARDINAL) != static_cast<std::uint32_t>(pid)) {
            return false;
        }
        auto name = x11::property(c_, w, nameAtom_, utf8_);
        if (!name) {
            name = x11::property(c_, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        }
        return name && x11::bytes(*name) == title;
    }

    void activate(xcb_window_t w) const {
        if (clientList() && active_ != XCB_ATOM_NONE) {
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
        const x11::Reply<xcb_get_input_focus_reply_t> sync(
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

private:
    [[nodiscard]] xcb_atom_t atom(std::string_view name) const {
        return x11::atom(c_, name, true); // an atom nobody made: no window has it
    }
    [[nodiscard]] x11::Reply<xcb_get_property_reply_t> clientList() const {
        return x11::property(c_, root_, clientList_, XCB_ATOM_WINDOW, kClientListUnits);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t pidAtom_;
    xcb_atom_t nameAtom_;
    xcb_atom_t utf8_;
    xcb_atom_t clientList_;
    xcb_atom_t active_;
};

// Whether a background raise runs (or hangs on a display that does not answer).
std::atomic<bool> backgroundRaise{false};

} // namespace

bool raiseWindowOf(pid_t pid, std::string_view title, const char* display) {
    if (pid <= 0) {
        return false;
    }
    const std::optional<x11::Display> d = x11::connect(display);
    if (!d) {
        return false;
    }
    const Desktop desktop(*d);
    for (const xcb_window_t w : desktop.candidates()) {
        if (desktop.matches(w, pid, title)) {
            desktop.activate(w);
            return true;
        }
    }
    return false;
}

bool raiseWindowOfInBackground(pid_t pid, std::string title, std::string display) {
    if (backgroundRaise.exchange(true)) {
        util::debugLog("raise: the last request is still under way, this one is dropped\n");
        return false;
    }
    // Detached: nothing waits for a thread that a hung display may hold for good; it owns
    // everything it touches.
    try {
        std::thread([pid, title = std::move(title), display = std::move(display)] {
            if (!raiseWindowOf(pid, title, display.empty() ? nullptr : display.c_str())) {
                util::debugLog("raise: no window \"%s\" of process %d on the display\n",
                               title.c_str(), static_cast<int>(pid));
            }
            backgroundRaise.store(false);
        }).detach();
    } catch (const std::system_error& e) {
        util::debugLog("raise: no thread for it: %s\n", e.what());
        backgroundRaise.store(false);
        return false;
    }
    return true;
}

} // namespace glide::platform
