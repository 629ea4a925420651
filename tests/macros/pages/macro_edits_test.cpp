// Edits on the macro page as a user types them: the repeat field, the step popup's number
// fields and key capture, the size limit of the mouse, deleting the last step, protected
// groups and macros.
#include "macro_rig.h"

#include "keys/key_catalogue.h"
#include "toolkit/combo.h"
#include "toolkit/list.h"
#include "toolkit/tree.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

namespace glide::macros::pages::testing {
namespace {

// Replaces the text of an edit as typing does.
void typeInto(toolkit::WindowWnd& window, toolkit::EditUI& edit, const QString& text) {
    edit.GetLineEdit()->setFocus();
    edit.GetLineEdit()->selectAll();
    toolkit::testing::key(window, Qt::Key_Backspace);
    toolkit::testing::typeText(window, text);
}

TEST(MacroEdits, TheRepeatFieldKeepsItsLimitsWhileTyping) {
    MacroRig r;
    r.page().select(0, 0);
    auto* edit = r.rig.find<toolkit::EditUI>("Edit_Macro_Time");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->IsEnabled());
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"70000", "65535"}, {"0", "1"}, {"12ab", "12"}, {"", ""}};
    for (const auto& c : cases) {
        typeInto(r.rig.window(), *edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->GetText(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // A cleared field stays cleared while typing; the next digits make the number.
    toolkit::testing::typeText(r.rig.window(), "15");
    EXPECT_EQ(edit->GetText(), "15");
    toolkit::testing::key(r.rig.window(), Qt::Key_Return);
    r.rig.settle();
    EXPECT_EQ(r.macro().steps.macRpt, 15);
    EXPECT_EQ(r.macro().steps.loopMode(), LoopMode::Count);
    // Bound: the new count went to the mouse at once.
    EXPECT_FALSE(r.page().isMarked(0, 0));
    EXPECT_EQ(r.slotImage(r.keyWord(kBoundButton).at(2)).at(0), 15);
    // An empty field applies as 1.
    typeInto(r.rig.window(), *edit, "");
    toolkit::testing::key(r.rig.window(), Qt::Key_Return);
    r.rig.settle();
    EXPECT_EQ(r.macro().steps.macRpt, 1);
    EXPECT_EQ(edit->GetText(), "1");
}

TEST(MacroEdits, ThePopupsNumberFieldsKeepTheirLimits) {
    MacroRig r;
    r.page().select(0, 0);
    ASSERT_TRUE(r.withPopup(
        [&](CPopMacroSetWnd& popup) {
            auto& pm = popup.GetPaintManager();
            const struct {
                const char* field;
                const char* typed;
                const char* shown;
            } cases[] = {
                {"edit_Motify_Delay", "12ab", "12"},    {"edit_Motify_Delay", "60000", "50000"},
                {"edit_Motify_Xvalue", "70000", "32767"}, {"edit_Motify_Yvalue", "-5", "0"},
            };
            for (const auto& c : cases) {
                auto* edit = toolkit::ControlCast<toolkit::EditUI>(pm.FindControl(c.field));
                ASSERT_NE(edit, nullptr) << c.field;
                typeInto(popup, *edit, QString::fromLatin1(c.typed));
                EXPECT_EQ(edit->GetText(), QString::fromLatin1(c.shown)) << c.field;
            }
            MacroRig::applyPopup(popup);
        },
        [&] { r.menu("menu_Macro_InsertXY"); }));
    const MacroSteps& s = r.macro().steps;
    const auto last = static_cast<std::size_t>(s.num - 1);
    EXPECT_EQ(s.macVal[last], kStepMove);
    EXPECT_EQ(s.extVal[last][0], 32767);
    EXPECT_EQ(s.extVal[last][1], 0);
    EXPECT_EQ(s.macDly[last], 50000U);

    ASSERT_TRUE(r.withPopup(
        [&](CPopMacroSetWnd& popup) {
            auto* amount = toolkit::ControlCast<toolkit::EditUI>(
                popup.GetPaintManager().FindControl("edit_Scroll_value"));
            typeInto(popup, *amount, "200");
            EXPECT_EQ(amount->GetText(), "127");
            MacroRig::applyPopup(popup);
        },
        [&] { r.menu("menu_Macro_InsertScroll"); }));
    // The new step went before the selected one (the movement) and is selected now.
    const int row = r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay")->GetCurSel();
    ASSERT_GE(row, 0);
    EXPECT_EQ(r.macro().steps.macVal[static_cast<std::size_t>(row)], kStepScroll);
    EXPECT_EQ(r.macro().steps.extVal[static_cast<std::size_t>(row)][0], 127);
}

TEST(MacroEdits, TheKeyBoxCapturesTheNextKeyTabIncluded) {
    MacroRig r;
    r.page().select(0, 0);
    ASSERT_TRUE(r.withPopup(
        [&](CPopMacroSetWnd& popup) {
            auto& pm = popup.GetPaintManager();
            // A DPI step shows only its delay; the keyboard kind shows the key box.
            auto* kind = toolkit::ControlCast<toolkit::ComboUI>(pm.FindControl("btn_Modify_ListKeyType"));
            kind->SelectItem(1);
            toolkit::testing::pump();
            toolkit::ControlUI* box = pm.FindControl("chk_Modify_KeyboardValue");
            ASSERT_TRUE(box->IsVisible());
            toolkit::testing::click(popup, *box);
            EXPECT_TRUE(popup.capturing());
            // Tab, as the window system delivers it (Linux key code 15 + 8).
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 23, 0, 0, "\t");
            QCoreApplication::sendEvent(popup.GetWidget()->windowHandle(), &press);
            EXPECT_EQ(box->GetText(), "Tab");
            toolkit::testing::click(popup, *box); // the second click ends the capture
            EXPECT_FALSE(popup.capturing());
            MacroRig::applyPopup(popup);
        },
        [&] { r.menu("menu_Macro_InsertDpi"); }));
    const MacroSteps& s = r.macro().steps;
    const auto last = static_cast<std::size_t>(s.num - 1);
    EXPECT_EQ(s.macVal[last], keys::KeyCatalogue::ScanToUsage(0x0F)); // Tab's usage
    EXPECT_EQ(s.macSta[last], kStatePress);
}

TEST(MacroEdits, ADpiStepShowsOnlyItsDelay) {
    MacroRig r;
    r.page().select(0, 0);
    ASSERT_TRUE(r.withPopup(
        [&](CPopMacroSetWnd& popup) {
            auto& pm = popup.GetPaintManager();
            for (const char* hidden :
                 {"btn_Modify_MouseType", "chk_Modify_KeyboardValue", "btn_Motify_XYType",
                  "Layout_Motify_XYValue", "btn_Modify_ScrollType", "edit_Scroll_value",
                  "btn_Motify_Status", "lab_Motify_StatusText"}) {
                EXPECT_FALSE(pm.FindControl(hidden)->IsVisible()) << hidden;
            }
            EXPECT_TRUE(pm.FindControl("edit_Motify_Delay")->IsVisible());
            EXPECT_EQ(popup.form().kind, StepKind::Dpi);
            MacroRig::applyPopup(popup); // applied without a kind chosen: it stays a DPI step
        },
        [&] { r.menu("menu_Macro_InsertDpi"); }));
    EXPECT_EQ(r.macro().steps.macVal[static_cast<std::size_t>(r.macro().steps.num - 1)], kStepDpi);
}

// Key presses with 200 ms after each: 6 bytes of image per step.
void fillTo(MacroRig& r, int steps) {
    MacroEntry entry = r.macro();
    entry.steps = MacroSteps{};
    for (int i = 0; i < steps; ++i) {
        insertStep(entry.steps, entry.steps.num, StepInsert{0x04, kStatePress, 200, 0, 0});
    }
    ASSERT_TRUE(r.library().StoreMacro(0, 0, entry).done());
    r.rig.window().SendMessage(device::msg::WM_MacroRefresh, 1, 0);
    r.rig.settle();
}

TEST(MacroEdits, AnInsertPastTheMousesSlotChangesNothing) {
    MacroRig r;
    fillTo(r, 82); // 4 + 492 bytes
    r.page().select(0, 0);
    const auto setDelay = [](const char* delay) {
        return [delay](CPopMacroSetWnd& popup) {
            popup.GetPaintManager().FindControl("edit_Motify_Delay")->SetText(delay);
            MacroRig::applyPopup(popup);
        };
    };
    // 502 bytes: stored, with the warning; 508 the same.
    ASSERT_TRUE(r.withPopup(setDelay("200"), [&] { r.menu("menu_Macro_InsertKB"); }));
    EXPECT_EQ(r.macro().steps.num, 83);
    EXPECT_EQ(r.takeMessage(), r.rig.window().language().macro.text("Exceed"));
    ASSERT_TRUE(r.withPopup(setDelay("200"), [&] { r.menu("menu_Macro_InsertKB"); }));
    EXPECT_EQ(r.macro().steps.num, 84);
    EXPECT_EQ(r.takeMessage(), r.rig.window().language().macro.text("Exceed"));
    // 514 bytes: the mouse could not hold it. Nothing changes, on the page, in the file.
    const std::string before = glide::testing::readFile(r.libraryFile());
    ASSERT_TRUE(r.withPopup(setDelay("200"), [&] { r.menu("menu_Macro_InsertKB"); }));
    EXPECT_EQ(r.macro().steps.num, 84);
    EXPECT_EQ(r.takeMessage(), r.rig.window().language().macro.text("Exceed"));
    EXPECT_EQ(glide::testing::readFile(r.libraryFile()), before);
    EXPECT_EQ(r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay")->GetCount(), 84);
}

TEST(MacroEdits, DeletingTheLastRowSelectsTheOneBefore) {
    MacroRig r;
    r.page().select(0, 0);
    auto* list = r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay");
    const int count = r.macro().steps.num;
    ASSERT_GE(count, 2);
    // Without a selected step: "SelOne", nothing deleted.
    list->SelectItem(-1, false, false);
    r.click("btn_Macro_Delete");
    EXPECT_EQ(r.takeMessage(), r.rig.window().language().macro.text("SelOne"));
    EXPECT_EQ(r.macro().steps.num, count);
    list->SelectItem(count - 1, false, false);
    r.click("btn_Macro_Delete");
    EXPECT_EQ(r.macro().steps.num, count - 1);
    EXPECT_EQ(list->GetCount(), count - 1);
    EXPECT_EQ(list->GetCurSel(), count - 2);
    EXPECT_TRUE(r.page().isMarked(0, 0)); // bound: waiting to be sent
}

TEST(MacroEdits, ProtectedGroupsAndMacros) {
    MacroRigOptions o;
    o.library = [](nlohmann::json& lib) {
        lib["MacroGrpInfo"][0]["ForbidView"] = true;
        lib["MacroGrpInfo"][0]["MacroInfo"][1]["ForbidView"] = true;
    };
    MacroRig r(o);
    r.page().select(0, -1);
    EXPECT_FALSE(r.rig.find("opt_Macro_AddNewMac")->IsEnabled());
    EXPECT_TRUE(r.rig.find("opt_Macro_exportMacGroup")->IsEnabled());
    const std::size_t macros = r.library().groups()[0].macros.size();
    toolkit::TNotifyUI click; // what the button would send if it could be clicked
    click.type = toolkit::notify::Click;
    click.sender = r.rig.find("opt_Macro_AddNewMac");
    r.page().Notify(click);
    EXPECT_EQ(r.library().groups()[0].macros.size(), macros);
    // A double click on the protected macro renames nothing.
    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    toolkit::testing::doubleClick(r.rig.window(),
                                  toolkit::testing::windowPoint(*tree->GetItemAt(2)));
    r.rig.settle();
    EXPECT_FALSE(r.rig.find("EditGrpNodeAll")->IsVisible());
    // Another macro of the group: the edit comes, Return stores the name.
    toolkit::testing::doubleClick(r.rig.window(),
                                  toolkit::testing::windowPoint(*tree->GetItemAt(1)));
    r.rig.settle();
    auto* rename = r.rig.find<toolkit::EditUI>("EditGrpNodeAll");
    ASSERT_TRUE(rename->IsVisible());
    EXPECT_EQ(rename->GetText(), QString::fromStdString(r.macro(0, 0).name));
    typeInto(r.rig.window(), *rename, "Twice");
    toolkit::testing::key(r.rig.window(), Qt::Key_Return);
    r.rig.settle();
    EXPECT_EQ(r.macro(0, 0).name, "Twice");
    EXPECT_FALSE(rename->IsVisible());
}

} // namespace
} // namespace glide::macros::pages::testing
