// Profiles per application, the main window's side: the follower of the focused window is
// started with the window, and its switches go the way of the profile list (the pages show
// the profile, the apply thread switches the mouse to it).
#include "app/app_profile_follower.h"
#include "app/application.h"
#include "app/main_window.h"
#include "config/pages/profile_page.h"
#include "device/window_messages.h"

namespace glide::app {

void CZPHMainWnd::startAppProfiles() {
    if (appProfiles_) {
        return;
    }
    ProfileSwitch profiles{
        .present = [this] { return conn_.presentCount > 0 && selectedDocuments() != nullptr; },
        .busy =
            [this] {
                const config::ApplyFlags& f = app_.flags();
                return linkBusy() || f.profileSelected.load() || f.pageChangePending.load();
            },
        .current = [this] { return currentProfile(); },
        .switchTo = [this](int p) { switchProfileForApplication(p); },
    };
    appProfiles_ = std::make_unique<AppProfileFollower>(
        app_.focusSource(), app_.toolkit().GetTimers(), app_.settings().file(),
        std::move(profiles));
}

void CZPHMainWnd::switchProfileForApplication(int profile) {
    DeviceDocuments* docs = selectedDocuments();
    config::ApplyFlags& f = app_.flags();
    if (docs == nullptr || f.applyBusy.load()) {
        return;
    }
    // As a choice in the profile list: the pages first, then the apply that switches the mouse.
    f.pageChangePending.store(true);
    docs->config.currentProfile = profile;
    f.currentProfile.store(profile);
    pages_->switchProfile(profile);
    f.profileSelected.store(true);
    publishShown();
    PostMessage(device::msg::WM_ApplyRequest,
                static_cast<toolkit::WParam>(config::pages::kProfileSwitchRequest), profile);
}

} // namespace glide::app
