/*
 * Holds the context shared by the mouse pages and passes device loads, refreshes and notifications
 * on to them. loadDevice puts the device into ctx_ before any page reads it, then refreshes them
 * all. Notify handles a confirmed colour itself and offers other messages to one page after
 * another until one accepts.
 */
#include "config/pages/mouse_pages.h"

#include "config/button_rules.h"
#include "config/dpi_rules.h"

namespace glide::config::pages {

namespace {

constexpr QLatin1StringView kColourConfirmed{"popcolor_ok"};

} // namespace

MousePages::MousePages(toolkit::PaintManagerUI& pm, ApplyFlags& flags, MousePageHost& host)
    : ctx_(pm, flags, host), buttons_(ctx_), dpi_(ctx_), profile_(ctx_, [this] { refresh(); }),
      lighting_(ctx_), advanced_(ctx_), configMenu_(ctx_) {
}

void MousePages::loadDevice(const PageDevice& device, bool wired) {
    ctx_.device = device;
    if (!ctx_.hasDevice()) {
        return;
    }
    ctx_.loading = true;
    const int chip = device.feature->sensorCode;
    // A negative previousChip_ means no earlier load, so the first device is no chip change. The
    // flag must be set before refresh(), where the DPI page consumes it.
    if (previousChip_ >= 0 && chip != previousChip_) {
        dpi_.setChipChangePending();
    }
    previousChip_ = chip;
    MouseConfig& config = *device.config;
    if (!ctx_.flags.applyBusy.load()) {
        fillAltCodes(config, *device.feature);
    }
    // Clamped before the pages use it as an index.
    config.currentProfile = std::clamp(config.currentProfile, 0, kProfileCount - 1);
    ctx_.flags.currentProfile.store(config.currentProfile);
    profile_.layoutForModel(wired);
    refresh();
    // Runs after refresh(), which may have just read the levels from the mirror.
    if (disableLevelsFrom(ctx_.profileSettings(), device.feature->uiDpiLevels)) {
        dpi_.show();
    }
    ctx_.host.ensureSignatures();
    ctx_.loading = false;
}

void MousePages::setConnection(Connection connection, bool wired) {
    const bool changed = ctx_.device.connection != connection;
    ctx_.device.connection = connection;
    profile_.layoutForModel(wired);
    if (changed && buttons_.panelOpen()) {
        buttons_.open(buttons_.panelButton()); // what Bluetooth LE offers differs
    }
}

void MousePages::refresh() {
    buttons_.refresh();
    profile_.refresh();
    dpi_.refresh();
    lighting_.refresh();
    advanced_.refresh();
}

bool MousePages::Notify(toolkit::TNotifyUI& msg) {
    if (msg.type == kColourConfirmed) {
        const ColourTarget target = ctx_.takeColourTarget();
        const auto colour = static_cast<std::uint32_t>(msg.lParam);
        // Both pages get the colour, and each ignores targets of another kind.
        dpi_.colourPicked(target, colour);
        lighting_.colourPicked(target, colour);
        return target.kind != ColourTarget::Kind::None;
    }
    return configMenu_.Notify(msg) || buttons_.Notify(msg) || dpi_.Notify(msg) || profile_.Notify(msg) ||
           lighting_.Notify(msg) || advanced_.Notify(msg);
}

bool MousePages::deviceProfile(int profile) {
    // A number out of range, such as -1, selects profile 0.
    return profile_.switchTo(profile >= 0 && profile < kProfileCount ? profile : 0);
}

} // namespace glide::config::pages
