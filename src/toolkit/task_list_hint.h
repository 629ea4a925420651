// Keeps a window out of the desktop's task bar and pager. Qt marks tool windows as utility
// windows only, which several window managers still list as tasks of their own; on X11 the
// window also asks for _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER. Elsewhere
// (offscreen, Wayland) nothing is done. UI thread only.
#pragma once

class QWindow;

namespace glide::toolkit {

// Call before the window is mapped (each time it is shown: a window manager drops the state
// of a window that was hidden). Harmless on a window that is already shown.
void keepOffTaskList(QWindow& window);

// Whether the window asks to be kept off the task bar (false where that cannot be read).
[[nodiscard]] bool isKeptOffTaskList(const QWindow& window);

} // namespace glide::toolkit
