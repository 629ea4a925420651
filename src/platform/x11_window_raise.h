// Brings a running program's window forward on X11: the top-level window of a process (its
// _NET_WM_PID) with a given title is activated through the window manager
// (_NET_ACTIVE_WINDOW), or mapped and raised when no window manager runs. A connection of its
// own to the display, so any thread may call it; a few round trips to the X server.
#pragma once

#include <string_view>
#include <sys/types.h>

namespace glide::platform {

// Activates the window of process `pid` titled exactly `title` on `display` (nullptr: $DISPLAY).
// Returns whether such a window was found and asked forward; false without an X display (a
// Wayland or offscreen session) or without such a window.
bool raiseWindowOf(pid_t pid, std::string_view title, const char* display = nullptr);

} // namespace glide::platform
