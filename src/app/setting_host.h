// What the settings window gets from the application and the main window: the language in use,
// the sensor, the apply flags, Set.ini, log-on start, the charge count query on the link worker
// and the browser. UI thread only.
#pragma once

#include "ui/setting.h"

namespace glide::app {

class Application;
class CZPHMainWnd;

class SettingWindowHost final : public ui::SettingHost {
public:
    SettingWindowHost(Application& app, CZPHMainWnd& window) : app_(app), window_(window) {}

    [[nodiscard]] const ui::TextTable& othersUI() const override;
    [[nodiscard]] QString productName() const override;
    [[nodiscard]] QString fontName() const override;
    [[nodiscard]] int sensorCode() const override;
    [[nodiscard]] const config::ApplyFlags& applyFlags() const override;
    [[nodiscard]] settings::AppSettings& appSettings() override;
    [[nodiscard]] std::filesystem::path programFolder() const override;
    [[nodiscard]] std::filesystem::path autostartFolder() const override;
    int setLogonStart(bool enable, bool startHidden) override;
    bool askChargeCount(const toolkit::WindowHandle& replyTo) override;
    bool openUrl(const QUrl& url) override;
    ui::AppProfileControl* appProfiles() override;

private:
    Application& app_;
    CZPHMainWnd& window_;
};

} // namespace glide::app
