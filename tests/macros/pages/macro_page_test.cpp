// The macro page in the main window on the in-process virtual mouse: steps inserted through
// the step popup reach the library, changes of a bound macro reach the mouse when sent, and
// unbound ones never do.
#include "macro_rig.h"

#include "macros/macro_edit.h"
#include "toolkit/combo.h"
#include "toolkit/list.h"
#include "toolkit/tree.h"

namespace glide::macros::pages::testing {
namespace {

// One item of the insert menu and the step it should store when the popup is applied untouched:
// `code` is compared with macVal, `state` with macSta, and the two values with extVal.
struct PresetCase {
    const char* item;
    std::uint8_t code;
    std::uint8_t state;
    // A negative number is not compared as such; it asks for any value other than 0, for steps
    // whose value depends on the mouse shown.
    std::int16_t value1;
    std::int16_t value2;
};

// Runs the five presets one after another on the same macro, so each step must be appended behind
// those before it. After each insert the library, its file and the list have to agree.
TEST(MacroPage, EachPresetInsertedThroughThePopupReachesTheLibrary) {
    const PresetCase cases[] = {
        {"menu_Macro_InsertMouse", kStepMouseLeft, kStatePress, 0, 0},
        {"menu_Macro_InsertKB", 0x04, kStatePress, 0, 0},
        {"menu_Macro_InsertXY", kStepMove, kMoveLeftDown, 0, 1},
        {"menu_Macro_InsertScroll", kStepScroll, 0, 1, 0},
        {"menu_Macro_InsertDpi", kStepDpi, kStatePress, -1, 0}, // -1: the device's value
    };
    MacroRig r;
    r.page().select(0, 0);
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.item);
        const int before = r.macro().steps.num;
        // Applied without touching a field, so the values checked below are the popup's defaults.
        ASSERT_TRUE(r.withPopup(MacroRig::applyPopup, [&] { r.menu(c.item); }));
        const MacroSteps& s = r.macro().steps;
        ASSERT_EQ(s.num, before + 1);
        const auto last = static_cast<std::size_t>(s.num - 1); // no row selected: at the end
        EXPECT_EQ(s.macVal[last], c.code);
        EXPECT_EQ(s.macSta[last], c.state);
        EXPECT_EQ(s.macDly[last], 10U);
        if (c.value1 >= 0) {
            EXPECT_EQ(s.extVal[last][0], c.value1);
        } else {
            EXPECT_NE(s.extVal[last][0], 0); // the gear of 400 DPI of the shown mouse
        }
        EXPECT_EQ(s.extVal[last][1], c.value2);
        // What the file holds is what the page stored.
        const auto file = MacroRig::readJson(r.libraryFile());
        // Read again from disk on each round, so a step kept in memory alone would be noticed.
        EXPECT_EQ(file["MacroGrpInfo"][0]["MacroInfo"][0]["macData"]["num"], s.num);
        // The list shows the new row selected.
        auto* list = r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay");
        EXPECT_EQ(list->GetCount(), s.num);
        EXPECT_EQ(list->GetCurSel(), s.num - 1);
        // The insert selected its new row. Left selected, it would make the next step go before
        // that row, and the check at `num - 1` would look at the wrong step.
        list->SelectItem(-1, false, false);
    }
    // The DPI step made the macro repeat while held; the options show it.
    EXPECT_EQ(r.macro().steps.loopMode(), LoopMode::WhileHeld);
    EXPECT_TRUE(r.rig.find<toolkit::OptionUI>("opt_Macro_CycleUntilRelease")->IsSelected());
    EXPECT_FALSE(r.rig.find("Edit_Macro_Time")->IsEnabled());
}

// Checks where an insert lands relative to the selected row, then edits that same step and makes
// sure it is replaced and not added a second time.
TEST(MacroPage, InsertModeAndAnEditedStep) {
    MacroRig r;
    r.page().select(0, 0);
    auto* list = r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay");
    // A copy, not a reference: it must keep the state from before the inserts.
    const MacroSteps before = r.macro().steps;
    ASSERT_GE(before.num, 2);
    // After row 0 ("opt_InsertAfter" of the insert menu), then before row 0.
    list->SelectItem(0, false, false);
    toolkit::TNotifyUI after; // the insert menu's option, as the menu passes it on
    after.type = toolkit::notify::Click;
    // This option belongs to no window and carries just a name, so the page must recognise it by
    // that name.
    toolkit::OptionUI option;
    option.SetName("opt_InsertAfter");
    after.sender = &option;
    r.rig.window().RouteNotification(after);
    EXPECT_EQ(r.page().insertMode(), 1);
    ASSERT_TRUE(r.withPopup(MacroRig::applyPopup, [&] { r.menu("menu_Macro_InsertScroll"); }));
    // With row 0 selected and mode 1 the step goes to index 1; index 0 must keep its old code.
    EXPECT_EQ(r.macro().steps.macVal[1], kStepScroll);
    EXPECT_EQ(r.macro().steps.macVal[0], before.macVal[0]);

    // The row's edit button opens the popup on that step; what it applies replaces it.
    list->SelectItem(1, false, false);
    toolkit::ControlUI* modify = list->GetItemAt(1)->FindSubControl("modify");
    ASSERT_NE(modify, nullptr);
    ASSERT_TRUE(r.withPopup(
        [](CPopMacroSetWnd& popup) {
            EXPECT_EQ(popup.form().kind, StepKind::Scroll);
            auto& pm = popup.GetPaintManager();
            // The second entry of the scroll types; it comes back below as state 1, where the
            // preset has 0.
            toolkit::ControlCast<toolkit::ComboUI>(pm.FindControl("btn_Modify_ScrollType"))
                ->SelectItem(1);
            pm.FindControl("edit_Scroll_value")->SetText("7");
            pm.FindControl("edit_Motify_Delay")->SetText("250");
            MacroRig::applyPopup(popup);
        },
        [&] { toolkit::testing::click(r.rig.window(), *modify); }));
    const MacroSteps& s = r.macro().steps;
    // Still one more than at the start: the insert added a step, the edit did not.
    EXPECT_EQ(s.num, before.num + 1);
    EXPECT_EQ(s.macVal[1], kStepScroll);
    EXPECT_EQ(s.macSta[1], 1);
    EXPECT_EQ(s.extVal[1][0], 7);
    EXPECT_EQ(s.macDly[1], 250U);
    // The row's text has to follow the edit too: 250 in macDly reads "250 ms".
    EXPECT_EQ(list->GetItemAt(1)->FindSubControl("delay")->GetText(), "250 ms");
}

// Follows a change of a bound macro through both stages: stored and marked first, then sent by a
// click on the mark, after which the marks are gone and the mouse holds the new image.
TEST(MacroPage, ToSaveSendsTheImageAndTheFunctionWord) {
    MacroRig r;
    r.page().select(0, 0);
    ASSERT_TRUE(r.withPopup(MacroRig::applyPopup, [&] { r.menu("menu_Macro_InsertKB"); }));
    // A change of a bound macro: marked, nothing sent yet.
    EXPECT_TRUE(r.page().isMarked(0, 0));
    EXPECT_TRUE(r.page().downloadDue());
    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    toolkit::ControlUI* mark = tree->GetItemAt(1)->FindSubControl("ToSave");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsVisible());

    toolkit::testing::click(r.rig.window(), *mark);
    r.rig.settle();
    EXPECT_FALSE(r.page().isMarked(0, 0));
    EXPECT_FALSE(r.page().downloadDue());
    // The pointer from before the click is used again, so sending must hide the mark without
    // rebuilding the tree's row.
    EXPECT_FALSE(mark->IsVisible());
    EXPECT_FALSE(r.rig.app().flags().keysOnly.load());
    const std::vector<int> word = r.keyWord(kBoundButton);
    ASSERT_EQ(word.size(), 4U);
    EXPECT_EQ(word[0], 0x0A);
    EXPECT_EQ(word[1], 0); // played as many times as its count says
    EXPECT_EQ(word[3], 0);
    // The third entry of the word names the slot, so the image is read from where the button
    // really points.
    EXPECT_EQ(r.slotImage(word[2]), r.expectedImage());
}

// Unlike an inserted step, a change of the loop mode is sent without a click on the mark.
TEST(MacroPage, UntilClickStoresLoopTwoAndSendsIt) {
    MacroRig r;
    r.page().select(0, 0);
    r.click("opt_Macro_CycleUntilClick");
    const MacroSteps& s = r.macro().steps;
    // The loop mode sits in the low two bits of rptType, so the mask keeps other bits from
    // disturbing the comparison.
    EXPECT_EQ(s.rptType & 0x03, 2);
    // The repeat count falls back to 1 in this mode, and the disabled field shows the same number.
    EXPECT_EQ(s.macRpt, 1);
    EXPECT_FALSE(r.rig.find("Edit_Macro_Time")->IsEnabled());
    EXPECT_EQ(r.rig.find("Edit_Macro_Time")->GetText(), "1");
    // Bound: sent at once, no mark left.
    EXPECT_FALSE(r.page().isMarked(0, 0));
    const std::vector<int> word = r.keyWord(kBoundButton);
    ASSERT_EQ(word.size(), 4U);
    EXPECT_EQ(word[0], 0x0A);
    // The same 2 as the loop mode in the steps; a macro played by its count has 0 here.
    EXPECT_EQ(word[1], 2);
}

TEST(MacroPage, AnUnboundMacroIsNeverMarkedNorSent) {
    MacroRigOptions o;
    o.bind = false;
    MacroRig r(o);
    int frames = 0;
    // Installed once the rig is up, so that traffic from its start is not counted. The lambda
    // holds a reference to `frames`, which is why the sink is taken out again below.
    r.rig.mouse().setTraceSink([&](std::string_view line) {
        frames += line.find(" SET ") != std::string_view::npos ? 1 : 0;
    });
    r.page().select(0, 0);
    ASSERT_TRUE(r.withPopup(MacroRig::applyPopup, [&] { r.menu("menu_Macro_InsertMouse"); }));
    r.click("opt_Macro_CycleUntilClick");
    r.rig.mouse().setTraceSink({});
    // Shows that the change was stored, so the zero frames below do not come from a click that did
    // nothing.
    EXPECT_EQ(r.macro().steps.rptType & 0x03, 2);
    EXPECT_FALSE(r.page().isMarked(0, 0));
    EXPECT_FALSE(r.page().downloadDue());
    EXPECT_EQ(frames, 0);
}

// The send must fail without side effects: the marks stay for a later try, and no flag is left set
// that would block closing the window.
TEST(MacroPage, ToSaveWithoutADeviceKeepsTheMarksAndTheWindowUsable) {
    MacroRigOptions o;
    // With these settings the close button at the end hides the window, which is what the last
    // check looks for.
    o.settings = {{"CloseConfig", "Remind", "0"}, {"CloseConfig", "CloseOption", "0"}};
    MacroRig r(o);
    r.page().select(0, 0);
    ASSERT_TRUE(r.withPopup(MacroRig::applyPopup, [&] { r.menu("menu_Macro_InsertKB"); }));
    ASSERT_TRUE(r.page().isMarked(0, 0));
    r.rig.mouse().unplug();
    // Waits for the device record first; the window keeps its own count, checked after the rig's
    // time has moved on.
    ASSERT_TRUE(
        r.rig.pumpUntil([&] { return !r.rig.app().devices().record(app::kWiredEntry).present; }));
    r.rig.advance(1000);
    ASSERT_EQ(r.rig.window().connection().presentCount, 0);

    // The mark's click as the control sends it (the no-device overlay lies over the page).
    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    toolkit::TNotifyUI click;
    click.type = toolkit::notify::Click;
    click.sender = tree->GetItemAt(1)->FindSubControl("ToSave");
    r.rig.window().RouteNotification(click);
    r.rig.settle();
    EXPECT_TRUE(r.page().isMarked(0, 0));
    EXPECT_TRUE(r.page().downloadDue());
    // The sender is the mark itself, so this checks that it still shows.
    EXPECT_TRUE(click.sender->IsVisible());
    EXPECT_FALSE(r.rig.app().flags().keysOnly.load());
    // Closing still acts (the macro-download flag would make it do nothing).
    toolkit::TNotifyUI close;
    close.type = toolkit::notify::Click;
    close.sender = r.rig.find("btn_close");
    r.rig.window().Notify(close);
    r.rig.settle();
    EXPECT_TRUE(r.rig.window().isHidden());
}

// The page's marks and selection must outlast both a refresh message and a full change of the
// skin.
TEST(MacroPage, MarksAndSelectionSurviveARefreshAndASkinSwitch) {
    MacroRig r;
    r.page().select(0, 0);
    ASSERT_TRUE(r.withPopup(MacroRig::applyPopup, [&] { r.menu("menu_Macro_InsertKB"); }));
    r.rig.window().SendMessage(device::msg::WM_MacroRefresh, 1, 0);
    r.rig.settle();
    EXPECT_TRUE(r.page().isMarked(0, 0));
    EXPECT_EQ(r.page().selectedMacro(), 0);
    r.click("ChangeSkin");
    EXPECT_EQ(r.rig.window().skinFolder(), "./res_black");
    EXPECT_TRUE(r.page().isMarked(0, 0));
    EXPECT_EQ(r.page().selectedGroup(), 0);
    EXPECT_EQ(r.page().selectedMacro(), 0);
    // Looked up after the switch, because the new skin brings its own controls.
    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->GetItemAt(1)->FindSubControl("ToSave")->IsVisible());
    EXPECT_EQ(r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay")->GetCount(),
              r.macro().steps.num);
}

// Starts with nothing selected, so the first Down reaches the group, where the macro index is -1.
// Two more pass macro 0 and stop at macro 1.
TEST(MacroPage, TheTreeAndTheStepsFollowTheArrowKeys) {
    MacroRig r;
    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    tree->SetFocus();
    toolkit::testing::key(r.rig.window(), Qt::Key_Down); // the group
    r.rig.settle();
    EXPECT_EQ(r.page().selectedGroup(), 0);
    EXPECT_EQ(r.page().selectedMacro(), -1);
    toolkit::testing::key(r.rig.window(), Qt::Key_Down); // its first macro
    toolkit::testing::key(r.rig.window(), Qt::Key_Down);
    r.rig.settle();
    EXPECT_EQ(r.page().selectedMacro(), 1);
    EXPECT_EQ(r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay")->GetCount(),
              r.macro(0, 1).steps.num);
    auto* list = r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay");
    list->SetFocus();
    // End goes to row n - 1 and Up to n - 2, so the rig's second macro needs at least two steps.
    toolkit::testing::key(r.rig.window(), Qt::Key_End);
    EXPECT_EQ(list->GetCurSel(), r.macro(0, 1).steps.num - 1);
    toolkit::testing::key(r.rig.window(), Qt::Key_Up);
    EXPECT_EQ(list->GetCurSel(), r.macro(0, 1).steps.num - 2);
}

} // namespace
} // namespace glide::macros::pages::testing
