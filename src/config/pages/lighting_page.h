// The lighting page: the lighting mode of the shown profile in the drop-down
// "btn_MouseLed_LedMode" (row i is mode i), and the parameters of the edited mode (the
// profile's selected one): seven colour slots with their enable boxes ("chk_MouseLed_ColEn%d")
// and colour buttons ("btn_MouseLed_ColVal%d", opening the colour picker), the brightness and
// speed sliders with their "%d" labels, and the direction options of the group "MouseDirect".
// Which modes the list offers and which parameter controls a mode shows come from the
// model's lighting-mode table (FeatureProfile::ledModes). Every change goes into the document
// and is requested from the apply thread as group 9. The symmetry box
// "Chk_MouseLed_SymnetryVal" is only shown or hidden.
//
// UI thread only. While an apply runs, a change made on the page is refused and the controls
// show the document again; the page ignores the notifications its own refresh raises.
#pragma once

#include "config/pages/notify_table.h"
#include "config/pages/page_context.h"

#include <cstdint>

namespace glide::config::pages {

inline constexpr int kLightingGroupWrite = 9;

class LightingPage {
public:
    explicit LightingPage(PageContext& context) : ctx_(context) {}
    LightingPage(const LightingPage&) = delete;
    LightingPage& operator=(const LightingPage&) = delete;

    // Handles the notification when it belongs to the page; returns whether it did.
    bool Notify(toolkit::TNotifyUI& msg);

    // Page refresh (load, profile switch): the steps kept within the sliders' range, a
    // selected mode the list does not offer replaced by the first one it offers, then every
    // control from the document. While an apply runs only the controls are refreshed.
    void refresh();
    // Every control from the document, changing nothing.
    void show();
    // Shows mode `mode` (the mouse or a read-back selected it) without storing it or asking
    // for an apply; a mode the list does not offer shows the first one it offers.
    void showMode(int mode);

    // The colour picker confirmed `colour` (0xRRGGBB) for the slot of `target`. Refused while
    // an apply runs.
    void colourPicked(const ColourTarget& target, std::uint32_t colour);

    // The mode the page shows and edits.
    [[nodiscard]] int editedMode() const { return editedMode_; }

private:
    static std::span<const NotifyRoute<LightingPage>> routes();

    void onModeSelected(toolkit::TNotifyUI& msg, int index);
    void onBrightnessMoving(toolkit::TNotifyUI& msg, int index);
    void onBrightnessReleased(toolkit::TNotifyUI& msg, int index);
    void onSpeedMoving(toolkit::TNotifyUI& msg, int index);
    void onSpeedReleased(toolkit::TNotifyUI& msg, int index);
    void onSlotEnabled(toolkit::TNotifyUI& msg, int slot);
    void onSlotColour(toolkit::TNotifyUI& msg, int slot);
    void onDirection(toolkit::TNotifyUI& msg, int direction);

    enum class Step { Brightness, Speed };
    // A slider moved (`released`: "valuechanged"): 0 is set to 1, the label follows, the
    // document takes the step, and a release requests group 9.
    void stepChanged(Step step, bool released);

    [[nodiscard]] LightingModeSettings& edited() const;
    [[nodiscard]] bool hasModes() const;
    void showModeList();
    void showParameters();
    void showVisibility();

    PageContext& ctx_;
    int editedMode_ = 0;
    bool refreshing_ = false;
};

} // namespace glide::config::pages
