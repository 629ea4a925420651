// What the settings window's table of applications needs of the part that follows the
// focused window. UI thread only.
#pragma once

#include <functional>
#include <string>

namespace glide::ui {

class AppProfileControl {
public:
    virtual ~AppProfileControl() = default;
    // Whether the session tells which window has the focus (false on most Wayland sessions:
    // the table is kept, nothing follows it).
    [[nodiscard]] virtual bool focusAvailable() const = 0;
    // The next window of another program that gets the focus goes to `done` with its class
    // (once). A second call replaces the first.
    virtual void captureNextWindow(std::function<void(const std::string&)> done) = 0;
    virtual void cancelCapture() = 0;
    // The profile the mouse uses now (0..2): the one a new rule starts with.
    [[nodiscard]] virtual int profileInUse() const = 0;
    // The table changed: the focused window's rule is looked at again.
    virtual void rulesChanged() = 0;
};

} // namespace glide::ui
