// The advanced page (mouse_adv.xml): the sensor and power options, application-wide values of
// section Set of Set.ini, as check rows ("selectchanged": selected = 1), the lift-off options
// of the group "LODHeight", the sleep, short-press and fast-wheel-count sliders with their
// edits and value labels, and the shown profile's rapid-fire value (slider
// "btn_MouseAdv_FireCtrl", label "lab_MouseAdv_FireValue"). Every change is written to
// Set.ini at once and then told to the main window by its option message, which the window
// sends on to the mouse (or keeps while an apply runs). Sliders write on every move and tell
// on release; edits take a typed number on "return" and "killfocus". Which rows show is the
// sensor chip's (advanced_rules.h) and, for power saving, the model's;
// "btn_MouseAdv_Sysproperties" starts the desktop's mouse settings.
//
// UI thread only. The page ignores the notifications its own set-up raises.
#pragma once

#include "config/pages/advanced_rules.h"
#include "config/pages/notify_table.h"
#include "config/pages/page_context.h"

#include <array>
#include <optional>
#include <vector>

namespace glide::config::pages {

class AdvancedPage {
public:
    // Remembers the skin's visibility of the sensor rows and its lift-off texts (the page is
    // made once the skin's controls exist).
    explicit AdvancedPage(PageContext& context);
    AdvancedPage(const AdvancedPage&) = delete;
    AdvancedPage& operator=(const AdvancedPage&) = delete;

    // Handles the notification when it belongs to the page; returns whether it did.
    bool Notify(toolkit::TNotifyUI& msg);

    // Page set-up (device page load, profile switch): every value from Set.ini, where a value
    // the page cannot show as it is (a sleep time of 0, a switch of 7) is written back as
    // shown; the rapid-fire value of the shown profile; the model's and the chip's rows.
    void refresh();
    // The rows that sensor chip `chip` offers, with its lift-off texts.
    void showSensorRows(int chip);

    // The desktop's mouse settings program: the first command of section MouseSettings of
    // Set.ini whose program is found; nullopt when none is.
    [[nodiscard]] std::optional<util::ProgramCall> systemSettings() const;

private:
    static std::span<const NotifyRoute<AdvancedPage>> routes();

    void onOption(toolkit::TNotifyUI& msg, int index);
    void onLiftOff(toolkit::TNotifyUI& msg, int index);
    void onSliderMoving(toolkit::TNotifyUI& msg, int index);
    void onSliderReleased(toolkit::TNotifyUI& msg, int index);
    void onEditDone(toolkit::TNotifyUI& msg, int index);
    void onFireMoving(toolkit::TNotifyUI& msg, int index);
    void onFireReleased(toolkit::TNotifyUI& msg, int index);
    void onSystemSettings(toolkit::TNotifyUI& msg, int index);

    // Writes `value` to `key` and, unless the page is setting up, sends its option message.
    void store(settings::SetKey key, int value, bool tell);
    // A slider's value changed (moved, released, typed): clamped, shown, written; told when
    // `released`.
    void sliderChanged(const SliderControl& slider, int value, bool released);
    void showSlider(const SliderControl& slider, int value);
    [[nodiscard]] ValueRange rangeOf(const SliderControl& slider) const;
    void fireChanged(int value, bool released);
    void showFire();
    void showRows();

    PageContext& ctx_;
    std::array<bool, kSensorRows.size()> skinRows_{};
    std::array<QString, kLiftOffOptions.size()> skinLiftOffTexts_;
    std::array<QString, kLiftOffOptions.size()> skinLiftOffTextIds_;
    int chip_ = -1;
    bool refreshing_ = false;
};

} // namespace glide::config::pages
