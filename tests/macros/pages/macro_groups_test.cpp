// Group files on the macro page (export, import, reset through the page's dialogs, which the
// tests answer through the application's file chooser), the tree's menus, and the page in
// both skins: every control the page names, and its pictures for the documentation when
// GLIDE_PAGE_SHOTS names a folder.
#include "macro_rig.h"

#include "toolkit/input_messages.h"
#include "toolkit/list.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/tree.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace glide::macros::pages::testing {
namespace {

// Answers every file dialog with `file`; remembers what the dialog proposed.
struct Chooser {
    // The answer handed to the dialog. An empty path is returned as nullopt, which is how a test
    // cancels the dialog.
    fs::path file;
    // Overwritten by each call, so it holds the proposal of the latest dialog.
    fs::path proposed;
    int calls = 0;
    void install(MacroRig& r) {
        // The callback keeps a pointer to this Chooser and reads `file` when a dialog opens. A
        // test can therefore change the answer after install, but the Chooser must not be copied
        // elsewhere to change it, and no dialog may open once it is destroyed.
        r.rig.app().setFileChooser(
            [this](bool, const fs::path& p, const QString&, const QString& pattern) {
                ++calls;
                proposed = p;
                // Export and import must both pass this pattern; the callback ignores the flag and
                // the title, so one Chooser serves either dialog.
                EXPECT_EQ(pattern, "*.Macro.Config");
                return file.empty() ? std::nullopt : std::optional<fs::path>(file);
            });
    }
};

// Exports the rig's group, imports the file twice and edits the second copy. The steps of the
// original and of the first copy are saved beforehand, to prove that the edit lands in one group
// although the macro GUIDs are the same.
TEST(MacroGroups, AnExportedGroupImportedTwiceIsEditedApart) {
    MacroRig r;
    Chooser chooser;
    chooser.install(r);
    r.page().select(0, -1);
    // Given without an extension, so the file checked below exists only if the page adds
    // ".Macro.Config" itself.
    chooser.file = r.rig.folder() / "Examples";
    r.click("opt_Macro_exportMacGroup");
    // The proposal is made before the chooser answers, so this checks the page's own choice of
    // name and not an echo of `chooser.file`.
    EXPECT_EQ(chooser.proposed.filename(), "Examples.Macro.Config");
    const fs::path file = r.rig.folder() / "Examples.Macro.Config";
    // Fatal, because the next line parses this file.
    ASSERT_TRUE(fs::exists(file));
    const nlohmann::json exported = MacroRig::readJson(file);
    // Without bindings in the source macro, the checks in the loop would pass even if the export
    // wrote bindings out.
    ASSERT_FALSE(r.macro().bindings.empty()); // the bound macro has its bindings...
    for (const auto& macro : exported["MacroInfo"]) {
        EXPECT_EQ(macro["BindKeys"], false); // ...which the file leaves out
        EXPECT_FALSE(macro.contains("BindKeysInfo"));
    }

    chooser.file = file;
    r.click("opt_Macro_importMacGroup"); // after the selected group, which it selects
    r.click("opt_Macro_importMacGroup");
    // One group from the rig plus two imports. The first copy lands at index 1 and is selected, so
    // the second goes after it, to index 2.
    ASSERT_EQ(r.library().groups().size(), 3U);
    const auto& g = r.library().groups();
    EXPECT_EQ(g[1].name, g[0].name);
    EXPECT_NE(g[1].guid, g[0].guid);
    EXPECT_NE(g[2].guid, g[1].guid);
    // A macro GUID alone therefore does not tell which group a macro is in; the edit below has to
    // find its target by the group as well.
    EXPECT_EQ(g[2].macros[0].guid, g[1].macros[0].guid); // macro GUIDs repeat
    // Copied by value, so that the insert below cannot change what it is compared with.
    const MacroSteps original = r.macro(0, 0).steps;
    const MacroSteps firstCopy = r.macro(1, 0).steps;

    r.page().select(2, 0);
    ASSERT_TRUE(r.withPopup(MacroRig::applyPopup, [&] { r.menu("menu_Macro_InsertMouse"); }));
    // The copy started with the original's steps, so one insert makes it exactly one longer.
    EXPECT_EQ(r.macro(2, 0).steps.num, original.num + 1);
    EXPECT_EQ(r.macro(1, 0).steps, firstCopy);
    EXPECT_EQ(r.macro(0, 0).steps, original);
    EXPECT_FALSE(r.page().isMarked(2, 0)); // a copy without bindings
}

// A bad file must give an error box and leave the library file byte for byte as it was; a
// cancelled dialog must not even give the box.
TEST(MacroGroups, AFileThatIsNoGroupImportsNothing) {
    MacroRig r;
    Chooser chooser;
    chooser.install(r);
    chooser.file = r.rig.folder() / "array.Macro.Config";
    // Valid JSON, but an array where a group is an object, so parsing succeeds and the refusal has
    // to come from the content's shape. The stream is a temporary: it is closed at the end of this
    // statement, before the import reads the file.
    std::ofstream(chooser.file) << "[1, 2, 3]";
    const std::string before = glide::testing::readFile(r.libraryFile());
    r.click("opt_Macro_importMacGroup");
    const auto& texts = r.rig.window().language().macro;
    ui::CMsgWnd* box = r.messageBox();
    ASSERT_NE(box, nullptr);
    // The title is read while the box is still open; takeMessage comes after it, and once it has
    // run no box may be left, or the nullptr check below would fail.
    EXPECT_EQ(box->GetPaintManager().FindControl("MessageTitle")->GetText(), texts.text("Error"));
    EXPECT_EQ(r.takeMessage(), texts.text("ImportErr"));
    EXPECT_EQ(glide::testing::readFile(r.libraryFile()), before);
    EXPECT_EQ(r.library().groups().size(), 1U);
    // A cancelled dialog does nothing at all.
    chooser.file.clear();
    r.click("opt_Macro_importMacGroup");
    EXPECT_EQ(r.messageBox(), nullptr);
    EXPECT_EQ(glide::testing::readFile(r.libraryFile()), before);
}

// The two exports build on each other: the file written by the first serves as the impossible
// folder of the second.
TEST(MacroGroups, ExportsCarryTheirExtensionAndReportFailures) {
    MacroRig r;
    Chooser chooser;
    chooser.install(r);
    r.page().select(0, -1);
    chooser.file = r.rig.folder() / "mine.Config";
    r.click("opt_Macro_exportMacGroup");
    // "mine.Config" has just the last part of the extension. That does not count as having it, so
    // the whole ".Macro.Config" is added.
    EXPECT_TRUE(fs::exists(r.rig.folder() / "mine.Config.Macro.Config"));
    // Below a file, where no folder can be: the export fails and says so.
    chooser.file = r.rig.folder() / "mine.Config.Macro.Config" / "x.Macro.Config";
    r.click("opt_Macro_exportMacGroup");
    EXPECT_EQ(r.takeMessage(), r.rig.window().language().macro.text("ExportErr"));
}

// Inserts a step first, so that the library differs from its reset state and the reset has
// something visible to undo.
TEST(MacroGroups, ResetAsksFirstAndACancelChangesNothing) {
    MacroRig r;
    r.page().select(0, 0);
    ASSERT_TRUE(r.withPopup(MacroRig::applyPopup, [&] { r.menu("menu_Macro_InsertMouse"); }));
    const std::string before = glide::testing::readFile(r.libraryFile());
    // answerBox gives back the text of the question, here after declining it.
    const QString asked = r.answerBox(false, [&] { r.menu("group_reset"); });
    EXPECT_EQ(asked, r.rig.window().language().macro.text("ResetAsk"));
    EXPECT_EQ(glide::testing::readFile(r.libraryFile()), before);

    r.answerBox(true, [&] { r.menu("group_reset"); });
    // Added to the whole file name, so the library's own extension stays in front of ".bak".
    const fs::path backup = r.libraryFile().string() + ".bak";
    EXPECT_EQ(glide::testing::readFile(backup), before);
    // If the macro starts with n steps, the backup holds n + 1 after the insert and the reset
    // library holds n again, so adding one makes both sides equal.
    EXPECT_EQ(r.macro(0, 0).steps.num + 1, MacroRig::readJson(backup)["MacroGrpInfo"][0]
                                                               ["MacroInfo"][0]["macData"]["num"]);
}

TEST(MacroGroups, EmptyTreeSpaceOpensTheGroupMenuWithImportAndResetOnly) {
    MacroRig r;
    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    ASSERT_NE(tree, nullptr);
    // 20 pixels in from the left and 12 above the tree's lower edge. The rig's rows must not reach
    // down that far, or the click would hit a node and open its menu with other items enabled.
    const QPoint below = toolkit::testing::windowPoint(*tree, QPoint(20, tree->height() - 12));
    r.rig.window().SendMessage(toolkit::WM_RBUTTONUP, toolkit::MK_RBUTTON,
                               toolkit::makePointParam(below.x(), below.y()));
    r.rig.settle();
    toolkit::MenuWnd* menu = nullptr;
    // The menu is a window of its own, found by its type among the toolkit's windows; the first
    // match is kept.
    for (toolkit::WindowWnd* w : r.rig.toolkit().GetWindows()) {
        menu = menu != nullptr ? menu : dynamic_cast<toolkit::MenuWnd*>(w);
    }
    ASSERT_NE(menu, nullptr);
    auto& pm = menu->GetPaintManager();
    // Rename, delete and export need a group to act on, and the click hit none.
    EXPECT_FALSE(pm.FindControl("group_rename")->IsEnabled());
    EXPECT_FALSE(pm.FindControl("GroupDelete")->IsEnabled());
    EXPECT_FALSE(pm.FindControl("group_export")->IsEnabled());
    EXPECT_TRUE(pm.FindControl("group_import")->IsEnabled());
    EXPECT_TRUE(pm.FindControl("group_reset")->IsEnabled());
    // Closed here so that the menu does not stay open while the rig is torn down; settle lets the
    // closing finish.
    menu->Close(0);
    r.rig.settle();
}

TEST(MacroGroups, DeletingABoundMacroAsksFirst) {
    MacroRig r;
    const std::size_t count = r.library().groups()[0].macros.size();
    r.page().select(0, 0);
    // The tree's menu of the macro node.
    auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    // The tree counts its rows flat: 0 is the group, 1 its first macro.
    toolkit::testing::click(r.rig.window(), *tree->GetItemAt(1), Qt::RightButton);
    r.rig.settle();
    // Declined first: the count must stay, which also leaves the macro in place for the accepted
    // delete below.
    EXPECT_EQ(r.answerBox(false, [&] { r.menu("marco_delete"); }),
              r.rig.window().language().macro.text("DelMacro"));
    EXPECT_EQ(r.library().groups()[0].macros.size(), count);
    r.answerBox(true, [&] { r.menu("marco_delete"); });
    EXPECT_EQ(r.library().groups()[0].macros.size(), count - 1);
    EXPECT_EQ(r.page().selectedMacro(), 0); // the next macro moved into its place
}

// Every control the page, its rows, its menus and the step popup name, in both skins.
TEST(MacroGroups, EveryNamedControlInBothSkins) {
    // Each skin gets a fresh rig, so nothing changed under the first one carries over to the
    // second.
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        MacroRigOptions o;
        // Set before the rig is built, since the rig takes its options in the constructor.
        o.skin = skin;
        MacroRig r(o);
        for (const char* name :
             {"tre_Macro_GroupDisplay", "list_Macro_KeyDisplay", "opt_Macro_CycleUntilRelease",
              "opt_Macro_CycleUntilClick", "opt_Macro_CycleTimes", "HLayout_Edit_Time",
              "Edit_Macro_Time", "btn_Macro_Record", "btn_Macro_InsertKey", "btn_Macro_Delete",
              "opt_Macro_AddMacGroup", "opt_Macro_AddNewMac", "opt_Macro_importMacGroup",
              "opt_Macro_exportMacGroup", "EditGrpNodeAll", "btn_Macro_Temp", "label_bindkeys",
              "label_bindkeys_num", "VLayout_BindKeys_Info", "VLayout_BindKeys",
              "bindkey_num_layout"}) {
            // Tests that the control exists, not that it is visible, so controls hidden at this
            // moment pass too.
            EXPECT_NE(r.rig.find(name), nullptr) << name;
        }
        // The loop options in their order: until release, until click, times.
        const auto options = r.rig.window().GetPaintManager().GetOptionGroup("MacroLoopMode");
        // Fatal, because the entries 0 and 2 are read next.
        ASSERT_EQ(options.size(), 3U);
        EXPECT_EQ(options[0]->GetName(), "opt_Macro_CycleUntilRelease");
        EXPECT_EQ(options[2]->GetName(), "opt_Macro_CycleTimes");
        r.page().select(0, 0);
        auto* tree = r.rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
        // The mark is part of the row even while nothing waits to be sent; marking changes its
        // visibility.
        EXPECT_NE(tree->GetItemAt(1)->FindSubControl("ToSave"), nullptr);
        toolkit::ControlUI* row =
            r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay")->GetItemAt(0);
        ASSERT_NE(row, nullptr);
        for (const char* part : {"type", "key", "scrollNum", "option", "delay", "modify"}) {
            EXPECT_NE(row->FindSubControl(part), nullptr) << part;
        }
        toolkit::ControlUI* bound = r.rig.find("VLayout_BindKeys");
        // One row for each binding; the rig binds this macro to a single button, which the label
        // below counts as "1".
        ASSERT_EQ(bound->GetContainer()->GetCount(), 1);
        for (const char* part : {"DeviceName", "DeviceConfig", "DeviceKey"}) {
            EXPECT_NE(bound->GetContainer()->GetItemAt(0)->FindSubControl(part), nullptr) << part;
        }
        EXPECT_EQ(r.rig.find("label_bindkeys_num")->GetText(), "1");
        // The menus are not opened here, only looked for as files in the rig's skin folder.
        for (const char* menu : {"marco_group_menu.xml", "marco_menu.xml", "PopMacroInsert.xml"}) {
            EXPECT_TRUE(fs::exists(r.rig.folder() / skin / menu)) << menu;
        }
        const QString shots = qEnvironmentVariable("GLIDE_PAGE_SHOTS");
        const QString suffix = std::string_view(skin) == "res" ? "light" : "dark";
        // Without the variable no picture is taken, but the control checks still run. The insert
        // changes the library, so it comes after the checks of the page.
        if (!shots.isEmpty()) {
            // A bound macro with a change waiting to be sent, its first step selected.
            ASSERT_TRUE(
                r.withPopup(MacroRig::applyPopup, [&] { r.menu("menu_Macro_InsertScroll"); }));
            // The insert leaves the new step selected, so the first row has to be chosen again for
            // the picture.
            r.rig.find<toolkit::ListUI>("list_Macro_KeyDisplay")->SelectItem(0, false, false);
            toolkit::testing::pump();
            EXPECT_TRUE(r.rig.window().GetWidget()->grab().save(shots + "/macro-" + suffix +
                                                                ".png"));
        }
        ASSERT_TRUE(r.withPopup(
            [&](CPopMacroSetWnd& popup) {
                auto& pm = popup.GetPaintManager();
                // The popup is open for a movement step, yet the controls of the other kinds must
                // be found as well: they are hidden, not removed.
                for (const char* name :
                     {"lab_Motify_Title", "lab_Motify_TypeName", "btn_Modify_ListKeyType",
                      "btn_Modify_MouseType", "chk_Modify_KeyboardValue", "btn_Motify_XYType",
                      "Layout_Motify_XYValue", "edit_Motify_Xvalue", "edit_Motify_Yvalue",
                      "btn_Modify_ScrollType", "edit_Scroll_value", "lab_ScrollText",
                      "btn_Motify_Status", "lab_Motify_StatusText", "edit_Motify_Delay",
                      "btn_Motify_Apply", "btn_Motify_Cancel", "btn_Motify_Temp"}) {
                    EXPECT_NE(pm.FindControl(name), nullptr) << name;
                }
                EXPECT_EQ(popup.GetWindowName(), "MacroMotifyWnd");
                // The window system names it as the popup names itself.
                EXPECT_EQ(popup.GetWindowText(), pm.FindControl("lab_Motify_Title")->GetText());
                if (!shots.isEmpty()) {
                    toolkit::testing::pump();
                    EXPECT_TRUE(popup.GetWidget()->grab().save(shots + "/macro-step-" + suffix +
                                                              ".png"));
                }
                // Left through Cancel, since this popup is opened to be looked at and not to add a
                // step.
                toolkit::testing::click(popup, *pm.FindControl("btn_Motify_Cancel"));
            },
            [&] { r.menu("menu_Macro_InsertXY"); }));
    }
}

} // namespace
} // namespace glide::macros::pages::testing
