/*
 * Runs the main window: Notify() passes what the controls report to the pages first, then starts
 * the device side on the init notification or looks a click up in a table of handlers. The
 * handlers share the selected device, the current page and the application's busy flags, which
 * they test before they open windows or save. Which table a text comes from depends on the page
 * shown, so changes of page, language or skin end in a reload of the texts. Some handlers run
 * modal windows and afterwards check that this window still exists. Leaving passes through
 * FinishExit(), which stores recordings and documents before the tray icon and fonts go.
 */
#include "app/main_window.h"

#include "app/app_messages.h"
#include "app/app_profile_follower.h"
#include "app/application.h"
#include "app/device_overview.h"
#include "app/doctor_report.h"
#include "app/setting_host.h"
#include "app/soft_version_host.h"
#include "device/window_messages.h"
#include "platform/xkb_layout.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/option.h"
#include "ui/app_icon.h"
#include "ui/colour_template.h"
#include "ui/popups/popups.h"
#include "ui/setting.h"
#include "ui/skin.h"
#include "ui/web_link.h"
#include "util/data_folder.h"
#include "util/log.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QUrl>
#include <QWidget>

namespace glide::app {

namespace msg = device::msg;
using toolkit::ControlUI;
using toolkit::OptionUI;
using toolkit::TNotifyUI;

namespace {

// The two reasons given to OpenDevicePage(): the first at the start, for a device button and after
// a skin switch, the second for the mouse navigation button.
constexpr QLatin1StringView kClickDevice{"ClickDevice"};
constexpr QLatin1StringView kClickOption{"ClickOption"};

// Hears QEvent::KeyboardLayoutChange wherever Qt delivers it and reports each change once.
class LayoutWatch final : public QObject {
public:
    // A filter on the application object sees events bound for other objects of the UI thread, so
    // no single widget has to be chosen to listen.
    explicit LayoutWatch(std::function<void()> changed) : changed_(std::move(changed)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyboardLayoutChange && !pending_) {
            pending_ = true; // every widget hears it: one report per change
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the report, so a layout change that arrives while changed_
                    // runs is queued as a new one and not swallowed.
                    pending_ = false;
                    changed_();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
    bool pending_ = false;
};

} // namespace

// Without pages from the caller the window makes a DeviceOverview, so pages_ is set from the start
// and is used without a null check.
CZPHMainWnd::CZPHMainWnd(Application& app, QString instanceName, std::unique_ptr<WindowPages> pages)
    : WindowImplBase(app.toolkit()), app_(app), instanceName_(std::move(instanceName)),
      pages_(pages ? std::move(pages) : std::make_unique<DeviceOverview>()) {
    skinFolder_ =
        ui::skinFolder(ui::readSkinChoice(ui::skinSettingsFile(app_.programFolder())).active);
}

CZPHMainWnd::~CZPHMainWnd() {
    // The watch goes first because its callback calls into this window and its pages. The message
    // box is closed for a like reason: its closing callback holds this window as well.
    layoutWatch_.reset();
    hotplugNotifier_.reset();
    tray_.DeleteTrayIcon();
    closeMessageBox();
}

// --- window initialisation and notifications -------------------------------------------------

void CZPHMainWnd::InitWindow() {
    recreateDpiPopup();
    SetIcon(ui::appIcon());
    languageIndex_ = app_.settings().value(settings::SetKey::Language);
    savedLanguage_ = languageIndex_;
    fonts_.load(app_.resRoot() / "Language" / "ExFont.json",
                {app_.programFolder(), util::defaultDataLocation().shippedRoot});
    ApplyLanguage(languageIndex_);
    showControl("mainwnd_red_point", false);
    layoutWatch_ = std::make_unique<LayoutWatch>([this] { keyboardLayoutChanged(); });
}

void CZPHMainWnd::keyboardLayoutChanged() {
    // The apply thread may read key names while it runs: the layout changes only between runs.
    if (!app_.flags().applyBusy.load()) {
        // Stays null when Qt does not run on X11; the desktop layout is asked for either way.
        xcb_connection_t* x11 = nullptr;
#if QT_CONFIG(xcb)
        if (auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            x11 = native->connection();
        }
#endif
        // If no layout can be had, the keys keep the one they already use.
        if (auto layout = platform::XkbKeyboardLayout::desktop(x11)) {
            app_.keys().setLayout(std::move(layout));
        }
    }
    pages_->keyboardLayoutChanged();
}

// Builds the one control class this window adds to the skins; null means the name is not one of
// its own.
toolkit::ControlUI* CZPHMainWnd::CreateControl(const QString& className) {
    if (className.compare(ui::kColourTemplateClass, Qt::CaseInsensitive) == 0) {
        return new ui::ColourTemplateUI;
    }
    return nullptr;
}

std::optional<QString> CZPHMainWnd::QueryControlText(const QString& id, const QString& type) {
    // Answers for control texts and tooltips; for other kinds an empty optional says that this
    // window has no text to give.
    if (type != toolkit::kTextQueryText && type != toolkit::kTextQueryToolTip) {
        return std::nullopt;
    }
    return ui::queryControlText(language_, id, textScope());
}

ui::TextScope CZPHMainWnd::textScope() const {
    // The macro page is tested first, so it wins even while mousePageOpen_ is set, which Notify()
    // does for every notification.
    if (macroPageShown()) {
        return ui::TextScope::MacroPage;
    }
    return mousePageOpen_ ? ui::TextScope::MousePage : ui::TextScope::Other;
}

void CZPHMainWnd::setMousePageOpen(bool open) {
    const ui::TextScope before = textScope();
    mousePageOpen_ = open;
    // Compares the scope and not the mark, because a reload touches all texts. While the macro
    // page is shown, setting the mark leaves the scope at MacroPage and the call ends here.
    if (textScope() == before) {
        return;
    }
    // The mark chooses the table of the mouse pages' texts: their controls take them now.
    app_.toolkit().GetResourceManager().SetTextQueryInterface(this);
    app_.toolkit().GetResourceManager().ReloadText();
}

bool CZPHMainWnd::macroPageShown() const {
    // Tab 1 is the macro page; a skin without the tab control counts as not showing it.
    const auto* tab = toolkit::ControlCast<toolkit::TabLayoutUI>(control("tab_main"));
    return tab != nullptr && tab->GetCurSel() == 1;
}

void CZPHMainWnd::Notify(TNotifyUI& msg) {
    const QString sender = msg.senderName();
    setMousePageOpen(true);
    // The pages hear the notification before the window acts on it, and the base class comes last.
    // A click on a navigation button is therefore still routed by the page that was shown when it
    // was made.
    RouteNotification(msg);
    if (msg.type == toolkit::notify::WindowInit) {
        runStartSequence();
    } else if (msg.type == toolkit::notify::TabSelect && sender == u"tab_main") {
        // The text scope follows the selected tab, so the texts are read again once the tab has
        // changed.
        app_.toolkit().GetResourceManager().SetTextQueryInterface(this);
        app_.toolkit().GetResourceManager().ReloadText();
    } else if (msg.type == toolkit::notify::Click) {
        handleClick(msg);
    }
    WindowImplBase::Notify(msg);
}

void CZPHMainWnd::RouteNotification(TNotifyUI& msg) {
    const QString sender = msg.senderName();
    const auto* mac = toolkit::ControlCast<OptionUI>(control("btn_Mac"));
    // The selected macro option decides the route, except for two profile controls, whose
    // notifications go to the mouse pages even then.
    if (mac != nullptr && mac->IsSelected() && sender != u"btn_Mouse_SelProfile" &&
        sender != u"btn_Mouse_More") {
        const QString* item = std::any_cast<QString>(&msg.payload);
        // Import, Export and Reset come from the configuration menu and concern the mouse's
        // settings, so the mouse pages get them even while the macro page is selected.
        const bool configMenu = msg.type == u"MyMenuClick" && item != nullptr &&
                                (*item == u"Import" || *item == u"Export" || *item == u"Reset");
        if (configMenu) {
            pages_->notifyMouse(msg);
        } else {
            pages_->notifyMacro(msg);
        }
        return;
    }
    // Outside the macro page a notification without a sender is dropped, apart from the recorded
    // key.
    if (msg.sender != nullptr || msg.type == u"WM_RecordKey") {
        pages_->notifyMouse(msg);
    }
}

// Sends a notification with no sender straight to the pages. It bypasses Notify(), so neither the
// click table nor the base class sees it.
void CZPHMainWnd::raise(const QString& type, toolkit::WParam wParam, toolkit::LParam lParam,
                        std::any payload) {
    TNotifyUI n;
    n.type = type;
    n.wParam = wParam;
    n.lParam = lParam;
    n.payload = std::move(payload);
    RouteNotification(n);
}

void CZPHMainWnd::runStartSequence() {
    // The token expires with the window. It is tested below, after the calls that can run other
    // handlers and before the controls are touched again.
    const std::weak_ptr<void> alive = AliveToken();
    // The pages take hold of the skin's controls before any device is looked for, since selecting
    // one already changes what they show.
    pages_->attach(GetPaintManager(), skinFolder_);
    app_.monitor().StartEventDispatcher();
    const std::filesystem::path feature = ui::skinSettingsFile(app_.programFolder());
    keySelLedVisible_ = settings::iniReadInt(feature, "Config", "KeySelLedVis", 1) != 0;
    // A silent start counts as hidden while the first device is found and opened; the mark is
    // cleared again before the device threads start.
    hidden_ = app_.commandLine() == u"-silent";
    // The scan comes before the selection, and the selection before the page, because the page is
    // opened for the index selected.
    app_.devices().scanAll();
    watchHotplug();
    SelectPresentDevice(true);
    OpenDevicePage(kClickDevice, conn_.selected);
    // Bluetooth is tried when no wireless link is up and no Bluetooth connection is already
    // pending.
    if (app_.wirelessLink().load() == 0 && !conn_.blePending) {
        startBleConnection();
    }
    if (!app_.link().bleActive()) {
        SendMessage(msg::WM_StateRefresh, 0, 1);
    }
    if (alive.expired()) {
        return;
    }
    if (auto* tab = toolkit::ControlCast<toolkit::TabLayoutUI>(control("tab_main"))) {
        tab->SelectItem(0, false);
    }
    if (auto* mouseNav = toolkit::ControlCast<OptionUI>(control("btn_Null"))) {
        mouseNav->Selected(true, false);
    }
    // Posted and not sent, so both messages are handled after this sequence has returned.
    PostMessage(msg::WM_StartupHide);
    // Once per start: ask the update server (a plain installation has nothing to ask).
    PostMessage(msg::WM_StartUpdate, 0, 0);
    hidden_ = false;
    showControl("btn_Null", true);
    app_.startDeviceThreads();
    const settings::AppSettings& s = app_.settings();
    const bool logOn = s.value(settings::SetKey::AutomaticallyOpenEn) != 0;
    const bool startHidden = s.value(settings::SetKey::AutomaticallyHideEn) != 0;
    // Without a program name in the settings the logon entry is left untouched.
    if (!s.softName().empty()) {
        app_.setLogonStart(logOn, startHidden);
    }
    const ui::SkinChoice skins = ui::readSkinChoice(feature);
    if (auto* change = toolkit::ControlCast<OptionUI>(control("ChangeSkin"))) {
        // The switch is shown as on when the skin in use is the second of the pair.
        change->Selected(ui::skinNameOf(skinFolder_) == skins.second, false);
    }
    closeOption_ = s.closeOption();
    remind_ = s.remind();
    startAppProfiles();
    askOtherMiceState();
}

// --- clicks ----------------------------------------------------------------------------------

const std::vector<CZPHMainWnd::Click>& CZPHMainWnd::clicks() {
    // Handlers are tried from the top and the first hit ends the search, so a broad Contains entry
    // must not stand before a narrower one it would swallow. With Contains, a sender named
    // btn_display2 reaches the device button's handler.
    static const std::vector<Click> table{
        {"btn_set", Match::AnyCase, &CZPHMainWnd::onSettingsClick},
        {"guideButton", Match::Exact, &CZPHMainWnd::onGuideClick},
        {"MacroShareButton", Match::Exact, &CZPHMainWnd::onMacroShareClick},
        {"ChangeSkin", Match::Exact, &CZPHMainWnd::onChangeSkinClick},
        {"btn_close", Match::Exact, &CZPHMainWnd::onCloseClick},
        {"btn_min", Match::Exact, &CZPHMainWnd::onMinimiseClick},
        {"btn_display", Match::Contains, &CZPHMainWnd::onDeviceButtonClick},
        {"mouse_choice_", Match::Contains, &CZPHMainWnd::onMouseChoiceClick},
        {kMacroNav, Match::Exact, &CZPHMainWnd::onMacroNavClick},
        {kMouseNav, Match::Exact, &CZPHMainWnd::onMouseNavClick},
        {"modal_popwnd_btn", Match::Exact, &CZPHMainWnd::onUpdateClick},
    };
    return table;
}

void CZPHMainWnd::handleClick(TNotifyUI& msg) {
    const QString sender = msg.senderName();
    for (const Click& c : clicks()) {
        const QLatin1StringView name(c.name);
        const bool hit = c.match == Match::Exact ? sender == name
                         : c.match == Match::AnyCase
                             ? sender.compare(name, Qt::CaseInsensitive) == 0
                             : sender.contains(name);
        if (hit) {
            (this->*c.handler)(msg);
            return;
        }
    }
}

void CZPHMainWnd::onSettingsClick(TNotifyUI& /*msg*/) {
    // Nothing happens while just the keys are in use or while a settings window is already held,
    // so a second click cannot open another.
    if (app_.flags().keysOnly.load() || setting_) {
        return;
    }
    closeMessageBox();
    showControl("tranWnd_setting", true);
    if (!settingHost_) {
        // The host is made at the first opening and kept, while the settings window is built anew
        // for every opening.
        settingHost_ = std::make_unique<SettingWindowHost>(app_, *this);
    }
    setting_ = std::make_unique<ui::Setting>(app_.toolkit(), *settingHost_, closeOption_, remind_);
    if (!setting_->Create(this, QStringLiteral("setting"), kMainWindowStyle,
                          toolkit::WS_EX_TOOLWINDOW)) {
        util::debugLog("the settings window cannot be built: %s\n",
                       setting_->GetSkinError().toUtf8().constData());
        setting_.reset();
        // The overlay was shown before the window was built, so a failure has to take it away
        // again or the main window stays covered.
        showControl("tranWnd_setting", false);
        return;
    }
    setting_->CenterWindow();
    const std::weak_ptr<void> alive = AliveToken();
    // Runs its own event loop, in which this window can be destroyed; no member may be used
    // afterwards until the token has been checked.
    setting_->ShowModal();
    if (alive.expired()) {
        return;
    }
    // However it went (its close button, the device gone, the application ending), the
    // window is this one's again.
    setting_.reset();
    CloseSettingWindow();
}

void CZPHMainWnd::CloseSettingWindow() {
    // Serves two callers: one that wants an open window closed, and the settings click, which has
    // already released it and needs the overlay hidden and the texts reloaded.
    if (setting_ && setting_->IsWindow()) {
        setting_->CloseNow();
    }
    showControl("tranWnd_setting", false);
    auto& resources = app_.toolkit().GetResourceManager();
    resources.SetTextQueryInterface(this);
    resources.ReloadText();
}

void CZPHMainWnd::openLink(const char* key) {
    ui::openSettingsLink(app_.settings(), key,
                         [this](const QUrl& url) { return app_.openUrl(url); });
}

void CZPHMainWnd::openGuide() {
    // An address from the settings wins; without one the guide shipped in the data folder
    // opens as a local page.
    if (!app_.settings().linkAddress("link_guide").empty()) {
        openLink("link_guide");
        return;
    }
    const std::filesystem::path page = app_.resRoot() / "Guide" / "index.html";
    // A missing guide is written to the log and nothing opens.
    if (!std::filesystem::is_regular_file(page)) {
        util::debugLog("user guide: %s is missing\n", page.string().c_str());
        return;
    }
    app_.openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

void CZPHMainWnd::onGuideClick(TNotifyUI& /*msg*/) {
    if (conn_.presentCount == 0) {
        // No mouse: what the doctor finds and how to mend it, beside the guide.
        showDoctorReport(this, mouseText("DoctorTitle"), mouseText("MessageOK"),
                         app_.programFolder());
    }
    openGuide();
}

void CZPHMainWnd::onMacroShareClick(TNotifyUI& /*msg*/) {
    openLink("link_macroshare");
}

void CZPHMainWnd::onChangeSkinClick(TNotifyUI& /*msg*/) {
    SwitchSkin();
}

void CZPHMainWnd::onCloseClick(TNotifyUI& /*msg*/) {
    closeRequest();
}

void CZPHMainWnd::closeRequest() {
    if (app_.flags().keysOnly.load()) {
        return;
    }
    closeMessageBox();
    // A set remind_ asks the user; otherwise closeOption_ decides alone. With remind_ 0 and
    // closeOption_ 1 the application exits, with both 0 the window goes to the tray.
    if (remind_ != 0) {
        // A close window left from an earlier request goes before the new one is built.
        closeWnd_.reset();
        showControl("tranWnd_setting", true);
        closeWnd_ = std::make_unique<ui::CCloseWnd>(app_.toolkit(), closeOption_, remind_);
        if (!closeWnd_->Create(this, QStringLiteral("CloseWnd"), toolkit::WS_POPUP,
                               toolkit::WS_EX_TOOLWINDOW)) {
            closeWnd_.reset();
            showControl("tranWnd_setting", false);
            return;
        }
        closeWnd_->CenterWindow();
        closeWnd_->ShowModal();
    } else if (closeOption_ != 0) {
        ExitApplication();
    } else {
        HideToTray();
    }
}

void CZPHMainWnd::onMinimiseClick(TNotifyUI& /*msg*/) {
    if (app_.flags().keysOnly.load()) {
        return;
    }
    closeMessageBox();
    // Taken before minimising, while the rectangle is still that of the window on screen.
    conn_.rememberedRect = GetWindowRect();
    SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_MINIMIZE);
}

void CZPHMainWnd::onDeviceButtonClick(TNotifyUI& msg) {
    // The button's tag is the index of its device; a click without a sender counts as index 0. An
    // index with no record leaves the selection as it was.
    const auto index = static_cast<std::size_t>(msg.sender != nullptr ? msg.sender->GetTag() : 0);
    catalogue::DeviceRecord* r = record(index);
    if (r == nullptr) {
        return;
    }
    if (r->isMouse()) {
        if (auto* nav = toolkit::ControlCast<OptionUI>(control("btn_Null"))) {
            nav->SetVisible(true);
            nav->Selected(true, false);
            nav->SetText(QString::fromStdString(r->matchedName));
        }
    }
    conn_.selected = index;
    // The link must write to the new device before its page opens, or the page's first writes
    // could go to the one selected before. The record keeps ownership of the handle.
    app_.link().setWriteHandle(r->writeHandle.get());
    OpenDevicePage(kClickDevice, index);
}

void CZPHMainWnd::onMacroNavClick(TNotifyUI& /*msg*/) {
    // The mouse page is left before the tab changes, while it is still the one shown.
    if (currentPage_ == Page::Mouse && mousePageOpen_) {
        pages_->leave();
    }
    if (auto* tab = toolkit::ControlCast<toolkit::TabLayoutUI>(control("tab_main"))) {
        tab->SelectItem(1);
    }
    currentPage_ = Page::Macro;
    // Set after the tab has changed, so the scope is already that of the macro page and the mark
    // causes no further reload.
    setMousePageOpen(false);
    macroPageVisited_ = true;
    // The option selects itself after its click: the page's notifications go to the macro page
    // from here on.
    if (auto* mac = toolkit::ControlCast<OptionUI>(control("btn_Mac"))) {
        mac->Selected(true, false);
    }
    // This carries no sender, so it reaches the macro page because btn_Mac was selected just
    // above; before that step it would be dropped.
    raise(QStringLiteral("macrorefresh")); // the page shows the library and its bindings again
}

void CZPHMainWnd::onMouseNavClick(TNotifyUI& /*msg*/) {
    pages_->stopRecording(); // the recording ends with its page
    currentPage_ = Page::Mouse;
    setMousePageOpen(true);
    if (auto* tab = toolkit::ControlCast<toolkit::TabLayoutUI>(control("tab_main"))) {
        tab->SelectItem(0);
    }
    if (catalogue::DeviceRecord* r = record(conn_.selected)) {
        // The handle is set again for the selected device, so that writes go to it whatever the
        // link held meanwhile.
        app_.link().setWriteHandle(r->writeHandle.get());
    }
    OpenDevicePage(kClickOption, conn_.selected);
}

void CZPHMainWnd::onUpdateClick(TNotifyUI& /*msg*/) {
    if (app_.flags().keysOnly.load()) {
        return;
    }
    closeMessageBox();
    showControl("tranWnd_setting", true); // the window behind is dimmed, as for the settings
    const std::weak_ptr<void> alive = AliveToken();
    SoftVersionWindowHost host(app_, *this, update_);
    update::pages::RunSoftVersion(*this, host);
    // The overlay belongs to this window, which may have been closed while the update window ran.
    if (!alive.expired()) {
        showControl("tranWnd_setting", false);
    }
}

// --- close, tray and exit ---------------------------------------------------------------------

void CZPHMainWnd::saveDocuments() {
    // Without an open folder there is no document to save.
    DeviceDocuments* docs = conn_.openFolder ? selectedDocuments() : nullptr;
    if (docs == nullptr || app_.flags().applyBusy.load()) {
        return; // a running apply saves the document itself when it ends
    }
    // The signatures are in DeviceFeature.ini since they were drawn; written again from
    // memory here they could undo what another program (glidectl) wrote there since.
    const macros::SaveOutcome saved = saveConfiguration(*docs);
    if (!saved.saved) {
        ShowNotSaved(saved.error);
    } else if (saved.tookOtherChanges && !exitDone_) {
        // The document has taken in changes made elsewhere, so the pages are drawn again; on exit
        // nobody would see it.
        pages_->refresh();
    }
}

void CZPHMainWnd::HideToTray() {
    // The recording ends before the save, so the save comes after whatever stopping it stores.
    pages_->stopRecording();
    saveDocuments();
    hidden_ = true;
    // Without a system tray a hidden window could not be called back by its icon, so it is
    // minimised instead.
    if (toolkit::TrayIcon::IsSystemTrayAvailable()) {
        ShowWindow(false);
    } else {
        SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_MINIMIZE);
    }
}

void CZPHMainWnd::RestoreFromTray(bool doubleClick) {
    hidden_ = false;
    // With Bluetooth active the window is just restored; looking for a present device and
    // refreshing the connection is left to the other links.
    if (app_.link().bleActive()) {
        SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_RESTORE);
        return;
    }
    SelectPresentDevice(doubleClick);
    RefreshConnectionView(false);
    SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_RESTORE);
    bringToFront();
    if (ui::CMsgWnd* box = messageBox()) {
        // Raised after the main window, which would otherwise cover the box that waits for an
        // answer.
        box->BringToTop();
    }
    const ControlUI* overlay = control("tranWnd");
    // A visible overlay can mean that an apply is under way, so its progress window, found by
    // name, is restored too, together with the ring and its text.
    if (overlay != nullptr && overlay->IsVisible()) {
        if (toolkit::WindowWnd* progress =
                app_.toolkit().FindWindow({}, QStringLiteral("popApplyProgress"))) {
            progress->SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_RESTORE);
        }
        showControl("ring", true);
        showControl("text_apply", true);
    }
}

// Brings the window back without selecting a device again or refreshing the connection, unlike the
// way back from the tray.
void CZPHMainWnd::RestoreInstance() {
    hidden_ = false;
    SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_RESTORE);
    bringToFront();
}

void CZPHMainWnd::FinishExit() {
    if (exitDone_) {
        return;
    }
    // Set before the save, so a second call does nothing and saveDocuments() does not redraw the
    // pages.
    exitDone_ = true;
    pages_->stopRecording(); // what was recorded is stored first
    saveDocuments();
    tray_.DeleteTrayIcon();
    fonts_.removeAll();
}

void CZPHMainWnd::ExitApplication() {
    // The saving is finished before the quit message is posted, so it does not depend on what
    // still runs once the loop ends.
    FinishExit();
    app_.toolkit().PostQuitMessage(0);
}

// --- language and skins -----------------------------------------------------------------------

void CZPHMainWnd::ApplyLanguage(int index) {
    // Loaded first, because the layout direction, page texts, title, tray, widths and font below
    // are all taken from these tables.
    language_ = ui::LanguageTables::load(app_.programFolder() / ui::languageFile(index));
    ui::applyLayoutDirection(language_);
    pages_->setTexts(language_);
    // The demo mouse says so in the title, so that no one takes it for a real one.
    QString title = language_.windowName;
    if (app_.isDemo() && !title.isEmpty()) {
        title += QStringLiteral(" \u2014 ") +
                 language_.othersUI.text(QStringLiteral("DemoMark"), QStringLiteral("demo mouse"));
    }
    SetWindowText(title);
    if (ControlUI* label = control("lab_title"); label != nullptr && !title.isEmpty()) {
        label->SetText(title);
    }
    // The icon is made anew with the name in the new language, without the demo mark.
    tray_.DeleteTrayIcon();
    tray_.CreateTrayIcon(*this, ui::appIcon(), language_.windowName);
    showTrayStatus();
    languageIndex_ = index;
    auto& resources = app_.toolkit().GetResourceManager();
    resources.SetTextQueryInterface(this);
    resources.ReloadText();
    ui::applyControlWidths(GetPaintManager(), language_.controls);
    for (const char* name : {"HLayout_Edit_Time", "bindkey_num_layout"}) {
        if (ControlUI* c = control(name)) {
            // Read before the control leaves the layout and set again afterwards, so it stays
            // where the layout had placed it.
            const QRect pos = c->GetPos();
            c->SetFloat(true);
            c->SetPos(pos);
        }
    }
    ui::setFontFace(GetPaintManager(), language_.fontName);
}

void CZPHMainWnd::SwitchSkin() {
    const std::filesystem::path file = ui::skinSettingsFile(app_.programFolder());
    ui::SkinChoice choice = ui::readSkinChoice(file);
    // The skin on screen counts as the active one even if the file says otherwise, so the switch
    // goes on from what the user sees.
    choice.active = ui::skinNameOf(skinFolder_);
    const QString next = ui::nextSkin(choice);
    // Tested before anything is changed: a name that is not plain or has no folder leaves the
    // current skin whole.
    if (!ui::isPlainSkinName(next) ||
        !std::filesystem::is_directory(app_.programFolder() / next.toStdString())) {
        util::debugLog("skin switch: no skin folder \"%s\"\n", next.toUtf8().constData());
        return;
    }
    pages_->stopRecording(); // before the page's controls go
    // Both marks stay set until the end of this method. A return added in between would have to
    // clear them, or the pages and the shown state would remain in switching mode.
    pages_->setSwitchingSkins(true);
    app_.shown().setSwitchingSkins(true);
    skinFolder_ = ui::skinFolder(next);
    app_.toolkit().SetResourcePath(
        QString::fromStdString((app_.programFolder() / next.toStdString()).string()));
    // Written before the reload, so the choice is stored even if loading the skin reports an
    // error.
    ui::writeActiveSkin(file, next);
    if (!ReloadSkinFile()) {
        util::debugLog("skin switch: %s\n", GetSkinError().toUtf8().constData());
    }
    GetPaintManager().ReloadSkin();
    recreateDpiPopup();
    // The old controls are gone, so the pages take hold of the new ones before the device page
    // fills them.
    pages_->attach(GetPaintManager(), skinFolder_);
    OpenDevicePage(kClickDevice, conn_.selected);
    refreshPages();
    // The mouse pages start again from the first of their pages.
    std::vector<OptionUI*> mousePages =
        GetPaintManager().GetOptionGroup(QStringLiteral("navigation_bar"));
    if (!mousePages.empty()) {
        // Deselecting first makes the next call a real change, even if the option was already
        // selected in the new skin.
        mousePages.front()->Selected(false, false);
        mousePages.front()->Selected(true);
    }
    // Comes after the new controls exist, since titles, widths and the font are set on the
    // controls themselves.
    ApplyLanguage(languageIndex_);
    // What the new controls show of the device and the pages.
    if (auto* change = toolkit::ControlCast<OptionUI>(control("ChangeSkin"))) {
        change->Selected(next == choice.second, false);
    }
    if (auto* mouseNav = toolkit::ControlCast<OptionUI>(control("btn_Null"))) {
        mouseNav->Selected(!macroPageShown(), false);
    }
    // A negative level is not drawn, so the new skin keeps its own initial battery display.
    if (conn_.batteryLevel >= 0) {
        showBattery(conn_.batteryLevel, conn_.batteryLowLimit);
    }
    // The charging sign needs a wireless link as well as a charging state.
    showControl("in_charge", app_.wirelessLink().load() != 0 && conn_.charging != 0);
    showControl("btn_Mac", !app_.link().bleActive());
    setConnectionIcon();
    showControl("mainwnd_red_point", false);
    pages_->setSwitchingSkins(false);
    app_.shown().setSwitchingSkins(false);
}

// --- helpers ----------------------------------------------------------------------------------

void CZPHMainWnd::recreateDpiPopup() {
    if (popPush_) {
        popPush_->Close(0);
        popPush_.reset();
    }
    popPush_ = std::make_unique<ui::CPopPush>(app_.toolkit());
    if (!popPush_->Create(this, QString(), toolkit::WS_POPUP, toolkit::WS_EX_TOOLWINDOW)) {
        util::debugLog("the DPI popup cannot be built: %s\n",
                       popPush_->GetSkinError().toUtf8().constData());
        // After a failure the pointer is empty, so whoever shows the popup has to test it.
        popPush_.reset();
    }
}

ui::CMsgWnd* CZPHMainWnd::messageBox() const {
    // The bare pointer is handed out while the link says the box is open; a box that has closed
    // gives null instead of a stale address.
    return msgBox_ != nullptr && msgBoxLink_ && msgBoxLink_->IsOpen() ? msgBox_ : nullptr;
}

void CZPHMainWnd::closeMessageBox() {
    if (ui::CMsgWnd* box = messageBox()) {
        box->SetOnClosed(nullptr); // the window closes it: nothing to tell the window
        box->Close(0);
    }
    // Cleared even when the box had already closed, so no old pointer or label function is left
    // behind.
    msgBox_ = nullptr;
    msgBoxLink_.reset();
    labelBox_ = nullptr;
}

void CZPHMainWnd::openMessageBox(ui::CMsgWnd* box, std::function<void()> label) {
    // One box at a time: a newer one replaces the one open.
    if (box != msgBox_) {
        closeMessageBox();
    }
    msgBox_ = box;
    msgBoxLink_ = box != nullptr ? box->GetHWND() : nullptr;
    // Run once below and then kept while the box is open; closing the box drops it. A null box
    // closes the current one and leaves nothing behind.
    labelBox_ = box != nullptr ? std::move(label) : nullptr;
    if (box == nullptr) {
        return;
    }
    if (labelBox_) {
        labelBox_();
    }
    box->SetOnClosed([this, box] {
        if (msgBox_ != box) {
            return; // replaced or closed by the window, which saw to the rest
        }
        msgBox_ = nullptr;
        msgBoxLink_.reset();
        labelBox_ = nullptr;
        // Answered by the user: the window is usable again, with or without a mouse (the
        // overlay stays only while an apply shows it).
        if (!app_.flags().applyBusy.load()) {
            showControl("tranWnd", false);
        }
    });
}

void CZPHMainWnd::showApplyProgress(bool show, int style) {
    if (show) {
        applyProgressStyle_ = style;
        // Any style other than 0 sets the busy indicator going; hiding leaves the remembered style
        // as it was.
        applyIndicator_.busy(style != 0);
    } else {
        applyIndicator_.done(false);
    }
}

ControlUI* CZPHMainWnd::control(const char* name) const {
    // The paint manager is not reachable from a const method, hence the cast. A skin may lack the
    // control, so callers must expect null.
    return const_cast<CZPHMainWnd*>(this)->GetPaintManager().FindControl(QLatin1String(name));
}

void CZPHMainWnd::showControl(const char* name, bool visible) {
    // A name the skin lacks is passed over, so callers need not know which skin is loaded.
    if (ControlUI* c = control(name)) {
        c->SetVisible(visible);
    }
}

void CZPHMainWnd::bringToFront() {
    BringToTop();
}

QString CZPHMainWnd::mouseText(const char* key) const {
    return language_.mouse.text(QLatin1String(key));
}

} // namespace glide::app
