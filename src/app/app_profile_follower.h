// Profiles per application: follows the focused window and switches the mouse to the profile
// its class has in AppProfiles (Set.ini) once the focus has stayed for kSettleMs, so that
// passing through windows switches nothing. A window without a rule (or with "default") gets
// the profile that was in use before a rule took over. A switch never comes while an apply
// runs: it waits for the apply's end. Windows of Glide itself change nothing. UI thread only.
#pragma once

#include "platform/focus_source.h"
#include "settings/app_profiles.h"
#include "toolkit/timer_service.h"
#include "ui/app_profile_control.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace glide::app {

// What the follower needs of the window that owns the device.
struct ProfileSwitch {
    // A mouse is there to switch.
    std::function<bool()> present;
    // The link is taken: an apply runs or waits.
    std::function<bool()> busy;
    // The profile in use (0..2).
    std::function<int()> current;
    // Switches the mouse (and the pages) to the profile through the apply thread.
    std::function<void(int)> switchTo;
};

class AppProfileFollower final : public ui::AppProfileControl {
public:
    static constexpr int kSettleMs = 300;

    // `source` and `timers` outlive the follower; `rulesFile` is Set.ini.
    AppProfileFollower(platform::FocusSource& source, toolkit::TimerService& timers,
                       std::filesystem::path rulesFile, ProfileSwitch profiles);
    ~AppProfileFollower() override;
    AppProfileFollower(const AppProfileFollower&) = delete;
    AppProfileFollower& operator=(const AppProfileFollower&) = delete;

    // A window got the focus (from the source).
    void focusChanged(const platform::FocusedWindow& window);

    [[nodiscard]] bool focusAvailable() const override { return source_.available(); }
    void captureNextWindow(std::function<void(const std::string&)> done) override;
    void cancelCapture() override { capture_ = nullptr; }
    [[nodiscard]] int profileInUse() const override { return profiles_.current(); }
    void rulesChanged() override { arm(); }
    // Another mouse is in use: the profile windows without a rule get is that mouse's own,
    // the one in use when a rule next takes over. The mouse left keeps what it has.
    void mouseChanged() { home_.reset(); }

    // The class of the window followed now ("" before any).
    [[nodiscard]] const std::string& focusedClass() const { return focused_; }

private:
    void arm();
    void disarm();
    // The focus has settled: switch when a rule asks for another profile.
    void settle();

    platform::FocusSource& source_;
    toolkit::TimerService& timers_;
    settings::AppProfiles rules_;
    ProfileSwitch profiles_;
    std::unique_ptr<QSocketNotifier> notifier_;
    toolkit::TimerService::Handle timer_ = 0;
    std::string focused_;
    // The profile windows without a rule get: the one in use when a rule took over. Empty
    // while no rule is in force.
    std::optional<int> home_;
    std::function<void(const std::string&)> capture_;
};

} // namespace glide::app
