/*
 * Serves the version window from three sources: texts, fonts and the exit come from the main
 * window, folder, program start and browser from the application, and transfers from the update
 * control. Only internetReachable() and showBox() do more than forward: the first reduces Qt's
 * network states to yes, no or unknown, the second wraps the new box for its caller.
 */
#include "app/soft_version_host.h"

#include "app/application.h"
#include "app/main_window.h"
#include "app/update_control.h"
#include "ui/fonts.h"
#include "ui/popups/popups.h"

#include <QNetworkInformation>

namespace glide::app {

QString SoftVersionWindowHost::text(const QString& key, const QString& fallback) const {
    return window_.language().othersUI.text(key, fallback);
}

std::optional<QString> SoftVersionWindowHost::controlText(const QString& id) const {
    // Unlike text() this has no fallback: an empty result lets the caller tell a missing entry
    // from a translated one.
    return window_.language().othersUI.find(id);
}

void SoftVersionWindowHost::applyFonts(toolkit::PaintManagerUI& pm) {
    ui::setFontFace(pm, window_.language().fontName);
}

std::filesystem::path SoftVersionWindowHost::dataFolder() const {
    return app_.programFolder();
}

std::optional<bool> SoftVersionWindowHost::internetReachable() {
    // The desktop's own view (NetworkManager or GLib's monitor); loaded on first use.
    if (QNetworkInformation::instance() == nullptr &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        // No answer is not the same as offline, so the caller gets nullopt rather than false. The
        // backend stays unloaded, and the next call tries to load it again.
        return std::nullopt;
    }
    switch (QNetworkInformation::instance()->reachability()) {
    case QNetworkInformation::Reachability::Online:
        return true;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        return false; // a network, but not the internet
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return std::nullopt;
}

bool SoftVersionWindowHost::runTransfer(std::function<void(const std::atomic<bool>&)> job) {
    return update_.runTransfer(std::move(job));
}

void SoftVersionWindowHost::cancelTransfer() {
    update_.cancelTransfer();
}

bool SoftVersionWindowHost::startProgram(const util::ProgramCall& call) {
    return app_.startProgram(call);
}

void SoftVersionWindowHost::exitApplication() {
    window_.ExitApplication();
}

bool SoftVersionWindowHost::openUrl(const QUrl& url) {
    return app_.openUrl(url);
}

update::pages::ShownBox SoftVersionWindowHost::showBox(toolkit::WindowImplBase& window,
                                                       const QString& title, const QString& text) {
    ui::CMsgWnd* box = ui::ShowInfoBox(
        &window, title, text,
        window_.language().othersUI.text(QStringLiteral("Msg_OK"), QStringLiteral("OK")));
    // The box travels with its lifetime object, taken while the box surely exists; when no box
    // could be made the caller gets an empty ShownBox.
    return box != nullptr ? update::pages::ShownBox{box, box->Lifetime()}
                          : update::pages::ShownBox{};
}

} // namespace glide::app
