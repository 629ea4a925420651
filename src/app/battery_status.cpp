/*
 * Builds the tray's tooltip and decides for each mouse whether its battery reading calls for a
 * notice. update() sets the tooltip first, then hands the shown mouse and the others to follow(),
 * which keeps one notice state per mouse name; tell() words the notice that results. Without a
 * shown mouse the tooltip is the window's name alone, and no reading is followed.
 */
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

// With the English fallbacks, 80 while charging gives "Battery: 80 % (charging)", and an unknown
// level gives "Battery: --".
QString BatteryStatus::batteryText(std::optional<int> battery, bool charging) const {
    QString line =
        text("TrayBattery", "Battery: %1").arg(battery ? percent(*battery) : QStringLiteral("--"));
    if (charging) {
        line += QLatin1Char(' ') + text("TrayCharging", "(charging)");
    }
    return line;
}

QString BatteryStatus::toolTip(const TrayStatus& status) const {
    QString tip = language_.windowName;
    if (status.mouse.isEmpty()) {
        return tip;
    }
    tip += QLatin1Char('\n') + status.mouse;
    tip += QLatin1Char('\n') + batteryText(status.battery, status.charging);
    if (!status.dpi.isEmpty()) {
        tip += QLatin1Char('\n') + text("TrayDpi", "DPI: %1").arg(status.dpi);
    }
    for (const TrayOtherMouse& other : status.others) {
        tip += QLatin1Char('\n') + other.mouse + QStringLiteral(": ") +
               batteryText(other.battery, other.charging);
    }
    return tip;
}

void BatteryStatus::update(const TrayStatus& status, int threshold) {
    // The icon's own text is compared too, so a tooltip that was changed or lost there is set
    // again even when the status is the same.
    if (QString tip = toolTip(status); tip != toolTip_ || tray_.ToolTipText() != tip) {
        tray_.SetToolTipText(tip);
        toolTip_ = std::move(tip);
    }
    if (status.mouse.isEmpty()) {
        return;
    }
    follow(status.mouse, status.battery, status.charging, threshold);
    for (const TrayOtherMouse& other : status.others) {
        follow(other.mouse, other.battery, other.charging, threshold);
    }
}

void BatteryStatus::follow(const QString& mouse, std::optional<int> battery, bool charging,
                           int threshold) {
    // The first reading under a name creates its state with default values, and later readings
    // continue from it.
    const device::BatteryNotice notice =
        device::nextBatteryNotice(told_[mouse], battery, charging, threshold);
    if (notice != device::BatteryNotice::None) {
        // Reading *battery relies on nextBatteryNotice answering None when the mouse did not say
        // its level.
        tell(notice, mouse, *battery);
    }
}

void BatteryStatus::tell(device::BatteryNotice notice, const QString& mouse, int battery) {
    const bool critical = notice == device::BatteryNotice::Critical;
    const QString summary = critical ? text("BatteryCriticalTitle", "Mouse battery almost empty")
                                     : text("BatteryLowTitle", "Mouse battery low");
    // Both markers are filled by one arg() call, so a "%2" inside a mouse's name is not taken for
    // a marker. At 9 the low text reads "GM-1 has 9 % left."
    const QString body =
        (critical ? text("BatteryCriticalText", "%1 has only %2 left. Charge it now.")
                  : text("BatteryLowText", "%1 has %2 left."))
            .arg(mouse, percent(battery));
    notifier_.notify(summary, body,
                     [this](const QString& s, const QString& b) { tray_.ShowMessage(s, b); });
}

} // namespace glide::app
