#include "every_window.h"

#include "app/mouse_page_set.h"
#include "device/window_messages.h"
#include "macros/pages/macro_page.h"
#include "toolkit/menu_wnd.h"
#include "ui/popups/popups.h"

#include <QTimer>

namespace glide::app::testing {

namespace {

namespace msg = device::msg;
using emulator::Button;
using Visit = std::function<void(toolkit::WindowImplBase&)>;

// The pages of the settings window, by their navigation options.
constexpr const char* kSettingPages[] = {"opt_routine", "opt_more", "opt_apps", "opt_about"};

void clickControl(AppRig& rig, const char* name) {
    if (toolkit::ControlUI* c = rig.find(name); c != nullptr && c->isVisible()) {
        toolkit::testing::click(rig.window(), *c);
        rig.settle();
    }
}

// Hands each open menu to `visit` and closes it (a menu closes on the next click elsewhere,
// which it takes).
void visitMenus(AppRig& rig, const Visit& visit) {
    for (toolkit::WindowWnd* w : rig.toolkit().GetWindows()) {
        if (auto* menu = dynamic_cast<toolkit::MenuWnd*>(w)) {
            visit(*menu);
            menu->Close();
        }
    }
    rig.settle();
}

// Runs `open`, which starts the modal run of a window of class `className` (whatever its
// title in the language in use), hands the window to `visit` from inside that run and closes
// it.
void visitModal(AppRig& rig, const char* className, const std::function<void()>& open,
                const Visit& visit) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (toolkit::WindowWnd* w : rig.toolkit().GetWindows()) {
            auto* window = dynamic_cast<toolkit::WindowImplBase*>(w);
            if (seen || window == nullptr || window->GetWindowClassName() != className ||
                !window->IsWindowVisible()) {
                continue;
            }
            seen = true;
            poll.stop();
            toolkit::testing::pump();
            visit(*window);
            window->Close(0);
            return;
        }
    });
    poll.start();
    open();
    rig.settle();
}

// The main window on each of its pages with the windows they open (the configuration menu,
// the colour picker, the step popup), back on the first mouse page at the end.
void visitMainWindowPages(AppRig& rig, const Visit& visit) {
    for (const char* page :
         {"opt_MousePage_Key", "opt_MousePage_Perf", "opt_ledset", "opt_MousePage_Adv"}) {
        clickControl(rig, page);
        visit(rig.window());
    }
    clickControl(rig, "opt_MousePage_Perf");
    clickControl(rig, "btn_Mouse_More");
    visitMenus(rig, visit);
    clickControl(rig, "opt_ledset");
    visitModal(
        rig, "PopColorWnd", [&] { clickControl(rig, "btn_MouseLed_ColVal0"); }, visit);
    clickControl(rig, "opt_MousePage_Key");
    clickControl(rig, "btn_MouseKey_Click1"); // the assignment panel
    visit(rig.window());
    clickControl(rig, "btn_MouseKey_Apply");
    clickControl(rig, "btn_Mac");
    visit(rig.window());
    if (auto* pages = dynamic_cast<MousePageSet*>(&rig.window().pages());
        pages != nullptr && pages->macroPage() != nullptr) {
        pages->macroPage()->select(0, 0);
        rig.settle();
        visitModal(
            rig, "CPopMacroSetWnd",
            [&] {
                rig.window().SendMessage(toolkit::WM_MENUCLICK, 0, 0,
                                         QStringLiteral("menu_Macro_InsertMouse"));
            },
            visit);
    }
    clickControl(rig, "btn_Null");
}

} // namespace

void visitEveryWindow(AppRig& rig, const Visit& visit, bool everyPage) {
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
    visitMenus(rig, visit);
    rig.answerModal(
        "CloseWnd", "CloseWnd",
        [&] { toolkit::testing::click(rig.window(), *rig.find("btn_close")); },
        [&](toolkit::WindowWnd& w) {
            add(dynamic_cast<toolkit::WindowImplBase*>(&w));
            w.Close(0);
        });
    rig.answerModal(
        "setting", "setting", [&] { toolkit::testing::click(rig.window(), *rig.find("btn_set")); },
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
    if (everyPage) {
        visitModal(
            rig, "SoftVersion", [&] { clickControl(rig, "modal_popwnd_btn"); }, visit);
    }
    rig.mouse().setLink(false);
    rig.pumpUntil([&] { return rig.window().messageBox() != nullptr; });
    rig.settle();
    add(rig.window().messageBox());
}

} // namespace glide::app::testing
