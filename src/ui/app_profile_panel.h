// The settings window's page of applications ("opt_apps", "setting_page_apps" from
// setting_apps.xml): the table of window classes and their profiles (AppProfiles of
// Set.ini), one row each from setting_app_row.xml with the profile list ("app_profile_N") and
// a remove button ("app_remove_N"), and "btn_apps_add", which adds the next window of another
// program to come to the front. Where the session tells nothing of the focus, the page says so
// in place of the add button, and the table can still be edited. Every change is written at
// once. UI thread only.
#pragma once

#include "settings/app_profiles.h"
#include "toolkit/ui_types.h"
#include "ui/app_profile_control.h"
#include "ui/language.h"

#include <span>

#include <QObject>
#include <vector>

namespace glide::config::pages {
template <class Page> struct NotifyRoute;
} // namespace glide::config::pages

namespace glide::toolkit {
class ControlUI;
class PaintManagerUI;
} // namespace glide::toolkit

namespace glide::ui {

class AppProfilePanel {
public:
    // `texts` (the window's OthersUI table) outlives the panel; `control` may be null (no
    // follower: the page says the focus is unknown).
    AppProfilePanel(toolkit::PaintManagerUI& pm, const TextTable& texts,
                    std::filesystem::path rulesFile, AppProfileControl* control);
    ~AppProfilePanel(); // a capture under way ends with the panel
    AppProfilePanel(const AppProfilePanel&) = delete;
    AppProfilePanel& operator=(const AppProfilePanel&) = delete;

    // Shows the table as the file holds it, in the texts of the language in use.
    void show();
    // Takes the page's notifications; false for those of other controls.
    bool notify(toolkit::TNotifyUI& msg);

    static constexpr int kMaxRows = 200;

private:
    using Route = config::pages::NotifyRoute<AppProfilePanel>;
    static std::span<const Route> routes();

    void onPage(toolkit::TNotifyUI& msg, int index);
    void onAdd(toolkit::TNotifyUI& msg, int index);
    void onProfile(toolkit::TNotifyUI& msg, int index);
    void onRemove(toolkit::TNotifyUI& msg, int index);
    // The window the capture took.
    void captured(const std::string& windowClass);
    void showRow(int index, const settings::AppProfileRule& rule);
    // The line below the add button: "" hides it.
    void showStatus(const QString& text);
    // The table was changed: the follower looks again, and the rows are built again once the
    // control that changed it is done with its notification.
    void changed();
    void saveFailed();
    [[nodiscard]] QString text(const char* key, const char* fallback) const;
    [[nodiscard]] toolkit::ControlUI* find(const QString& name) const;

    toolkit::PaintManagerUI& pm_;
    const TextTable& texts_;
    settings::AppProfiles table_;
    AppProfileControl* control_;
    std::vector<settings::AppProfileRule> shown_;
    QString rowXml_;
    bool capturing_ = false;
    bool showing_ = false;
    QObject later_; // the rebuilds posted after a change; they go with the panel
};

} // namespace glide::ui
