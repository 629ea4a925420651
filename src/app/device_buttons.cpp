// What the mouse's own buttons change, as the window learns it from the device monitor: the
// DPI level and its value (with the DPI popup), the profile, the lighting mode and the report
// rate. While an apply runs its thread owns the documents.
#include "app/app_messages.h"
#include "app/application.h"
#include "app/main_window.h"
#include "config/apply_image.h"
#include "config/dpi_rules.h"
#include "config/pages/profile_page.h"
#include "device/event_queue.h"
#include "device/window_messages.h"
#include "ui/popups/popups.h"

#include <algorithm>
#include <utility>

namespace glide::app {

namespace msg = device::msg;
using toolkit::LResult;
using toolkit::WindowMessage;

namespace {

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

LResult CZPHMainWnd::onDeviceDpiLevel(const WindowMessage& m, bool& /*handled*/) {
    const int index = static_cast<int>(m.wParam & 0xFF) - 1;
    const auto dev = static_cast<std::size_t>(m.lParam);
    if (!isShownMouse(dev)) {
        otherMouseDpiLevel(dev, index); // its pages are not shown: only its popup
        return 0;
    }
    const bool ble = app_.link().bleActive();
    const catalogue::DeviceRecord* r = record(dev);
    if ((dev == conn_.selected && r != nullptr && r->isMouse()) || ble) {
        pages_->selectDpiLevel(index);
    }
    if (app_.flags().pageChangePending.load() || index < 0 || index >= config::kDpiLevelCount) {
        return 0;
    }
    DeviceDocuments* docs = selectedDocuments();
    // While an apply runs its thread owns the document; the read-back at its end takes the
    // mouse's level anyway.
    if (docs != nullptr && (isConnected(dev) || ble) && !app_.flags().applyBusy.load()) {
        docs->config.profiles[static_cast<std::size_t>(currentProfile())].currentDpiLevel = index;
        publishShown();
    }
    showDpiPopup(index);
    return 0;
}

LResult CZPHMainWnd::onDeviceDpiValue(const WindowMessage& m, bool& /*handled*/) {
    const auto dev = static_cast<std::size_t>(m.lParam);
    if (!isShownMouse(dev)) {
        return 0; // another mouse's news: its pages are not shown
    }
    if (app_.flags().pageChangePending.load() || (!isConnected(dev) && !app_.link().bleActive())) {
        return 0;
    }
    // A DPI value belongs to the level reported with it. The mouse reports the new level and
    // its value on the press of its DPI button and the level change on the release, so the
    // value often arrives while the page still shows the previous level: it is stored at the
    // reported level only, never at the one shown. A message without a level (wParam 0) means
    // the last value at the current level.
    int index = device::dpiValueLevel(static_cast<long long>(m.wParam)) - 1;
    int value = device::dpiValueOf(static_cast<long long>(m.wParam));
    if (value == 0) {
        value = app_.monitor().lastDpiValue(dev);
        index = app_.shown().currentDpiLevel();
    }
    if (index < 0 || index >= config::kDpiLevelCount || value <= 0) {
        return 0;
    }
    // Not while an apply owns the document: its read-back takes the mouse's table anyway.
    DeviceDocuments* docs = selectedDocuments();
    if (docs != nullptr && !app_.flags().applyBusy.load()) {
        if (const auto gear = config::nearestGear(docs->feature, value)) {
            auto& profile = docs->config.profiles[static_cast<std::size_t>(currentProfile())];
            config::DpiLevel& level = profile.dpiLevels[static_cast<std::size_t>(index)];
            if (level.dpi != *gear) {
                level.dpi = *gear;
                pages_->refresh();
                pages_->selectDpiLevel(profile.currentDpiLevel);
                saveDocuments();
                publishShown();
            }
        }
    }
    showDpiPopup(index);
    return 0;
}

void CZPHMainWnd::showDpiPopup(int index) {
    // The device in use names the popup, whichever of the mouse's connections reported.
    showDpiPopup(index, selectedDocuments(), record(conn_.selected), currentProfile(),
                 app_.shown().dpiGear(index));
}

void CZPHMainWnd::showDpiPopup(int index, const DeviceDocuments* docs,
                               const catalogue::DeviceRecord* r, int profile, int gear) {
    if (!popPush_ || app_.settings().value(settings::SetKey::DpiPopEn) == 0) {
        return;
    }
    if (docs == nullptr || index < 0 || index >= config::kDpiLevelCount) {
        return;
    }
    ui::DpiPopupContent content;
    content.level = index + 1;
    content.rawDpi = gear;
    content.dpiText = qs(docs->feature.gearText(gear));
    content.deviceName =
        r != nullptr && !r->matchedName.empty() ? qs(r->matchedName) : qs(docs->model);
    content.caption = mouseText("Current DPI Position");
    content.profileText = language_.mouse.text(QStringLiteral("Profile%1").arg(profile + 1));
    popPush_->Show(content);
}

LResult CZPHMainWnd::onDeviceProfile(const WindowMessage& m, bool& /*handled*/) {
    config::ApplyFlags& flags = app_.flags();
    if (flags.pageChangePending.load()) {
        return 0;
    }
    int profile = static_cast<int>(m.wParam & 0xFF);
    if (profile > config::kProfileCount - 1) {
        profile = 0;
    }
    const auto dev = static_cast<std::size_t>(m.lParam);
    if (!isShownMouse(dev)) {
        otherMouseProfile(dev, profile); // its pages are not shown
        return 0;
    }
    const bool ble = app_.link().bleActive();
    const catalogue::DeviceRecord* r = record(dev);
    // The current profile changes before the apply thread starts, which reads it.
    if ((isConnected(dev) || ble) && !flags.applyBusy.load()) {
        flags.currentProfile.store(profile);
        if (DeviceDocuments* docs = selectedDocuments()) {
            docs->config.currentProfile = profile;
        }
        publishShown();
    }
    if (dev == conn_.selected && r != nullptr && r->isMouse()) {
        pages_->switchProfile(profile);
    }
    flags.profileFromDevice.store(true);
    stopPollUnlessBle();
    flags.fullApply.store(true);
    StartApplyThread();
    return 0;
}

LResult CZPHMainWnd::onDeviceLedMode(const WindowMessage& m, bool& /*handled*/) {
    const auto dev = static_cast<std::size_t>(m.lParam);
    if (!isShownMouse(dev)) {
        return 0; // another mouse's news: its pages are not shown
    }
    const catalogue::DeviceRecord* r = record(dev);
    DeviceDocuments* docs = selectedDocuments();
    if (app_.flags().pageChangePending.load() || r == nullptr || !r->isMouse() || docs == nullptr ||
        (!isConnected(dev) && !app_.link().bleActive())) {
        return 0;
    }
    const int code = static_cast<int>(m.wParam & 0xFF);
    const auto& map = docs->feature.ledModeMap;
    const auto it = std::find(map.begin(), map.end(), code);
    const int mode = it != map.end() ? static_cast<int>(it - map.begin()) : 0;
    if (!app_.flags().applyBusy.load()) {
        docs->config.lighting[static_cast<std::size_t>(currentProfile())][0].selectedMode = mode;
        publishShown();
    }
    pages_->selectLightingMode(mode);
    return 0;
}

LResult CZPHMainWnd::onDeviceReportRate(const WindowMessage& m, bool& /*handled*/) {
    const auto dev = static_cast<std::size_t>(m.lParam);
    if (!isShownMouse(dev)) {
        return 0; // another mouse's news: its pages are not shown
    }
    const catalogue::DeviceRecord* r = record(dev);
    DeviceDocuments* docs = selectedDocuments();
    if (r == nullptr || !r->isMouse() || docs == nullptr || !isConnected(dev)) {
        return 0;
    }
    const config::ApplyFlags& flags = app_.flags();
    const int index = config::rateIndexFromCode(docs->model, static_cast<int>(m.wParam & 0xFF));
    // The mouse changed the rate of the profile it is in: the one an apply works on.
    const bool owned = flags.applyBusy.load() || flags.pageChangePending.load();
    deviceRate_ = DeviceRate{flags.currentProfile.load(), conn_.connectionType == kWired, index,
                             owned || (deviceRate_ && deviceRate_->duringApply)};
    if (!flags.pageChangePending.load()) {
        pages_->selectReportRate(index); // a page change shows another profile
    }
    takeDeviceRate();
    return 0;
}

void CZPHMainWnd::takeDeviceRate() {
    const config::ApplyFlags& flags = app_.flags();
    if (!deviceRate_ || flags.applyBusy.load() || flags.pageChangePending.load()) {
        return; // the end of the apply comes back here
    }
    const DeviceRate rate = *std::exchange(deviceRate_, std::nullopt);
    DeviceDocuments* docs = selectedDocuments();
    if (docs == nullptr) {
        return;
    }
    const int profile = std::clamp(rate.profile, 0, config::kProfileCount - 1);
    config::ProfileSettings& ps = docs->config.profiles[static_cast<std::size_t>(profile)];
    (rate.wired ? ps.usbRateIndex : ps.dongleRateIndex) = rate.index;
    publishShown();
    if (profile != currentProfile()) {
        return; // the mouse holds it: nothing of this profile was written since
    }
    pages_->selectReportRate(rate.index);
    const config::ApplyReport& last = app_.applySequence().lastReport();
    const bool rateWritten =
        last.profile == profile &&
        std::any_of(last.sent.begin(), last.sent.end(), [](const config::SentGroup& g) {
            return g.at == config::groupItemOf(config::WriteGroup::ReportRate);
        });
    if (rate.duringApply && rateWritten) {
        SendMessage(msg::WM_ApplyRequest, config::pages::kRateGroupWrite, profile);
    }
}

} // namespace glide::app
