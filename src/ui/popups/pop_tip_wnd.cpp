// The tooltip window of the mouse pages.
#include "ui/popups/popups.h"

namespace glide::ui {

CPopTipWnd::CPopTipWnd(toolkit::Toolkit& toolkit) : WindowImplBase(toolkit) {
}

toolkit::LResult CPopTipWnd::HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) {
    handled = false;
    if (msg.id == toolkit::WM_MOUSEMOVE) {
        ShowWindow(false);
    }
    return 0;
}

} // namespace glide::ui
