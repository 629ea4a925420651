// Several mice: which of the present mice the window shows and writes to, and the switcher of
// the left card that chooses it. A mouse is the pair of records of one device folder (its
// cable and its receiver); the window uses one at a time, and the others' news (their DPI,
// profile and lighting reports) changes nothing on the pages. Their battery is asked with
// the poll, each through its own handle.
#include "app/app_messages.h"
#include "app/app_profile_follower.h"
#include "app/application.h"
#include "app/device_jobs.h"
#include "app/main_window.h"
#include "catalogue/mouse_choice.h"
#include "device/window_messages.h"

#include <algorithm>

#include <QTimer>

namespace glide::app {

using toolkit::LResult;

namespace {

constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);
constexpr int kChargingBit = 0x80;
constexpr int kMaxBattery = 100;

QString mouseName(const catalogue::DeviceRecord& r) {
    return QString::fromStdString(r.matchedName.empty() ? r.entry.productName : r.matchedName);
}

bool isInUse(const catalogue::MouseChoice& m, const ConnectionState& conn) {
    return m.wired.value_or(kNoRecord) == conn.wiredEntry &&
           m.wireless.value_or(kNoRecord) == conn.wirelessEntry;
}

} // namespace

bool CZPHMainWnd::isShownMouse(std::size_t dev) const {
    return app_.link().bleActive() || dev == conn_.wiredEntry || dev == conn_.wirelessEntry;
}

void CZPHMainWnd::useMouse(const catalogue::MouseChoice& mouse) {
    conn_.wiredEntry = mouse.wired.value_or(kNoRecord);
    conn_.wirelessEntry = mouse.wireless.value_or(kNoRecord);
    firstContact_.declined = false; // a mouse set up elsewhere is asked about for itself
}

bool CZPHMainWnd::followPresentMouse() {
    // The mouse in use stays while it is there (or while Bluetooth LE reaches it); when it has
    // gone and another is present, the window takes that one.
    if (app_.link().bleActive() || isConnected(conn_.wiredEntry) ||
        isConnected(conn_.wirelessEntry)) {
        return false;
    }
    const std::vector<catalogue::MouseChoice> present = catalogue::presentMice(app_.devices());
    if (present.empty()) {
        return false;
    }
    useMouse(present.front());
    if (appProfiles_) {
        appProfiles_->mouseChanged();
    }
    return true;
}

void CZPHMainWnd::refreshMouseSwitcher() {
    switcher_.attach(GetPaintManager());
    const std::vector<catalogue::MouseChoice> present =
        app_.link().bleActive() ? std::vector<catalogue::MouseChoice>{}
                                : catalogue::presentMice(app_.devices());
    std::vector<MouseChip> chips;
    for (const catalogue::MouseChoice& m : present) {
        const std::size_t r = *m.reachedBy(app_.devices());
        const catalogue::DeviceRecord& rec = app_.devices().record(r);
        MouseChip chip;
        chip.name = mouseName(rec);
        chip.picture = QStringLiteral("MouseDock/%1/Position/top_normal.png")
                           .arg(QString::fromStdString(rec.entry.devFolder));
        chip.connection = language_.othersUI.text(
            rec.isWired() ? QStringLiteral("MouseSwitchCable")
                          : QStringLiteral("MouseSwitchReceiver"),
            rec.isWired() ? QStringLiteral("Cable") : QStringLiteral("Receiver"));
        chip.linkIcon = skinFolder_ + (rec.isWired() ? QStringLiteral("/Home/UsbConnect.png")
                                                     : QStringLiteral("/Home/2.4GConnect.png"));
        chip.selected = isInUse(m, conn_);
        if (chip.selected) {
            chip.battery = conn_.batteryLevel;
            chip.charging = conn_.batteryLevel >= 0 && conn_.charging != 0;
        } else if (const auto it = otherMice_.find(r); it != otherMice_.end()) {
            chip.battery = it->second.battery;
            chip.charging = it->second.charging;
        }
        chips.push_back(std::move(chip));
    }
    switcher_.show(chips, language_.othersUI.text(QStringLiteral("MouseSwitchCharging"),
                                                  QStringLiteral("charging")));
}

std::vector<TrayOtherMouse> CZPHMainWnd::otherMiceStatus() const {
    std::vector<TrayOtherMouse> others;
    if (app_.link().bleActive()) {
        return others;
    }
    for (const catalogue::MouseChoice& m : catalogue::presentMice(app_.devices())) {
        if (isInUse(m, conn_)) {
            continue;
        }
        const std::size_t r = *m.reachedBy(app_.devices());
        TrayOtherMouse other;
        other.mouse = mouseName(app_.devices().record(r));
        if (const auto it = otherMice_.find(r); it != otherMice_.end() && it->second.battery >= 0) {
            other.battery = it->second.battery;
            other.charging = it->second.charging;
        }
        others.push_back(std::move(other));
    }
    return others;
}

void CZPHMainWnd::askOtherMiceState() {
    if (app_.link().bleActive()) {
        return;
    }
    for (const catalogue::MouseChoice& m : catalogue::presentMice(app_.devices())) {
        if (isInUse(m, conn_)) {
            continue;
        }
        const std::size_t r = *m.reachedBy(app_.devices());
        catalogue::DeviceRecord& rec = app_.devices().record(r);
        askOtherMouseState(app_.applySequence().worker(), app_.sink(), app_.pacer(),
                           rec.writeHandle.get(), r, app_.writerLock(rec));
    }
}

LResult CZPHMainWnd::onOtherMouseState(const toolkit::WindowMessage& m, bool& handled) {
    handled = true;
    const auto* state = std::any_cast<OtherMouseState>(&m.payload);
    if (state == nullptr || state->answer.busy) {
        return 0; // another program writes to it: the last reading stays
    }
    OtherMouse& other = otherMice_[state->record];
    const catalogue::DeviceRecord* r = record(state->record);
    const bool reached = state->answer.ok && state->answer.groupKept && r != nullptr &&
                         (r->isWired() || state->answer.link != 0);
    other.battery = reached ? std::min(state->answer.battery & 0x7F, kMaxBattery) : -1;
    other.charging = reached && (state->answer.battery & kChargingBit) != 0;
    refreshMouseSwitcher();
    showTrayStatus();
    return 0;
}

void CZPHMainWnd::otherMouseDpiLevel(std::size_t dev, int index) {
    const catalogue::DeviceRecord* r = record(dev);
    if (r == nullptr || !r->isMouse() || !isConnected(dev) || index < 0 ||
        index >= config::kDpiLevelCount) {
        return;
    }
    DeviceDocuments& docs = app_.documents(*r);
    const int profile = std::clamp(docs.config.currentProfile, 0, config::kProfileCount - 1);
    config::ProfileSettings& p = docs.config.profiles[static_cast<std::size_t>(profile)];
    p.currentDpiLevel = index;
    showDpiPopup(index, &docs, r, profile, p.dpiLevels[static_cast<std::size_t>(index)].dpi);
}

void CZPHMainWnd::otherMouseProfile(std::size_t dev, int profile) {
    const catalogue::DeviceRecord* r = record(dev);
    if (r != nullptr && r->isMouse() && isConnected(dev) && profile >= 0 &&
        profile < config::kProfileCount) {
        app_.documents(*r).config.currentProfile = profile;
    }
}

void CZPHMainWnd::onMouseChoiceClick(toolkit::TNotifyUI& msg) {
    const std::optional<int> index = MouseSwitcher::chipIndex(msg.senderName());
    const std::vector<catalogue::MouseChoice> present = catalogue::presentMice(app_.devices());
    if (!index || static_cast<std::size_t>(*index) >= present.size()) {
        return;
    }
    const catalogue::MouseChoice& chosen = present[static_cast<std::size_t>(*index)];
    if (isInUse(chosen, conn_)) {
        return;
    }
    if (linkBusy() || app_.flags().profileSelected.load()) {
        // The apply under way writes to the mouse in use and owns its documents: the choice
        // snaps back, as the profile list does, once the option has taken its click.
        QTimer::singleShot(0, [this, alive = std::weak_ptr<void>(AliveToken())] {
            if (!alive.expired()) {
                refreshMouseSwitcher();
            }
        });
        return;
    }
    saveDocuments();
    pages_->stopRecording();
    // The mouse in use now is asked again with the next poll, for its chip.
    otherMice_.erase(conn_.selected);
    useMouse(chosen);
    if (appProfiles_) {
        appProfiles_->mouseChanged();
    }
    showNoBattery(); // until the chosen mouse answers
    SelectPresentDevice(true);
    OpenDevicePage(QStringLiteral("ClickDevice"), conn_.selected);
    RefreshConnectionView(false);
    SendMessage(device::msg::WM_StateRefresh, 1, 1);
    askOtherMiceState();
}

} // namespace glide::app
