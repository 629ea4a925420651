#include "app/battery_status.h"

#include "toolkit/tray_icon.h"
#include "ui/language.h"

namespace glide::app {

namespace {

QString percent(int level) {
    return QString::number(level) + QStringLiteral(" %");
}

} // namespace

BatteryStatus::BatteryStatus(toolkit::TrayIcon& tray, const ui::LanguageTables& language)
    : tray_(tray), language_(language), notifier_(QStringLiteral("Glide")) {
}

QString BatteryStatus::text(const char* key, const char* english) const {
    return language_.othersUI.text(QLatin1String(key), QString::fromUtf8(english));
}

QString BatteryStatus::toolTip(const TrayStatus& status) const {
    QString tip = language_.windowName;
    if (status.mouse.isEmpty()) {
        return tip;
    }
    const QString battery = status.battery ? percent(*status.battery) : QStringLiteral("--");
    tip += QLatin1Char('\n') + status.mouse;
    tip += QLatin1Char('\n') + text("TrayBattery", "Battery: %1").arg(battery);
    if (status.charging) {
        tip += QLatin1Char(' ') + text("TrayCharging", "(charging)");
    }
    if (!status.dpi.isEmpty()) {
        tip += QLatin1Char('\n') + text("TrayDpi", "DPI: %1").arg(status.dpi);
    }
    return tip;
}

void BatteryStatus::update(const TrayStatus& status, int threshold) {
    if (QString tip = toolTip(status); tip != toolTip_ || tray_.ToolTipText() != tip) {
        tray_.SetToolTipText(tip);
        toolTip_ = std::move(tip);
    }
    const device::BatteryNotice notice = device::nextBatteryNotice(
        told_, status.mouse.isEmpty() ? std::nullopt : status.battery, status.charging, threshold);
    if (notice != device::BatteryNotice::None) {
        tell(notice, status);
    }
}

void BatteryStatus::tell(device::BatteryNotice notice, const TrayStatus& status) {
    const bool critical = notice == device::BatteryNotice::Critical;
    const QString summary = critical ? text("BatteryCriticalTitle", "Mouse battery almost empty")
                                     : text("BatteryLowTitle", "Mouse battery low");
    const QString body =
        (critical ? text("BatteryCriticalText", "%1 has only %2 left. Charge it now.")
                  : text("BatteryLowText", "%1 has %2 left."))
            .arg(status.mouse, percent(*status.battery));
    notifier_.notify(summary, body,
                     [this](const QString& s, const QString& b) { tray_.ShowMessage(s, b); });
}

} // namespace glide::app
