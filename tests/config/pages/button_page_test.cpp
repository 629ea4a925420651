// The button page and its assignment panel, driven through their controls against the virtual
// mouse: how the panel opens for what a button holds, the macro use counters, the rules that
// refuse a choice, and what the model and the connection hide.
#include "config/button_rules.h"
#include "pages_rig.h"
#include "toolkit/combo.h"
#include "toolkit/list.h"

namespace glide::config::pages {
namespace {

using testing::PagesRig;
namespace msg = device::msg;
using toolkit::ComboUI;
using toolkit::ListUI;
using toolkit::OptionUI;

// A rig opened on the buttons window with the function texts of its skin already loaded. Tests
// construct it, edit the configuration through entry(), call load(), and then drive the panel by
// clicks; they finish a choice with settle() before checking it or making the next one.
struct ButtonRig : PagesRig {
    explicit ButtonRig(testing::RigOptions options = {})
        : PagesRig([&] {
              // The window has to be chosen before the base class is built, so the lambda changes
              // the by-value parameter while the base initializer is being evaluated.
              options.window = testing::kButtonsWindow;
              return options;
          }()) {
        FunctionTexts texts;
        // EXPECT is used because the fatal ASSERT macros contain a return and cannot stand in a
        // constructor. The skin and the pages belong to the base class and therefore already exist
        // here.
        EXPECT_TRUE(texts.loadTable(functionTableFile(skin.path())).loaded());
        pages->buttons().setFunctionTexts(texts);
    }

    ButtonAssignment& entry(int button, int profile = 0) {
        // Buttons are indexed by their own number, so entry(4) is button 4, while profiles count
        // from 0. The reference allows a test to change the document in place; neither index is
        // checked.
        return config.buttonTables[static_cast<std::size_t>(profile)]
                                  [static_cast<std::size_t>(button)];
    }
    void open(int button) {
        // Wheel up is button 16 and has a control name of its own. Other numbers go into the name
        // pattern, so button 4 clicks btn_MouseKey_Click4.
        click(button == kWheelUpButton ? QStringLiteral("btn_Mouse_Scr_Up")
                                       : QStringLiteral("btn_MouseKey_Click%1").arg(button));
    }
    // The selected category option of the panel.
    QString category() {
        for (const char* name : {"opt_MouseKey_Mouse", "opt_MouseKey_ShortCut", "opt_KBSet_Macro",
                                 "opt_MouseKey_Media", "opt_MouseKey_DPI", "opt_MouseKey_Mode",
                                 "opt_MouseKey_Led", "opt_ScrollKey_Base"}) {
            // The first selected option in the list order is returned, and an empty string if none
            // is selected, so a failed expectation shows what the panel really chose.
            if (find<OptionUI>(name)->IsSelected()) {
                return name;
            }
        }
        return {};
    }
    bool shown(const char* name) { return find(name)->IsVisible(); }
    // Binds `button` to macro `macro` of the first group through the drop-downs.
    void chooseMacro(int button, int macro) {
        // The steps follow the panel from the outside in: button, macro category, group, then the
        // macro in that group.
        open(button);
        click("opt_KBSet_Macro");
        click("btn_MouseKey_MacroGroupVal");
        find<ComboUI>("btn_MouseKey_MacroGroupVal")->SelectItem(0, false, true);
        click("btn_MouseKey_MacroVal");
        find<ComboUI>("btn_MouseKey_MacroVal")->SelectItem(macro, false, true);
        // An apply owns the document until it ends and a choice made meanwhile is refused, so
        // without this a second chooseMacro could change nothing.
        settle();
    }
    [[nodiscard]] int bindCount(int macro) const {
        return library.groups().front().macros[static_cast<std::size_t>(macro)].bindCount;
    }
};

TEST(ButtonPage, TheRowsShowTheModelsButtonsWithTheirTexts) {
    ButtonRig rig;
    rig.load();
    // The window has 15 rows but this model uses 9; the rest must be hidden rather than left
    // empty.
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(rig.find(QStringLiteral("MouseKey_Row%1").arg(n))->IsVisible(), n <= 9) << n;
    }
    EXPECT_EQ(rig.find("btn_MouseKey_Click2")->GetText(), "Right click");
    EXPECT_EQ(rig.find("btn_Mouse_Scr_Up")->GetText(), "Scroll up");
    EXPECT_EQ(rig.find("ItemValue06_DpiCycle")->GetText(), "DPI cycle");
    // Filling the page must not look like a choice by the user: loading posts no apply request.
    EXPECT_TRUE(rig.requests().empty());
    // Loading also fills each checked entry's altCode with the button's default, the code it falls
    // back to when its macro is lost.
    EXPECT_EQ(rig.entry(3).altCode, 2) << "K3_DEF";
    EXPECT_EQ(rig.entry(17).altCode, 56) << "K17_DEF";
}

TEST(ButtonPage, OpeningSelectsWhatTheButtonHolds) {
    ButtonRig rig;
    rig.entry(4).code = 35;
    // A key is stored as 256 plus its usage: 300 - 256 = 44.
    rig.entry(6).code = 300; // usage 44: the space bar
    rig.load();
    // Macro codes without GUIDs, set after the load (which would let them fall back).
    rig.entry(5).code = 200;
    rig.entry(16).code = 150;

    rig.open(4);
    EXPECT_EQ(rig.category(), "opt_MouseKey_Media");
    // Tab 3 is the media page, counted from 0 in the order mouse, shortcut, macro, media; the
    // option and the tab have to agree.
    EXPECT_EQ(rig.find<toolkit::TabLayoutUI>("MouseKey_switch")->GetCurSel(), 3);
    auto* media = rig.find<ListUI>("list_MouseKey_Media");
    ASSERT_GE(media->GetCurSel(), 0);
    EXPECT_EQ(media->GetItemAt(media->GetCurSel())->GetName(), "ItemValue35_Next");
    EXPECT_EQ(rig.find("lab_MouseKey_Edited")->GetText(), "Button 4");

    rig.open(5);
    // Code 200 alone is enough to open the macro category. With no GUIDs there is no macro to
    // name, so both drop-downs stay empty.
    EXPECT_EQ(rig.category(), "opt_KBSet_Macro");
    EXPECT_TRUE(rig.find("btn_MouseKey_MacroGroupVal")->GetText().isEmpty());
    EXPECT_TRUE(rig.find("btn_MouseKey_MacroVal")->GetText().isEmpty());

    rig.open(6);
    // A single key shares the macro category but appears in the record field instead of the
    // drop-downs.
    EXPECT_EQ(rig.category(), "opt_KBSet_Macro");
    EXPECT_EQ(rig.find("SetRecordKey")->GetText(), "Space");

    // The wheel: only its own list and the macro page; 150 opens the macro page.
    rig.open(16);
    EXPECT_EQ(rig.category(), "opt_KBSet_Macro");
    EXPECT_TRUE(rig.shown("opt_ScrollKey_Base"));
    EXPECT_FALSE(rig.shown("opt_MouseKey_Mouse"));
    EXPECT_FALSE(rig.shown("opt_MouseKey_Led"));
    rig.click("opt_ScrollKey_Base");
    rig.click("ItemValue58_ScrollLeft");
    rig.settle();
    EXPECT_EQ(rig.entry(16).code, 58);
    // The message does not carry the button; its number, 16, is found in the editedButton flag
    // checked next.
    EXPECT_EQ(rig.requests().back(), (testing::Posted{msg::WM_ApplyRequest, 5, 0}));
    EXPECT_EQ(rig.flags.editedButton.load(), 16);
    EXPECT_EQ(rig.find("btn_Mouse_Scr_Up")->GetText(), "Scroll left");
}

TEST(ButtonPage, UseCountersChangeOnlyWithTheBinding) {
    ButtonRig rig;
    rig.load();
    // The counts of macros 0 and 1 go from 1 and 0 to 0 and 1: a new binding has to release the
    // old macro as well as count the new one.
    rig.chooseMacro(4, 0);
    EXPECT_EQ(rig.bindCount(0), 1);
    rig.chooseMacro(4, 1);
    EXPECT_EQ(rig.bindCount(0), 0);
    EXPECT_EQ(rig.bindCount(1), 1);
    // Choosing the bound macro again must leave its count at 1; counting without noticing the
    // unchanged binding would give 2.
    rig.chooseMacro(4, 1); // the same macro again
    EXPECT_EQ(rig.bindCount(1), 1);
    EXPECT_EQ(rig.entry(4).macroGuid, rig.library.groups().front().macros[1].guid);

    // The drop-downs show the bound macro when the panel opens again.
    rig.open(4);
    EXPECT_EQ(rig.find("btn_MouseKey_MacroVal")->GetText().toStdString(),
              rig.library.groups().front().macros[1].name);

    // Leaving the macro category releases the macro and clears both GUIDs, so no trace of the old
    // binding stays beside the plain code 5.
    rig.click("opt_MouseKey_Mouse");
    rig.click("ItemValue5_Forward");
    rig.settle();
    EXPECT_EQ(rig.bindCount(1), 0);
    EXPECT_EQ(rig.entry(4).code, 5);
    EXPECT_TRUE(rig.entry(4).groupGuid.empty());
    EXPECT_TRUE(rig.entry(4).macroGuid.empty());
    // The counters were saved with the library.
    macros::MacroLibrary reread(rig.library.file());
    // A second library object reads the file again, so the 0 below comes from disk and not from
    // the rig's memory.
    ASSERT_TRUE(reread.Load().loaded());
    EXPECT_EQ(reread.groups().front().macros[1].bindCount, 0);
}

TEST(ButtonPage, AMacroTheLibraryLostFallsBackToTheDefault) {
    ButtonRig rig;
    // Code 120 is a macro binding whose GUIDs match nothing in the library. The load replaces it
    // with the button's default and clears the GUIDs.
    rig.entry(4).code = 120;
    rig.entry(4).groupGuid = "00000000-0000-0000-0000-000000000000";
    rig.entry(4).macroGuid = "11111111-1111-1111-1111-111111111111";
    rig.load();
    EXPECT_EQ(rig.entry(4).code, 4) << "K4_DEF";
    EXPECT_TRUE(rig.entry(4).macroGuid.empty());
    EXPECT_EQ(rig.find("btn_MouseKey_Click4")->GetText(), "Back");

    // Not while an apply owns the document.
    rig.entry(5) = {0, 130, "InitNull", "lost", "lost"};
    // While the flag is set, macrosChanged() has to leave the entry alone. The lost macro is dealt
    // with by the next call after the flag is cleared, so the call must be repeated.
    rig.flags.applyBusy = true;
    rig.pages->macrosChanged();
    EXPECT_EQ(rig.entry(5).code, 130);
    rig.flags.applyBusy = false;
    rig.pages->macrosChanged();
    EXPECT_EQ(rig.entry(5).code, 0) << "altCode is in memory only: 0 when not filled";
}

TEST(ButtonPage, AChoiceDuringAnApplyChangesNothing) {
    ButtonRig rig;
    rig.load();
    const auto before = rig.state()["profiles"][0]["keys"];
    rig.open(4);
    // The flag is set after the panel has opened, so that the choice itself is what gets refused.
    rig.flags.applyBusy = true;
    rig.click("ItemValue3_RightClick");
    rig.settle();
    rig.flags.applyBusy = false;
    EXPECT_EQ(rig.entry(4).code, 4);
    // The click had moved the list selection to the right click. Refusing it must also bring the
    // selection back to button 4's real function, or panel and document would disagree.
    auto* list = rig.find<ListUI>("list_MouseKey_Mouse");
    EXPECT_EQ(list->GetItemAt(list->GetCurSel())->GetName(), "ItemValue4_Back")
        << "the panel shows the document";
    EXPECT_TRUE(rig.requests().empty());
    EXPECT_EQ(rig.state()["profiles"][0]["keys"], before);
}

TEST(ButtonPage, TheLastLeftClickStays) {
    ButtonRig rig;
    rig.load();
    rig.open(1);
    rig.click("ItemValue3_RightClick");
    // Button 1 holds the only left click (code 1). The choice is refused with a message, the entry
    // stays, and nothing is posted.
    rig.settle();
    EXPECT_EQ(rig.entry(1).code, 1);
    EXPECT_EQ(rig.shownTexts, (std::vector<QString>{"OnlyOneKey"}));
    EXPECT_TRUE(rig.requests().empty());

    // With a second left click the first may go.
    rig.open(2);
    rig.click("ItemValue1_LeftClick");
    rig.settle(); // the apply of button 2 owns the document until it ends
    rig.open(1);
    rig.click("ItemValue3_RightClick");
    rig.settle();
    EXPECT_EQ(rig.entry(1).code, 3);
    EXPECT_EQ(rig.entry(2).code, 1);
}

TEST(ButtonPage, BluetoothAndModelsWithoutLightingHideWhatTheyCannotDo) {
    struct Case {
        Connection connection;
        const char* model;
        bool reportRate, macroDropDowns, lighting;
    };
    // Bluetooth hides the report-rate function but only disables the macro drop-downs, which stay
    // in place. The R210 and R260 lose the lighting category and nothing else checked here.
    const Case cases[] = {
        {Connection::Cable, "GM-1", true, true, true},
        {Connection::Bluetooth, "GM-1", false, false, true},
        {Connection::Cable, "R210", true, true, false},
        {Connection::Cable, "R260", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        testing::RigOptions options;
        options.connection = c.connection;
        options.model = c.model;
        // Every case gets a new rig because model and connection are passed in at construction.
        ButtonRig rig(options);
        rig.load();
        rig.open(4);
        EXPECT_EQ(rig.find("ItemValue10_ReportRate")->IsVisible(), c.reportRate);
        EXPECT_EQ(rig.find("btn_MouseKey_MacroGroupVal")->IsEnabled(), c.macroDropDowns);
        EXPECT_EQ(rig.find("btn_MouseKey_MacroVal")->IsEnabled(), c.macroDropDowns);
        EXPECT_EQ(rig.shown("opt_MouseKey_Led"), c.lighting);
    }
    // KeySelLedVis 0 hides the lighting category too.
    ButtonRig rig;
    // The feature is changed before load(), and the default model would otherwise show the
    // category, so the flag alone explains the result.
    rig.feature.keySelLedVisible = false;
    rig.load();
    rig.open(4);
    EXPECT_FALSE(rig.shown("opt_MouseKey_Led"));
    // An open panel follows a change to Bluetooth LE.
    rig.pages->setConnection(Connection::Bluetooth, false);
    EXPECT_FALSE(rig.find("btn_MouseKey_MacroVal")->IsEnabled());
    EXPECT_FALSE(rig.find("ItemValue10_ReportRate")->IsVisible());
}

TEST(ButtonPage, AProfileSwitchReopensThePanelAndEndsRecording) {
    ButtonRig rig;
    // Button 4 differs between the profiles: a media code in profile 1, and in profile 0 a value
    // the media category does not cover.
    rig.entry(4, 1).code = 33;
    rig.load();
    rig.open(4);
    rig.click("opt_KBSet_Macro");
    rig.click("SetRecordKey");
    EXPECT_TRUE(rig.keyCapture);
    // The switch comes in the middle of a recording. Capture has to stop, or the next key would be
    // recorded into a panel that now shows another profile's button.
    ASSERT_TRUE(rig.pages->deviceProfile(1));
    EXPECT_FALSE(rig.keyCapture);
    // The panel stays on the same button but is filled again from profile 1, so its category
    // changes to media and the row text to the new function.
    EXPECT_EQ(rig.pages->buttons().panelButton(), 4);
    EXPECT_EQ(rig.category(), "opt_MouseKey_Media");
    EXPECT_EQ(rig.find("btn_MouseKey_Click4")->GetText(), "Volume down");
}

TEST(ButtonPage, AKeyWithoutAUsageIsNotCommitted) {
    ButtonRig rig;
    rig.load();
    rig.open(4);
    rig.click("opt_KBSet_Macro");
    rig.click("SetRecordKey");
    rig.window->SendMessage(msg::WM_RecordKey, 0x36, 0); // the old form of Right Shift
    // Confirming ends the capture even though there is nothing to commit: the button keeps its
    // code 4, the field says that the key is unknown, and no apply is posted.
    rig.click("BtnRecordConfirm");
    rig.settle();
    EXPECT_EQ(rig.entry(4).code, 4);
    EXPECT_EQ(rig.find("SetRecordKey")->GetText(), "Unknown Key");
    EXPECT_FALSE(rig.keyCapture);
    EXPECT_TRUE(rig.requests().empty());
}

} // namespace
} // namespace glide::config::pages
