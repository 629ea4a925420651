// The button page inside the main window on the in-process virtual mouse: what a choice in the
// assignment panel stores, and the function word (and macro image) that reaches the mouse
// through the window's own apply requests. With GLIDE_PAGE_SHOTS set to a folder, the page
// with the mouse picture and with its panel open is saved there as buttons-picture-*.png and
// buttons-*.png, in both skins (run under a virtual X server with QT_QPA_PLATFORM=xcb for the
// documentation's pictures).
#include "app_rig.h"
#include "settings/ini_file.h"
#include "toolkit/combo.h"
#include "toolkit/list.h"
#include "toolkit/option.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QWidget>

namespace glide::config::pages {
namespace {

using app::testing::AppRig;
using toolkit::OptionUI;
using Word = std::vector<int>;

nlohmann::json mouseState(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson());
}

// The word the mouse holds for button `button` of the default model in profile 0: entry
// K<n>_MAP - 1 of the key table, or the wheel's entry for 16 and 17.
Word mouseWord(AppRig& rig, int button) {
    static const int kKeyMap[] = {0, 1, 2, 3, 5, 4, 7, 8, 9, 10}; // K1_MAP..K9_MAP
    const nlohmann::json profile = mouseState(rig)["profiles"][0];
    if (button == kWheelUpButton || button == kWheelDownButton) {
        return profile["wheel"][button - kWheelUpButton].get<Word>();
    }
    return profile["keys"][kKeyMap[button] - 1].get<Word>();
}

const ButtonAssignment& entry(AppRig& rig, int button) {
    const catalogue::DeviceRecord& shown =
        rig.app().devices().record(rig.window().connection().selected);
    return rig.app().documents(shown).config.buttonTables[0][static_cast<std::size_t>(button)];
}

void click(AppRig& rig, const char* name) {
    toolkit::ControlUI* control = rig.find(name);
    ASSERT_NE(control, nullptr) << name;
    ASSERT_TRUE(control->IsVisible()) << name;
    toolkit::testing::click(rig.window(), *control);
}

// With GLIDE_PAGE_SHOTS set, the mouse pages as they show now, saved there as NAME.png.
void saveShot(AppRig& rig, const char* name) {
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    if (dir.isEmpty()) {
        return;
    }
    toolkit::ControlUI* pages = rig.find("mouse_pages");
    ASSERT_NE(pages, nullptr);
    QWidget* top = rig.window().GetWidget();
    const QRect area = QRect(pages->mapTo(top, QPoint()), pages->size()).adjusted(-16, -16, 16, 16);
    EXPECT_TRUE(top->grab(area).save(QString::fromUtf8(dir) + '/' + name + ".png"));
}

// The button page shown, the mouse's first read done.
void openButtonPage(AppRig& rig) {
    rig.start();
    click(rig, "opt_MousePage_Key");
    rig.settle();
}

void openPanel(AppRig& rig, int button) {
    click(rig, button == kWheelUpButton ? "btn_Mouse_Scr_Up"
               : button == kWheelDownButton
                   ? "btn_Mouse_Scr_Dn"
                   : ("btn_MouseKey_Click" + std::to_string(button)).c_str());
    rig.settle();
}

struct CategoryCase {
    const char* category;
    int button;
    const char* item;
    int code;
    Word word;
};

TEST(MainWindowButtons, EachCategoryStoresItsCodeAndReachesTheMouse) {
    const CategoryCase cases[] = {
        {"opt_MouseKey_Mouse", 4, "ItemValue3_RightClick", 3, {0x01, 0x02, 0x00, 0x00}},
        {"opt_MouseKey_Mouse", 5, "ItemValue0_Disable", 0, {0x00, 0x00, 0x00, 0x00}},
        {"opt_MouseKey_ShortCut", 3, "ItemValue104_Paste", 104, {0x0A, 0x00, 0x02, 0x00}},
        {"opt_MouseKey_Media", 6, "ItemValue35_Next", 35, {0x04, 0xB5, 0x00, 0x00}},
        {"opt_MouseKey_DPI", 7, "ItemValue06_DpiCycle", 6, {0x08, 0x03, 0x00, 0x00}},
        {"opt_MouseKey_Mode", 8, "ItemValue24_Profile2", 24, {0x09, 0x04, 0x01, 0x00}},
        {"opt_MouseKey_Led", 9, "ItemValue21_LightOnOff", 21, {0x07, 0x01, 0x00, 0x00}},
        {"opt_ScrollKey_Base", 16, "ItemValue59_ScrollRight", 59, {0x05, 0x81, 0x00, 0x00}},
        {"opt_ScrollKey_Base", 17, "ItemValue57_ScrollUp", 57, {0x0B, 0x01, 0x00, 0x00}},
    };
    AppRig rig;
    openButtonPage(rig);
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.item);
        openPanel(rig, c.button);
        click(rig, c.category);
        click(rig, c.item);
        rig.settle();
        EXPECT_EQ(entry(rig, c.button).code, c.code);
        EXPECT_EQ(mouseWord(rig, c.button), c.word);
        const QString row = c.button == kWheelUpButton ? "btn_Mouse_Scr_Up"
                            : c.button == kWheelDownButton
                                ? "btn_Mouse_Scr_Dn"
                                : QStringLiteral("btn_MouseKey_Click%1").arg(c.button);
        EXPECT_EQ(rig.window().GetPaintManager().FindControl(row)->GetText(),
                  rig.find(c.item)->GetText());
    }
}

// A mark of the mouse picture is its button's row: a click on it opens the panel on that
// button (the wheel's marks on its two directions), and the choice made then reaches the mouse.
TEST(MainWindowButtons, AMarkOfTheMousePictureOpensItsButtonsRow) {
    struct MarkCase {
        int button;
        const char* row;
        const char* title;
        const char* category;
        const char* item;
        Word word;
    };
    const MarkCase cases[] = {
        {2, "btn_MouseKey_Click2", "Button 2", "opt_MouseKey_Mouse", "ItemValue0_Disable",
         {0x00, 0x00, 0x00, 0x00}},
        {4, "btn_MouseKey_Click4", "Button 4", "opt_MouseKey_Mouse", "ItemValue3_RightClick",
         {0x01, 0x02, 0x00, 0x00}},
        {16, "btn_Mouse_Scr_Up", "Wheel up", "opt_ScrollKey_Base", "ItemValue59_ScrollRight",
         {0x05, 0x81, 0x00, 0x00}},
    };
    AppRig rig;
    openButtonPage(rig);
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string mark = "btn_MouseKey_Mark" + std::to_string(c.button);
        click(rig, mark.c_str());
        rig.settle();
        EXPECT_TRUE(rig.find("ver_mousekeysel")->IsVisible());
        EXPECT_TRUE(rig.find<OptionUI>(c.row)->IsSelected());
        EXPECT_EQ(rig.find("lab_MouseKey_Edited")->GetText(), c.title);
        click(rig, c.category);
        click(rig, c.item);
        rig.settle();
        EXPECT_EQ(mouseWord(rig, c.button), c.word);
        click(rig, "btn_MouseKey_Apply"); // closes the panel: the picture again
        rig.settle();
        ASSERT_TRUE(rig.find("ver_mousehid")->IsVisible());
        EXPECT_FALSE(rig.find<OptionUI>(mark.c_str())->IsSelected());
    }

}

TEST(MainWindowButtons, AMacroWritesItsWordAndItsImage) {
    AppRig rig;
    openButtonPage(rig);
    openPanel(rig, 4);
    click(rig, "opt_KBSet_Macro");
    auto* groups = rig.find<toolkit::ComboUI>("btn_MouseKey_MacroGroupVal");
    auto* macros = rig.find<toolkit::ComboUI>("btn_MouseKey_MacroVal");
    ASSERT_TRUE(groups && macros);
    toolkit::testing::click(rig.window(), *groups); // fills the groups on "predropdown"
    ASSERT_GE(groups->GetCount(), 1);
    EXPECT_EQ(groups->GetItemAt(0)->GetName(), "mac_grp_list_items");
    groups->SelectItem(0, false, true);
    toolkit::testing::click(rig.window(), *macros);
    ASSERT_GE(macros->GetCount(), 2);
    EXPECT_EQ(macros->GetItemAt(1)->GetName(), "mac_list_items");
    macros->SelectItem(1, false, true);
    rig.settle();

    const macros::MacroGroup& group = rig.app().macros().groups().front();
    EXPECT_EQ(entry(rig, 4).code, kMacroCodeFirst);
    EXPECT_EQ(entry(rig, 4).macroGuid, group.macros[1].guid);
    EXPECT_EQ(entry(rig, 4).text, "M:" + group.macros[1].name);
    const Word word = mouseWord(rig, 4);
    ASSERT_EQ(word.size(), 4U);
    EXPECT_EQ(word[0], 0x0A);
    const nlohmann::json image = mouseState(rig)["profiles"][0]["macros"][word[2]];
    EXPECT_FALSE(image.empty()) << "the macro's image is in the button's slot";
    EXPECT_EQ(group.macros[1].bindCount, 1);
}

TEST(MainWindowButtons, UseCountersCountTheButtonsOfEveryDevice) {
    AppRig rig;
    openButtonPage(rig);
    const macros::MacroGroup& group = rig.app().macros().groups().front();
    // Another model's document binds the first macro to two buttons.
    for (std::size_t i = 0; i < rig.app().devices().size(); ++i) {
        const catalogue::DeviceRecord& r = rig.app().devices().record(i);
        if (r.entry.devFolder == "R210") {
            MouseConfig& other = rig.app().documents(r).config;
            for (const std::size_t button : {2U, 3U}) {
                other.buttonTables[1][button] = {0, 120, "", group.macros[0].guid, group.guid};
            }
        }
    }
    click(rig, "opt_MousePage_Perf");
    click(rig, "btn_Mouse_Apply"); // saves and recounts the bindings
    rig.settle();
    EXPECT_EQ(rig.app().macros().groups().front().macros[0].bindCount, 2);
    const auto& bindings = rig.app().macros().groups().front().macros[0].bindings;
    ASSERT_EQ(bindings.size(), 1U);
    EXPECT_EQ(bindings[0].deviceName, "R210");
    EXPECT_EQ(bindings[0].keys.size(), 2U);
}

TEST(MainWindowButtons, ARecordedKeyIsCapturedAndStoredAsItsUsage) {
    AppRig rig;
    openButtonPage(rig);
    openPanel(rig, 5);
    click(rig, "opt_KBSet_Macro");
    click(rig, "SetRecordKey");
    EXPECT_TRUE(rig.window().keyCapture());
    // Native scan code 38 is Linux key 30, the A key: usage 4.
    toolkit::testing::nativeKey(rig.window(), Qt::Key_A, 38);
    rig.settle();
    EXPECT_EQ(rig.find("SetRecordKey")->GetText(), "A");
    click(rig, "BtnRecordConfirm");
    rig.settle();
    EXPECT_FALSE(rig.window().keyCapture());
    EXPECT_EQ(entry(rig, 5).code, 260);
    EXPECT_EQ(mouseWord(rig, 5), (Word{0x02, 0x04, 0x00, 0x00}));

    // Right Shift has a usage of its own; a key without a scan code is ignored.
    openPanel(rig, 5);
    click(rig, "opt_KBSet_Macro");
    click(rig, "SetRecordKey");
    toolkit::testing::nativeKey(rig.window(), Qt::Key_Shift, 54 + 8);
    toolkit::testing::nativeKey(rig.window(), Qt::Key_unknown, 700);
    rig.settle();
    click(rig, "BtnRecordConfirm");
    rig.settle();
    EXPECT_EQ(entry(rig, 5).code, 256 + 0xE5);
    EXPECT_EQ(mouseWord(rig, 5), (Word{0x02, 0xE5, 0x00, 0x00}));
}

TEST(MainWindowButtons, APressOutsideThePanelClosesIt) {
    AppRig rig;
    openButtonPage(rig);
    openPanel(rig, 2);
    auto* panel = rig.find("ver_mousekeysel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(rig.find<OptionUI>("btn_MouseKey_Click2")->IsSelected());
    click(rig, "opt_KBSet_Macro"); // inside the panel
    EXPECT_TRUE(panel->IsVisible());
    click(rig, "lab_DeviceName"); // static text outside the panel
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(rig.find("ver_mousehid")->IsVisible());
    EXPECT_FALSE(rig.find<OptionUI>("btn_MouseKey_Click2")->IsSelected());

    openPanel(rig, 2);
    click(rig, "btn_MouseKey_Apply");
    EXPECT_FALSE(panel->IsVisible());
}

TEST(MainWindowButtons, TheSoftKeyboardStartsWithoutAShellAndHidesWhenAbsent) {
    AppRig rig;
    settings::iniWriteString(rig.setIni(), "Set", "SoftKeyboard", "/bin/sh -c \"echo x\"");
    openButtonPage(rig);
    openPanel(rig, 4);
    click(rig, "opt_KBSet_Macro");
    click(rig, "PopSoftKB");
    ASSERT_EQ(rig.startedPrograms().size(), 1U);
    EXPECT_EQ(rig.startedPrograms()[0].program, "/bin/sh");
    EXPECT_EQ(rig.startedPrograms()[0].arguments, (std::vector<std::string>{"-c", "echo x"}));

    settings::iniWriteString(rig.setIni(), "Set", "SoftKeyboard", "no-such-keyboard-program");
    openPanel(rig, 4);
    EXPECT_FALSE(rig.find("PopSoftKB")->IsVisible());
    EXPECT_EQ(rig.startedPrograms().size(), 1U);
}

TEST(MainWindowButtons, ThePanelOpenInBothSkins) {
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        AppRig rig;
        settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                 "Config", "ResPath", skin);
        rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
        openButtonPage(rig);
        EXPECT_EQ(rig.find("btn_MouseKey_Click1")->GetText(), "Left click");
        EXPECT_FALSE(rig.find("MouseKey_Row10")->IsVisible()) << "the model has 9 buttons";
        saveShot(rig, std::string_view(skin) == "res" ? "buttons-picture-light" : "buttons-picture-dark");
        openPanel(rig, 4);
        click(rig, "opt_MouseKey_Mouse");
        EXPECT_TRUE(rig.find<toolkit::ListUI>("list_MouseKey_Mouse")->GetCurSel() >= 0);
        EXPECT_EQ(rig.find("lab_MouseKey_Edited")->GetText(), "Button 4");

        saveShot(rig, std::string_view(skin) == "res" ? "buttons-light" : "buttons-dark");
    }
}

} // namespace
} // namespace glide::config::pages
