// Two mice of different models present at once, both in-process virtual mice: the left card
// becomes a switcher with a chip for each, choosing one opens its pages, what the pages change
// reaches that mouse alone, the other's battery shows on its chip, and the mouse the window
// uses follows what is present.
#include "app/app_messages.h"
#include "app_rig.h"
#include "device/window_messages.h"
#include "fake_focus_source.h"
#include "toolkit/combo.h"
#include "toolkit/option.h"
#include "toolkit/tray_icon.h"
#include "ui/popups/popups.h"
#include "util/writer_lock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::app::testing {
namespace {

using nlohmann::json;

json state(emulator::VirtualMouse& mouse) {
    return json::parse(mouse.stateJson());
}

toolkit::OptionUI* chip(AppRig& rig, int index) {
    return rig.find<toolkit::OptionUI>(("mouse_choice_" + std::to_string(index)).c_str());
}

QString chipText(AppRig& rig, int index, const char* part) {
    toolkit::ControlUI* c = chip(rig, index);
    toolkit::ControlUI* label =
        c != nullptr ? c->GetParent()->FindSubControl(QLatin1String(part)) : nullptr;
    return label != nullptr ? label->GetText() : QStringLiteral("?");
}

QWidget* nextTabStop(QWidget* from) {
    for (QWidget* w = from->nextInFocusChain(); w != nullptr && w != from;
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0) {
            return w;
        }
    }
    return nullptr;
}

void selectProfile(AppRig& rig, int profile) {
    auto* selector = rig.find<toolkit::ComboUI>("btn_Mouse_SelProfile");
    ASSERT_NE(selector, nullptr);
    selector->SelectItem(profile, false, true);
    rig.settle();
}

TEST(SeveralMice, EachOpensItsOwnPagesAndWritesOnlyItsOwnMouse) {
    AppRig rig(RigOptions().withSecondMouse("R210").batteryAt(85));
    rig.mouse().setBattery(85, false);
    rig.start();
    rig.secondMouse().setBattery(40, true);
    ASSERT_TRUE(rig.find("mouse_switcher")->IsVisible());
    ASSERT_NE(chip(rig, 0), nullptr);
    ASSERT_NE(chip(rig, 1), nullptr);
    EXPECT_EQ(chip(rig, 2), nullptr);
    // Tab comes to the chips where they stand, before the card's picture and the pages.
    EXPECT_EQ(nextTabStop(chip(rig, 0)), chip(rig, 1));
    EXPECT_EQ(nextTabStop(chip(rig, 1)), rig.find("mouse_main"));
    EXPECT_EQ(chipText(rig, 0, "mouse_choice_name"), QStringLiteral("GM-1"));
    EXPECT_EQ(chipText(rig, 1, "mouse_choice_name"), QStringLiteral("R210"));
    EXPECT_TRUE(chip(rig, 0)->IsSelected());
    EXPECT_EQ(rig.find("lab_DeviceName")->GetText(), QStringLiteral("GM-1"));
    // The poll asks the other mouse too, through its own handle.
    rig.advance(kPollPeriodMs);
    EXPECT_EQ(chipText(rig, 0, "mouse_choice_state"), QStringLiteral("85 %"));
    EXPECT_EQ(chipText(rig, 1, "mouse_choice_state"), QStringLiteral("40 %"));
    EXPECT_FALSE(chip(rig, 0)
                     ->GetParent()
                     ->FindSubControl(QStringLiteral("mouse_choice_charging"))
                     ->IsVisible());
    EXPECT_TRUE(chip(rig, 1)
                    ->GetParent()
                    ->FindSubControl(QStringLiteral("mouse_choice_charging"))
                    ->IsVisible());
    EXPECT_EQ(chip(rig, 1)->GetToolTip(),
              QStringLiteral("R210\nCable \u00B7 40 % \u00B7 charging"));

    // The first mouse's pages write to it alone.
    const json secondBefore = state(rig.secondMouse());
    selectProfile(rig, 1);
    EXPECT_EQ(state(rig.mouse())["currentProfile"], 1);
    EXPECT_EQ(state(rig.secondMouse()), secondBefore);

    // The second chip opens the second mouse's pages.
    const json firstBefore = state(rig.mouse());
    toolkit::testing::click(rig.window(), *chip(rig, 1));
    rig.settle();
    ASSERT_TRUE(chip(rig, 1)->IsSelected());
    EXPECT_EQ(rig.find("lab_DeviceName")->GetText(), QStringLiteral("R210"));
    EXPECT_EQ(rig.window().connection().selected, rig.window().connection().wiredEntry);
    EXPECT_EQ(rig.app().devices().record(rig.window().connection().selected).entry.devFolder,
              "R210");
    EXPECT_EQ(rig.find("battery_Text")->GetText(), QStringLiteral("40"));
    selectProfile(rig, 2);
    EXPECT_EQ(state(rig.secondMouse())["currentProfile"], 2);
    EXPECT_EQ(state(rig.mouse()), firstBefore) << "the first mouse is left as it was";
    // Its documents are its own folder's; the first mouse's kept its profile.
    EXPECT_EQ(rig.app().documents(rig.app().devices().record(0)).config.currentProfile, 1);

    // Back to the first: its pages again, and the mouse it writes is the first.
    toolkit::testing::click(rig.window(), *chip(rig, 0));
    rig.settle();
    EXPECT_EQ(rig.find("lab_DeviceName")->GetText(), QStringLiteral("GM-1"));
    EXPECT_EQ(rig.find<toolkit::ComboUI>("btn_Mouse_SelProfile")->GetCurSel(), 1);
    const json secondNow = state(rig.secondMouse());
    selectProfile(rig, 0);
    EXPECT_EQ(state(rig.mouse())["currentProfile"], 0);
    EXPECT_EQ(state(rig.secondMouse()), secondNow);
}

TEST(SeveralMice, TheOtherMousesOwnButtonsChangeNothingOnThePages) {
    AppRig rig(RigOptions().withSecondMouse("R210"));
    rig.start();
    const json firstBefore = state(rig.mouse());
    rig.secondMouse().press(emulator::Button::Profile); // the R210 goes to its profile 2
    rig.pumpUntil([&] { return state(rig.secondMouse())["currentProfile"] == 1; });
    rig.advance(1000);
    EXPECT_EQ(rig.find<toolkit::ComboUI>("btn_Mouse_SelProfile")->GetCurSel(), 0);
    EXPECT_EQ(state(rig.mouse())["currentProfile"], firstBefore["currentProfile"]);
    EXPECT_EQ(rig.app().documents(rig.app().devices().record(0)).config.currentProfile, 0);
}

TEST(SeveralMice, AChoiceDuringAnApplySnapsBack) {
    AppRig rig(RigOptions().withSecondMouse("R210").withWriterLock());
    rig.start();
    const auto lockFile =
        util::writerLockPath("inprocess", rig.app().documents(rig.app().devices().record(0)).model);
    auto other = util::WriterLock::acquire(lockFile, std::chrono::milliseconds(0));
    ASSERT_TRUE(other);
    rig.window().SendMessage(device::msg::WM_ApplyRequest, 9, 0); // waits for the lock
    ASSERT_TRUE(rig.app().flags().applyBusy.load());
    toolkit::testing::click(rig.window(), *chip(rig, 1));
    toolkit::testing::pump();
    EXPECT_TRUE(chip(rig, 0)->IsSelected());
    EXPECT_FALSE(chip(rig, 1)->IsSelected());
    EXPECT_EQ(rig.find("lab_DeviceName")->GetText(), QStringLiteral("GM-1"));
    other.reset();
    for (int i = 0; i < 12 && rig.app().flags().applyBusy.load(); ++i) {
        rig.settle();
    }
}

TEST(SeveralMice, TheWindowTakesTheMouseThatIsThere) {
    // Another model alone: the window finds it, and no switcher shows for one mouse.
    AppRig alone(RigOptions().asModel("R210"));
    alone.start();
    EXPECT_EQ(alone.find("lab_DeviceName")->GetText(), QStringLiteral("R210"));
    EXPECT_FALSE(alone.find("mouse_switcher")->IsVisible());
    EXPECT_EQ(alone.window().connection().presentCount, 1);

    // Of two, the one in use goes: the window takes the other, and the switcher goes.
    AppRig rig(RigOptions().withSecondMouse("R210"));
    rig.start();
    ASSERT_TRUE(rig.find("mouse_switcher")->IsVisible());
    rig.mouse().unplug();
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.app().devices().record(0).present.load(); }));
    rig.advance(1000); // the device list is looked at a second after the change
    rig.settle();
    EXPECT_EQ(rig.find("lab_DeviceName")->GetText(), QStringLiteral("R210"));
    EXPECT_FALSE(rig.find("mouse_switcher")->IsVisible());
    selectProfile(rig, 2);
    EXPECT_EQ(state(rig.secondMouse())["currentProfile"], 2);
}

const catalogue::DeviceRecord& cableRecordOf(AppRig& rig, const std::string& folder) {
    for (std::size_t i = 0; i < rig.app().devices().size(); ++i) {
        const catalogue::DeviceRecord& r = rig.app().devices().record(i);
        if (r.entry.devFolder == folder && r.isWired()) {
            return r;
        }
    }
    throw std::runtime_error("no cable record of " + folder);
}

QString popupText(AppRig& rig, const char* name) {
    const ui::CPopPush* popup = rig.window().dpiPopup();
    const toolkit::ControlUI* c =
        popup != nullptr ? popup->GetPaintManager().FindControl(QLatin1String(name)) : nullptr;
    return c != nullptr ? c->GetText() : QString();
}

// The tray speaks of every mouse: the one in use with its DPI, the other with its battery, and
// a low battery of the other is told in its own name, once.
TEST(SeveralMice, TheTrayTellsOfEachMouse) {
    AppRig rig(RigOptions().withSecondMouse("R210").batteryAt(85));
    rig.start();
    rig.secondMouse().setBattery(40, false);
    rig.advance(kPollPeriodMs);
    const QString tip = rig.window().trayIcon().ToolTipText();
    EXPECT_TRUE(tip.contains(QStringLiteral("GM-1\nBattery: 85 %\nDPI: "))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QStringLiteral("\nR210: Battery: 40 %"))) << tip.toStdString();

    for (const int level : {20, 14, 13}) {
        rig.secondMouse().setBattery(level, false);
        rig.advance(kPollPeriodMs);
    }
    const QString told = rig.window().trayIcon().LastMessage();
    EXPECT_TRUE(told.contains(QStringLiteral("R210 has 14 %"))) << told.toStdString();
    rig.window().trayIcon().ShowMessage(QString(), QString());
    rig.advance(kPollPeriodMs);
    EXPECT_TRUE(rig.window().trayIcon().LastMessage().trimmed().isEmpty()) << "told once";
    // Choosing the other mouse: the tooltip turns round, and nothing is told again.
    toolkit::testing::click(rig.window(), *chip(rig, 1));
    rig.settle();
    rig.advance(kPollPeriodMs);
    const QString turned = rig.window().trayIcon().ToolTipText();
    EXPECT_TRUE(turned.contains(QStringLiteral("R210\nBattery: 13 %"))) << turned.toStdString();
    EXPECT_TRUE(turned.endsWith(QStringLiteral("\nGM-1: Battery: 85 %"))) << turned.toStdString();
    EXPECT_TRUE(rig.window().trayIcon().LastMessage().trimmed().isEmpty());
}

// The other mouse's DPI button: the popup names that mouse and its level's DPI, its documents
// take the level, and the pages of the mouse in use stay as they are.
TEST(SeveralMice, TheOtherMousesDpiButtonShowsItsOwnPopup) {
    AppRig rig(RigOptions().withSecondMouse("R210").set("Set", "DpiPopEn", "1"));
    rig.start();
    DeviceDocuments& first = rig.app().documents(rig.app().devices().record(0));
    DeviceDocuments& second = rig.app().documents(cableRecordOf(rig, "R210"));
    const int firstLevel = first.config.profiles[0].currentDpiLevel;
    // The first report of another mouse is where it starts; the next press is a change.
    rig.secondMouse().press(emulator::Button::Profile);
    rig.secondMouse().press(emulator::Button::Profile);
    rig.secondMouse().press(emulator::Button::Profile);
    rig.settle();
    ASSERT_FALSE(rig.window().dpiPopup()->IsShown());
    rig.secondMouse().press(emulator::Button::DpiUp);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.window().dpiPopup()->IsShown(); }));
    rig.settle();
    // The mouse's table keeps its current level (from 1) in its second byte.
    const int level = state(rig.secondMouse())["profiles"][0]["dpiTable"][1].get<int>() - 1;
    EXPECT_EQ(second.config.profiles[0].currentDpiLevel, level) << "its documents took it";
    EXPECT_EQ(popupText(rig, "dev_name"), QStringLiteral("R210"));
    EXPECT_EQ(popupText(rig, "dpilevel"), QString::number(level + 1));
    EXPECT_EQ(popupText(rig, "dpivalue"),
              QString::fromStdString(second.feature.gearText(
                  second.config.profiles[0].dpiLevels[static_cast<std::size_t>(level)].dpi)));
    EXPECT_EQ(first.config.profiles[0].currentDpiLevel, firstLevel);
}

// Profiles per application switch the mouse in use, and only it; the profile a window without
// a rule gets back is that mouse's own.
TEST(SeveralMice, ApplicationProfilesSwitchTheMouseInUse) {
    FakeFocusSource focus;
    AppRig rig(
        RigOptions().withSecondMouse("R210").withFocus(focus).set("AppProfiles", "XTerm", "3"));
    rig.start();
    const auto settleFocus = [&] {
        rig.advance(300);
        rig.settle();
    };
    focus.focus("XTerm");
    settleFocus();
    EXPECT_EQ(state(rig.mouse())["currentProfile"], 2);
    EXPECT_EQ(state(rig.secondMouse())["currentProfile"], 0);

    toolkit::testing::click(rig.window(), *chip(rig, 1));
    rig.settle();
    selectProfile(rig, 1); // the R210's own profile in use
    focus.focus("Emacs");  // no rule: the R210 keeps its own
    settleFocus();
    EXPECT_EQ(state(rig.secondMouse())["currentProfile"], 1);
    focus.focus("XTerm");
    settleFocus();
    EXPECT_EQ(state(rig.secondMouse())["currentProfile"], 2);
    focus.focus("Emacs");
    settleFocus();
    EXPECT_EQ(state(rig.secondMouse())["currentProfile"], 1) << "back to the R210's own";
    EXPECT_EQ(state(rig.mouse())["currentProfile"], 2) << "the mouse left keeps what it has";
}

} // namespace
} // namespace glide::app::testing
