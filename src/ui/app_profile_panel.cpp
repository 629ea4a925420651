#include "ui/app_profile_panel.h"

#include "config/pages/notify_table.h"
#include "toolkit/combo.h"
#include "toolkit/container.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/list.h"
#include "toolkit/paint_manager.h"
#include "util/log.h"

#include <array>

#include <QFile>
#include <QTimer>

namespace glide::ui {

namespace {

namespace notify = toolkit::notify;
using config::pages::kNamePrefix;

constexpr const char* kPage = "setting_page_apps";
constexpr const char* kRows = "apps_rules";
constexpr const char* kProfilePrefix = "app_profile_";
constexpr const char* kRemovePrefix = "app_remove_";
// The profile list's items: the three profiles, then "default".
constexpr int kDefaultItem = settings::kAppProfileCount;

int itemOf(int profile) {
    return profile == settings::kDefaultAppProfile ? kDefaultItem : profile;
}
int profileOf(int item) {
    return item == kDefaultItem ? settings::kDefaultAppProfile : item;
}

} // namespace

AppProfilePanel::AppProfilePanel(toolkit::PaintManagerUI& pm, const TextTable& texts,
                                 std::filesystem::path rulesFile, AppProfileControl* control)
    : pm_(pm), texts_(texts), table_(std::move(rulesFile)), control_(control) {
}

AppProfilePanel::~AppProfilePanel() {
    if (capturing_ && control_ != nullptr) {
        control_->cancelCapture();
    }
}

std::span<const AppProfilePanel::Route> AppProfilePanel::routes() {
    using L = QLatin1StringView;
    static const std::array<Route, 4> kRoutes{{
        {notify::Click, L("opt_apps"), 0, &AppProfilePanel::onPage},
        {notify::Click, L("btn_apps_add"), 0, &AppProfilePanel::onAdd},
        {notify::ItemSelect, L(kProfilePrefix), kMaxRows, &AppProfilePanel::onProfile},
        {notify::Click, L(kRemovePrefix), kMaxRows, &AppProfilePanel::onRemove},
    }};
    return kRoutes;
}

bool AppProfilePanel::notify(toolkit::TNotifyUI& msg) {
    if (showing_ && msg.type == notify::ItemSelect) {
        return true;
    }
    return config::pages::dispatchNotify<AppProfilePanel>(*this, routes(), msg);
}

QString AppProfilePanel::text(const char* key, const char* fallback) const {
    return texts_.text(QLatin1String(key), QString::fromUtf8(fallback));
}

toolkit::ControlUI* AppProfilePanel::find(const QString& name) const {
    return pm_.FindControl(name);
}

void AppProfilePanel::show() {
    const bool focus = control_ != nullptr && control_->focusAvailable();
    if (toolkit::ControlUI* note = find(QStringLiteral("apps_no_focus"))) {
        note->SetVisible(!focus);
    }
    if (toolkit::ControlUI* row = find(QStringLiteral("apps_add_row"))) {
        row->SetVisible(focus); // the note says why it is not there
    }
    if (toolkit::ControlUI* add = find(QStringLiteral("btn_apps_add"))) {
        add->SetText(capturing_ ? text("Setting_AppsCancel", "Cancel")
                                : text("Setting_AppsAdd", "Add the window in front"));
    }
    auto* rows = toolkit::ControlCast<toolkit::ContainerUI>(find(QLatin1String(kRows)));
    if (rows == nullptr) {
        return;
    }
    showing_ = true;
    rows->RemoveAll();
    shown_ = table_.rules();
    if (shown_.size() > kMaxRows) {
        shown_.resize(kMaxRows);
    }
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        showRow(static_cast<int>(i), shown_[i]);
    }
    showing_ = false;
    if (toolkit::ControlUI* empty = find(QStringLiteral("apps_empty"))) {
        empty->SetVisible(shown_.empty());
    }
}

void AppProfilePanel::showRow(int index, const settings::AppProfileRule& rule) {
    if (rowXml_.isEmpty()) {
        QFile f(pm_.GetResourcePath() + QStringLiteral("/setting_app_row.xml"));
        if (!f.open(QIODevice::ReadOnly)) {
            util::debugLog("settings: setting_app_row.xml cannot be read\n");
            return;
        }
        rowXml_ = QString::fromUtf8(f.readAll());
    }
    auto* rows = toolkit::ControlCast<toolkit::ContainerUI>(find(QLatin1String(kRows)));
    toolkit::DialogBuilder builder;
    toolkit::ControlUI* row = builder.CreateFromString(rowXml_, nullptr, &pm_, rows);
    if (row == nullptr) {
        return;
    }
    const QString n = QString::number(index);
    if (toolkit::ControlUI* label = row->FindSubControl(QStringLiteral("app_class"))) {
        label->SetText(QString::fromStdString(rule.windowClass));
        label->SetToolTip(QString::fromStdString(rule.windowClass));
    }
    if (auto* list = toolkit::ControlCast<toolkit::ComboUI>(
            row->FindSubControl(QStringLiteral("app_profile")))) {
        list->SetName(QLatin1String(kProfilePrefix) + n);
        for (int p = 0; p < settings::kAppProfileCount; ++p) {
            auto* item = new toolkit::ListLabelElementUI;
            item->SetText(text("Setting_AppsProfile", "Profile %1").arg(p + 1));
            list->Add(item);
        }
        auto* item = new toolkit::ListLabelElementUI;
        item->SetText(text("Setting_AppsDefault", "Default"));
        list->Add(item);
        list->SelectItem(itemOf(rule.profile), false, false);
    }
    if (toolkit::ControlUI* remove = row->FindSubControl(QStringLiteral("app_remove"))) {
        remove->SetName(QLatin1String(kRemovePrefix) + n);
        remove->SetToolTip(text("Setting_AppsRemove", "Remove"));
    }
}

void AppProfilePanel::showStatus(const QString& status) {
    if (toolkit::ControlUI* line = find(QStringLiteral("apps_status"))) {
        line->SetText(status);
        line->SetVisible(!status.isEmpty());
    }
}

void AppProfilePanel::changed() {
    if (control_ != nullptr) {
        control_->rulesChanged();
    }
    QTimer::singleShot(0, &later_, [this] { show(); });
}

void AppProfilePanel::saveFailed() {
    showStatus(text("Setting_AppsNotSaved", "The table cannot be saved in %1.")
                   .arg(QString::fromStdString(table_.file().string())));
}

void AppProfilePanel::onPage(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    auto* tab = toolkit::ControlCast<toolkit::TabLayoutUI>(find(QStringLiteral("setting_tab")));
    toolkit::ControlUI* page = find(QLatin1String(kPage));
    if (tab != nullptr && page != nullptr) {
        tab->SelectItem(page, false);
    }
    show();
}

void AppProfilePanel::onAdd(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    if (control_ == nullptr || !control_->focusAvailable()) {
        return;
    }
    if (capturing_) {
        capturing_ = false;
        control_->cancelCapture();
        showStatus({});
    } else {
        capturing_ = true;
        control_->captureNextWindow([this](const std::string& c) { captured(c); });
        showStatus(text("Setting_AppsWaiting", "Now bring the window to the front."));
    }
    show();
}

void AppProfilePanel::captured(const std::string& windowClass) {
    capturing_ = false;
    const QString name = QString::fromStdString(windowClass);
    if (table_.ruleFor(windowClass)) {
        showStatus(text("Setting_AppsKnown", "%1 is in the table already.").arg(name));
    } else if (!settings::isStorableWindowClass(windowClass)) {
        showStatus(text("Setting_AppsBadClass", "%1 cannot be stored in the table.").arg(name));
    } else if (!table_.setRule(windowClass, control_->profileInUse())) {
        saveFailed();
    } else {
        showStatus(text("Setting_AppsAdded", "%1 added.").arg(name));
    }
    changed();
}

void AppProfilePanel::onProfile(toolkit::TNotifyUI& msg, int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= shown_.size()) {
        return;
    }
    const int profile = profileOf(static_cast<int>(msg.wParam));
    if (!table_.setRule(shown_[i].windowClass, profile)) {
        saveFailed();
    }
    changed();
}

void AppProfilePanel::onRemove(toolkit::TNotifyUI& /*msg*/, int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= shown_.size()) {
        return;
    }
    if (!table_.removeRule(shown_[i].windowClass)) {
        saveFailed();
    }
    changed();
}

} // namespace glide::ui
