#include "every_window.h"

#include "device/window_messages.h"
#include "toolkit/menu_wnd.h"
#include "ui/popups/popups.h"

namespace glide::app::testing {

namespace {

namespace msg = device::msg;
using emulator::Button;

// The pages of the settings window, by their navigation options.
constexpr const char* kSettingPages[] = {"opt_routine", "opt_more", "opt_apps", "opt_about"};

void clickControl(AppRig& rig, const char* name) {
    if (toolkit::ControlUI* c = rig.find(name); c != nullptr && c->isVisible()) {
        toolkit::testing::click(rig.window(), *c);
        rig.settle();
    }
}

// The main window on each of its pages, back on the first mouse page at the end.
void visitMainWindowPages(AppRig& rig, const std::function<void(toolkit::WindowImplBase&)>& visit) {
    for (const char* page : {"opt_MousePage_Key", "opt_MousePage_Perf", "opt_ledset", "opt_MousePage_Adv"}) {
        clickControl(rig, page);
        visit(rig.window());
    }
    clickControl(rig, "opt_MousePage_Key");
    clickControl(rig, "btn_MouseKey_Click1"); // the assignment panel
    visit(rig.window());
    clickControl(rig, "btn_MouseKey_Apply");
    clickControl(rig, "btn_Mac");
    visit(rig.window());
    clickControl(rig, "btn_Null");
}

} // namespace

// Opens the windows a new user meets and hands each to `visit` while it shows: the main
// window, the DPI popup, the tray menu, the close popup and the settings window (from inside
// their modal runs) and the wireless hint.
void visitEveryWindow(AppRig& rig, const std::function<void(toolkit::WindowImplBase&)>& visit,
                      bool everyPage) {
    const auto add = [&](toolkit::WindowImplBase* w) {
        if (w != nullptr) {
            visit(*w);
        }
    };
    if (everyPage) {
        visitMainWindowPages(rig, visit);
    } else {
        add(&rig.window());
    }
    rig.mouse().press(Button::DpiUp);
    rig.pumpUntil([&] { return rig.window().dpiPopup()->IsShown(); });
    rig.settle();
    add(rig.window().dpiPopup());
    rig.window().SendMessage(msg::WM_TrayIcon, 1, toolkit::WM_RBUTTONUP);
    rig.settle();
    for (toolkit::WindowWnd* w : rig.toolkit().GetWindows()) {
        if (auto* menu = dynamic_cast<toolkit::MenuWnd*>(w)) {
            add(menu);
            menu->Close(); // a menu closes on the next click elsewhere, which it takes
        }
    }
    rig.settle();
    rig.answerModal(
        "CloseWnd", "CloseWnd",
        [&] { toolkit::testing::click(rig.window(), *rig.find("btn_close")); },
        [&](toolkit::WindowWnd& w) {
            add(dynamic_cast<toolkit::WindowImplBase*>(&w));
            w.Close(0);
        });
    rig.answerModal(
        "setting", "setting",
        [&] { toolkit::testing::click(rig.window(), *rig.find("btn_set")); },
        [&](toolkit::WindowWnd& w) {
            auto* setting = dynamic_cast<toolkit::WindowImplBase*>(&w);
            if (everyPage && setting != nullptr) {
                for (const char* page : kSettingPages) {
                    if (toolkit::ControlUI* nav = setting->GetPaintManager().FindControl(page)) {
                        toolkit::testing::click(w, *nav);
                        toolkit::testing::pump();
                        add(setting);
                    }
                }
            } else {
                add(setting);
            }
            w.PostMessage(toolkit::WM_CLOSE); // the way of its close button
        });
    rig.mouse().setLink(false);
    rig.pumpUntil([&] { return rig.window().messageBox() != nullptr; });
    rig.settle();
    add(rig.window().messageBox());
}


} // namespace glide::app::testing
