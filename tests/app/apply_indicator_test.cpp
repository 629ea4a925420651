// What the window shows of its applies: a ring that turns while the mouse is written (one
// ring, over the window for a full write), then for a few seconds that the mouse has the
// change, or the reason an apply fell short.
#include "app/app_messages.h"
#include "app_rig.h"
#include "toolkit/busy_ring.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace glide::app::testing {
namespace {

QString note(AppRig& rig) {
    const toolkit::ControlUI* c = rig.find("apply_state");
    return c != nullptr && c->IsVisible() ? c->GetText() : QString();
}
bool shown(AppRig& rig, const char* name) {
    const toolkit::ControlUI* c = rig.find(name);
    return c != nullptr && c->IsVisible();
}

TEST(ApplyIndicator, TheRingTurnsWhileAWriteRunsAndNoOtherRingShows) {
    AppRig rig;
    rig.start();
    rig.settle();
    auto* ring = rig.find<toolkit::BusyRingUI>("ring");
    auto* small = rig.find<toolkit::BusyRingUI>("gif_vertical");
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(ring->IsTurning());

    // A full write: the overlay with its ring, which turns; the small ring below the pages
    // stays away (it would show at the bottom left, under the overlay).
    rig.window().SendMessage(WM_ApplyIndicator, 1, 0);
    EXPECT_TRUE(shown(rig, "tranWnd"));
    EXPECT_TRUE(ring->IsVisible());
    EXPECT_TRUE(ring->IsTurning());
    EXPECT_FALSE(small->IsVisible());
    const int before = ring->GetAngle();
    rig.timers().advance(2 * toolkit::BusyRingUI::kStepMs);
    EXPECT_NE(ring->GetAngle(), before);

    // A partial write: the small ring turns beside the words, without the overlay.
    rig.window().SendMessage(WM_ApplyIndicator, 1, 1);
    EXPECT_FALSE(ring->IsVisible());
    EXPECT_FALSE(ring->IsTurning());
    EXPECT_TRUE(small->IsVisible());
    EXPECT_TRUE(small->IsTurning());
    EXPECT_EQ(note(rig), rig.window().language().othersUI.text("ApplyRunning"));
    rig.window().SendMessage(WM_ApplyIndicator, 0, 0);
    EXPECT_FALSE(small->IsVisible());
    EXPECT_FALSE(small->IsTurning());
    EXPECT_FALSE(shown(rig, "tranWnd"));
}

TEST(ApplyIndicator, AfterAnApplyTheWindowSaysTheMouseHasTheChangeForAWhile) {
    AppRig rig;
    rig.start();
    rig.settle();
    rig.advance(ApplyIndicator::kDoneNoteMs); // the start's own note goes
    ASSERT_EQ(note(rig), QString());
    toolkit::testing::click(rig.window(), *rig.find("btn_MouseAdv_UsbRate2"));
    rig.settle();
    const nlohmann::json state = nlohmann::json::parse(rig.mouse().stateJson());
    ASSERT_EQ(state["profiles"][0]["reportRate"], 4); // the mouse has it
    EXPECT_EQ(note(rig), rig.window().language().othersUI.text("ApplyDone"));
    rig.advance(ApplyIndicator::kDoneNoteMs - 100);
    EXPECT_FALSE(note(rig).isEmpty());
    rig.advance(100);
    EXPECT_EQ(note(rig), QString());

    // The cable out and in again: the mouse is read afresh and holds the profile already, so
    // nothing was written and nothing is said.
    rig.mouse().unplug();
    rig.advance(1000);
    rig.mouse().plug();
    for (int i = 0; i < 3; ++i) {
        rig.advance(1000);
    }
    ASSERT_EQ(rig.window().connection().presentCount, 1);
    EXPECT_EQ(note(rig), QString());
}

TEST(ApplyIndicator, AnApplyThatFellShortSaysWhyInsteadOfDone) {
    AppRig rig;
    rig.start();
    rig.settle();
    rig.mouse().failTransfers(1000);
    toolkit::testing::click(rig.window(), *rig.find("btn_MouseAdv_UsbRate2"));
    rig.settle();
    ASSERT_NE(rig.window().messageBox(), nullptr);
    const QString reason =
        rig.window().messageBox()->GetPaintManager().FindControl("MessageText")->GetText();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(note(rig), reason);
    EXPECT_NE(note(rig), rig.window().language().othersUI.text("ApplyDone"));
    rig.mouse().failTransfers(0);
    rig.advance(ApplyIndicator::kFailedNoteMs);
    EXPECT_EQ(note(rig), QString());
}

} // namespace
} // namespace glide::app::testing
