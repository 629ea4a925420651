// Brings a running program's window forward on X11: the top-level window of a process (its
// _NET_WM_PID) with a given title is activated through the window manager
// (_NET_ACTIVE_WINDOW), or mapped and raised when no window manager runs. A connection of its
// own to the display; a few round trips to the X server.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace glide::platform {

// Activates the window of process `pid` titled exactly `title` on `display` (nullptr: $DISPLAY).
// Returns whether such a window was found and asked forward; false without an X display (a
// Wayland or offscreen session) or without such a window. Waits for the server's answers: a
// display that does not answer holds the calling thread. Any thread.
bool raiseWindowOf(pid_t pid, std::string_view title, const char* display = nullptr);

// Runs raiseWindowOf on a thread of its own and returns at once, so that a display that does
// not answer holds that thread only, never the caller's. One at a time: while one runs (or
// hangs), further requests are dropped. Returns whether this one was started; its outcome goes
// to the debug log. `display` empty: $DISPLAY. Any thread.
bool raiseWindowOfInBackground(pid_t pid, std::string title, std::string display = {});

} // namespace glide::platform
