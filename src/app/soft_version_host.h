// What the version window gets from the application and the main window: the language in use,
// the data folder, the desktop's network state, the update worker, program start, the
// application's exit, the browser and the message box. UI thread only.
#pragma once

#include "update/pages/soft_version.h"

namespace glide::app {

class Application;
class CZPHMainWnd;
class UpdateControl;

class SoftVersionWindowHost final : public update::pages::SoftVersionHost {
public:
    SoftVersionWindowHost(Application& app, CZPHMainWnd& window, UpdateControl& update)
        : app_(app), window_(window), update_(update) {}

    [[nodiscard]] QString text(const QString& key, const QString& fallback) const override;
    [[nodiscard]] std::optional<QString> controlText(const QString& id) const override;
    void applyFonts(toolkit::PaintManagerUI& pm) override;
    [[nodiscard]] std::filesystem::path dataFolder() const override;
    [[nodiscard]] std::optional<bool> internetReachable() override;
    bool runTransfer(std::function<void(const std::atomic<bool>& cancel)> job) override;
    void cancelTransfer() override;
    bool startProgram(const util::ProgramCall& call) override;
    void exitApplication() override;
    bool openUrl(const QUrl& url) override;
    update::pages::ShownBox showBox(toolkit::WindowImplBase& window, const QString& title,
                                   const QString& text) override;

private:
    Application& app_;
    CZPHMainWnd& window_;
    UpdateControl& update_;
};

} // namespace glide::app
