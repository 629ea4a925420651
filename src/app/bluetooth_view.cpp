// Bluetooth LE in the main window: connection attempts through the component, their retries
// (on a timer, 10 s apart), and the component's events: connected, dropped, failed, battery,
// the mouse's own state reports and the answers to queries.
#include "app/app_messages.h"
#include "app/application.h"
#include "app/device_jobs.h"
#include "app/main_window.h"
#include "device/ble_answer.h"
#include "device/ble_events.h"
#include "device/window_messages.h"
#include "toolkit/control.h"
#include "ui/popups/popups.h"
#include "util/log.h"

namespace glide::app {

namespace msg = device::msg;
using toolkit::LResult;
using toolkit::WindowMessage;

namespace {

constexpr int kBleBatteryLowLimit = 20;
constexpr int kBleMaxRetries = 5;
// What the failure box says when the language has no text of its own for it.
constexpr const char* kBleFailedText = "蓝牙连接失败，重启软件";

} // namespace

void CZPHMainWnd::startBleConnection() {
    // Pending from now on; WM_BleAttemptRefused says when the component would not try.
    conn_.blePending = true;
    connectBluetooth(app_.applySequence().worker(), app_.sink(), app_.bleNames(),
                     app_.sink(), msg::WM_BleEvent);
}

LResult CZPHMainWnd::onBleAttemptRefused(const WindowMessage& /*m*/, bool& handled) {
    handled = true;
    conn_.blePending = false;
    return 0;
}

LResult CZPHMainWnd::onLinkLost(const WindowMessage& /*m*/, bool& handled) {
    handled = true;
    if (!conn_.blePending) {
        startBleConnection();
    }
    return 0;
}

LResult CZPHMainWnd::onBleEvent(const WindowMessage& m, bool& /*handled*/) {
    const QString text = m.text() != nullptr ? *m.text() : QString();
    util::debugLog("%s\n", text.toUtf8().constData());
    handleBleEvent(static_cast<std::uint32_t>(m.lParam), text);
    return 0;
}

void CZPHMainWnd::handleBleEvent(std::uint32_t code, const QString& text) {
    device::DeviceLink& link = app_.link();
    const std::string narrow = text.toStdString();
    if (code == device::kBleConnected) {
        link.setBleActive(true);
        KillTimer(kBleRetryTimer);
    } else if (code == device::kBleDisconnected) {
        link.setBleActive(false);
        pages_->setBluetooth(false);
        conn_.blePending = false;
        conn_.presentCount = 0;
        SelectPresentDevice(true);
        RefreshConnectionView(true);
    } else if (code == device::kBleConnectFailed) {
        conn_.blePending = false;
        if (conn_.bleRetries < kBleMaxRetries) {
            ++conn_.bleRetries;
            SetTimer(kBleRetryTimer, kBleRetryDelayMs);
        } else {
            conn_.bleRetries = 0;
            closeMessageBox();
            showBleFailure();
        }
    } else if (code == device::kBleConnectAgain) {
        if (!conn_.blePending) {
            startBleConnection();
        }
    } else if (code == device::kBleBattery) {
        if (const auto level = device::parseBleBattery(narrow)) {
            showBattery(*level, kBleBatteryLowLimit);
        }
    } else if (code == device::kBleQueryThenConnect) {
        queryBluetoothLink(app_.applySequence().worker());
        conn_.blePending = false;
        startBleConnection();
    } else if (code >= device::kBleStateReportFirst && code < device::kBleAnswerFirst) {
        if (const auto state = device::parseBleStateReport(code, narrow)) {
            const device::ShownConfiguration& shown = app_.shown();
            const auto dev = static_cast<toolkit::LParam>(conn_.selected);
            if (state->profile != shown.currentProfile()) {
                PostMessage(msg::WM_DeviceProfile, static_cast<toolkit::WParam>(state->profile),
                            dev);
            }
            const int level = state->dpiLevel == 0 ? 0 : state->dpiLevel - 1;
            if (state->dpiLevel != shown.currentDpiLevel() + 1 && shown.dpiLevelEnabled(level)) {
                PostMessage(msg::WM_DeviceDpiLevel, static_cast<toolkit::WParam>(state->dpiLevel),
                            dev);
            }
        }
    } else if (code >= device::kBleAnswerFirst && code < device::kBleAnswerFirst + 0x100) {
        handleBleAnswer(code, narrow);
    }

    if (link.bleActive() && conn_.presentCount == 0) {
        conn_.presentCount = 1;
        if (messageBox() != nullptr) {
            SendMessage(msg::WM_ShowOverlay, 0, 0);
            closeMessageBox();
        }
        if (toolkit::ControlUI* icon = control("connect_state")) {
            icon->SetBkImage(skinFolder_ + QStringLiteral("/Home/bluetooth.png"));
        }
        pages_->setBluetooth(true);
        // The sensor decides the DPI gears; its answer comes as an event.
        askBluetoothState(app_.applySequence().worker());
        refreshPages();
        if (popPush_) {
            if (const DeviceDocuments* docs = selectedDocuments()) {
                popPush_->SetSliderMaximum(docs->feature.gearCount());
            }
        }
        pages_->selectReportRate(-1);
        RefreshConnectionView(true);
    }
}

void CZPHMainWnd::handleBleAnswer(std::uint32_t code, std::string text) {
    // The apply thread waits for the signatures it asked for: they go to it at once.
    const device::BleAnswer answer =
        device::decodeBleAnswer(code, text, bleAnswers_.lightingStep(text));
    if (std::holds_alternative<device::BleSignatures>(answer)) {
        bleAnswers_.apply(answer, {.flags = &app_.flags()});
        return;
    }
    // Everything else changes what a running apply owns: it waits for the apply's end, in
    // the order the answers came.
    deferredBleAnswers_.push_back({code, std::move(text)});
    applyDeferredBleAnswers();
}

void CZPHMainWnd::applyDeferredBleAnswers() {
    if (app_.flags().applyBusy.load()) {
        SetTimer(kBleAnswerTimer, kBleAnswerRetryMs);
        return;
    }
    KillTimer(kBleAnswerTimer);
    std::vector<DeferredBleAnswer> waiting;
    waiting.swap(deferredBleAnswers_);
    for (const DeferredBleAnswer& a : waiting) {
        applyBleAnswer(a.code, a.text);
    }
}

void CZPHMainWnd::applyBleAnswer(std::uint32_t code, const std::string& text) {
    const device::BleAnswer answer =
        device::decodeBleAnswer(code, text, bleAnswers_.lightingStep(text));
    if (const auto* state = std::get_if<device::BleDeviceState>(&answer)) {
        conn_.charging = (state->battery & 0x80) != 0 ? 1 : 0;
        showBattery(std::min(state->battery & 0x7F, 100), kBleBatteryLowLimit);
        showControl("in_charge", conn_.charging != 0);
        sensorReported(state->sensorCode);
        return;
    }
    DeviceDocuments* docs = selectedDocuments();
    const config::BleAnswerEffect effect =
        bleAnswers_.apply(answer, {docs != nullptr ? &docs->config : nullptr,
                                   docs != nullptr ? &docs->feature : nullptr, &app_.settings(),
                                   &app_.flags(), &keyFunctions_});
    if (effect.lightingValue) {
        app_.applySequence().setLightingValue(*effect.lightingValue);
    }
    followBluetoothAnswer(app_.applySequence().worker(), effect);
    if (effect.document) {
        publishShown();
        pages_->refresh();
        saveDocuments();
    }
    if (!std::holds_alternative<device::BleIgnored>(answer)) {
        pages_->applyBleAnswer(answer);
    }
}

void CZPHMainWnd::showBleFailure() {
    auto* box = new ui::CMsgWnd(app_.toolkit(), 0, ui::MsgTextVariant::None, true);
    if (!box->Create(this, QStringLiteral("msgwnd"), kMessageBoxStyle, toolkit::WS_EX_TOOLWINDOW)) {
        delete box;
        return;
    }
    openMessageBox(box, [this, box] {
        box->SetTitle(mouseText("Tip"));
        box->SetText(language_.mouse.text(QStringLiteral("BleConnectFailed"),
                                          QString::fromUtf8(kBleFailedText)));
    });
    box->CenterWindow();
    // Not modal: like the no-device box it is the window's one box, replaced by a newer one
    // and closed when the mouse is back.
    box->ShowWindow(true);
}

} // namespace glide::app
