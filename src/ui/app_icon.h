// The application's icon (window and tray), drawn in code so that it exists in every skin.
// UI thread only (needs a QGuiApplication).
#pragma once

#include <QIcon>

namespace glide::ui {

[[nodiscard]] QIcon appIcon();

} // namespace glide::ui
