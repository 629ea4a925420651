// The mouse pages as the main window sees them: one object that loads the shown device onto
// the pages, takes every notification of the mouse pages, and offers what the main window's
// message handlers do to the pages (a profile the mouse switched to, a DPI level, lighting
// mode or report rate the mouse or a read-back reported). The colour picker's answer
// ("popcolor_ok") goes to the one page that opened it, once.
//
// UI thread only. The pages find their controls by name in the main window's paint manager;
// controls a skin leaves out are skipped.
#pragma once

#include "config/pages/advanced_page.h"
#include "config/pages/button_page.h"
#include "config/pages/config_menu.h"
#include "config/pages/dpi_page.h"
#include "config/pages/lighting_page.h"
#include "config/pages/page_context.h"
#include "config/pages/profile_page.h"

namespace glide::config::pages {

class MousePages {
public:
    // Every reference must outlive the pages.
    MousePages(toolkit::PaintManagerUI& pm, ApplyFlags& flags, MousePageHost& host);
    MousePages(const MousePages&) = delete;
    MousePages& operator=(const MousePages&) = delete;

    // Loads the device onto the pages (first opening, another device, a new skin): every
    // button's second code from the model's defaults, the selector on the document's profile,
    // every page refreshed, the levels the model cannot
    // show disabled, signatures drawn when none are stored. A sensor chip other than the one
    // of the previous load takes the levels from that chip's DPI mirror. `wired` is the
    // layout flag of the model set-up.
    void loadDevice(const PageDevice& device, bool wired);
    // The connection changed while the same device stays shown.
    void setConnection(Connection connection, bool wired);
    [[nodiscard]] const PageDevice& device() const { return ctx_.device; }

    // Every page from the document.
    void refresh();
    // Handles a notification of the mouse pages; returns whether a page took it.
    // "popcolor_ok" (lParam the colour) goes to the target of the open colour picker alone,
    // and only once; without an open picker it goes nowhere.
    bool Notify(toolkit::TNotifyUI& msg);

    // The mouse switched to `profile` (a value above 2 counts as 0): the pages follow without
    // a request of their own. Returns whether they switched (not while an apply runs).
    bool deviceProfile(int profile);
    // The mouse or a read-back selected DPI level `level` / rate index `index`: shown only.
    void showDpiLevel(int level) { dpi_.showLevel(level); }
    void showReportRate(int index) { profile_.showReportRate(index); }
    void showLightingMode(int mode) { lighting_.showMode(mode); }
    // The mouse reported its sensor chip: the advanced rows it offers.
    void showSensorRows(int chip) { advanced_.showSensorRows(chip); }
    // An import or reset replaced the profiles: the next refresh takes the factory DPI texts.
    void setProfileResetPending() { dpi_.setProfileResetPending(); }
    // The macro library changed (a download, a refresh): the button texts again.
    void macrosChanged() { buttons_.refresh(); }
    // A left press in the window landed on `hit` (the assignment panel closes on a press
    // outside it).
    void pressedOn(const toolkit::ControlUI* hit) { buttons_.pressedOn(hit); }

    [[nodiscard]] ButtonPage& buttons() { return buttons_; }
    [[nodiscard]] DpiPage& dpi() { return dpi_; }
    [[nodiscard]] ProfilePage& profile() { return profile_; }
    [[nodiscard]] LightingPage& lighting() { return lighting_; }
    [[nodiscard]] AdvancedPage& advanced() { return advanced_; }
    [[nodiscard]] ConfigMenu& configMenu() { return configMenu_; }
    [[nodiscard]] PageContext& context() { return ctx_; }

private:
    PageContext ctx_;
    ButtonPage buttons_;
    DpiPage dpi_;
    ProfilePage profile_;
    LightingPage lighting_;
    AdvancedPage advanced_;
    ConfigMenu configMenu_;
    int previousChip_ = -1; // sensor chip of the previous load; -1 before the first
};

} // namespace glide::config::pages
