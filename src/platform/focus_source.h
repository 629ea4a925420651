// Which window of the desktop has the focus, as the session tells it. An implementation hands
// every change to its sink; the owner watches fd() with the event loop and calls dispatch()
// when it is readable, so that no one polls. Sessions that tell nothing (most Wayland
// compositors) have a source that is not available and never reports. UI thread only.
#pragma once

#include <functional>
#include <string>

namespace glide::platform {

struct FocusedWindow {
    std::string windowClass; // the class part of WM_CLASS ("XTerm"); empty: no window or none set
    std::string instance;    // the instance part ("xterm")
    bool ownProcess = false; // a window of this program
    bool operator==(const FocusedWindow&) const = default;
};

class FocusSource {
public:
    using Sink = std::function<void(const FocusedWindow&)>;

    virtual ~FocusSource() = default;
    // Whether the session reports the focused window at all.
    [[nodiscard]] virtual bool available() const = 0;
    // Where changes go (called from dispatch(), on the caller's thread).
    virtual void setSink(Sink sink) = 0;
    // A descriptor that becomes readable when changes wait; -1 when there is none.
    [[nodiscard]] virtual int fd() const = 0;
    // Delivers the changes that wait to the sink.
    virtual void dispatch() = 0;
};

// The source of a session that tells nothing.
class NoFocusSource final : public FocusSource {
public:
    [[nodiscard]] bool available() const override { return false; }
    void setSink(Sink) override {}
    [[nodiscard]] int fd() const override { return -1; }
    void dispatch() override {}
};

} // namespace glide::platform
