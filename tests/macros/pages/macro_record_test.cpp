// Recording a macro in the main window on the in-process virtual mouse: from virtual
// keyboards (fake event nodes fed with raw input events, read by the evdev source) into the
// library and, after "ToSave", into the mouse's macro slot; from the window's own keys where
// no keyboard can be read; and what the window does while a recording runs and how it ends.
#include "app/app_messages.h"
#include "fake_evdev.h"
#include "macro_rig.h"
#include "support/temp_dir.h"
#include "toolkit/list.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/tree.h"

#include <linux/input.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace glide::macros::pages::testing {
namespace {

using platform::testing::FakeInputFolder;
using platform::testing::FakeKeyboard;

struct Step {
    std::uint8_t usage;
    std::uint8_t state;
    std::uint32_t delay;
    friend bool operator==(const Step&, const Step&) = default;
};

std::vector<Step> stepsOf(const MacroEntry& entry) {
    std::vector<Step> out;
    for (std::size_t i = 0; i < entry.steps.num; ++i) {
        out.push_back({entry.steps.macVal[i], entry.steps.macSta[i], entry.steps.macDly[i]});
    }
    return out;
}

// A key event of the window's own, as the window system delivers it (native code = Linux
// key code + 8), at `ms` of its clock.
void windowKey(MacroRig& r, QEvent::Type type, Qt::Key key, int linuxKey, std::uint64_t ms,
               bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, static_cast<quint32>(linuxKey + 8), 0, 0, QString(),
                    autoRepeat);
    event.setTimestamp(ms);
    QCoreApplication::sendEvent(r.rig.window().GetWidget()->windowHandle(), &event);
    toolkit::testing::pump();
}

int rows(MacroRig& r) {
    return r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay")->GetCount();
}

bool labelSays(MacroRig& r, const char* key) {
    toolkit::ControlUI* label = r.rig.find("lab_Macro_RecordSource");
    return label != nullptr && label->IsVisible() &&
           label->GetText() == r.rig.window().language().macro.text(QLatin1String(key));
}

bool focusOnTemp(MacroRig& r) {
    return r.rig.window().GetPaintManager().GetFocus() == r.rig.find("btn_Macro_Temp");
}

// The virtual keyboards of a test and the window on them.
struct KeyboardRig {
    KeyboardRig()
        : input(dir.path() / "input"),
          keyboard(input.add("event3", "Desk keyboard", platform::testing::keyboardKeys())),
          r(options(input.folder())) {}
    static MacroRigOptions options(const fs::path& folder) {
        MacroRigOptions o;
        o.keyboards = folder;
        return o;
    }
    glide::testing::TempDir dir;
    FakeInputFolder input;
    FakeKeyboard& keyboard;
    MacroRig r;
};

TEST(MacroRecord, TheKeyboardsIntoTheLibraryAndTheMouse) {
    KeyboardRig k;
    MacroRig& r = k.r;
    r.page().select(0, 0);
    r.click("btn_Macro_Record");
    ASSERT_EQ(r.page().recording(), RecordSource::AllKeyboards);
    EXPECT_TRUE(labelSays(r, "RecordAllKeyboards"));
    EXPECT_TRUE(r.rig.find<toolkit::OptionUI>("btn_Macro_Record")->IsSelected());
    EXPECT_TRUE(focusOnTemp(r));
    EXPECT_EQ(rows(r), 0);

    // A, its auto-repeats and an overflow that lost nothing, then 300 ms after the press
    // its release.
    k.keyboard.key(KEY_A, 1, 81000);
    k.keyboard.key(KEY_A, 2, 81250);
    k.keyboard.key(KEY_A, 2, 81283);
    k.keyboard.dropped(81290, {KEY_A});
    ASSERT_TRUE(r.rig.pumpUntil([&] { return rows(r) == 1; }));
    k.keyboard.key(KEY_A, 0, 81300);
    ASSERT_TRUE(r.rig.pumpUntil([&] { return rows(r) == 2; }));
    auto* list = r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay");
    EXPECT_EQ(list->GetItemAt(0)->FindSubControl("delay")->GetText(), "300 ms");
    EXPECT_EQ(list->GetItemAt(1)->FindSubControl("delay")->GetText(), "20 ms");
    // The window's own keys add nothing while the keyboards are read.
    windowKey(r, QEvent::KeyPress, Qt::Key_B, KEY_B, 81400);
    windowKey(r, QEvent::KeyRelease, Qt::Key_B, KEY_B, 81450);
    EXPECT_EQ(rows(r), 2);

    r.click("btn_Macro_Record");
    EXPECT_FALSE(r.page().recording().has_value());
    EXPECT_FALSE(r.rig.find<toolkit::OptionUI>("btn_Macro_Record")->IsSelected());
    EXPECT_FALSE(r.rig.find("lab_Macro_RecordSource")->IsVisible());
    EXPECT_EQ(stepsOf(r.macro()),
              (std::vector<Step>{{0x04, kStatePress, 300}, {0x04, kStateRelease, 20}}));
    const auto file = MacroRig::readJson(r.libraryFile());
    EXPECT_EQ(file["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["num"], 2);
    EXPECT_EQ(r.macro().steps.macRpt, 1);
    EXPECT_TRUE(r.page().isMarked(0, 0)); // a bound macro: waiting for ToSave

    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    toolkit::testing::click(r.rig.window(), *tree->GetItemAt(1)->FindSubControl("ToSave"));
    r.rig.settle();
    const std::vector<int> word = r.keyWord(kBoundButton);
    ASSERT_EQ(word.size(), 4U);
    const std::vector<int> expected = {0x01, 0x00, 0x08, 0x00, 0x04, 0x7F,
                                       0xFF, 0xAD, 0x00, 0x00, 0x04, 0x94};
    const std::vector<int> slot = r.slotImage(word[2]);
    ASSERT_GE(slot.size(), expected.size());
    EXPECT_EQ(std::vector<int>(slot.begin(), slot.begin() + 12), expected);

    // Tab and Right Alt are keys like any other; Tab moves no focus.
    r.click("btn_Macro_Record");
    k.keyboard.key(KEY_TAB, 1, 90000);
    k.keyboard.key(KEY_TAB, 0, 90040);
    k.keyboard.key(KEY_RIGHTALT, 1, 90100);
    k.keyboard.key(KEY_RIGHTALT, 0, 90130);
    ASSERT_TRUE(r.rig.pumpUntil([&] { return rows(r) == 4; }));
    EXPECT_TRUE(focusOnTemp(r));
    r.click("btn_Macro_Record");
    EXPECT_EQ(stepsOf(r.macro()), (std::vector<Step>{{0x2B, kStatePress, 40},
                                                     {0x2B, kStateRelease, 60},
                                                     {0xE6, kStatePress, 30},
                                                     {0xE6, kStateRelease, 20}}));
    EXPECT_FALSE(k.keyboard.grabbed());
}

TEST(MacroRecord, TheWindowsOwnKeysWhereNoKeyboardCanBeRead) {
    glide::testing::TempDir dir;
    FakeInputFolder input(dir.path() / "input");
    input.addOther("event0");                        // no input device
    input.add("event1", "Office mouse", {BTN_LEFT}); // no keys
    MacroRigOptions o;
    o.keyboards = input.folder();
    MacroRig r(o);
    r.page().select(0, 0);
    r.click("btn_Macro_Record");
    ASSERT_EQ(r.page().recording(), RecordSource::WindowOnly);
    EXPECT_TRUE(labelSays(r, "RecordWindowOnly"));

    windowKey(r, QEvent::KeyPress, Qt::Key_A, KEY_A, 5000);
    windowKey(r, QEvent::KeyPress, Qt::Key_A, KEY_A, 5250, true); // auto-repeat
    windowKey(r, QEvent::KeyRelease, Qt::Key_A, KEY_A, 5300);
    windowKey(r, QEvent::KeyPress, Qt::Key_Tab, KEY_TAB, 5400);
    EXPECT_TRUE(focusOnTemp(r)); // Tab is a key, not a move of the focus
    windowKey(r, QEvent::KeyRelease, Qt::Key_Tab, KEY_TAB, 5450);
    windowKey(r, QEvent::KeyPress, Qt::Key_AltGr, KEY_RIGHTALT, 5500);
    windowKey(r, QEvent::KeyRelease, Qt::Key_AltGr, KEY_RIGHTALT, 5510);
    EXPECT_EQ(rows(r), 6);
    r.click("btn_Macro_Record");
    EXPECT_EQ(stepsOf(r.macro()), (std::vector<Step>{{0x04, kStatePress, 300},
                                                     {0x04, kStateRelease, 100},
                                                     {0x2B, kStatePress, 50},
                                                     {0x2B, kStateRelease, 50},
                                                     {0xE6, kStatePress, 10},
                                                     {0xE6, kStateRelease, 20}}));
}

TEST(MacroRecord, WhileRecordingTheWindowTakesNoClicks) {
    MacroRig r;
    r.page().select(0, 0);
    const MacroSteps before = r.macro().steps;
    const std::size_t macros = r.library().groups()[0].macros.size();
    r.click("btn_Macro_Record");
    ASSERT_TRUE(r.page().recording().has_value());

    // A right click on a macro opens no menu (its delete could take the macro being recorded).
    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    toolkit::testing::click(r.rig.window(), *tree->GetItemAt(1), Qt::RightButton);
    r.rig.settle();
    for (toolkit::WindowWnd* w : r.rig.toolkit().GetWindows()) {
        EXPECT_EQ(dynamic_cast<toolkit::MenuWnd*>(w), nullptr);
    }
    // A left click elsewhere does nothing but say that a recording runs.
    const QString said = r.answerBox(true, [&] { r.click("opt_Macro_AddNewMac"); });
    EXPECT_EQ(said, r.rig.window().language().macro.text("MacroRecord"));
    EXPECT_EQ(r.library().groups()[0].macros.size(), macros);
    EXPECT_TRUE(r.page().recording().has_value());
    toolkit::testing::key(r.rig.window(), Qt::Key_Space); // no control takes a key

    // Stopped without a key: the macro stays as it was.
    r.click("btn_Macro_Record");
    EXPECT_FALSE(r.page().recording().has_value());
    EXPECT_EQ(r.macro().steps, before);
    EXPECT_EQ(rows(r), before.num);
    EXPECT_FALSE(r.page().isMarked(0, 0));
}

TEST(MacroRecord, HowARecordingEnds) {
    // Five minutes of the window's clock: stopped, kept, said.
    {
        MacroRig r;
        r.page().select(0, 0);
        r.click("btn_Macro_Record");
        windowKey(r, QEvent::KeyPress, Qt::Key_A, KEY_A, 100);
        r.rig.advance(MacroPage::kRecordLimitMs - 1);
        EXPECT_TRUE(r.page().recording().has_value());
        r.rig.advance(1);
        EXPECT_FALSE(r.page().recording().has_value());
        EXPECT_FALSE(r.rig.find<toolkit::OptionUI>("btn_Macro_Record")->IsSelected());
        EXPECT_EQ(r.takeMessage(), r.rig.window().language().macro.text("RecordTimeUp"));
        // The press held at the end got its release.
        EXPECT_EQ(stepsOf(r.macro()),
                  (std::vector<Step>{{0x04, kStatePress, 20}, {0x04, kStateRelease, 20}}));
    }
    // Unplugging the mouse stops it first; what was typed is stored.
    {
        MacroRig r;
        r.page().select(0, 0);
        r.click("btn_Macro_Record");
        windowKey(r, QEvent::KeyPress, Qt::Key_B, KEY_B, 100);
        windowKey(r, QEvent::KeyRelease, Qt::Key_B, KEY_B, 180);
        r.rig.mouse().unplug();
        ASSERT_TRUE(r.rig.pumpUntil([&] { return !r.page().recording().has_value(); }));
        EXPECT_EQ(stepsOf(r.macro()),
                  (std::vector<Step>{{0x05, kStatePress, 80}, {0x05, kStateRelease, 20}}));
        EXPECT_EQ(MacroRig::readJson(
                      r.libraryFile())["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["num"],
                  2);
    }
    // The library read again (after an apply, on leaving the mouse pages) stops it first.
    {
        MacroRig r;
        r.page().select(0, 0);
        r.click("btn_Macro_Record");
        windowKey(r, QEvent::KeyPress, Qt::Key_C, KEY_C, 100);
        r.rig.window().SendMessage(device::msg::WM_MacroRefresh, 1, 0);
        EXPECT_FALSE(r.page().recording().has_value());
        EXPECT_EQ(r.macro().steps.num, 2);
    }
    // Stopped while an apply reads the library: stored once the apply has ended.
    {
        MacroRig r;
        r.page().select(0, 0);
        const MacroSteps before = r.macro().steps;
        r.click("btn_Macro_Record");
        windowKey(r, QEvent::KeyPress, Qt::Key_E, KEY_E, 100);
        windowKey(r, QEvent::KeyRelease, Qt::Key_E, KEY_E, 160);
        r.rig.app().flags().applyBusy.store(true);
        r.page().stopRecording();
        EXPECT_FALSE(r.page().recording().has_value());
        EXPECT_EQ(r.macro().steps, before); // not while the apply reads it
        r.rig.app().flags().applyBusy.store(false);
        r.rig.window().SendMessage(app::WM_ApplyIndicator, 0, 0);
        EXPECT_EQ(stepsOf(r.macro()),
                  (std::vector<Step>{{0x08, kStatePress, 60}, {0x08, kStateRelease, 20}}));
        EXPECT_TRUE(r.page().isMarked(0, 0));
    }
    // Without a macro selected nothing starts.
    {
        MacroRig r;
        r.page().select(0, -1);
        r.click("btn_Macro_Record");
        EXPECT_FALSE(r.page().recording().has_value());
        EXPECT_FALSE(r.rig.find<toolkit::OptionUI>("btn_Macro_Record")->IsSelected());
        EXPECT_EQ(r.takeMessage(), r.rig.window().language().macro.text("SelMacro"));
    }
}

TEST(MacroRecord, TheSizeLimitStopsIt) {
    MacroRig r;
    r.page().select(0, 0);
    r.click("btn_Macro_Record");
    std::uint64_t t = 1000;
    for (int i = 0; i < 125 && r.page().recording(); ++i) {
        windowKey(r, QEvent::KeyPress, Qt::Key_A, KEY_A, t);
        windowKey(r, QEvent::KeyRelease, Qt::Key_A, KEY_A, t + 50);
        t += 100;
    }
    EXPECT_FALSE(r.page().recording().has_value());
    EXPECT_EQ(r.takeMessage(), r.rig.window().language().macro.text("RecordWarn"));
    EXPECT_EQ(r.macro().steps.num, 249 + 1); // the last press is released
    EXPECT_LE(MacroImageSize(ConvertStepsForDevice(r.macro().steps)), kMaxMacroImage);
}

// Both skins show the source beside the record button while it runs. With GLIDE_PAGE_SHOTS
// naming a folder, the window is saved there recording (recording-light.png, -dark.png).
TEST(MacroRecord, TheSourceLabelInBothSkins) {
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        glide::testing::TempDir dir;
        FakeInputFolder input(dir.path() / "input");
        FakeKeyboard& keyboard =
            input.add("event0", "Desk keyboard", platform::testing::keyboardKeys());
        MacroRigOptions o;
        o.keyboards = input.folder();
        o.skin = skin;
        MacroRig r(o);
        r.page().select(0, 0);
        r.click("btn_Macro_Record");
        ASSERT_TRUE(labelSays(r, "RecordAllKeyboards"));
        // Under the record button, across the page: room for its text at any size.
        r.rig.window().GetPaintManager().UpdateLayoutNow();
        toolkit::ControlUI* label = r.rig.find("lab_Macro_RecordSource");
        toolkit::ControlUI* button = r.rig.find("btn_Macro_Record");
        const QPoint labelAt = toolkit::testing::windowPoint(*label, QPoint(0, 0));
        const QPoint buttonAt = toolkit::testing::windowPoint(*button, QPoint(0, 0));
        EXPECT_GE(labelAt.y(), buttonAt.y() + button->height());
        EXPECT_EQ(labelAt.x(), buttonAt.x());
        EXPECT_GT(label->width(), 300);
        std::int64_t t = 1000;
        for (const auto& [code, value] :
             {std::pair{KEY_LEFTCTRL, 1}, {KEY_C, 1}, {KEY_C, 0}, {KEY_LEFTCTRL, 0}, {KEY_V, 1}}) {
            keyboard.key(code, value, t += 120);
        }
        ASSERT_TRUE(r.rig.pumpUntil([&] { return rows(r) == 5; }));
        if (const QString shots = qEnvironmentVariable("GLIDE_PAGE_SHOTS"); !shots.isEmpty()) {
            const QString suffix = std::string_view(skin) == "res" ? "light" : "dark";
            toolkit::testing::pump();
            EXPECT_TRUE(
                r.rig.window().GetWidget()->grab().save(shots + "/recording-" + suffix + ".png"));
        }
        r.click("btn_Macro_Record");
        EXPECT_EQ(r.macro().steps.num, 6); // V's release added at the stop
    }
}

// Every other way the window stops a recording stores what was typed, the held key released.
TEST(MacroRecord, TheWindowsStopsStoreWhatWasTyped) {
    struct Stop {
        const char* what;
        std::function<void(MacroRig&)> stop;
    };
    const Stop stops[] = {
        {"minimised",
         [](MacroRig& r) {
             r.rig.window().SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_MINIMIZE);
         }},
        {"hidden to the tray",
         [](MacroRig& r) {
             r.rig.window().HideToTray();
         }},
        {"skins switched",
         [](MacroRig& r) {
             r.rig.window().SwitchSkin();
         }},
        {"exit",
         [](MacroRig& r) {
             r.rig.window().FinishExit();
         }},
        {"the mouse pages",
         [](MacroRig& r) {
             toolkit::TNotifyUI click;
             click.type = toolkit::notify::Click;
             click.sender = r.rig.find("btn_Null");
             r.rig.window().Notify(click);
         }},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.what);
        MacroRig r;
        r.page().select(0, 0);
        r.click("btn_Macro_Record");
        ASSERT_TRUE(r.page().recording().has_value());
        windowKey(r, QEvent::KeyPress, Qt::Key_D, KEY_D, 100);
        s.stop(r);
        r.rig.settle();
        EXPECT_FALSE(r.page().recording().has_value());
        EXPECT_EQ(stepsOf(r.macro()),
                  (std::vector<Step>{{0x07, kStatePress, 20}, {0x07, kStateRelease, 20}}));
        EXPECT_EQ(MacroRig::readJson(
                      r.libraryFile())["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["num"],
                  2);
    }
}

} // namespace
} // namespace glide::macros::pages::testing
