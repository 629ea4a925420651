// The web addresses of Set.ini's "link_" keys, which the windows open in the desktop's browser.
// Only an absolute http or https URL with a host is opened: a file: or javascript: address, a
// path or a program name is refused, so that a settings file cannot make a click run anything.
// UI thread only.
#pragma once

#include "settings/app_settings.h"

#include <functional>
#include <optional>
#include <string_view>

#include <QUrl>

namespace glide::ui {

// The address `text` stands for when it is one Glide opens, else nullopt.
[[nodiscard]] std::optional<QUrl> webLink(const QString& text);

// The address of Set/`key` when it is one Glide opens (a missing or refused one is logged).
[[nodiscard]] std::optional<QUrl> settingsLink(const settings::AppSettings& settings,
                                               std::string_view key);

// Opens the address of Set/`key` through `open` (the desktop's browser). Returns whether it
// was opened.
bool openSettingsLink(const settings::AppSettings& settings, std::string_view key,
                      const std::function<bool(const QUrl&)>& open);

} // namespace glide::ui
