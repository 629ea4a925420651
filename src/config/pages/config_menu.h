// The configuration menu of the mouse pages: "btn_Mouse_More" opens "mouse_exmenu.xml" at its
// top-left corner, and its items export the shown device's configuration to a ".Mouse.Config"
// file, import such a file, or reset the configuration to the factory copy (config_files.h).
// The file dialogs and message boxes are the host's. While an apply runs the three commands
// are refused with a message (the apply would save its document over the new file), also
// when an apply started while a dialog was open. Import accepts a file of any device of the
// shown device's folder; export names it after the shown device and first saves what the
// pages show.
//
// UI thread only.
#pragma once

#include "config/pages/notify_table.h"
#include "config/pages/page_context.h"

#include <string>

namespace glide::config::pages {

inline constexpr std::string_view kMouseConfigExtension = ".Mouse.Config";

// `name` as a file name: characters a file system or a shell may take otherwise ('/', '\\',
// ':', '*', '?', '"', '<', '>', '|', control characters) become '_'; an empty name "Mouse".
std::string safeFileName(std::string_view name);
// The path with ".Mouse.Config" appended unless its name already ends with it.
std::filesystem::path withMouseConfigExtension(const std::filesystem::path& path);

class ConfigMenu {
public:
    explicit ConfigMenu(PageContext& context) : ctx_(context) {}
    ConfigMenu(const ConfigMenu&) = delete;
    ConfigMenu& operator=(const ConfigMenu&) = delete;

    bool Notify(toolkit::TNotifyUI& msg);

    void exportConfig();
    void importConfig();
    void resetConfig();

private:
    static std::span<const NotifyRoute<ConfigMenu>> routes();
    void onMore(toolkit::TNotifyUI& msg, int index);
    void onMenu(toolkit::TNotifyUI& msg, int index);
    // Refuses with a message while an apply runs (or no device is shown); whether it did.
    bool refused();
    void showFailure(const macros::FileResult& result);

    PageContext& ctx_;
};

} // namespace glide::config::pages
