#include "platform/x11_focus_source.h"

#include "util/log.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <unistd.h>

namespace glide::platform {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

// Properties are read up to this many 32-bit units: far beyond any class name.
constexpr std::uint32_t kPropertyUnits = 256;

class X11FocusSource final : public FocusSource {
public:
    explicit X11FocusSource(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root) {
        activeAtom_ = atom("_NET_ACTIVE_WINDOW");
        pidAtom_ = atom("_NET_WM_PID");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }
    ~X11FocusSource() override { xcb_disconnect(c_); }
    X11FocusSource(const X11FocusSource&) = delete;
    X11FocusSource& operator=(const X11FocusSource&) = delete;

    [[nodiscard]] bool available() const override { return true; }
    void setSink(Sink sink) override { sink_ = std::move(sink); }
    [[nodiscard]] int fd() const override { return xcb_get_file_descriptor(c_); }

    void dispatch() override {
        bool changed = false;
        // Replies read below may queue further events: the loop takes those too.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                changed = changed || (p->window == root_ && p->atom == activeAtom_);
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c_) != 0) {
            return;
        }
        if (changed || std::exchange(first_, false)) {
            report();
        }
    }

private:
    xcb_atom_t atom(const char* name) {
        const Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    Reply<xcb_get_property_reply_t> property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, name, type, 0, kPropertyUnits), nullptr));
    }

    std::optional<std::uint32_t> cardinal(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
        const auto r = property(w, name, type);
        if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) {
            return std::nullopt;
        }
        std::uint32_t v = 0;
        std::memcpy(&v, xcb_get_property_value(r.get()), sizeof v);
        return v;
    }

    void report() {
        const xcb_window_t active = cardinal(root_, activeAtom_, XCB_ATOM_WINDOW).value_or(0);
        if (active == lastWindow_) {
            return; // the manager set the same window again
        }
        lastWindow_ = active;
        FocusedWindow w;
        if (active != XCB_WINDOW_NONE) {
            // WM_CLASS: the instance and the class, each ended by a zero byte.
            if (const auto r = property(active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
                r && r->format == 8) {
                const std::string_view bytes(static_cast<const char*>(xcb_get_property_value(r.get())),
                                             static_cast<std::size_t>(
                                                 xcb_get_property_value_length(r.get())));
                const std::size_t end = bytes.find('\0');
                w.instance = std::string(bytes.substr(0, end));
                if (end != std::string_view::npos) {
                    const std::string_view rest = bytes.substr(end + 1);
                    w.windowClass = std::string(rest.substr(0, rest.find('\0')));
                }
            }
            const auto pid = cardinal(active, pidAtom_, XCB_ATOM_CARDINAL);
            w.ownProcess = pid && *pid == static_cast<std::uint32_t>(::getpid());
        }
        util::debugLog("focus: %s\n", w.windowClass.c_str());
        if (sink_) {
            sink_(w);
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t activeAtom_ = XCB_ATOM_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    xcb_window_t lastWindow_ = XCB_WINDOW_NONE;
    bool first_ = true; // the first dispatch reports the window focused already
    Sink sink_;
};

} // namespace

std::unique_ptr<FocusSource> makeX11FocusSource() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (c == nullptr || xcb_connection_has_error(c) != 0) {
        if (c != nullptr) {
            xcb_disconnect(c);
        }
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    if (it.rem == 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::make_unique<X11FocusSource>(c, it.data->root);
}

} // namespace glide::platform
