// The main window's own behaviour: closing per the close settings and through the close
// popup, the close settings message, the language change, the skin switch, and keys that
// never press a button.
#include "app_rig.h"
#include "config/mouse_config.h"
#include "device/window_messages.h"
#include "settings/ini_file.h"
#include "toolkit/container.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/option.h"
#include "ui/popups/popups.h"
#include "util/atomic_file.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;

std::string closeConfig(AppRig& rig, const char* key) {
    return settings::iniReadString(rig.setIni(), "CloseConfig", key);
}

struct CloseCase {
    const char* closeOption;
    bool exits;
};

TEST(MainWindow, ClosingHidesOrExitsPerTheCloseSettingsWithoutReminder) {
    for (const CloseCase c : {CloseCase{"0", false}, CloseCase{"1", true}}) {
        SCOPED_TRACE(c.closeOption);
        AppRig rig(RigOptions()
                       .set("CloseConfig", "CloseOption", c.closeOption)
                       .set("CloseConfig", "Remind", "0"));
        rig.start();
        const auto config = config::mouseConfigFile(rig.folder() / "res" / "MouseDock" / "MouseA");
        std::filesystem::remove(config);
        toolkit::testing::click(rig.window(), *rig.find("btn_close"));
        rig.settle();
        EXPECT_EQ(rig.toolkit().IsQuitting(), c.exits);
        EXPECT_EQ(rig.window().isHidden(), !c.exits);
        if (!c.exits) {
            // No tray offscreen: the window is minimised instead of hidden.
            EXPECT_TRUE(rig.window().GetWidget()->isMinimized() || !rig.window().IsWindowVisible());
        }
        // Both save the configuration document.
        EXPECT_TRUE(std::filesystem::exists(config));
    }
}

TEST(MainWindow, TheClosePopupWritesRemindAndAction) {
    AppRig rig(
        RigOptions().set("CloseConfig", "CloseOption", "1").set("CloseConfig", "Remind", "1"));
    rig.start();
    bool sawPopup = false;
    bool clickReturned = false;
    bool answeredWhileModal = false;
    // The popup runs modally: answer it from inside its loop once it is there.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* close =
            dynamic_cast<ui::CCloseWnd*>(rig.toolkit().FindWindow("CloseWnd", "CloseWnd"));
        if (close == nullptr || sawPopup || !close->IsWindowVisible()) {
            return;
        }
        sawPopup = true;
        answeredWhileModal = !clickReturned;
        answer.stop();
        toolkit::testing::pump();
        auto& pm = close->GetPaintManager();
        toolkit::testing::click(*close, *pm.FindControl("Minimize"));
        toolkit::testing::click(*close, *pm.FindControl("NotRemindAgain"));
        toolkit::testing::click(*close, *pm.FindControl("OkButton"));
    });
    answer.start();
    toolkit::testing::click(rig.window(), *rig.find("btn_close"));
    clickReturned = true;
    rig.settle();
    ASSERT_TRUE(sawPopup);
    EXPECT_TRUE(answeredWhileModal); // the click returned only once the popup had closed
    EXPECT_EQ(closeConfig(rig, "Remind"), "0");
    EXPECT_EQ(closeConfig(rig, "CloseOption"), "0");
    EXPECT_EQ(rig.window().remind(), 0);
    EXPECT_EQ(rig.window().closeOption(), 0);
    EXPECT_TRUE(rig.window().isHidden()); // "Minimize" chosen: hidden, still running
    EXPECT_FALSE(rig.toolkit().IsQuitting());
    EXPECT_EQ(rig.toolkit().FindWindow("CloseWnd", "CloseWnd"), nullptr);
    EXPECT_FALSE(rig.find("tranWnd_setting")->IsVisible());

    // Without the reminder the next close acts at once.
    toolkit::testing::click(rig.window(), *rig.find("btn_close"));
    rig.settle();
    EXPECT_EQ(rig.toolkit().FindWindow("CloseWnd", "CloseWnd"), nullptr);
}

TEST(MainWindow, CloseConfigWritesTheValueItNames) {
    AppRig rig(
        RigOptions().set("CloseConfig", "CloseOption", "0").set("CloseConfig", "Remind", "1"));
    rig.start();
    CZPHMainWnd& w = rig.window();
    w.SendMessage(msg::WM_CloseConfig, 1, -1);
    EXPECT_EQ(closeConfig(rig, "CloseOption"), "1");
    EXPECT_EQ(closeConfig(rig, "Remind"), "1");
    w.SendMessage(msg::WM_CloseConfig, static_cast<toolkit::WParam>(-1), 0);
    EXPECT_EQ(closeConfig(rig, "Remind"), "0");
    w.SendMessage(msg::WM_CloseConfig, 0, 1); // neither is -1: nothing
    EXPECT_EQ(closeConfig(rig, "CloseOption"), "1");
    EXPECT_EQ(closeConfig(rig, "Remind"), "0");
    EXPECT_EQ(w.closeOption(), 1);
    EXPECT_EQ(w.remind(), 0);
}

TEST(MainWindow, ALanguageNameInAnyCaseSelectsThatLanguageOnce) {
    AppRig rig;
    rig.start();
    CZPHMainWnd& w = rig.window();
    ASSERT_EQ(w.languageIndex(), 1);
    EXPECT_EQ(rig.find("btn_Null")->GetText(), "Mouse");

    w.SendMessage(msg::WM_LanguageSelected, 0, 0, QStringLiteral("LAN_CN"));
    EXPECT_EQ(w.languageIndex(), 0);
    EXPECT_EQ(settings::iniReadInt(rig.setIni(), "Set", "Language", -1), 0);
    EXPECT_EQ(rig.find("btn_Null")->GetText(), QString::fromUtf8("鼠标"));
    EXPECT_EQ(w.language().fontName, "Noto Sans CJK SC");
    // Headings keep their weight: the face has a bold of its own (no synthetic one).
    EXPECT_TRUE(QFontDatabase::styles(w.language().fontName).contains("Bold"))
        << "fonts-noto-cjk (scripts/bootstrap) is not installed";
    const QFont heading(w.language().fontName, 15, QFont::Bold);
    EXPECT_EQ(QFontInfo(heading).family(), w.language().fontName);
    EXPECT_EQ(QFontInfo(heading).styleName(), "Bold");

    // The same language again neither reloads nor writes.
    settings::iniWriteString(rig.setIni(), "Set", "Language", "7");
    w.SendMessage(msg::WM_LanguageSelected, 0, 0, QStringLiteral("lan_cn"));
    EXPECT_EQ(settings::iniReadInt(rig.setIni(), "Set", "Language", -1), 7);
    // A name not in the list is ignored.
    w.SendMessage(msg::WM_LanguageSelected, 0, 0, QStringLiteral("lan_xx"));
    EXPECT_EQ(w.languageIndex(), 0);
    w.SendMessage(msg::WM_LanguageSelected, 0, 0, QStringLiteral("lan_en"));
    EXPECT_EQ(rig.find("btn_Null")->GetText(), "Mouse");
    EXPECT_EQ(settings::iniReadInt(rig.setIni(), "Set", "Language", -1), 1);
}

TEST(MainWindow, TheSkinSwitchGoesBetweenTheTwoSkinsAndRemembersIt) {
    AppRig rig;
    rig.start();
    CZPHMainWnd& w = rig.window();
    const auto feature =
        rig.folder() / "res" / "MouseDock" / "MouseA" / "Config" / "DeviceFeature.ini";
    ASSERT_EQ(w.skinFolder(), "./res");
    toolkit::testing::click(w, *rig.find("ChangeSkin"));
    rig.settle();
    EXPECT_EQ(w.skinFolder(), "./res_black");
    EXPECT_EQ(settings::iniReadString(feature, "Config", "ResPath"), "res_black");
    // The rebuilt window shows the device again, with the new skin's pictures.
    EXPECT_EQ(rig.find("connect_state")->GetBkImage(), "./res_black/Home/UsbConnect.png");
    EXPECT_EQ(rig.find("lab_DeviceName")->GetText(), "GM-1");
    EXPECT_EQ(rig.find("btn_Null")->GetText(), "Mouse");
    EXPECT_NE(rig.find("battery_Text")->GetText(), "--");
    auto* change = rig.find<toolkit::OptionUI>("ChangeSkin");
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->IsSelected());
    ASSERT_NE(w.dpiPopup(), nullptr);

    // The mouse pages open on the first of their pages, whichever the skin selects.
    EXPECT_TRUE(rig.find<toolkit::OptionUI>("opt_MousePage_Key")->IsSelected());
    EXPECT_EQ(rig.find<toolkit::TabLayoutUI>("tab_mousepage")->GetCurSel(), 0);

    toolkit::testing::click(w, *rig.find("opt_MousePage_Perf"));
    toolkit::testing::click(w, *rig.find("ChangeSkin"));
    rig.settle();
    EXPECT_EQ(w.skinFolder(), "./res");
    EXPECT_EQ(settings::iniReadString(feature, "Config", "ResPath"), "res");
    EXPECT_FALSE(rig.find<toolkit::OptionUI>("ChangeSkin")->IsSelected());
    EXPECT_TRUE(rig.find<toolkit::OptionUI>("opt_MousePage_Key")->IsSelected());
    EXPECT_EQ(rig.find<toolkit::TabLayoutUI>("tab_mousepage")->GetCurSel(), 0);
}

TEST(MainWindow, LeavingForTheMacrosSavesWhatTheMouseChanged) {
    AppRig rig;
    rig.start();
    CZPHMainWnd& w = rig.window();
    const auto savedLevel = [&] {
        config::MouseConfig c;
        c.load(rig.folder() / "res" / "MouseDock" / "MouseA");
        return c.profiles[0].currentDpiLevel;
    };
    const int before = savedLevel();
    ASSERT_EQ(rig.app().shown().currentDpiLevel(), before);

    // The mouse's own DPI button changes the level in memory only.
    rig.mouse().press(emulator::Button::DpiUp);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.app().shown().currentDpiLevel() == before + 1; }));
    rig.settle();
    EXPECT_EQ(savedLevel(), before);
    // The macro page takes over: the mouse pages save first.
    toolkit::testing::click(w, *rig.find("btn_Mac"));
    rig.settle();
    EXPECT_EQ(savedLevel(), before + 1);

    // Back on the mouse page, WM_DeviceConfig 2 saves the same way.
    toolkit::testing::click(w, *rig.find("btn_Null"));
    rig.mouse().press(emulator::Button::DpiUp);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.app().shown().currentDpiLevel() == before + 2; }));
    rig.settle();
    EXPECT_EQ(savedLevel(), before + 1);
    w.SendMessage(msg::WM_DeviceConfig, 1, 2);
    EXPECT_EQ(savedLevel(), before + 2);
}

TEST(MainWindow, TheGuideOpensTheShippedPageUnlessTheSettingsNameAnAddress) {
    struct Case {
        const char* linkGuide;
        QString opened; // "" when nothing may open
    };
    const Case cases[] = {
        {"", "file"},
        {"https://example.org/guide", "https://example.org/guide"},
        {"file:///etc/passwd", ""}, // an address from the settings must be http or https
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkGuide);
        AppRig rig(RigOptions().set("Set", "link_guide", c.linkGuide));
        std::vector<QUrl> opened;
        rig.app().setUrlOpener([&](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        rig.start();
        CZPHMainWnd& w = rig.window();
        // The "?" button and the tray menu's item do the same.
        toolkit::ControlUI* guide = rig.find("guideButton");
        ASSERT_NE(guide, nullptr);
        toolkit::testing::click(w, *guide);
        w.SendMessage(msg::WM_MenuClick, 0, 0, QStringLiteral("guide"));
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 2U);
        EXPECT_EQ(opened[0], opened[1]);
        if (c.opened == u"file") {
            ASSERT_TRUE(opened[0].isLocalFile());
            const std::filesystem::path page = opened[0].toLocalFile().toStdString();
            EXPECT_EQ(page, rig.folder() / "res" / "Guide" / "index.html");
            const auto text = util::readWholeFile(page);
            ASSERT_TRUE(text);
            EXPECT_NE(text->find("glidectl"), std::string::npos);
        } else {
            EXPECT_EQ(opened[0].toString(), c.opened);
        }
    }
}

TEST(MainWindow, EnterAndSpaceNeverPressTheFocusedButton) {
    AppRig rig(
        RigOptions().set("CloseConfig", "CloseOption", "1").set("CloseConfig", "Remind", "0"));
    rig.start();
    toolkit::ControlUI* close = rig.find("btn_close");
    close->SetFocus();
    toolkit::testing::key(rig.window(), Qt::Key_Return);
    toolkit::testing::key(rig.window(), Qt::Key_Space);
    rig.settle();
    EXPECT_FALSE(rig.toolkit().IsQuitting());
}

TEST(MainWindow, TheTrayMenuShowsAndExits) {
    AppRig rig(
        RigOptions().set("CloseConfig", "CloseOption", "0").set("CloseConfig", "Remind", "0"));
    rig.start();
    CZPHMainWnd& w = rig.window();
    w.HideToTray();
    ASSERT_TRUE(w.isHidden());
    w.SendMessage(msg::WM_MenuClick, 0, 0, QStringLiteral("show"));
    EXPECT_FALSE(w.isHidden());
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_FALSE(w.GetWidget()->isMinimized());
    // A right click opens the tray menu; a double click restores.
    w.SendMessage(msg::WM_TrayIcon, 1, toolkit::WM_RBUTTONUP);
    toolkit::MenuWnd* menu = nullptr;
    for (toolkit::WindowWnd* win : rig.toolkit().GetWindows()) {
        menu = menu != nullptr ? menu : dynamic_cast<toolkit::MenuWnd*>(win);
    }
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetMenuUI(), nullptr);
    for (const char* item : {"show", "guide", "exit"}) {
        EXPECT_NE(menu->GetPaintManager().FindControl(item), nullptr) << item;
    }
    menu->Close(0);
    rig.settle();
    w.HideToTray();
    w.SendMessage(msg::WM_TrayIcon, 1, toolkit::WM_LBUTTONDBLCLK);
    EXPECT_FALSE(w.isHidden());
    w.SendMessage(msg::WM_MenuClick, 0, 0, QStringLiteral("exit"));
    EXPECT_TRUE(rig.toolkit().IsQuitting());
    EXPECT_FALSE(w.trayIcon().IsCreated());
}

} // namespace
} // namespace glide::app::testing

namespace glide::app::testing {
namespace {

TEST(MainWindow, TheWindowFitsASmallerScreenWithItsTitleBarInside) {
    AppRig rig;
    rig.start();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    EXPECT_TRUE(area.contains(rig.window().GetWindowRect()));
    // A screen smaller than the window (as 1024 x 600, or any screen at a large scale): the
    // window, placed off it, comes back shrunk to it, title bar first.
    rig.window().MoveWindow(
        QRect(area.left() - 50, area.top() - 45, area.width() + 200, area.height() + 100));
    rig.window().FitToScreen();
    rig.window().CenterWindow();
    toolkit::testing::pump();
    const QRect frame = rig.window().GetWindowRect();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // The title bar's buttons are on the screen.
    QWidget* top = rig.window().GetWidget();
    for (const char* name : {"btn_close", "btn_min"}) {
        const toolkit::ControlUI* button = rig.find(name);
        ASSERT_NE(button, nullptr);
        const QRect r(button->mapTo(top, QPoint()) + frame.topLeft(), button->size());
        EXPECT_TRUE(area.contains(r)) << name;
    }
}

} // namespace
} // namespace glide::app::testing

namespace glide::app::testing {
namespace {

// At the window's own size the mouse pages fit: their frame shows no scroll bar, which would
// also take its width from the pages' right edge.
TEST(MainWindow, AtItsOwnSizeTheMousePagesNeedNoScrollBar) {
    AppRig rig;
    rig.start();
    EXPECT_EQ(rig.window().GetWindowRect().size(), QSize(990, 690));
    auto* frame = rig.find<toolkit::ContainerUI>("ver_mousepage");
    ASSERT_NE(frame, nullptr);
    for (const char* page :
         {"opt_MousePage_Key", "opt_MousePage_Perf", "opt_ledset", "opt_MousePage_Adv"}) {
        toolkit::testing::click(rig.window(), *rig.find(page));
        rig.settle();
        rig.window().GetPaintManager().UpdateLayoutNow();
        EXPECT_EQ(frame->GetScrollRange(), QSize(0, 0)) << page;
    }
}

// In a window smaller than its own size (a small screen, or a large scale) the macro page
// scrolls instead of squeezing: the loop row keeps its repeat count and the steps list shows
// a few rows; at its own size it needs no scroll bar.
TEST(MainWindow, TheMacroPageScrollsInASmallWindowAndFitsItsOwnSize) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("btn_Mac"));
    rig.settle();
    auto* page = rig.find<toolkit::ContainerUI>("page_macro");
    ASSERT_NE(page, nullptr);
    rig.window().GetPaintManager().UpdateLayoutNow();
    EXPECT_EQ(page->GetScrollRange(), QSize(0, 0));

    const QRect own = rig.window().GetWindowRect();
    rig.window().MoveWindow(QRect(own.topLeft(), QSize(800, 500)));
    toolkit::testing::pump();
    rig.window().GetPaintManager().UpdateLayoutNow();
    EXPECT_GT(page->GetScrollRange().width(), 0);
    EXPECT_GT(page->GetScrollRange().height(), 0);
    const toolkit::ControlUI* steps = rig.find("macro_steps");
    const toolkit::ControlUI* count = rig.find("Edit_Macro_Time");
    ASSERT_NE(steps, nullptr);
    ASSERT_NE(count, nullptr);
    QWidget* top = rig.window().GetWidget();
    const QRect countRect(count->mapTo(top, QPoint()), count->size());
    const QRect stepsRect(steps->mapTo(top, QPoint()), steps->size());
    EXPECT_TRUE(stepsRect.contains(countRect)) << "the repeat count is cut";
    for (const char* loop :
         {"opt_Macro_CycleUntilRelease", "opt_Macro_CycleUntilClick", "opt_Macro_CycleTimes"}) {
        const toolkit::ControlUI* option = rig.find(loop);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->width(), option->GetFixedWidth()) << loop << " is squeezed";
    }
    EXPECT_GE(rig.find("list_Macro_KeyDisplay")->height(), 136);
}

TEST(MainWindow, TheDemoMouseSaysSoInTheTitle) {
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        RigOptions options;
        if (demo) {
            options.asDemo();
        }
        AppRig rig(options);
        rig.start();
        const QString mark = rig.window().language().othersUI.text("DemoMark");
        ASSERT_FALSE(mark.isEmpty());
        EXPECT_EQ(rig.find("lab_title")->GetText().contains(mark), demo);
        EXPECT_EQ(rig.window().GetWindowText().contains(mark), demo);
    }
}

} // namespace
} // namespace glide::app::testing
