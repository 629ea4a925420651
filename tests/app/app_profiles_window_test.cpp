// Profiles per application in the running window, on the in-process virtual mouse and a fake
// focus source: what reaches the mouse when windows come to the front, and that a switch
// never comes between the frames of an apply.
#include "app_rig.h"
#include "device/window_messages.h"
#include "fake_focus_source.h"
#include "toolkit/combo.h"
#include "util/writer_lock.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;

int mouseProfile(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson())["currentProfile"].get<int>();
}

int shownProfile(AppRig& rig) {
    auto* list = rig.find<toolkit::ComboUI>("btn_Mouse_SelProfile");
    return list != nullptr ? list->GetCurSel() : -1;
}

// Lets the focus settle and the switch's apply run.
void settleFocus(AppRig& rig) {
    rig.advance(300);
    rig.settle();
}

TEST(AppProfilesWindow, TheMouseFollowsTheWindowInFront) {
    FakeFocusSource focus;
    AppRig rig(RigOptions().withFocus(focus).set("AppProfiles", "XTerm", "2").set(
        "AppProfiles", "Gimp", "3"));
    rig.start();
    ASSERT_EQ(mouseProfile(rig), 0);
    focus.focus("XTerm");
    rig.advance(200);
    EXPECT_EQ(mouseProfile(rig), 0) << "nothing before the focus has stayed";
    settleFocus(rig);
    EXPECT_EQ(mouseProfile(rig), 1);
    EXPECT_EQ(shownProfile(rig), 1);
    EXPECT_EQ(rig.app().documents(rig.app().devices().record(0)).config.currentProfile, 1);
    focus.focus("Emacs"); // no rule: back to the profile in use before
    settleFocus(rig);
    EXPECT_EQ(mouseProfile(rig), 0);
    EXPECT_EQ(shownProfile(rig), 0);
    // Passing through windows: one switch, to where the focus stays.
    focus.focus("XTerm");
    rig.advance(100);
    focus.focus("Emacs");
    rig.advance(100);
    focus.focus("Gimp");
    settleFocus(rig);
    EXPECT_EQ(mouseProfile(rig), 2);
    EXPECT_EQ(shownProfile(rig), 2);
}

TEST(AppProfilesWindow, ASwitchWaitsForTheApplyThatRuns) {
    FakeFocusSource focus;
    AppRig rig(RigOptions().withFocus(focus).withWriterLock().set("AppProfiles", "XTerm", "3"));
    rig.start();
    // Another program holds the mouse: the lighting write the window asks for waits for it,
    // and XTerm comes to the front and stays meanwhile.
    const auto lockFile =
        util::writerLockPath("inprocess", rig.app().documents(rig.app().devices().record(0)).model);
    auto other = util::WriterLock::acquire(lockFile, std::chrono::milliseconds(0));
    ASSERT_TRUE(other);
    rig.window().SendMessage(msg::WM_ApplyRequest, 9, 0);
    ASSERT_TRUE(rig.app().flags().applyBusy.load());
    focus.focus("XTerm");
    rig.timers().advance(1500);
    EXPECT_EQ(rig.app().flags().currentProfile.load(), 0) << "no switch under a running apply";
    EXPECT_EQ(shownProfile(rig), 0);
    other.reset();
    for (int i = 0; i < 12 && rig.app().flags().applyBusy.load(); ++i) {
        rig.settle();
    }
    EXPECT_EQ(mouseProfile(rig), 0);
    settleFocus(rig);
    EXPECT_EQ(mouseProfile(rig), 2);
    EXPECT_EQ(shownProfile(rig), 2);
}

} // namespace
} // namespace glide::app::testing
