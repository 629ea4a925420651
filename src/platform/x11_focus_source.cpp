/*
 * Follows the active window that the window manager names on the root window and passes its class,
 * instance and ownership to a sink. The constructor subscribes to property changes of the root;
 * the owner watches fd() and calls dispatch(), which drains the events and lets report() read the
 * current state. The sink should be set before the first dispatch(), since a window reported
 * without one is remembered and not repeated.
 */
#include "platform/x11_focus_source.h"

#include "platform/x11_connection.h"
#include "util/log.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace glide::platform {

namespace {

class X11FocusSource final : public FocusSource {
public:
    explicit X11FocusSource(x11::Display d) : d_(std::move(d)) {
        // The atoms are created if missing, so they are valid even when the window manager starts
        // later.
        activeAtom_ = x11::atom(c(), "_NET_ACTIVE_WINDOW", false);
        pidAtom_ = x11::atom(c(), "_NET_WM_PID", false);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c(), d_.root, XCB_CW_EVENT_MASK, &mask);
        // No reply is awaited for the subscription, so it has to be pushed out of xcb's buffer
        // here.
        xcb_flush(c());
    }

    [[nodiscard]] bool available() const override { return true; }
    void setSink(Sink sink) override { sink_ = std::move(sink); }
    [[nodiscard]] int fd() const override { return xcb_get_file_descriptor(c()); }

    void dispatch() override {
        bool changed = false;
        // Replies read below may queue further events: the loop takes those too.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c())) {
            // The top bit only marks events sent by another client, so it is masked off before the
            // comparison.
            if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                // Any number of changes in one batch leads to a single report of the latest value.
                changed = changed || (p->window == d_.root && p->atom == activeAtom_);
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c()) != 0) {
            return;
        }
        if (changed || std::exchange(first_, false)) {
            report();
        }
    }

private:
    [[nodiscard]] xcb_connection_t* c() const { return d_.connection.get(); }

    void report() {
        // A missing property or a failed read counts as no active window. As lastWindow_ starts as
        // XCB_WINDOW_NONE too, nothing is reported until a window first gets focus; losing it
        // later sends an empty FocusedWindow.
        const xcb_window_t active =
            x11::cardinal(c(), d_.root, activeAtom_, XCB_ATOM_WINDOW).value_or(XCB_WINDOW_NONE);
        if (active == lastWindow_) {
            return; // the manager set the same window again
        }
        lastWindow_ = active;
        FocusedWindow w;
        if (active != XCB_WINDOW_NONE) {
            // WM_CLASS: the instance and the class, each ended by a zero byte.
            const auto wmClass = x11::property(c(), active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
            if (const auto bytes = wmClass ? x11::bytes(*wmClass) : std::nullopt) {
                // For "xterm\0XTerm\0" end is 5: the instance is "xterm" and the class is what
                // follows up to the next zero, "XTerm". Without a zero byte the whole text is the
                // instance and the class stays empty.
                const std::size_t end = bytes->find('\0');
                w.instance = std::string(bytes->substr(0, end));
                if (end != std::string_view::npos) {
                    const std::string_view rest = bytes->substr(end + 1);
                    w.windowClass = std::string(rest.substr(0, rest.find('\0')));
                }
            }
            const auto pid = x11::cardinal(c(), active, pidAtom_, XCB_ATOM_CARDINAL);
            // A window that states no process id counts as foreign.
            w.ownProcess = pid && *pid == static_cast<std::uint32_t>(::getpid());
        }
        util::debugLog("focus: %s\n", w.windowClass.c_str());
        if (sink_) {
            sink_(w);
        }
    }

    x11::Display d_;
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
    std::optional<x11::Display> d = x11::connect(nullptr);
    if (!d) {
        return nullptr;
    }
    return std::make_unique<X11FocusSource>(std::move(*d));
}

} // namespace glide::platform
