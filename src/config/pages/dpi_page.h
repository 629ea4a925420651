// The DPI part of the performance page: the eight levels of the shown profile with their
// enable boxes ("chk_MouseAdv_PDIEn%d"), level options of the group "MouseDPIOption"
// ("chk_MouseAdv_SelDPI%d", showing the level's gear text), colour buttons
// ("btn_MouseAdv_Color%d"), the edits of typed values ("MouseAdv_Edit%d", only the current
// level's is shown), the gear slider "btn_MouseAdv_DpiSlider" and its three labels. Every
// change goes into the document and is requested from the apply thread as group 6 (levels,
// gears, current level) or 7 (colours).
//
// The page also keeps the DPI mirror of DeviceFeature.ini in step: on refresh it takes the
// levels back from the factory texts when a reset of the profiles is pending, or from the
// chip's own texts when the sensor chip changed since the last load.
//
// UI thread only. While an apply runs, a change made on the page is refused and the controls
// show the document again.
#pragma once

#include "config/pages/notify_table.h"
#include "config/pages/page_context.h"

#include <cstdint>
#include <optional>

#include <QString>

namespace glide::config::pages {

inline constexpr int kDpiGroupWrite = 6;    // levels, gears and the current level
inline constexpr int kColourGroupWrite = 7; // level colours

class DpiPage {
public:
    explicit DpiPage(PageContext& context) : ctx_(context) {}
    DpiPage(const DpiPage&) = delete;
    DpiPage& operator=(const DpiPage&) = delete;

    // Handles the notification when it belongs to the page; returns whether it did.
    bool Notify(toolkit::TNotifyUI& msg);

    // Page refresh (profile change, load, read-back): the pending mirror reads, the gears kept
    // inside the gear table, then every control from the document. While an apply runs only
    // the controls are refreshed; the pending reads wait for the next refresh.
    void refresh();
    // Every control from the document, changing nothing.
    void show();
    // Shows `level` (0..7) as the current level without storing it or asking for an apply:
    // the mouse or a read-back selected it.
    void showLevel(int level);

    // The colour picker confirmed `colour` (0xRRGGBB; the top byte is kept) for the level of
    // `target`. Refused while an apply runs.
    void colourPicked(const ColourTarget& target, std::uint32_t colour);

    // The gear a DPI reported or typed as text stands for (see gearForTypedText).
    [[nodiscard]] std::optional<int> gearForText(const QString& text) const;

    // The next refresh takes every profile's levels from the factory texts of the mirror
    // (after an import or reset of the profiles).
    void setProfileResetPending() { resetPending_ = true; }
    // The next refresh takes the levels from the mirror of the (new) sensor chip.
    void setChipChangePending() { chipChangePending_ = true; }
    [[nodiscard]] bool profileResetPending() const { return resetPending_; }
    [[nodiscard]] bool chipChangePending() const { return chipChangePending_; }

private:
    static std::span<const NotifyRoute<DpiPage>> routes();

    void onEnableChanged(toolkit::TNotifyUI& msg, int level);
    void onLevelSelected(toolkit::TNotifyUI& msg, int level);
    void onColourClick(toolkit::TNotifyUI& msg, int level);
    void onSliderMoving(toolkit::TNotifyUI& msg, int index);
    void onSliderReleased(toolkit::TNotifyUI& msg, int index);
    void onEditDone(toolkit::TNotifyUI& msg, int level);

    // The gear the slider shows, 0 read as 1.
    [[nodiscard]] int sliderGear() const;
    // The gear text of the current level in the slider label and the level option.
    void showGearText(int level, int gear);
    void showLevelControls(int level);
    void runPendingMirror();
    // Asks for the write of group 6, unless the sensor's gears are not known.
    void requestDpiWrite() const;

    PageContext& ctx_;
    bool resetPending_ = false;
    bool chipChangePending_ = false;
};

} // namespace glide::config::pages
