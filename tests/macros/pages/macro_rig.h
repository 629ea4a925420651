// The main window on the in-process virtual mouse, opened on the macro page, with the first
// macro of the shipped library ("Examples" / "Double Click") bound to button 1 of profile 1
// unless asked otherwise; helpers that answer the step popup inside its modal loop and that
// read what the mouse holds.
#pragma once

#include "../../app/app_rig.h"
#include "app/mouse_page_set.h"
#include "device/window_messages.h"
#include "macros/macro_image.h"
#include "macros/pages/macro_page.h"
#include "macros/pages/step_popup.h"
#include "toolkit/edit.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/option.h"
#include "settings/ini_file.h"
#include "ui/popups/popups.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTimer>

namespace glide::macros::pages::testing {

namespace fs = std::filesystem;
using app::testing::AppRig;

inline constexpr int kBoundButton = 1;

struct MacroRigOptions {
    bool bind = true;
    emulator::Connections connections = emulator::Connections::Cable;
    bool unplugged = false;
    const char* skin = "res";
    std::vector<std::tuple<std::string, std::string, std::string>> settings;
    // Changes the shipped library file before the start.
    std::function<void(nlohmann::json&)> library;
    // The folder of event nodes that recordings read (none: the window's keys only).
    std::optional<fs::path> keyboards;
};

class MacroRig {
public:
    explicit MacroRig(MacroRigOptions o = {}) : rig(makeOptions(o)) {
        if (std::string_view(o.skin) != "res") {
            settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                     "Config", "ResPath", o.skin);
            rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / o.skin).string()));
        }
        const nlohmann::json library = readJson(libraryFile());
        groupGuid = library["MacroGrpInfo"][0]["GrpGuid"];
        macroGuid = library["MacroGrpInfo"][0]["MacroInfo"][0]["MacroGuid"];
        if (o.bind) {
            bindButton(kBoundButton, groupGuid, macroGuid);
        }
        rig.start();
        toolkit::testing::click(rig.window(), *rig.find("btn_Mac"));
        rig.settle();
    }

    static constexpr const char* kLibraryPath = "res/MacroDock/MacroData/macroConfig.json";

    [[nodiscard]] fs::path libraryFile() const {
        return rig.folder() / kLibraryPath;
    }
    [[nodiscard]] MacroPage& page() {
        auto* set = dynamic_cast<app::MousePageSet*>(&rig.window().pages());
        EXPECT_NE(set, nullptr);
        return *set->macroPage();
    }
    [[nodiscard]] app::MousePageSet& pages() {
        return dynamic_cast<app::MousePageSet&>(rig.window().pages());
    }
    [[nodiscard]] MacroLibrary& library() { return rig.app().macros(); }
    [[nodiscard]] const MacroEntry& macro(std::size_t g = 0, std::size_t m = 0) {
        return library().groups().at(g).macros.at(m);
    }
    [[nodiscard]] nlohmann::json mouse() { return nlohmann::json::parse(rig.mouse().stateJson()); }

    // A menu item as the menus report it.
    // The choice of `item` in the open menu: the menu closes (as a click on the item closes
    // it) and the window hears the item's name.
    void menu(const char* item) {
        const std::vector<toolkit::WindowWnd*> windows = rig.toolkit().GetWindows();
        for (toolkit::WindowWnd* w : windows) {
            if (auto* open = dynamic_cast<toolkit::MenuWnd*>(w)) {
                open->Close();
            }
        }
        toolkit::testing::pump();
        rig.window().SendMessage(toolkit::WM_MENUCLICK, 0, 0, QString::fromLatin1(item));
        rig.settle();
    }
    void click(const char* name) {
        toolkit::testing::pump(); // the page's layout first: the control may have moved
        rig.window().GetPaintManager().UpdateLayoutNow();
        toolkit::ControlUI* c = rig.find(name);
        ASSERT_NE(c, nullptr) << name;
        toolkit::testing::click(rig.window(), *c);
        rig.settle();
    }

    // Runs `open` (which opens the step popup modally) and, inside the popup's loop, `answer`
    // with the popup; returns whether the popup was there.
    bool withPopup(const std::function<void(CPopMacroSetWnd&)>& answer,
                   const std::function<void()>& open) {
        bool seen = false;
        QTimer timer;
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            CPopMacroSetWnd* popup = pages().stepPopup();
            if (popup == nullptr || seen || !popup->IsWindowVisible()) {
                return;
            }
            seen = true;
            timer.stop();
            toolkit::testing::pump();
            answer(*popup);
        });
        timer.start();
        open();
        rig.settle();
        return seen;
    }
    static void applyPopup(CPopMacroSetWnd& popup) {
        toolkit::testing::click(popup, *popup.GetPaintManager().FindControl("btn_Motify_Apply"));
    }

    // The function word of button `button` (btn_MouseKey_Click<button>) of profile 1, and the
    // image of a slot.
    [[nodiscard]] std::vector<int> keyWord(int button) {
        const std::string key = "K" + std::to_string(button) + "_MAP"; // btn_MouseKey_Click<n>
        const int entry = settings::iniReadInt(
            rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini", "KEYMAP", key, 0);
        const nlohmann::json keys = mouse()["profiles"][0]["keys"];
        return entry >= 1 && static_cast<std::size_t>(entry) <= keys.size()
                   ? keys[static_cast<std::size_t>(entry - 1)].get<std::vector<int>>()
                   : std::vector<int>{};
    }
    [[nodiscard]] std::vector<int> slotImage(int slot) {
        return mouse()["profiles"][0]["macros"][static_cast<std::size_t>(slot)]
            .get<std::vector<int>>();
    }
    // The image the library's macro (g, m) makes, as the mouse should hold it.
    [[nodiscard]] std::vector<int> expectedImage(std::size_t g = 0, std::size_t m = 0) {
        const auto image = EncodeMacroImage(ConvertStepsForDevice(macro(g, m).steps));
        EXPECT_TRUE(image.has_value());
        return image ? std::vector<int>(image->view().begin(), image->view().end())
                     : std::vector<int>{};
    }

    // The open message box (modal or not), or nullptr.
    [[nodiscard]] ui::CMsgWnd* messageBox() {
        return dynamic_cast<ui::CMsgWnd*>(
            rig.toolkit().FindWindow(QStringLiteral("MsgWnd"), QStringLiteral("msgwnd")));
    }
    // The text of the open message box ("" without one); closes it.
    QString takeMessage() {
        ui::CMsgWnd* box = messageBox();
        if (box == nullptr) {
            return {};
        }
        const QString text = box->GetPaintManager().FindControl("MessageText")->GetText();
        box->Close(0);
        rig.settle();
        return text;
    }
    // Runs `open` (which shows a modal message box) and answers the box with `confirm`;
    // returns the box's text ("" when none came).
    QString answerBox(bool confirm, const std::function<void()>& open) {
        QString text;
        QTimer timer;
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ui::CMsgWnd* box = messageBox();
            if (box == nullptr || !box->IsWindowVisible() || !text.isEmpty()) {
                return;
            }
            timer.stop();
            toolkit::testing::pump();
            text = box->GetPaintManager().FindControl("MessageText")->GetText();
            toolkit::testing::click(*box, *box->GetPaintManager().FindControl(
                                              confirm ? "confirm_btn" : "cancel_btn"));
        });
        timer.start();
        open();
        rig.settle();
        return text;
    }

    static nlohmann::json readJson(const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }

    AppRig rig;
    std::string groupGuid;
    std::string macroGuid;

private:
    static app::testing::RigOptions makeOptions(const MacroRigOptions& o) {
        app::testing::RigOptions r;
        r.on(o.connections);
        if (o.unplugged) {
            r.unplugged();
        }
        for (const auto& [section, key, value] : o.settings) {
            r.set(section, key, value);
        }
        if (o.keyboards) {
            r.keyboardsIn(*o.keyboards);
        }
        // The library loads on a thread from the application's start: a changed one is in
        // place before that, never written while it is read.
        if (o.library) {
            nlohmann::json library =
                readJson(glide::testing::shippedRoot() / kLibraryPath);
            o.library(library);
            r.withFile(kLibraryPath, library.dump(4));
        }
        return r;
    }
    void bindButton(int button, const std::string& group, const std::string& macro) {
        const fs::path file = rig.folder() / "res/MouseDock/MouseA/Config/MouseConfig.json";
        nlohmann::json config = readJson(file);
        const std::string name = "btn_MouseKey_Click" + std::to_string(button);
        config["mouseconfig"]["mousekey"][name][0] = config::kMacroCodeFirst;
        config["mouseconfig"]["mousekeyMacro"][name][0] = {{"grpGuid", group}, {"macGuid", macro}};
        std::ofstream(file) << config.dump(4);
    }
};

} // namespace glide::macros::pages::testing
