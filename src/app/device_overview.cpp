/*
 * Writes the open device's name, profile and DPI levels into the controls of the skin, found by
 * name. The paint manager and the documents may arrive in either order: each setter stores its
 * part and calls the refresh, which shows what is there so far. The refresh reads the documents
 * anew each time, so a change made to them appears only after another refresh. Navigation clicks
 * take a separate path and touch no device data.
 */
#include "app/device_overview.h"

#include "app/application.h"
#include "toolkit/container.h"
#include "toolkit/option.h"

#include <algorithm>

namespace glide::app {

namespace {

QString dpiOptionName(int level) {
    return QStringLiteral("chk_MouseAdv_SelDPI%1").arg(level);
}

} // namespace

void DeviceOverview::attach(toolkit::PaintManagerUI& pm, const QString& /*skinFolder*/) {
    pm_ = &pm;
    refresh();
}

void DeviceOverview::setTexts(const ui::LanguageTables& tables) {
    mouseTexts_ = tables.mouse;
    refresh();
}

void DeviceOverview::openDevice(DeviceDocuments& documents, const QString& /*resourceFolder*/,
                                const QString& displayName) {
    // Only the address is kept: the documents must stay alive until another device is opened or
    // this object is gone.
    documents_ = &documents;
    name_ = displayName;
    refresh();
}

void DeviceOverview::setConnection(const QString& displayName, bool /*wired*/) {
    name_ = displayName;
    if (pm_ != nullptr) {
        if (toolkit::ControlUI* label = pm_->FindControl(QStringLiteral("lab_DeviceName"))) {
            label->SetText(name_);
        }
    }
}

void DeviceOverview::deviceConfig(int what) {
    if (what == 1 || what == 3) {
        refresh();
    }
}

void DeviceOverview::refresh() {
    if (pm_ == nullptr) {
        return;
    }
    // Comes before the documents check, so the name is shown even when no device is open; the flag
    // passed is ignored.
    setConnection(name_, true);
    if (documents_ == nullptr) {
        return;
    }
    const config::MouseConfig& c = documents_->config;
    // Keeps a stored profile that is out of range from indexing past the array: -1 is shown as
    // Profile1.
    const int profile = std::clamp(c.currentProfile, 0, config::kProfileCount - 1);
    if (toolkit::ControlUI* label = pm_->FindControl(QStringLiteral("lab_Profile"))) {
        const QString key = QStringLiteral("Profile%1").arg(profile + 1);
        label->SetText(mouseTexts_.text(key, key));
    }
    const config::ProfileSettings& ps = c.profiles[static_cast<std::size_t>(profile)];
    for (int k = 0; k < config::kDpiLevelCount; ++k) {
        auto* option = toolkit::ControlCast<toolkit::OptionUI>(pm_->FindControl(dpiOptionName(k)));
        if (option == nullptr) {
            continue;
        }
        const config::DpiLevel& level = ps.dpiLevels[static_cast<std::size_t>(k)];
        // At least one level is offered: a uiDpiLevels of 0 still allows level 0, and 4 allows
        // levels 0 to 3. A level that is offered but disabled stays hidden.
        const bool offered = k < std::max(1, documents_->feature.uiDpiLevels);
        option->SetVisible(offered && level.enabled != 0);
        option->SetText(QString::fromStdString(documents_->feature.gearText(level.dpi)));
    }
    selectDpiLevel(ps.currentDpiLevel);
}

void DeviceOverview::notifyMouse(toolkit::TNotifyUI& msg) {
    auto* option = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    // Lets through only the option that is now selected in the navigation group; other senders and
    // options that lost the selection are ignored.
    if (pm_ == nullptr || option == nullptr || msg.type != toolkit::notify::SelectChanged ||
        !option->IsSelected() || option->GetGroup() != u"navigation_bar") {
        return;
    }
    const std::vector<toolkit::OptionUI*> group = pm_->GetOptionGroup(option->GetGroup());
    // The position in the group serves as the page index, so options and tab pages must be in the
    // same order: the third option opens page 2.
    const auto it = std::find(group.begin(), group.end(), option);
    auto* tab = toolkit::ControlCast<toolkit::TabLayoutUI>(
        pm_->FindControl(QStringLiteral("tab_mousepage")));
    if (tab != nullptr && it != group.end()) {
        tab->SelectItem(static_cast<int>(it - group.begin()));
    }
}

void DeviceOverview::selectDpiLevel(int level) {
    if (pm_ == nullptr) {
        return;
    }
    // An index without a control is ignored. A DPI level message with 0 in its low byte arrives
    // here as -1, which matches none of the options.
    if (auto* option =
            toolkit::ControlCast<toolkit::OptionUI>(pm_->FindControl(dpiOptionName(level)))) {
        option->Selected(true, false);
    }
}

} // namespace glide::app
