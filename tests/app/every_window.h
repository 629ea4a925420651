// The windows a new user meets, each handed to a check while it shows.
#pragma once

#include "app_rig.h"

#include <functional>

namespace glide::app::testing {

// Opens the windows a new user meets and hands each to `visit` while it shows: the main
// window, the DPI popup, the tray menu, the close popup and the settings window (from inside
// their modal runs) and the wireless hint. With `everyPage`, the main window is handed on
// each of its pages (the four mouse pages, the button page with its panel open, the macro
// page) with the windows those open (the configuration menu, the colour picker, the step
// popup), the settings window on each of its pages, and the version window too.
void visitEveryWindow(AppRig& rig, const std::function<void(toolkit::WindowImplBase&)>& visit,
                      bool everyPage = false);

} // namespace glide::app::testing
