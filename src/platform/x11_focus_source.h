// The focused window on X11: the window manager's _NET_ACTIVE_WINDOW property of the root
// window, followed by its PropertyNotify events on a connection of its own, and the WM_CLASS
// and _NET_WM_PID of the window it names. UI thread only.
#pragma once

#include "platform/focus_source.h"

#include <memory>

namespace glide::platform {

// Connects to the X server of DISPLAY; nullptr when there is none (a Wayland session without
// Xwayland, no DISPLAY, a refused connection).
std::unique_ptr<FocusSource> makeX11FocusSource();

} // namespace glide::platform
