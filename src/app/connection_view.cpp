// The connection view of the main window: which connection reaches the mouse (the wired
// entry, the wireless entry or Bluetooth LE), what the window shows of it (connection icon,
// battery bar, charging mark, the no-device box), the state refresh and its poll timer, the
// device page. The mouse's own buttons are in device_buttons.cpp.
#include "app/app_messages.h"
#include "app/application.h"
#include "app/device_jobs.h"
#include "app/main_window.h"
#include "config/apply_image.h"
#include "config/dpi_rules.h"
#include "device/event_queue.h"
#include "device/window_messages.h"
#include "toolkit/option.h"
#include "toolkit/progress.h"
#include "ui/colour_template.h"
#include "ui/popups/popups.h"
#include "util/log.h"

#include <algorithm>

namespace glide::app {

namespace msg = device::msg;
using toolkit::LResult;
using toolkit::WindowMessage;

namespace {

constexpr int kWiredBatteryLowLimit = 25;
constexpr int kMaxBattery = 100;
constexpr int kChargingBit = 0x80;
// WS_POPUP | WS_CLIPCHILDREN, the style of the no-device box.

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// --- records and documents ----------------------------------------------------------------

catalogue::DeviceRecord* CZPHMainWnd::record(std::size_t index) const {
    catalogue::FindDev& devices = app_.devices();
    return index < devices.size() ? &devices.record(index) : nullptr;
}

DeviceDocuments* CZPHMainWnd::selectedDocuments() const {
    const catalogue::DeviceRecord* r = record(conn_.selected);
    return r != nullptr && r->isMouse() ? &app_.documents(*r) : nullptr;
}

int CZPHMainWnd::currentProfile() const {
    // What the pages show: the document itself belongs to the apply thread while it runs.
    return std::clamp(app_.shown().currentProfile(), 0, config::kProfileCount - 1);
}

void CZPHMainWnd::refreshPages() {
    // While an apply runs its thread owns the documents; its end refreshes the pages.
    if (!app_.flags().applyBusy.load()) {
        pages_->refresh();
    }
}

bool CZPHMainWnd::isConnected(std::size_t device) const {
    const catalogue::DeviceRecord* r = record(device);
    return r != nullptr && r->present.load();
}

void CZPHMainWnd::publishShown() {
    if (const DeviceDocuments* docs = selectedDocuments();
        docs != nullptr && !app_.flags().applyBusy.load()) {
        app_.shown().publish(docs->config, conn_.connectionType == kWired, docs->model);
    }
    showTrayStatus(); // the DPI in use
}

// --- poll timer ---------------------------------------------------------------------------

void CZPHMainWnd::startPollTimer() {
    SetTimer(kPollTimer, kPollPeriodMs);
    conn_.pollRunning = true;
}

void CZPHMainWnd::stopPollTimer() {
    KillTimer(kPollTimer);
    conn_.pollRunning = false;
}

void CZPHMainWnd::stopPollUnlessBle() {
    if (!app_.link().bleActive()) {
        stopPollTimer();
    }
}

std::optional<config::ApplyDevice> CZPHMainWnd::applyDevice() const {
    const catalogue::DeviceRecord* r = record(conn_.selected);
    DeviceDocuments* docs = selectedDocuments();
    if (r == nullptr || docs == nullptr || (!r->present.load() && !app_.link().bleActive())) {
        return std::nullopt;
    }
    const config::Connection connection = app_.link().bleActive() ? config::Connection::Bluetooth
                                          : r->isWired()          ? config::Connection::Cable
                                                                  : config::Connection::Dongle;
    config::ApplyDevice device{docs->folder, docs->model, connection, &docs->feature,
                               &docs->config};
    device.writerLock = selectedWriterLock();
    device.askOnFirstContact = asksOnFirstContact();
    return device;
}

std::filesystem::path CZPHMainWnd::selectedWriterLock() const {
    const catalogue::DeviceRecord* r = record(conn_.selected);
    return r != nullptr && r->isMouse() ? app_.writerLock(*r) : std::filesystem::path();
}

bool CZPHMainWnd::StartApplyThread() {
    std::optional<config::ApplyDevice> device = applyDevice();
    return device && app_.applySequence().start(std::move(*device));
}

bool CZPHMainWnd::linkBusy() const {
    return app_.flags().applyBusy.load() || !app_.applySequence().worker().idle();
}

// --- the state refresh --------------------------------------------------------------------

LResult CZPHMainWnd::onStateRefresh(const WindowMessage& m, bool& /*handled*/) {
    refreshState(m.wParam != 0, m.lParam == 1);
    return 0;
}

LResult CZPHMainWnd::onViewRefresh(const WindowMessage& /*m*/, bool& /*handled*/) {
    RefreshConnectionView(false);
    return 0;
}

void CZPHMainWnd::refreshState(bool connectionChanged, bool configChanged) {
    // A running apply owns the link, and reads the mouse back itself.
    if (app_.flags().applyBusy.load()) {
        return;
    }
    // A query on its way answers this request too: its answer is at most one query old.
    if (stateQuery_) {
        stateQuery_->connectionChanged = stateQuery_->connectionChanged || connectionChanged;
        stateQuery_->configChanged = stateQuery_->configChanged || configChanged;
        return;
    }
    stateQuery_ = PendingState{connectionChanged, configChanged};
    askDeviceState(app_.applySequence().worker(), app_.sink(), selectedWriterLock());
}

void CZPHMainWnd::retryStateRefresh() {
    if (const std::optional<PendingState> retry = std::exchange(stateRetry_, std::nullopt)) {
        refreshState(retry->connectionChanged, retry->configChanged);
    }
}

LResult CZPHMainWnd::onStateAnswer(const WindowMessage& m, bool& handled) {
    handled = true;
    const PendingState asked = stateQuery_.value_or(PendingState{});
    stateQuery_.reset();
    const auto* answer = std::any_cast<StateAnswer>(&m.payload);
    if (answer != nullptr && answer->busy) {
        // Another program is writing to the mouse: a poll waits for the next one; a refresh
        // after a change of the connection or the configuration is asked again soon.
        if (asked.connectionChanged || asked.configChanged) {
            PendingState& retry = stateRetry_ ? *stateRetry_ : stateRetry_.emplace();
            retry.connectionChanged = retry.connectionChanged || asked.connectionChanged;
            retry.configChanged = retry.configChanged || asked.configChanged;
            SetTimer(kStateRetryTimer, kStateRetryMs);
        }
        return 0;
    }
    if (answer == nullptr || !answer->groupKept) {
        return 0;
    }
    int wl = app_.wirelessLink().load();
    if (answer->ok) {
        const int battery = answer->battery;
        // The charging mark is what the mouse reports, on the cable too (a full battery on
        // the cable does not charge).
        wl = conn_.connectionType == kWired || answer->link != 0 ? 1 : 0;
        conn_.charging = (battery & kChargingBit) != 0 ? 1 : 0;
        if (wl != 0) {
            showBattery(std::min(battery & ~kChargingBit & 0xFF, kMaxBattery),
                        kWiredBatteryLowLimit);
        } else {
            showNoBattery(); // the receiver answers, but knows nothing of its absent mouse
        }
        showControl("in_charge", wl != 0 && conn_.charging != 0);
        if (wl != 0 && asked.configChanged) {
            sensorReported(answer->sensorCode);
        }
    } else if (conn_.connectionType == kWireless && asked.configChanged) {
        wl = 0;
    }
    if (!answer->ok && asked.configChanged) {
        sensorAnswered(std::nullopt);
    }
    app_.wirelessLink().store(wl);
    if (wl != conn_.lastWirelessLink || asked.connectionChanged) {
        RefreshConnectionView(true);
    }
    conn_.lastWirelessLink = wl;
    pages_->refreshState();
    refreshMouseSwitcher();
    if (popPush_) {
        if (const DeviceDocuments* docs = selectedDocuments()) {
            popPush_->SetSliderMaximum(docs->feature.gearCount());
        }
    }
    return 0;
}

void CZPHMainWnd::showNoBattery() {
    conn_.batteryLevel = -1;
    conn_.charging = 0;
    if (auto* bar = toolkit::ControlCast<toolkit::ProgressUI>(control("battery_progress"))) {
        bar->SetValue(0);
    }
    if (toolkit::ControlUI* text = control("battery_Text")) {
        text->SetText(QStringLiteral("--"));
    }
    showControl("in_charge", false);
    showTrayStatus();
}

void CZPHMainWnd::showBattery(int level, int lowLimit) {
    conn_.batteryLevel = level;
    conn_.batteryLowLimit = lowLimit;
    auto* bar = toolkit::ControlCast<toolkit::ProgressUI>(control("battery_progress"));
    const auto* colours = toolkit::ControlCast<ui::ColourTemplateUI>(control("battery_progress2"));
    if (bar != nullptr) {
        bar->SetValue(level);
        if (colours != nullptr) {
            bar->SetForeColor(level <= lowLimit ? colours->GetForeColor() : colours->GetBkColor());
        }
    }
    if (toolkit::ControlUI* text = control("battery_Text")) {
        text->SetText(QString::number(level));
    }
    showTrayStatus();
}

void CZPHMainWnd::showTrayStatus() {
    TrayStatus status;
    const catalogue::DeviceRecord* r = conn_.presentCount > 0 ? record(conn_.selected) : nullptr;
    if (r != nullptr) {
        status.mouse = qs(r->matchedName.empty() ? r->entry.productName : r->matchedName);
        if (conn_.batteryLevel >= 0) {
            status.battery = conn_.batteryLevel;
        }
        status.charging = conn_.charging != 0;
        if (const DeviceDocuments* docs = selectedDocuments(); docs != nullptr) {
            const int gear = app_.shown().dpiGear(app_.shown().currentDpiLevel());
            if (gear > 0 && gear <= docs->feature.gearCount()) {
                status.dpi = qs(docs->feature.gearText(gear));
            }
        }
        status.others = otherMiceStatus();
    }
    batteryStatus_.update(status, app_.settings().lowBatteryNotice());
}

// --- which device ---------------------------------------------------------------------------

void CZPHMainWnd::SelectPresentDevice(bool quiet) {
    const bool otherMouse = followPresentMouse();
    app_.monitor().setShownDevices(conn_.wiredEntry, conn_.wirelessEntry);
    selectPresentRecord(quiet);
    if (otherMouse && !conn_.firstOpening) {
        // Another mouse takes the place of the one that went: its pages.
        OpenDevicePage(QStringLiteral("ClickDevice"), conn_.selected);
    }
}

void CZPHMainWnd::selectPresentRecord(bool quiet) {
    conn_.presentCount = 0;
    const auto choose = [&](std::size_t index, int type) {
        catalogue::DeviceRecord& r = *record(index);
        conn_.selected = index;
        pages_->setConnection(qs(r.matchedName), type == kWired);
        conn_.presentCount = 1;
        app_.link().setWriteHandle(r.writeHandle.get());
        if (conn_.connectionType == type) {
            if (!quiet) {
                SendMessage(msg::WM_StateRefresh, 0, 1);
            }
            return true;
        }
        conn_.connectionType = type;
        return false;
    };
    if (isConnected(conn_.wiredEntry)) {
        app_.wirelessLink().store(1);
        if (choose(conn_.wiredEntry, kWired)) {
            return;
        }
    } else if (isConnected(conn_.wirelessEntry)) {
        if (choose(conn_.wirelessEntry, kWireless)) {
            return;
        }
    } else {
        conn_.connectionType = kWired;
        app_.wirelessLink().store(0);
        app_.link().setWriteHandle(nullptr);
    }
    publishShown();
    if (!quiet) {
        SendMessage(msg::WM_StateRefresh, 1, 1);
    }
}

void CZPHMainWnd::RefreshConnectionView(bool restartRead) {
    const bool ble = app_.link().bleActive();
    const int wl = app_.wirelessLink().load();
    if (!ble) {
        if (conn_.connectionType == kWireless && wl != 0) {
            conn_.presentCount = 1;
            if (isConnected(conn_.wirelessEntry)) {
                conn_.selected = conn_.wirelessEntry;
            }
        } else if (conn_.connectionType == kWireless) {
            conn_.presentCount = 0;
        } else if (wl != 0 && isConnected(conn_.wiredEntry)) {
            conn_.selected = conn_.wiredEntry;
        }
    }
    if (const catalogue::DeviceRecord* r = record(conn_.selected)) {
        pages_->setConnection(qs(r->matchedName), conn_.connectionType == kWired);
    }
    if (!conn_.rememberedRect) {
        conn_.rememberedRect = GetWindowRect();
    }
    if (conn_.presentCount > 0) {
        closeMessageBox();
        if (!ble && !conn_.pollRunning) {
            startPollTimer();
        }
        showControl("btn_Mac", !ble);
        std::vector<toolkit::OptionUI*> nav =
            GetPaintManager().GetOptionGroup(QStringLiteral("navigation_bar"));
        if (!nav.empty()) {
            const auto it = std::find_if(
                nav.begin(), nav.end(), [](const toolkit::OptionUI* o) { return o->IsSelected(); });
            toolkit::OptionUI* page = it != nav.end() ? *it : nav.front();
            page->Selected(false, false);
            page->Selected(true);
        }
        pages_->selectDpiLevel(app_.shown().currentDpiLevel());
        if (!conn_.centred) {
            CenterWindow();
            conn_.centred = true;
        }
        if (restartRead) {
            stopPollUnlessBle();
            // Behind an apply that runs, so that the mouse is read and written afresh.
            if (std::optional<config::ApplyDevice> device = applyDevice()) {
                app_.applySequence().startFullAfterRunning(std::move(*device));
            }
        }
    } else {
        firstContact_.declined = false; // a mouse that comes back is asked about again
        pages_->stopRecording();        // nothing left to record for
        stopPollUnlessBle();
        pages_->showDefaultConfiguration();
        // Nothing reachable: neither the last mouse's name nor its battery stays.
        showNoBattery();
        if (toolkit::ControlUI* name = control("lab_DeviceName")) {
            name->SetText(
                language_.othersUI.text(QStringLiteral("NoMouseName"), QStringLiteral("No mouse")));
        }
        if (!hidden_) {
            if (toolkit::WindowWnd* w =
                    app_.toolkit().FindWindow({}, QStringLiteral("MacroMotifyWnd"))) {
                w->Close(0);
            }
            if (setting_) {
                CloseSettingWindow();
            }
            closeMessageBox();
            SendMessage(msg::WM_ShowOverlay, 1, 0);
            showNoDeviceBox();
        }
        conn_.rememberedRect.reset();
    }
    setConnectionIcon();
    refreshMouseSwitcher();
}

bool CZPHMainWnd::catalogueUnreadable() const {
    return app_.catalogue().entries.empty() && !app_.catalogue().error.empty();
}

void CZPHMainWnd::showNoDeviceBox() {
    const bool wirelessHint = conn_.connectionType == kWireless && app_.wirelessLink().load() == 0;
    auto* box = new ui::CMsgWnd(app_.toolkit(), 2,
                                wirelessHint ? ui::MsgTextVariant::WirelessHint
                                             : ui::MsgTextVariant::NoDevice);
    if (!box->Create(this, QStringLiteral("msgwnd"), kMessageBoxStyle, toolkit::WS_EX_TOOLWINDOW)) {
        delete box;
        return;
    }
    // Its texts come from the language in use, now and after a language change.
    openMessageBox(box, [this, box, wirelessHint] {
        box->SetTitle(mouseText("Tip"));
        if (wirelessHint) {
            box->SetText(joinedText({"WireLessUnconnectTip", "WireLessUnconnectTip1",
                                     "WireLessUnconnectTip2", "WireLessUnconnectTip3"}));
        } else if (catalogueUnreadable()) {
            // No mouse can be found without the list of supported ones: say that, not that
            // none is connected.
            box->SetText(
                mouseText("NoCatalogue")
                    .replace(QStringLiteral("%1"), QString::fromStdString(app_.catalogue().error)));
        } else {
            box->SetText(mouseText("NoDevice"));
        }
        box->SetButtonTexts(mouseText("MessageOK"), mouseText("MessageCancel"));
    });
    // Placed before it shows, so that it never appears elsewhere first.
    if (conn_.rememberedRect) {
        QRect r = box->GetWindowRect();
        r.moveCenter(conn_.rememberedRect->center());
        box->MoveWindow(r);
    } else {
        box->CenterWindow();
    }
    box->ShowWindow(true);
}

QString CZPHMainWnd::joinedText(std::initializer_list<const char*> keys) const {
    // One paragraph that the box wraps to its width: a blank between two texts, none after
    // one that ends in a wide character (Chinese punctuation carries its own space).
    QString text;
    for (const char* key : keys) {
        const QString part = mouseText(key);
        if (part.isEmpty()) {
            continue;
        }
        if (!text.isEmpty() && text.back().unicode() < 0x2E80) {
            text += u' ';
        }
        text += part;
    }
    return text;
}

void CZPHMainWnd::setConnectionIcon() {
    const bool ble = app_.link().bleActive();
    const bool up = app_.wirelessLink().load() != 0;
    QString icon;
    QString state;
    if (ble) {
        icon = QStringLiteral("/Home/bluetooth.png");
        state = QStringLiteral("ConnectBluetooth");
    } else if (conn_.connectionType == kWired) {
        icon = QStringLiteral("/Home/UsbConnect.png");
        state = conn_.presentCount > 0  ? QStringLiteral("ConnectWired")
                : catalogueUnreadable() ? QStringLiteral("ConnectNoCatalogue")
                                        : QStringLiteral("ConnectNone");
        showControl("in_charge", up && conn_.charging != 0);
    } else if (up) {
        icon = QStringLiteral("/Home/2.4GConnect.png");
        state = QStringLiteral("ConnectWireless");
        pages_->selectReportRate(-1);
    } else {
        icon = QStringLiteral("/Home/2.4GNoConnect.png");
        state = QStringLiteral("ConnectWirelessDown");
    }
    if (toolkit::ControlUI* c = control("connect_state")) {
        c->SetBkImage(skinFolder_ + icon);
    }
    if (toolkit::ControlUI* label = control("lab_ConnectState")) {
        label->SetText(language_.othersUI.text(state, label->GetText()));
    }
}

// --- the device page ------------------------------------------------------------------------

void CZPHMainWnd::sensorReported(int sensorCode) {
    conn_.sensorCode = sensorCode;
    DeviceDocuments* docs = selectedDocuments();
    // An apply queued since owns the feature profile: the next report reloads it.
    if (docs != nullptr && docs->feature.sensorCode != sensorCode &&
        !app_.flags().applyBusy.load()) {
        docs->feature = catalogue::FeatureProfile::load(docs->folder, sensorCode);
        pages_->refresh(); // the DPI gears are the sensor's
        if (popPush_) {
            popPush_->SetSliderMaximum(docs->feature.gearCount());
        }
    }
    pages_->showSensorRows(sensorCode);
    sensorAnswered(sensorCode);
}

void CZPHMainWnd::OpenDevicePage(const QString& reason, std::size_t index) {
    catalogue::DeviceRecord* r = record(index);
    if (r == nullptr || !r->isMouse()) {
        return;
    }
    setMousePageOpen(true);
    if (reason == u"ClickDevice") {
        if (!conn_.firstOpening && conn_.openFolder == r->entry.devFolder) {
            refreshPages();
            return;
        }
        conn_.openFolder = r->entry.devFolder;
        DeviceDocuments& docs = app_.documents(*r);
        // The state answer brings the sensor, and with it the feature profile of that sensor.
        if (app_.link().bleActive()) {
            askBluetoothState(app_.applySequence().worker()); // the answer comes as an event
        } else if (r->present.load()) {
            refreshState(false, true);
        }
        app_.monitor().setKeyMap(device::keyMapFromFeatureFile(docs.folder));
        pages_->openDevice(docs, QStringLiteral("./res/MouseDock/") + qs(r->entry.devFolder),
                           qs(r->matchedName.empty() ? r->entry.productName : r->matchedName));
        showControl("ver_mousepage", true);
        pages_->setBluetooth(app_.link().bleActive());
        SendMessage(msg::WM_DeviceConfig, 1, conn_.firstOpening ? 3 : 1);
        conn_.firstOpening = false;
        publishShown();
    } else if (reason == u"ClickOption") {
        refreshPages();
    }
}

LResult CZPHMainWnd::onDeviceConfig(const WindowMessage& m, bool& /*handled*/) {
    if (m.wParam != 1) {
        return 0;
    }
    pages_->deviceConfig(static_cast<int>(m.lParam));
    if ((m.lParam == 1 || m.lParam == 3) && popPush_) {
        if (const DeviceDocuments* docs = selectedDocuments()) {
            popPush_->SetSliderMaximum(docs->feature.gearCount());
        }
    }
    return 0;
}

} // namespace glide::app
