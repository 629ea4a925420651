// The mouse pages inside the main window on the in-process virtual mouse: the performance page
// shows the device's DPI levels and report rate, and what the user does there reaches the
// mouse through the window's own apply requests. With GLIDE_PAGE_SHOTS set to a folder, the
// mouse pages of each skin are also saved there as dpi-light.png and dpi-dark.png (run under
// a virtual X server with QT_QPA_PLATFORM=xcb for the documentation's pictures).
#include "app/main_window.h"
#include "app_rig.h"
#include "settings/ini_file.h"
#include "toolkit/combo.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"

#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace glide::config::pages {
namespace {

using app::testing::AppRig;
using toolkit::ComboUI;
using toolkit::OptionUI;

nlohmann::json mouseState(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson());
}

// The skin the window is built from (before the rig starts).
void useSkin(AppRig& rig, const char* skin) {
    settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                             "Config", "ResPath", skin);
    rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
}

TEST(MainWindowPages, ThePerformancePageShowsTheDevice) {
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        AppRig rig;
        useSkin(rig, skin);
        rig.start();
        auto* perf = rig.find<OptionUI>("opt_MousePage_Perf");
        ASSERT_NE(perf, nullptr);
        toolkit::testing::click(rig.window(), *perf);
        rig.settle();

        auto* option = rig.find<OptionUI>("chk_MouseAdv_SelDPI0");
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->IsVisible());
        EXPECT_EQ(option->GetText(), "400");
        EXPECT_TRUE(rig.find<OptionUI>("chk_MouseAdv_SelDPI2")->IsSelected());
        EXPECT_FALSE(rig.find<OptionUI>("chk_MouseAdv_SelDPI6")->IsEnabled());
        EXPECT_EQ(rig.find("lab_MouseAdv_DpiSliderValue")->GetText(), "1600");
        EXPECT_TRUE(rig.find<OptionUI>("btn_MouseAdv_UsbRate4")->IsSelected());

        // The slider row lines up with the level cards: it starts where the first card
        // starts and its edit ends where the last card ends, whole.
        QWidget* top = rig.window().GetWidget();
        const auto frame = [&](const char* name) {
            const toolkit::ControlUI* c = rig.find(name);
            return QRect(c->mapTo(top, QPoint()), c->size());
        };
        const QRect first = frame("chk_MouseAdv_SelDPI0").marginsAdded(QMargins(8, 0, 8, 0));
        const QRect last = frame("chk_MouseAdv_SelDPI7").marginsAdded(QMargins(8, 0, 8, 0));
        EXPECT_EQ(frame("lab_MouseAdv_DpiSliderMin").left(), first.left());
        EXPECT_EQ(frame("MouseAdv_Edit2").right(), last.right()); // the current level's edit
        EXPECT_LE(frame("lab_MouseAdv_DpiSliderMax").right(), frame("MouseAdv_Edit2").left());

        if (const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS"); !dir.isEmpty()) {
            const QString name = std::string_view(skin) == "res" ? "dpi-light" : "dpi-dark";
            // The mouse pages with a margin of the window around them.
            toolkit::ControlUI* pages = rig.find("mouse_pages");
            ASSERT_NE(pages, nullptr);
            const QRect area =
                QRect(pages->mapTo(top, QPoint()), pages->size()).adjusted(-16, -16, 16, 16);
            EXPECT_TRUE(top->grab(area).save(QString::fromUtf8(dir) + '/' + name + ".png"));
        }
    }
}

TEST(MainWindowPages, ChangesOnThePageReachTheMouse) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
    rig.settle();

    toolkit::testing::click(rig.window(), *rig.find("chk_MouseAdv_SelDPI4"));
    rig.settle();
    EXPECT_EQ(mouseState(rig)["profiles"][0]["dpiTable"][1], 5);

    toolkit::testing::click(rig.window(), *rig.find("btn_MouseAdv_UsbRate2"));
    rig.settle();
    EXPECT_EQ(mouseState(rig)["profiles"][0]["reportRate"], 4);

    auto* selector = rig.find<ComboUI>("btn_Mouse_SelProfile");
    ASSERT_NE(selector, nullptr);
    selector->SelectItem(2, false, true);
    rig.settle();
    EXPECT_EQ(mouseState(rig)["currentProfile"], 2);
    EXPECT_EQ(rig.find("lab_Profile")->GetText(), "Profile 3");
    EXPECT_FALSE(rig.app().flags().pageChangePending);
}

TEST(MainWindowPages, EveryPageTalksToTheMouseFromTheLinkWorkerOnly) {
    // Each transfer the mouse sees is recorded with the thread that made it: the start
    // sequence, every page's reads and writes, the macro page, the poll.
    AppRig rig;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    int transfers = 0;
    rig.mouse().setTraceSink([&](std::string_view) {
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++transfers;
    });
    rig.start();
    const auto seen = [&] {
        const std::lock_guard lock(mutex);
        return transfers;
    };
    int profile = 0; // each page also switches the profile (the page reads it again)
    for (const char* page : {"opt_MousePage_Perf", "opt_MousePage_Key", "opt_MousePage_Adv"}) {
        SCOPED_TRACE(page);
        const int before = seen();
        toolkit::testing::click(rig.window(), *rig.find(page));
        rig.settle();
        rig.find<ComboUI>("btn_Mouse_SelProfile")
            ->SelectItem(profile = profile == 1 ? 2 : 1, false, true);
        rig.settle();
        EXPECT_GT(seen(), before);
    }
    toolkit::testing::click(rig.window(), *rig.find("chk_MouseAdv_SelDPI4"));
    rig.settle();
    toolkit::testing::click(rig.window(), *rig.find(app::kMacroNav));
    rig.settle();
    toolkit::testing::click(rig.window(), *rig.find(app::kMouseNav));
    rig.settle();
    const int beforePoll = seen();
    rig.advance(20'000); // the state poll
    rig.app().applySequence().worker().waitIdle();
    EXPECT_GT(seen(), beforePoll);

    rig.mouse().setTraceSink({});
    EXPECT_EQ(threads, (std::set<std::thread::id>{rig.app().applySequence().worker().threadId()}));
    EXPECT_NE(rig.app().applySequence().worker().threadId(), std::this_thread::get_id());
    EXPECT_EQ(rig.app().link().ownerFaults(), 0U);
}

TEST(MainWindowPages, AProfileSwitchOnTheMouseMovesTheSelector) {
    AppRig rig;
    rig.start();
    auto* selector = rig.find<ComboUI>("btn_Mouse_SelProfile");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCurSel(), 0);
    rig.mouse().press(emulator::Button::Profile);
    EXPECT_TRUE(rig.pumpUntil([&] { return selector->GetCurSel() == 1; }));
    rig.settle();
    EXPECT_EQ(mouseState(rig)["currentProfile"], 1);
}

} // namespace
} // namespace glide::config::pages
