// Two mice of different models present at once, both in-process virtual mice: the left card
// becomes a switcher with a chip for each, choosing one opens its pages, what the pages change
// reaches that mouse alone, the other's battery shows on its chip, and the mouse the window
// uses follows what is present.
#include "app_rig.h"
#include "app/app_messages.h"
#include "device/window_messages.h"
#include "toolkit/combo.h"
#include "toolkit/option.h"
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
    toolkit::ControlUI* label = c != nullptr ? c->GetParent()->FindSubControl(QLatin1String(part))
                                             : nullptr;
    return label != nullptr ? label->GetText() : QStringLiteral("?");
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
    EXPECT_EQ(chipText(rig, 0, "mouse_choice_name"), QStringLiteral("GM-1"));
    EXPECT_EQ(chipText(rig, 1, "mouse_choice_name"), QStringLiteral("R210"));
    EXPECT_TRUE(chip(rig, 0)->IsSelected());
    EXPECT_EQ(rig.find("lab_DeviceName")->GetText(), QStringLiteral("GM-1"));
    // The poll asks the other mouse too, through its own handle.
    rig.advance(kPollPeriodMs);
    EXPECT_EQ(chipText(rig, 0, "mouse_choice_state"), QStringLiteral("85 %"));
    EXPECT_EQ(chipText(rig, 1, "mouse_choice_state"), QStringLiteral("40 %"));
    EXPECT_FALSE(chip(rig, 0)->GetParent()->FindSubControl(QStringLiteral("mouse_choice_charging"))->IsVisible());
    EXPECT_TRUE(chip(rig, 1)->GetParent()->FindSubControl(QStringLiteral("mouse_choice_charging"))->IsVisible());
    EXPECT_EQ(chip(rig, 1)->GetToolTip(), QStringLiteral("R210\nCable \u00B7 40 % \u00B7 charging"));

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

} // namespace
} // namespace glide::app::testing
