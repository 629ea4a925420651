// What the window shows when an apply fell short: one message box (and the row below the
// pages) with the reason in the user's language. Groups that need the sensor and were left
// out because the mouse had not said it yet (a Bluetooth start applies first) are no failure:
// the window asks the mouse's state, and a full apply writes them once the sensor is known.
// Only when the mouse cannot say it (a Bluetooth mouse that does not answer in time included)
// does the box tell.
#include "app/app_messages.h"
#include "app/application.h"
#include "app/device_jobs.h"
#include "app/main_window.h"
#include "ui/popups/popups.h"

namespace glide::app {

using toolkit::LResult;
using toolkit::WindowMessage;

QString CZPHMainWnd::shortfallText(const config::ApplyShortfall& shortfall) const {
    const auto lookup = [this](std::string_view key, std::string_view english) {
        return language_.othersUI
            .text(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                  QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size())))
            .toStdString();
    };
    return QString::fromStdString(config::describeShortfall(shortfall, lookup));
}

void CZPHMainWnd::showApplyShortfall(const config::ApplyShortfall& shortfall) {
    const QString text = shortfallText(shortfall);
    if (text.isEmpty()) {
        return;
    }
    auto* box = new ui::CMsgWnd(app_.toolkit(), 1);
    if (!box->Create(this, QStringLiteral("msgwnd"), kMessageBoxStyle, toolkit::WS_EX_TOOLWINDOW)) {
        delete box;
        return;
    }
    applyIndicator_.failed(text);
    openMessageBox(box, [this, box, text] {
        box->SetTitle(mouseText("Tip"));
        box->SetText(text);
        box->SetButtonTexts(mouseText("MessageOK"), mouseText("MessageCancel"));
    });
    box->CenterWindow();
    box->ShowWindow(true);
}

LResult CZPHMainWnd::onApplyFailed(const WindowMessage& m, bool& handled) {
    handled = true;
    const auto* shortfall = std::any_cast<config::ApplyShortfall>(&m.payload);
    if (shortfall == nullptr) {
        return 0;
    }
    config::ApplyShortfall now = *shortfall;
    if (!now.needSensor.empty()) {
        config::ApplyShortfall waiting;
        waiting.needSensor = std::exchange(now.needSensor, {});
        sensorWait_ = std::move(waiting);
        if (app_.link().bleActive()) {
            askBluetoothState(app_.applySequence().worker()); // the answer comes as an event
            SetTimer(kSensorAnswerTimer, kSensorAnswerWaitMs);     // or never
        } else {
            refreshState(false, true);
        }
    }
    showApplyShortfall(now);
    return 0;
}

void CZPHMainWnd::sensorAnswered(std::optional<int> sensorCode) {
    if (!sensorWait_ || app_.flags().applyBusy.load()) {
        return; // a running apply reads the sensor's profile again when it is answered next
    }
    KillTimer(kSensorAnswerTimer);
    const DeviceDocuments* docs = selectedDocuments();
    const bool known = sensorCode && *sensorCode != 0 && docs != nullptr &&
                       docs->feature.sensorCode == *sensorCode && docs->feature.gearCount() > 0;
    const config::ApplyShortfall waiting = *std::exchange(sensorWait_, std::nullopt);
    if (known) {
        startFullApply(); // the profile is still marked: the full write has every group
    } else {
        showApplyShortfall(waiting);
    }
}

} // namespace glide::app
