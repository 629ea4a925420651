// The mouse's battery beyond the main window: the tray icon's tooltip (the mouse's name, its
// battery and its DPI, kept current) and the desktop notices of a low battery (the rule is
// device/battery_notice.h; the notice goes to the notification service, or to the tray
// icon's message where none answers). UI thread.
#pragma once

#include "app/desktop_notifier.h"
#include "device/battery_notice.h"

#include <map>
#include <optional>
#include <vector>

#include <QString>

namespace glide::ui {
struct LanguageTables;
}
namespace glide::toolkit {
class TrayIcon;
}

namespace glide::app {

// A mouse present beside the shown one: the tray tells its battery too.
struct TrayOtherMouse {
    QString mouse;
    std::optional<int> battery; // percent; nullopt when the mouse did not say
    bool charging = false;
    friend bool operator==(const TrayOtherMouse&, const TrayOtherMouse&) = default;
};

// What the tray tells of the shown mouse (and the others present); no mouse: `mouse` empty.
struct TrayStatus {
    QString mouse;
    std::optional<int> battery; // percent; nullopt when the mouse did not say
    bool charging = false;
    QString dpi; // the DPI of the level in use, "" when unknown
    std::vector<TrayOtherMouse> others;
    friend bool operator==(const TrayStatus&, const TrayStatus&) = default;
};

class BatteryStatus {
public:
    BatteryStatus(toolkit::TrayIcon& tray, const ui::LanguageTables& language);

    // The mice's state changed (or the language did): the tooltip follows, and a battery
    // reading of any of them may call for a notice, which names that mouse; each mouse's
    // discharge is told once. `threshold`: Set/LowBatteryNotice.
    void update(const TrayStatus& status, int threshold);
    // The tooltip's text for `status`.
    [[nodiscard]] QString toolTip(const TrayStatus& status) const;

private:
    [[nodiscard]] QString text(const char* key, const char* english) const;
    [[nodiscard]] QString batteryText(std::optional<int> battery, bool charging) const;
    void follow(const QString& mouse, std::optional<int> battery, bool charging, int threshold);
    void tell(device::BatteryNotice notice, const QString& mouse, int battery);

    toolkit::TrayIcon& tray_;
    const ui::LanguageTables& language_;
    DesktopNotifier notifier_;
    std::map<QString, device::BatteryNoticeState> told_; // by mouse
    QString toolTip_;
};

} // namespace glide::app
