// What the device threads compare the mouse's reports with: the profile, DPI level, lighting
// mode and report rate shown on the mouse pages. The UI thread publishes them from the
// device's configuration after every change; the device threads read the atomics. A lost
// dongle link is handed to the main window as a message.
#pragma once

#include "config/mouse_config.h"
#include "device/device_monitor.h"

#include <array>
#include <atomic>
#include <string_view>

namespace glide::app {

class WindowSink;

class ShownState final : public device::ShownConfiguration {
public:
    explicit ShownState(WindowSink& sink) : sink_(sink) {}

    // Publishes the shown values of `config` for the connection (wired or not) of a device
    // of model `model`. UI thread.
    void publish(const config::MouseConfig& config, bool wired, std::string_view model);
    // While the skins are switched no event is queued. UI thread.
    void setSwitchingSkins(bool on) { switching_.store(on); }

    // The DPI gear (of the feature profile's table, from 1) of level 0..7 of the shown profile.
    [[nodiscard]] int dpiGear(int level) const;

    [[nodiscard]] int currentProfile() const override { return profile_.load(); }
    [[nodiscard]] int currentDpiLevel() const override { return dpiLevel_.load(); }
    [[nodiscard]] bool dpiLevelEnabled(int level) const override;
    [[nodiscard]] int currentLedModeIndex() const override { return ledMode_.load(); }
    [[nodiscard]] int currentRateCode() const override { return rateCode_.load(); }
    [[nodiscard]] bool switchingSkins() const override { return switching_.load(); }
    void linkLost() override;

private:
    WindowSink& sink_;
    std::atomic<int> profile_{0};
    std::atomic<int> dpiLevel_{0};
    std::atomic<unsigned> enabledLevels_{0}; // bit k: DPI level k enabled
    std::array<std::atomic<int>, config::kDpiLevelCount> gears_{};
    std::atomic<int> ledMode_{0};
    std::atomic<int> rateCode_{0};
    std::atomic<bool> switching_{false};
};

} // namespace glide::app
