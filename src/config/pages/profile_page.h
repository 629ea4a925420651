// The profile selector "btn_Mouse_SelProfile" (a drop-down of the three profiles), the
// report-rate options "btn_MouseAdv_UsbRate1".."btn_MouseAdv_UsbRate7" of the group
// "MouseUsbRate" (option n is rate index n - 1) inside the container "MouseAdv_UsbRate", and
// the Apply button "btn_Mouse_Apply".
//
// A profile chosen in the selector becomes the profile of every page and is requested as a
// full apply of group 2 (WM_ApplyRequest 130) for it; while an apply runs the selector snaps
// back. A rate option is stored as the index of the connection in use and requested as
// group 3. The Apply button saves the documents and asks the main window to write the last
// request again.
//
// UI thread only.
#pragma once

#include "config/pages/notify_table.h"
#include "config/pages/page_context.h"

#include <functional>

namespace glide::config::pages {

inline constexpr int kProfileSwitchRequest = kFullApplyBit | 2; // 130
inline constexpr int kRateGroupWrite = 3;

class ProfilePage {
public:
    // `refreshPages` refreshes every page from the document after a profile switch.
    ProfilePage(PageContext& context, std::function<void()> refreshPages)
        : ctx_(context), refreshPages_(std::move(refreshPages)) {}
    ProfilePage(const ProfilePage&) = delete;
    ProfilePage& operator=(const ProfilePage&) = delete;

    // Handles the notification when it belongs to the page; returns whether it did.
    bool Notify(toolkit::TNotifyUI& msg);

    // The selector on the shown profile and the rate choice from the document, its indices
    // clamped to the options the model shows.
    void refresh();
    // The selector on the shown profile.
    void showSelector();
    // The rate options: which are shown, and which is selected (kept while an apply runs).
    void showRates();
    // Shows rate index `index` as selected without storing it or asking for an apply (a
    // read-back or the mouse changed it).
    void showReportRate(int index);

    // Makes `profile` the profile of every page and marks it for the apply thread to switch
    // the mouse to, without asking for an apply (the mouse switched by itself, or the
    // selector asked). Nothing while an apply runs. Returns whether it switched.
    bool switchTo(int profile);

    // The layout for the shown model: `wired` says whether the device is on the cable
    // ("R210" offers its fast rates only off the cable). Hides the lighting tab "opt_ledset"
    // on models without lighting; the pages then go to the performance tab when the lighting
    // one was selected.
    void layoutForModel(bool wired);
    // Whether the main window shows the rate choice at all. Hidden: only the first option,
    // selected.
    void showRateChoice(bool shown);
    [[nodiscard]] bool rateChoiceShown() const { return rateChoiceShown_; }

private:
    static std::span<const NotifyRoute<ProfilePage>> routes();

    void onProfileSelected(toolkit::TNotifyUI& msg, int index);
    void onRateSelected(toolkit::TNotifyUI& msg, int option);
    void onApply(toolkit::TNotifyUI& msg, int index);

    [[nodiscard]] int shownRateOptions() const;

    PageContext& ctx_;
    std::function<void()> refreshPages_;
    bool rateChoiceShown_ = true;
    bool wired_ = true;
};

} // namespace glide::config::pages
