// The settings window, "setting" with "setting.xml": the interface language, start at log-on
// and hidden, the DPI popup, what closing the main window does, the lighting switch, power
// saving, the sleep times, the sensor options the mouse offers, its charge count, the about
// page with its links and the update check. Every change is written to Set.ini at once and
// told to the main window (its owner) by window message; the main window writes what
// concerns the mouse. Run modally by the main window, which closes it on WM_SettingClosed.
// UI thread only.
#pragma once

#include "config/apply_flags.h"
#include "settings/app_settings.h"
#include "toolkit/window_impl_base.h"
#include "ui/language.h"

#include <filesystem>
#include <memory>
#include <span>

#include <QUrl>

namespace glide::config::pages {
template <class Page> struct NotifyRoute;
struct ValueRange;
} // namespace glide::config::pages

namespace glide::ui {

class AppProfileControl;
class AppProfilePanel;

// The answer to the charge count query: wParam 1 with the count in lParam, 0 when the mouse
// gave none.
inline constexpr toolkit::MessageId WM_ChargeCount = 0x0920;

// What the window needs of the application and of the main window.
class SettingHost {
public:
    virtual ~SettingHost() = default;
    // The language in use: its OthersUI table (the new one after a language change), the
    // product's name and the font face.
    [[nodiscard]] virtual const TextTable& othersUI() const = 0;
    [[nodiscard]] virtual QString productName() const = 0;
    // The face of every font of the language (empty: the skin's).
    [[nodiscard]] virtual QString fontName() const = 0;
    // The sensor code the mouse reported (0 before it did).
    [[nodiscard]] virtual int sensorCode() const = 0;
    [[nodiscard]] virtual const config::ApplyFlags& applyFlags() const = 0;
    [[nodiscard]] virtual settings::AppSettings& appSettings() = 0;
    // The folder holding res/ (the language files).
    [[nodiscard]] virtual std::filesystem::path programFolder() const = 0;
    // The folder of the log-on start entry (for what the window says when it fails).
    [[nodiscard]] virtual std::filesystem::path autostartFolder() const = 0;
    // Writes (enable) or removes the log-on start entry; 1 on success (platform::setLogonStart).
    virtual int setLogonStart(bool enable, bool startHidden) = 0;
    // Asks the mouse for its charge count; the answer comes to `replyTo` as WM_ChargeCount.
    // False, and nothing asked, while an apply runs or no mouse is present.
    virtual bool askChargeCount(const toolkit::WindowHandle& replyTo) = 0;
    // Opens an address in the desktop's browser; whether it was opened.
    virtual bool openUrl(const QUrl& url) = 0;
    // What follows the focused window for the page of applications; null: nothing does.
    virtual AppProfileControl* appProfiles() { return nullptr; }
};

class Setting final : public toolkit::WindowImplBase {
public:
    // `closeOption` and `remind` are the main window's (the close popup's choice).
    Setting(toolkit::Toolkit& toolkit, SettingHost& host, int closeOption, int remind);
    ~Setting() override;

    [[nodiscard]] QString GetWindowClassName() const override { return "setting"; }
    [[nodiscard]] QString GetSkinFile() const override { return "setting.xml"; }
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    // WM_ChargeCount; Escape and the window system's close go the way of "btn_close".
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;
    std::optional<QString> QueryControlText(const QString& id, const QString& type) override;

    // Closes the window for good (the owner's answer to WM_SettingClosed).
    void CloseNow();

    [[nodiscard]] int closeOption() const { return closeOption_; }
    [[nodiscard]] int remind() const { return remind_; }

private:
    using Route = config::pages::NotifyRoute<Setting>;
    static std::span<const Route> routes();

    // "windowinit": every control from Set.ini.
    void windowInit();
    void showSensorRows(int sensorCode);
    void showLanguage();
    void showStartOptions();
    void showLinks();
    void askChargeCount();
    void reloadTexts();

    void onLanguage(toolkit::TNotifyUI& msg, int index);
    void onSavePower(toolkit::TNotifyUI& msg, int index);
    void onMotion(toolkit::TNotifyUI& msg, int index);
    void onLiftOff(toolkit::TNotifyUI& msg, int index);
    void onSleepMoving(toolkit::TNotifyUI& msg, int index);
    void onSleepReleased(toolkit::TNotifyUI& msg, int index);
    void onSleepEdit(toolkit::TNotifyUI& msg, int index);
    void onPdMoving(toolkit::TNotifyUI& msg, int index);
    void onPdReleased(toolkit::TNotifyUI& msg, int index);
    void onPdEdit(toolkit::TNotifyUI& msg, int index);
    void onLowBatteryEdit(toolkit::TNotifyUI& msg, int index);
    void onClose(toolkit::TNotifyUI& msg, int index);
    void onMinimize(toolkit::TNotifyUI& msg, int index);
    void onExit(toolkit::TNotifyUI& msg, int index);
    void onRemindAgain(toolkit::TNotifyUI& msg, int index);
    void onRoutinePage(toolkit::TNotifyUI& msg, int index);
    void onMorePage(toolkit::TNotifyUI& msg, int index);
    void onAboutPage(toolkit::TNotifyUI& msg, int index);
    void onLogonStart(toolkit::TNotifyUI& msg, int index);
    void onStartHidden(toolkit::TNotifyUI& msg, int index);
    void onDpiPopup(toolkit::TNotifyUI& msg, int index);
    void onLightMode(toolkit::TNotifyUI& msg, int index);
    void onLink(toolkit::TNotifyUI& msg, int index);
    void onUpdate(toolkit::TNotifyUI& msg, int index);

    // The two time rows (0 sleep, 1 PD time).
    void timeMoved(int row, bool released);
    void timeTyped(int row);
    void showTime(int row, int value);
    [[nodiscard]] int storedTime(int row) const;
    // The range of a time row: its slider's (the sleep time within what the mouse takes).
    [[nodiscard]] config::pages::ValueRange timeRange(int row) const;

    void setClose(int option);
    void selectPage(int page);
    // Tells why the log-on start entry could not be written or removed.
    void showLogonFailure();
    void sendToOwner(toolkit::MessageId id, toolkit::WParam wParam, toolkit::LParam lParam,
                     std::any payload = {});
    void requestClose();
    [[nodiscard]] QString text(const char* key, const char* fallback) const;

    SettingHost& host_;
    TextTable texts_;
    int closeOption_;
    int remind_;
    bool loading_ = false;
    bool closing_ = false;      // WM_SettingClosed was posted: the next WM_CLOSE goes through
    bool closeAllowed_ = false; // the owner closes the window
    std::unique_ptr<AppProfilePanel> apps_; // the page of applications (app_profile_panel.h)
};

} // namespace glide::ui
