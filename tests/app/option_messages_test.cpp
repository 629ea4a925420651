// The main window's option messages on the in-process virtual mouse: each one, sent after its
// value was written to Set.ini, reaches the mouse; one that comes while an apply runs or a
// profile switch waits is kept and reaches the mouse after it, and several kept ones all do.
#include "app_rig.h"
#include "device/window_messages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::app {
namespace {

using settings::SetKey;
using testing::AppRig;
namespace msg = device::msg;

nlohmann::json mouseState(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson());
}

// Writes the value as a sender does, then sends its message.
void sendOption(AppRig& rig, SetKey key, int value, toolkit::MessageId message) {
    ASSERT_TRUE(rig.app().settings().setValue(key, value));
    rig.window().SendMessage(message, value, 0);
}

struct OptionCase {
    SetKey key;
    int value;
    toolkit::MessageId message;
    const char* field;  // in the mouse's state
    const char* option; // in "options", or nullptr
    int expected;
};

// The virtual mouse is chip 7: lift-off 1 is code 3; straight line is bit 0 of the motion byte.
const OptionCase kCases[] = {
    {SetKey::SleepTime, 3, msg::WM_SetSleepTime, "sleepSeconds", nullptr, 180},
    {SetKey::StraightLineCorrectEn, 1, msg::WM_SetRippleCtrl, "motionOptions", nullptr, 1},
    {SetKey::LODHeight, 1, msg::WM_SetLodHeight, "liftOff", nullptr, 3},
    {SetKey::ShortPress, 12, msg::WM_SetShortPress, "options", "2", 12},
    {SetKey::MoveWakeEn, 0, msg::WM_SetMoveWake, "options", "6", 0},
    {SetKey::DpiAdjustEn, 1, msg::WM_SetDpiAdjust, "options", "10", 1},
    {SetKey::AcpanEn, 1, msg::WM_SetAcpan, "options", "11", 1},
    // The mouse keeps the fast wheel as one byte: on in bit 7, the count (5) below it.
    {SetKey::FastWheelEn, 1, msg::WM_SetFastWheel, "options", "12", 0x85},
};

int heldValue(AppRig& rig, const OptionCase& c) {
    const nlohmann::json state = mouseState(rig);
    return c.option != nullptr ? state[c.field][c.option].get<int>() : state[c.field].get<int>();
}

TEST(OptionMessages, EachReachesTheMouse) {
    AppRig rig;
    rig.start();
    for (const OptionCase& c : kCases) {
        SCOPED_TRACE(std::string(settings::setKeyName(c.key)));
        sendOption(rig, c.key, c.value, c.message);
        rig.settle();
        EXPECT_EQ(heldValue(rig, c), c.expected);
    }
}

TEST(OptionMessages, ThoseThatComeDuringAnApplyReachTheMouseAfterIt) {
    AppRig rig;
    rig.start();
    // A lighting write runs; meanwhile every option changes.
    rig.window().SendMessage(msg::WM_ApplyRequest, 9, 0);
    ASSERT_TRUE(rig.app().flags().applyBusy.load());
    for (const OptionCase& c : kCases) {
        sendOption(rig, c.key, c.value, c.message);
    }
    // The same message twice waits once, with its newest value.
    sendOption(rig, SetKey::SleepTime, 4, msg::WM_SetSleepTime);
    for (int i = 0; i < 12 && rig.app().flags().applyBusy.load(); ++i) {
        rig.settle();
    }
    rig.settle();
    for (const OptionCase& c : kCases) {
        SCOPED_TRACE(std::string(settings::setKeyName(c.key)));
        EXPECT_EQ(heldValue(rig, c), c.key == SetKey::SleepTime ? 240 : c.expected);
    }
}

// What the profile selector does: the switch is asked for, and written by the next apply.
void askProfileSwitch(AppRig& rig, int profile) {
    config::ApplyFlags& flags = rig.app().flags();
    flags.profileSelected.store(true);
    flags.currentProfile.store(profile);
}
void switchProfile(AppRig& rig, int profile) {
    askProfileSwitch(rig, profile);
    rig.window().SendMessage(msg::WM_ApplyRequest, 2 | config::kFullApplyBit, profile);
    rig.settle();
}

TEST(OptionMessages, OneDuringAPendingProfileSwitchFollowsTheSwitch) {
    AppRig rig;
    rig.start();
    // Both profiles are written once, so that the switch below writes the switch alone.
    switchProfile(rig, 1);
    switchProfile(rig, 0);
    ASSERT_EQ(mouseState(rig)["currentProfile"], 0);

    askProfileSwitch(rig, 1);
    sendOption(rig, SetKey::SleepTime, 7, msg::WM_SetSleepTime);
    rig.settle();
    EXPECT_EQ(mouseState(rig)["sleepSeconds"], 600) << "not before the switch";
    rig.window().SendMessage(msg::WM_ApplyRequest, 2 | config::kFullApplyBit, 1);
    rig.settle();
    EXPECT_EQ(rig.app().applySequence().lastReport().path, config::ApplyPath::DirtyItem);
    EXPECT_EQ(mouseState(rig)["currentProfile"], 1);
    EXPECT_EQ(mouseState(rig)["sleepSeconds"], 420);
}

} // namespace
} // namespace glide::app
