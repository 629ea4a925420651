// The follower of the focused window on a fake focus source, a virtual clock and a fake
// mouse: which switches it asks for, when, and what it leaves alone.
#include "app/app_profile_follower.h"
#include "fake_focus_source.h"
#include "settings/app_profiles.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace glide::app::testing {
namespace {

// The mouse side: the profile in use, whether an apply runs, every switch asked for.
struct FakeMouse {
    int profile = 0;
    bool busy = false;
    bool present = true;
    std::vector<int> switches;

    ProfileSwitch hooks() {
        return {.present = [this] { return present; },
                .busy = [this] { return busy; },
                .current = [this] { return profile; },
                .switchTo =
                    [this](int p) {
                        switches.push_back(p);
                        profile = p;
                    }};
    }
};

class Follower : public ::testing::Test {
protected:
    Follower() {
        table.setRule("XTerm", 1);
        table.setRule("Gimp", 2);
        table.setRule("Firefox", settings::kDefaultAppProfile);
    }

    glide::testing::TempDir dir;
    settings::AppProfiles table{dir / "Set.ini"};
    FakeFocusSource focus;
    toolkit::VirtualTimerService clock;
    FakeMouse mouse;
    AppProfileFollower follower{focus, clock, dir / "Set.ini", mouse.hooks()};
};

TEST_F(Follower, ARuleSwitchesOnceTheFocusHasStayed) {
    focus.focus("XTerm");
    clock.advance(AppProfileFollower::kSettleMs - 1);
    EXPECT_TRUE(mouse.switches.empty());
    clock.advance(1);
    EXPECT_EQ(mouse.switches, std::vector<int>{1});
    clock.advance(5000); // and only once
    EXPECT_EQ(mouse.switches, std::vector<int>{1});
    EXPECT_EQ(clock.running(), 0U);
}

TEST_F(Follower, WindowsWithoutARuleGoBackToTheProfileInUseBefore) {
    focus.focus("Emacs"); // no rule, and none before: nothing changes
    clock.advance(1000);
    EXPECT_TRUE(mouse.switches.empty());
    focus.focus("XTerm");
    clock.advance(1000);
    focus.focus("Gimp"); // from rule to rule
    clock.advance(1000);
    focus.focus("Firefox"); // "default": back to the profile before the rules
    clock.advance(1000);
    focus.focus("Emacs"); // already there
    clock.advance(1000);
    EXPECT_EQ(mouse.switches, (std::vector<int>{1, 2, 0}));
}

TEST_F(Follower, RapidFocusChangesSwitchOnceToWhereTheFocusStays) {
    for (const char* c : {"XTerm", "Gimp", "Emacs", "XTerm", "Gimp"}) {
        focus.focus(c);
        clock.advance(100);
    }
    clock.advance(1000);
    EXPECT_EQ(mouse.switches, std::vector<int>{2});
}

TEST_F(Follower, AFocusChangeDuringAnApplyWaitsForItsEnd) {
    mouse.busy = true;
    focus.focus("XTerm");
    clock.advance(3000);
    EXPECT_TRUE(mouse.switches.empty());
    focus.focus("Gimp"); // the newest focus counts once the apply has ended
    clock.advance(1000);
    mouse.busy = false;
    clock.advance(AppProfileFollower::kSettleMs);
    EXPECT_EQ(mouse.switches, std::vector<int>{2});
    clock.advance(3000);
    EXPECT_EQ(mouse.switches, std::vector<int>{2});
}

TEST_F(Follower, GlidesOwnWindowsAndAnAbsentMouseChangeNothing) {
    focus.focus("XTerm");
    clock.advance(1000);
    focus.focus("glide", true); // the settings window, say: XTerm's profile stays
    clock.advance(1000);
    EXPECT_EQ(mouse.switches, std::vector<int>{1});
    EXPECT_EQ(follower.focusedClass(), "XTerm");
    mouse.present = false;
    focus.focus("Gimp");
    clock.advance(1000);
    EXPECT_EQ(mouse.switches, std::vector<int>{1});
    EXPECT_EQ(clock.running(), 0U) << "nothing waits for a mouse that is not there";
}

TEST_F(Follower, TheTableIsReadAsItIsNow) {
    focus.focus("Emacs");
    clock.advance(1000);
    table.setRule("Emacs", 2);
    follower.rulesChanged();
    clock.advance(1000);
    table.removeRule("Emacs");
    follower.rulesChanged();
    clock.advance(1000);
    EXPECT_EQ(mouse.switches, (std::vector<int>{2, 0}));
}

TEST_F(Follower, CaptureTakesTheNextWindowOfAnotherProgram) {
    std::vector<std::string> taken;
    follower.captureNextWindow([&](const std::string& c) { taken.push_back(c); });
    focus.focus("glide", true);
    focus.focus(""); // the desktop: no class
    focus.focus("Emacs");
    focus.focus("XTerm");
    EXPECT_EQ(taken, std::vector<std::string>{"Emacs"});
    follower.captureNextWindow([&](const std::string& c) { taken.push_back(c); });
    follower.cancelCapture();
    focus.focus("Gimp");
    EXPECT_EQ(taken.size(), 1U);
}

} // namespace
} // namespace glide::app::testing
