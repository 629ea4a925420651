/*
 * Answers the settings window by passing each question on to the application or the main window,
 * and keeps nothing itself but the two references. Language texts and the sensor code are fetched
 * anew on each call, so no copy here can go stale. Only productName(), with its fallback, and
 * askChargeCount(), with its refusal, decide something of their own.
 */
#include "app/setting_host.h"

#include "app/app_profile_follower.h"
#include "app/application.h"
#include "app/device_jobs.h"
#include "app/main_window.h"

namespace glide::app {

const ui::TextTable& SettingWindowHost::othersUI() const {
    return window_.language().othersUI;
}

QString SettingWindowHost::productName() const {
    const QString& name = window_.language().windowName;
    return name.isEmpty() ? QStringLiteral("Glide") : name;
}

QString SettingWindowHost::fontName() const {
    return window_.language().fontName;
}

int SettingWindowHost::sensorCode() const {
    return window_.connection().sensorCode;
}

const config::ApplyFlags& SettingWindowHost::applyFlags() const {
    return app_.flags();
}

settings::AppSettings& SettingWindowHost::appSettings() {
    return app_.settings();
}

std::filesystem::path SettingWindowHost::programFolder() const {
    return app_.programFolder();
}

std::filesystem::path SettingWindowHost::autostartFolder() const {
    return app_.autostartFolder();
}

int SettingWindowHost::setLogonStart(bool enable, bool startHidden) {
    return app_.setLogonStart(enable, startHidden);
}

bool SettingWindowHost::askChargeCount(const toolkit::WindowHandle& replyTo) {
    // Like the state refresh: never beside a running apply, never without a mouse.
    if (app_.flags().applyBusy.load() || window_.connection().presentCount == 0) {
        return false;
    }
    // The app:: qualifier is needed: inside this class the plain name would find the member
    // function. The writer lock passed along is that of the selected mouse.
    app::askChargeCount(app_.applySequence().worker(), replyTo, ui::WM_ChargeCount,
                        window_.selectedWriterLock());
    // Means that the query was handed over, not that a count is known.
    return true;
}

bool SettingWindowHost::openUrl(const QUrl& url) {
    return app_.openUrl(url);
}

ui::AppProfileControl* SettingWindowHost::appProfiles() {
    return window_.appProfiles();
}

} // namespace glide::app
