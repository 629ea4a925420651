// The main window's messages: one table from message number to handler, and the handlers of
// the messages that are not the connection view's.
#include "app/app_messages.h"
#include "app/application.h"
#include "app/device_jobs.h"
#include "app/main_window.h"
#include "config/option_requests.h"
#include "device/window_messages.h"
#include "keys/linux_key_codes.h"
#include "toolkit/edit.h"
#include "toolkit/input_messages.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/option.h"
#include "ui/popups/popups.h"
#include "util/log.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace glide::app {

namespace msg = device::msg;
using toolkit::ControlUI;
using toolkit::LResult;
using toolkit::TNotifyUI;
using toolkit::WindowMessage;

namespace {

// How far above the cursor the tray menu opens.
constexpr int kTrayMenuLift = 85;
// onKey compares these with the wParam of WM_KEYDOWN to decide whether a press may reach the
// focused control.
constexpr toolkit::WParam kKeyEnter = 13;
constexpr toolkit::WParam kKeySpace = 32;

} // namespace

// The table is built once, on the first call, and then shared. HandleCustomMessage takes the first
// entry whose id matches, so a second entry for the same id would not be reached. One handler may
// serve several ids, as onKey does for the four key messages, and then tells them apart by m.id.
const std::vector<CZPHMainWnd::Route>& CZPHMainWnd::routes() {
    static const std::vector<Route> table = [] {
        std::vector<Route> t{
            {msg::WM_TrayIcon, &CZPHMainWnd::onTrayIcon},
            {msg::WM_MenuClick, &CZPHMainWnd::onMenuClick},
            {msg::WM_PopColorOk, &CZPHMainWnd::onPopColorOk},
            {msg::WM_MacSetClose, &CZPHMainWnd::onRaiseAndReload},
            {msg::WM_PopSetValue, &CZPHMainWnd::onPopSetValue},
            {msg::WM_RecordTabKey, &CZPHMainWnd::onRecordTabKey},
            {msg::WM_DeviceDpiLevel, &CZPHMainWnd::onDeviceDpiLevel},
            {msg::WM_DeviceProfile, &CZPHMainWnd::onDeviceProfile},
            {WM_OtherMouseState, &CZPHMainWnd::onOtherMouseState},
            {msg::WM_DeviceConfig, &CZPHMainWnd::onDeviceConfig},
            {msg::WM_MacSetCancel, &CZPHMainWnd::onRaiseAndReload},
            {msg::WM_StartUpdate, &CZPHMainWnd::onStartUpdate},
            {msg::WM_LanguageSelected, &CZPHMainWnd::onLanguageSelected},
            {msg::WM_DeviceLedMode, &CZPHMainWnd::onDeviceLedMode},
            {msg::WM_DeviceReportRate, &CZPHMainWnd::onDeviceReportRate},
            {msg::WM_StartupHide, &CZPHMainWnd::onStartupHide},
            {msg::WM_MaxDataWarn, &CZPHMainWnd::onMaxDataWarn},
            {msg::WM_MacroRefresh, &CZPHMainWnd::onMacroRefresh},
            {msg::WM_ApplyRequest, &CZPHMainWnd::onApplyRequest},
            {msg::WM_StateRefresh, &CZPHMainWnd::onStateRefresh},
            {msg::WM_ApplyAll, &CZPHMainWnd::onApplyAll},
            {msg::WM_SettingClosed, &CZPHMainWnd::onSettingClosed},
            {msg::WM_ShowOverlay, &CZPHMainWnd::onShowOverlay},
            {msg::WM_NoDeviceBoxClose, &CZPHMainWnd::onNoDeviceBoxClose},
            {msg::WM_ApplyProgress, &CZPHMainWnd::onApplyProgress},
            {msg::WM_ViewRefresh, &CZPHMainWnd::onViewRefresh},
            {msg::WM_BleEvent, &CZPHMainWnd::onBleEvent},
            {msg::WM_RecordKey, &CZPHMainWnd::onRecordKey},
            {msg::WM_DeviceDpiValue, &CZPHMainWnd::onDeviceDpiValue},
            {msg::WM_CloseWndDone, &CZPHMainWnd::onCloseWndDone},
            {msg::WM_CloseConfig, &CZPHMainWnd::onCloseConfig},
            {msg::WM_CloseAction, &CZPHMainWnd::onCloseAction},
            {msg::WM_DownloadMacros, &CZPHMainWnd::onDownloadMacros},
            {WM_ApplyIndicator, &CZPHMainWnd::onApplyIndicator},
            {WM_PollRestart, &CZPHMainWnd::onPollRestart},
            {WM_LinkLost, &CZPHMainWnd::onLinkLost},
            {WM_ApplySelect, &CZPHMainWnd::onApplySelect},
            {WM_ApplyFailed, &CZPHMainWnd::onApplyFailed},
            {WM_FirstContact, &CZPHMainWnd::onFirstContact},
            {WM_MouseRead, &CZPHMainWnd::onMouseRead},
            {WM_MouseAdopted, &CZPHMainWnd::onMouseAdopted},
            {WM_UpdateChecked, &CZPHMainWnd::onUpdateChecked},
            {WM_RestoreInstance, &CZPHMainWnd::onRestoreInstance},
            {WM_StateAnswer, &CZPHMainWnd::onStateAnswer},
            {WM_BleAttemptRefused, &CZPHMainWnd::onBleAttemptRefused},
            {toolkit::WM_MOVE, &CZPHMainWnd::onMove},
            {toolkit::WM_ACTIVATE, &CZPHMainWnd::onActivate},
            {toolkit::WM_LBUTTONDOWN, &CZPHMainWnd::onLeftButtonDown},
            {toolkit::WM_KEYDOWN, &CZPHMainWnd::onKey},
            {toolkit::WM_KEYUP, &CZPHMainWnd::onKey},
            {toolkit::WM_SYSKEYDOWN, &CZPHMainWnd::onKey},
            {toolkit::WM_SYSKEYUP, &CZPHMainWnd::onKey},
            {toolkit::WM_SYSCOMMAND, &CZPHMainWnd::onSysCommand},
            {toolkit::WM_TIMER, &CZPHMainWnd::onTimer},
            {toolkit::WM_MOUSEWHEEL, &CZPHMainWnd::onMouseWheel},
            {toolkit::WM_RBUTTONUP, &CZPHMainWnd::onRightButtonUp},
            {toolkit::WM_CLOSE, &CZPHMainWnd::onClose},
        };
        // The option messages come from config::kOptionRequests, so a request added there is
        // routed without a new line above. They stand after the fixed entries, which therefore win
        // if an id appears in both.
        for (const config::OptionRequest& o : config::kOptionRequests) {
            t.push_back({o.id, &CZPHMainWnd::onOptionMessage});
        }
        return t;
    }();
    return table;
}

// The default is handled = false. It stays so for a message without a route and for a handler that
// does not set it, so a handler that must keep a message from further processing has to set it
// itself.
LResult CZPHMainWnd::HandleCustomMessage(const WindowMessage& m, bool& handled) {
    handled = false;
    // The recording filter comes before the table: when it claims a message, no handler below sees
    // it, and handled keeps the value the filter gave it.
    if (filterRecordingInput(m, handled)) {
        return 0;
    }
    for (const Route& r : routes()) {
        if (r.id == m.id) {
            return (this->*r.handler)(m, handled);
        }
    }
    return 0;
}

// --- tray and menus ---------------------------------------------------------------------------

LResult CZPHMainWnd::onTrayIcon(const WindowMessage& m, bool& /*handled*/) {
    // For a tray message the lParam holds the mouse event on the icon. A right click opens the
    // menu, a double click with the left button restores the window, and other events do nothing.
    if (m.lParam == toolkit::WM_RBUTTONUP) {
        // A menu still open from an earlier click is told to close first. The message goes to the
        // old handle, so trayMenu_ can take the new menu's handle right after.
        if (trayMenu_ && trayMenu_->IsOpen()) {
            toolkit::PostMessage(trayMenu_, toolkit::WM_CLOSE);
        }
        // With the cursor at (1500, 1060) the menu is created at (1500, 975).
        const QPoint at = QCursor::pos() - QPoint(0, kTrayMenuLift);
        toolkit::MenuWnd* menu =
            toolkit::MenuWnd::CreateMenu(app_.toolkit(), this, QStringLiteral("tray_menu.xml"), at);
        // If the menu could not be created the handle becomes null, and the next right click skips
        // the close above.
        trayMenu_ = menu != nullptr ? menu->GetHWND() : nullptr;
    } else if (m.lParam == toolkit::WM_LBUTTONDBLCLK) {
        RestoreFromTray(true);
    }
    return 0;
}

// The item's name travels as the text of the message. Three names are dealt with here; all others
// are passed on as a MyMenuClick notification with the name as payload.
LResult CZPHMainWnd::onMenuClick(const WindowMessage& m, bool& handled) {
    handled = true;
    // A message without text gives an empty name, which matches none of the three and so takes the
    // notification path.
    const QString item = m.text() != nullptr ? *m.text() : QString();
    if (item == u"exit") {
        ExitApplication();
    } else if (item == u"show") {
        RestoreFromTray(false);
    } else if (item == u"guide") {
        openGuide();
    } else {
        TNotifyUI n;
        n.type = QStringLiteral("MyMenuClick");
        n.wParam = m.wParam;
        n.lParam = m.lParam;
        n.payload = item;
        // The selected entry may have no record. The type is then 0 and the notification goes out
        // without a sender.
        const catalogue::DeviceRecord* r = record(conn_.selected);
        const int type = r != nullptr ? r->entry.devType : 0;
        static const char* const kSenders[] = {"MouseDevice", "KBDevice", "PadDevice"};
        // devType counts from 1 and the array from 0: type 2 gives kSenders[1], "KBDevice". The
        // range check keeps the index inside the three names.
        if (type >= 1 && type <= 3) {
            n.sender = control(kSenders[type - 1]);
        }
        RouteNotification(n);
    }
    return 0;
}

// --- notifications raised for the pages -------------------------------------------------------

LResult CZPHMainWnd::onPopColorOk(const WindowMessage& m, bool& handled) {
    handled = true;
    // Any wParam other than 1 is swallowed without telling the mouse pages.
    if (m.wParam == 1) {
        TNotifyUI n;
        n.type = QStringLiteral("popcolor_ok");
        n.wParam = m.wParam;
        n.lParam = m.lParam;
        pages_->notifyMouse(n);
    }
    return 0;
}

LResult CZPHMainWnd::onRaiseAndReload(const WindowMessage& m, bool& /*handled*/) {
    // Two messages share this handler. The id picks the notification's name, and anything but
    // WM_MacSetClose counts as the cancel, so a third route to this handler would need its own
    // case.
    raise(m.id == msg::WM_MacSetClose ? QStringLiteral("macsetclose")
                                      : QStringLiteral("macsetcancel"),
          m.wParam, m.lParam, m.payload);
    app_.toolkit().GetResourceManager().ReloadText();
    return 0;
}

LResult CZPHMainWnd::onPopSetValue(const WindowMessage& m, bool& handled) {
    handled = true;
    if (m.wParam == 1) {
        TNotifyUI n;
        n.type = QStringLiteral("PopSetValue");
        n.wParam = m.wParam;
        n.lParam = m.lParam;
        pages_->notifyMouse(n);
    }
    // The texts are reloaded whether or not the value was taken.
    app_.toolkit().GetResourceManager().ReloadText();
    return 0;
}

// A Tab press of the window's own keys while recording: a key-down of Tab for the recorder.
LResult CZPHMainWnd::onRecordTabKey(const WindowMessage& m, bool& handled) {
    handled = true;
    raise(QStringLiteral("Recording_KeyUp"), toolkit::WM_KEYDOWN, m.lParam, m.payload);
    return 0;
}

LResult CZPHMainWnd::onRecordKey(const WindowMessage& m, bool& /*handled*/) {
    // In this handler wParam is the scan code that onKey posts while keys are captured. It is
    // handed on unchanged under the name the recorder's side listens for.
    raise(QStringLiteral("WM_RecordKey"), m.wParam, m.lParam, m.payload);
    return 0;
}

LResult CZPHMainWnd::onMacroRefresh(const WindowMessage& /*m*/, bool& /*handled*/) {
    pages_->stopRecording(); // the library is read again: the recording is stored first
    // The apply thread reads the library while it runs: reload only when it is idle.
    if (!app_.flags().applyBusy.load()) {
        app_.macros().Load();
    }
    // The notification and the page update follow even when the reload was skipped, so the pages
    // then show the library as it already was in memory.
    raise(QStringLiteral("macrorefresh"));
    pages_->macrosChanged();
    return 0;
}

// --- apply requests ---------------------------------------------------------------------------

LResult CZPHMainWnd::onApplyRequest(const WindowMessage& m, bool& /*handled*/) {
    // The whole request is written to the shared flags before StartApplyThread, because the thread
    // must find them complete when it begins. Anything added to the request belongs above that
    // call.
    config::ApplyFlags& f = app_.flags();
    if (f.applyBusy.load() || conn_.presentCount == 0) {
        return 0; // dropped, not queued
    }
    // The low seven bits of wParam are the kind, 0 to 127: 0x85 gives kind 5. The full-apply bit
    // is read separately below, and lParam carries the profile.
    f.requestKind.store(static_cast<int>(m.wParam & 0x7F));
    f.currentProfile.store(static_cast<int>(m.lParam));
    // The regular poll pauses for the apply; onPollRestart starts it again afterwards if a device
    // is present and Bluetooth LE is not in use.
    stopPollUnlessBle();
    f.fullApply.store((m.wParam & config::kFullApplyBit) != 0);
    StartApplyThread();
    return 0;
}

LResult CZPHMainWnd::onOptionMessage(const WindowMessage& m, bool& /*handled*/) {
    // The option is kept first and sent from the store, even when nothing is running. That gives
    // one path for both cases, and an option changed during an apply is not lost.
    pendingOptions_.keep({m.id, m.wParam, m.lParam});
    sendPendingOptions(false);
    return 0;
}

// Called with false when a new option arrives, and with true from the end of an apply and from the
// retry timer. The difference matters only while applyBusy is set: false sets no timer, since the
// running apply will call again when it ends.
void CZPHMainWnd::sendPendingOptions(bool applyEnded) {
    config::ApplyFlags& f = app_.flags();
    // The retry timer is cleared on every call and set again below if it is still needed, so it
    // does not keep firing once the options are gone.
    KillTimer(kPendingOptionTimer);
    if (f.applyBusy.load() || f.profileSelected.load()) {
        // The end of the apply sends them. The apply posts its end just before it clears
        // applyBusy: then look again in a moment.
        if (applyEnded && f.applyBusy.load() && !pendingOptions_.empty()) {
            SetTimer(kPendingOptionTimer, kPendingOptionRetryMs);
        }
        return;
    }
    // Each message starts its apply; the ones after it wait for that apply's end. Without a
    // device the requests are dropped, as every apply request is then.
    while (!f.applyBusy.load() && !f.profileSelected.load()) {
        const std::optional<PendingOptions::Kept> kept = pendingOptions_.take();
        if (!kept) {
            return;
        }
        // take() has already removed the option, so an id without a route is discarded here and
        // the loop goes on with the next one.
        const config::OptionRequest* route = config::optionRequest(kept->id);
        if (route == nullptr) {
            continue;
        }
        // The mark has to be set before the request is sent, because the request starts the thread
        // that works from these flags.
        if (route->dirty) {
            f.markDirty(*route->dirty);
        }
        // Sent, not posted: onApplyRequest must have run before the loop condition looks at
        // applyBusy again. A posted message would let the loop take every option before the first
        // apply began. The profile passed is the current one, so the handler stores back the same
        // value.
        SendMessage(msg::WM_ApplyRequest, static_cast<toolkit::WParam>(route->kind),
                    f.currentProfile.load());
    }
}

// The common start of an apply of everything, for WM_ApplyAll and for the macro download. It
// answers whether the thread started; the poll has been stopped by then in either case, which a
// caller has to consider when the answer is false.
bool CZPHMainWnd::startFullApply() {
    applyProgressStyle_ = 1;
    stopPollUnlessBle();
    app_.flags().fullApply.store(true);
    const bool started = StartApplyThread();
    macroPageVisited_ = false;
    macroTimeEdited_ = false;
    return started;
}

LResult CZPHMainWnd::onApplyAll(const WindowMessage& /*m*/, bool& /*handled*/) {
    startFullApply();
    return 0;
}

// Answers 1 when the apply thread started. The macro-download flag is set only then: without
// a device, or while an apply runs, nothing is sent and the window stays usable.
LResult CZPHMainWnd::onDownloadMacros(const WindowMessage& /*m*/, bool& handled) {
    handled = true;
    config::ApplyFlags& f = app_.flags();
    if (f.applyBusy.load() || conn_.presentCount == 0) {
        return 0;
    }
    // Set before the start so that the thread sees it from its beginning, and taken back below if
    // no thread came up.
    f.keysOnly.store(true);
    raise(QStringLiteral("macronames"));
    pages_->macrosChanged();
    if (!startFullApply()) {
        f.keysOnly.store(false);
        // startFullApply has stopped the poll, and no apply of this call will restart it, so it is
        // restarted here. If another apply is running, its own end does that.
        if (!f.applyBusy.load()) {
            startPollTimer();
        }
        return 0;
    }
    return 1;
}

// On the macro page a right click on the tree's empty space opens the menu of the groups
// (nodes open their own menus).
LResult CZPHMainWnd::onRightButtonUp(const WindowMessage& m, bool& /*handled*/) {
    if (!macroPageShown()) {
        return 0;
    }
    // The same point serves for the hit test and for the notification, so the menu belongs to the
    // spot that was clicked.
    const QPoint point = toolkit::pointFromParam(m.lParam);
    ControlUI* hit = GetPaintManager().FindControl(point);
    if (hit != nullptr && hit->GetName() == u"tre_Macro_GroupDisplay") {
        TNotifyUI n;
        n.type = QStringLiteral("menu");
        n.sender = hit;
        n.point = point;
        RouteNotification(n);
    }
    return 0;
}

LResult CZPHMainWnd::onApplyProgress(const WindowMessage& m, bool& /*handled*/) {
    showApplyProgress(m.wParam != 0, static_cast<int>(m.lParam));
    return 0;
}

LResult CZPHMainWnd::onApplyIndicator(const WindowMessage& m, bool& handled) {
    handled = true;
    // wParam 0 is the end of an apply, any other value its beginning. At the end the shown state
    // and the pages are brought up to date first, and then follows what had to wait for the apply:
    // Bluetooth LE answers, the device's report rate and the kept options.
    if (m.wParam == 0) {
        applyIndicator_.done(m.lParam != 0);
        publishShown();
        pages_->refresh();
        applyDeferredBleAnswers();
        takeDeviceRate();
        // This comes last because it can start the next apply, which would make the link busy
        // again for the steps above.
        sendPendingOptions(true);
        return 0;
    }
    applyIndicator_.busy(m.lParam == 0); // 0: the full form, over the whole window
    return 0;
}

LResult CZPHMainWnd::onPollRestart(const WindowMessage& /*m*/, bool& handled) {
    handled = true;
    runFirstContactChoice(); // a choice made while the apply that asked was ending
    takeDeviceRate();        // posted once the apply has cleared applyBusy
    // Bluetooth LE does without this timer, and with no device present there is nothing to poll.
    if (!app_.link().bleActive() && conn_.presentCount > 0) {
        startPollTimer();
    }
    return 0;
}

LResult CZPHMainWnd::onApplySelect(const WindowMessage& m, bool& handled) {
    handled = true;
    const int value = static_cast<int>(m.lParam);
    // A wParam that is none of these kinds matches no case and leaves the pages unchanged.
    switch (static_cast<ApplySelectKind>(m.wParam)) {
    case ApplySelectKind::LightingMode:
        pages_->selectLightingMode(value);
        break;
    case ApplySelectKind::DpiLevel:
        pages_->selectDpiLevel(value);
        break;
    case ApplySelectKind::ReportRate:
        pages_->selectReportRate(value);
        break;
    }
    return 0;
}

// --- overlays, settings, close popup ----------------------------------------------------------

LResult CZPHMainWnd::onStartUpdate(const WindowMessage& m, bool& /*handled*/) {
    // wParam 1 starts the updater directly. Any other value asks for a check, and a false answer
    // from check() is just logged because the running check will bring the result.
    if (m.wParam == 1) {
        startUpdater();
    } else if (!update_.check()) {
        util::debugLog("update: a check runs already\n");
    }
    return 0;
}

LResult CZPHMainWnd::onUpdateChecked(const WindowMessage& m, bool& /*handled*/) {
    if (m.wParam == 1) {
        startUpdater();
    }
    return 0;
}

void CZPHMainWnd::startUpdater() {
    // The updater answers with the key of a message to show, not with the text itself; an empty
    // key means there is nothing to tell.
    if (const QString box = update_.startUpdater(); !box.isEmpty()) {
        ShowMouseInfo(box);
    }
}

LResult CZPHMainWnd::onSettingClosed(const WindowMessage& /*m*/, bool& /*handled*/) {
    CloseSettingWindow();
    bringToFront();
    // Posted, so the view is refreshed after this handler has returned and the settings window has
    // been dealt with.
    PostMessage(msg::WM_ViewRefresh);
    return 0;
}

LResult CZPHMainWnd::onShowOverlay(const WindowMessage& m, bool& /*handled*/) {
    // Showing the overlay also hides the settings overlay, so the two are not up together. Hiding
    // it leaves the settings overlay as it is.
    if (m.wParam == 1) {
        showControl("tranWnd_setting", false);
        showControl("tranWnd", true);
    } else {
        showControl("tranWnd", false);
    }
    return 0;
}

LResult CZPHMainWnd::onNoDeviceBoxClose(const WindowMessage& /*m*/, bool& /*handled*/) {
    closeMessageBox();
    HideToTray();
    return 0;
}

LResult CZPHMainWnd::onCloseWndDone(const WindowMessage& /*m*/, bool& /*handled*/) {
    showControl("tranWnd_setting", false);
    closeWnd_.reset();
    return 0;
}

LResult CZPHMainWnd::onCloseConfig(const WindowMessage& m, bool& /*handled*/) {
    // One message carries two settings, and -1 in one parameter says that the other holds the
    // value. (1, -1) stores close option 1; (-1, 0) stores 0 for the reminder. The cast to a
    // signed type is what lets the unsigned wParam compare equal to -1. With neither at -1 nothing
    // is stored.
    const auto w = static_cast<std::intptr_t>(m.wParam);
    if (m.lParam == -1) {
        closeOption_ = static_cast<int>(w);
        app_.settings().setCloseOption(closeOption_);
    } else if (w == -1) {
        remind_ = static_cast<int>(m.lParam);
        app_.settings().setRemind(remind_);
    }
    return 0;
}

LResult CZPHMainWnd::onCloseAction(const WindowMessage& /*m*/, bool& /*handled*/) {
    // Reads the member that onCloseConfig keeps in step with the settings: 0 hides to the tray,
    // any other value exits.
    if (closeOption_ == 0) {
        HideToTray();
    } else {
        ExitApplication();
    }
    return 0;
}

LResult CZPHMainWnd::onStartupHide(const WindowMessage& /*m*/, bool& /*handled*/) {
    const settings::AppSettings& s = app_.settings();
    // The window starts hidden when both settings are on and the command line is exactly
    // "-silent". A start by hand without that argument shows the window whatever the settings say.
    if (s.value(settings::SetKey::AutomaticallyOpenEn) != 0 &&
        s.value(settings::SetKey::AutomaticallyHideEn) != 0 && app_.commandLine() == u"-silent") {
        hidden_ = true;
        ShowWindow(false);
    }
    return 0;
}

LResult CZPHMainWnd::onMaxDataWarn(const WindowMessage& /*m*/, bool& /*handled*/) {
    ShowMouseInfo(QStringLiteral("maxDataWarn"));
    return 0;
}

void CZPHMainWnd::ShowMouseInfo(const QString& key) {
    // A key missing from the language gives an empty text, and the box still opens.
    ShowMouseMessage(language_.mouse.findExact(key).value_or(QString()));
}

void CZPHMainWnd::ShowMouseMessage(const QString& text) {
    // One message box at a time: the old one is closed before the new one takes its place.
    closeMessageBox();
    openMessageBox(
        ui::ShowInfoBox(this, language_.mouse.findExact(QStringLiteral("Tip")).value_or(QString()),
                        text, language_.mouse.text(QStringLiteral("MessageOK"))));
}

void CZPHMainWnd::ShowNotSaved(const std::string& why) {
    // Once the exit is done no box is opened any more. Before that, the reason replaces %1 in the
    // translated text.
    if (!exitDone_) {
        ShowMouseMessage(
            mouseText("NotSaved").replace(QStringLiteral("%1"), QString::fromStdString(why)));
    }
}

LResult CZPHMainWnd::onLanguageSelected(const WindowMessage& m, bool& /*handled*/) {
    // The message names the language by its text. Without text, or with a name that is not in the
    // list, the handler leaves before anything is changed.
    const auto index = m.text() != nullptr ? ui::languageIndex(*m.text()) : std::nullopt;
    if (!index) {
        return 0;
    }
    // Choosing the language already in use skips the switch and the write to the settings, but the
    // window still comes to the front and reloads its texts.
    if (*index != savedLanguage_) {
        ApplyLanguage(*index);
        app_.settings().setValue(settings::SetKey::Language, *index);
        savedLanguage_ = *index;
    }
    bringToFront();
    // The window must be set as the source of the texts before ReloadText, which asks that source
    // for them.
    app_.toolkit().GetResourceManager().SetTextQueryInterface(this);
    app_.toolkit().GetResourceManager().ReloadText();
    if (GetWidget() != nullptr) {
        GetWidget()->update();
    }
    // labelBox_ may be empty, and calling an empty function object would throw, so it is tested
    // along with the box.
    if (messageBox() != nullptr && labelBox_) {
        labelBox_(); // the open box in the new language
    }
    GetPaintManager().NeedUpdate();
    return 0;
}

LResult CZPHMainWnd::onRestoreInstance(const WindowMessage& /*m*/, bool& handled) {
    handled = true;
    RestoreInstance();
    return 0;
}

// --- standard messages ------------------------------------------------------------------------

LResult CZPHMainWnd::onMove(const WindowMessage& /*m*/, bool& /*handled*/) {
    // Keeps the message box and the progress popup in the middle of the window as it moves. For a
    // frame at left 100 and 1000 wide, a box 300 wide goes to 100 + 350 = 450. A box larger than
    // the frame gets a negative offset and sticks out on both sides.
    const QRect frame = GetWindowRect();
    const auto centre = [&frame](toolkit::WindowWnd* w) {
        if (w != nullptr && w->IsWindow()) {
            QRect r = w->GetWindowRect();
            r.moveTo(frame.left() + (frame.width() - r.width()) / 2,
                     frame.top() + (frame.height() - r.height()) / 2);
            w->MoveWindow(r);
        }
    };
    centre(messageBox());
    centre(app_.toolkit().FindWindow({}, QStringLiteral("popApplyProgress")));
    return 0;
}

LResult CZPHMainWnd::onActivate(const WindowMessage& m, bool& /*handled*/) {
    // The low word is the activation state and the high word is non-zero for a minimized window,
    // as in Win32. 0x00010001 therefore refreshes the device and the view, while a plain
    // activation, 0x00000001, does not.
    if ((m.wParam & 0xFFFF) != 0 && ((m.wParam >> 16) & 0xFFFF) != 0) {
        SelectPresentDevice(false);
        RefreshConnectionView(false);
    }
    return 0;
}

LResult CZPHMainWnd::onKey(const WindowMessage& m, bool& handled) {
    if (keyCapture_) {
        handled = true; // nothing but the recording sees the keys
        const auto* key = std::any_cast<toolkit::KeyInput>(&m.payload);
        const bool press = m.id == toolkit::WM_KEYDOWN || m.id == toolkit::WM_SYSKEYDOWN;
        // The native codes are the Linux key codes plus 8: A arrives as 38 and is looked up as 30.
        // A code below 8 would turn negative and is ignored. Releases and keys without a scan code
        // are swallowed too, but nothing is posted for them.
        if (press && key != nullptr && key->nativeScanCode >= 8) {
            if (const auto scan =
                    keys::scanFromLinuxKey(static_cast<int>(key->nativeScanCode) - 8)) {
                PostMessage(msg::WM_RecordKey, *scan, 0);
            }
        }
        return 0;
    }
    // Enter and Space never press a button that merely kept the focus after a click. They
    // reach an edit (Enter commits what was typed) and a control the user chose with Tab,
    // whose focus mark shows what they press.
    if (m.id == toolkit::WM_KEYDOWN && (m.wParam == kKeyEnter || m.wParam == kKeySpace)) {
        const toolkit::ControlUI* focus = GetPaintManager().GetFocus();
        const bool typing = dynamic_cast<const toolkit::EditUI*>(focus) != nullptr;
        // With no focused control at all the key is swallowed as well; the null test also guards
        // the call after it.
        handled = !typing && (focus == nullptr || !focus->HasKeyboardFocus());
    }
    return 0;
}

LResult CZPHMainWnd::onLeftButtonDown(const WindowMessage& m, bool& /*handled*/) {
    // The press still goes to its control; an open message box keeps the panels as they are.
    if (messageBox() == nullptr) {
        pages_->pressedOn(GetPaintManager().FindControl(toolkit::pointFromParam(m.lParam)));
    }
    return 0;
}

LResult CZPHMainWnd::onSysCommand(const WindowMessage& m, bool& handled) {
    // The low four bits of a system command are reserved by Win32 and masked off before comparing:
    // 0xF021 still counts as 0xF020. handled stays false here, so the minimizing itself goes on.
    if ((m.wParam & 0xFFF0) == toolkit::SC_MINIMIZE && GetWidget() != nullptr) {
        QApplication::alert(GetWidget(), 1);
    }
    if ((m.wParam & 0xFFF0) == toolkit::SC_CLOSE) {
        // The window system's close (Alt+F4, its close button) is the window's own close
        // request: the close popup or the close option, never a plain exit.
        handled = true;
        closeRequest();
    }
    return 0;
}

LResult CZPHMainWnd::onTimer(const WindowMessage& m, bool& handled) {
    // Timers meant to fire once are killed before their work, so that the work can set the same
    // timer again without losing it. The poll and the hotplug timer are left running.
    switch (static_cast<int>(m.wParam)) {
    case kPollTimer:
        handled = true;
        // Sent, so the state refresh of the mouse in use has been handled before the other mice
        // are asked.
        SendMessage(msg::WM_StateRefresh, 0, 0);
        askOtherMiceState();
        break;
    case kDeviceChangeTimer:
        handled = true;
        KillTimer(kDeviceChangeTimer);
        finishDeviceChanges();
        break;
    case kBleRetryTimer:
        handled = true;
        KillTimer(kBleRetryTimer);
        // A connection may have begun or succeeded since the timer was set; a second attempt must
        // not be started over it.
        if (!conn_.blePending && !app_.link().bleActive()) {
            startBleConnection();
        }
        break;
    case kHotplugPollTimer:
        handled = true;
        PollHotplug();
        break;
    case kBleAnswerTimer:
        handled = true;
        applyDeferredBleAnswers();
        break;
    case kStateRetryTimer:
        handled = true;
        KillTimer(kStateRetryTimer);
        retryStateRefresh();
        break;
    case kPendingOptionTimer:
        handled = true;
        // No KillTimer is needed here: sendPendingOptions clears the timer itself and sets it
        // again if the apply is still ending.
        sendPendingOptions(true);
        break;
    case kSensorAnswerTimer:
        handled = true;
        // The empty value stands for a wait that ended without an answer.
        sensorAnswered(std::nullopt);
        break;
    default:
        // Ids not listed above are offered to the apply indicator, and its answer decides whether
        // the timer counts as handled. A new timer of the window needs its own case.
        handled = applyIndicator_.onTimer(static_cast<int>(m.wParam));
        break;
    }
    return 0;
}

LResult CZPHMainWnd::onMouseWheel(const WindowMessage& /*m*/, bool& /*handled*/) {
    // Turning the wheel moves the focus to this control, away from whatever held it.
    if (toolkit::ControlUI* focus = control("TmpFocusButton")) {
        focus->SetFocus();
    }
    return 0;
}

LResult CZPHMainWnd::onClose(const WindowMessage& /*m*/, bool& handled) {
    handled = true;
    // WM_CLOSE exits directly, without the close popup or the close option. A caller that wants
    // those has to go through closeRequest, as onSysCommand does.
    ExitApplication();
    return 0;
}

} // namespace glide::app
