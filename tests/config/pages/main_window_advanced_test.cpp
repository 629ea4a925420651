// The advanced page in the main window on the in-process virtual mouse: each option and slider
// writes its Set.ini key and reaches the mouse; the sensor chip chooses the rows and the
// lift-off texts and codes; typed numbers are clamped; a dragged slider writes Set.ini at once
// and reaches the mouse on release; power saving, rapid fire, and a change during an apply.
// With GLIDE_PAGE_SHOTS set to a folder, the page of each skin is also saved there as
// advanced-light.png and advanced-dark.png (under a virtual X server with QT_QPA_PLATFORM=xcb).
#include "app_rig.h"
#include "device/window_messages.h"
#include "settings/ini_file.h"
#include "toolkit/edit.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QWidget>

namespace glide::config::pages {
namespace {

using app::testing::AppRig;
using app::testing::RigOptions;
using settings::SetKey;
using toolkit::OptionUI;
using toolkit::SliderUI;

// Takes a fresh snapshot of the virtual mouse at each call. A state kept from before a click does
// not change, so the checks call this again once the rig has settled.
nlohmann::json mouseState(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson());
}

// Reads, despite its name: it returns what the app's settings hold for the key. A test that has to
// write goes through settings().setValue instead.
int setValue(AppRig& rig, SetKey key) {
    return rig.app().settings().value(key);
}

void openPage(AppRig& rig) {
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Adv"));
    rig.settle();
}

// Works like a user's click, so the control must exist and be visible. A failed ASSERT leaves just
// this helper, not the calling test, which is also why it returns void. It settles at the end, so
// it does not suit a test that must act while an apply is still running.
void clickOn(AppRig& rig, const char* name) {
    auto* control = rig.find(name);
    ASSERT_NE(control, nullptr) << name;
    ASSERT_TRUE(control->IsVisible()) << name;
    toolkit::testing::click(rig.window(), *control);
    rig.settle();
}

// Returns a reference to the app's own documents of the selected device. What a test writes
// through it, such as a sensor code, a model or a button table, is what the app works with
// afterwards.
app::DeviceDocuments& shownDocuments(AppRig& rig) {
    return rig.app().documents(rig.app().devices().record(rig.window().connection().selected));
}

// Presses the slider at its left or right end and lets go.
void slideToEnd(AppRig& rig, const char* name, bool right) {
    auto* slider = rig.find<SliderUI>(name);
    ASSERT_NE(slider, nullptr) << name;
    // Stays inside the control's edges so that the press still hits it: for a width of 200 the x
    // is 198 at the right and 1 at the left, where 0 to 199 are the slider's pixels.
    const QPoint at = toolkit::testing::windowPoint(
        *slider, QPoint(right ? slider->width() - 2 : 1, slider->height() / 2));
    toolkit::testing::click(rig.window(), at);
    rig.settle();
}

// Types `text` into the edit and presses Enter.
void typeInto(AppRig& rig, const char* edit, const QString& text) {
    auto* field = rig.find<toolkit::EditUI>(edit);
    ASSERT_NE(field, nullptr) << edit;
    toolkit::testing::click(rig.window(), *field);
    // Selects the old text so that typing replaces it; otherwise a "3" typed into "10" would be
    // added to those digits. An empty `text` types nothing, so a caller that wants an empty field
    // clears it first.
    field->SetSelAll();
    toolkit::testing::typeText(rig.window(), text);
    // Enter commits the text; the setting, the slider and the mouse are checked after that.
    toolkit::testing::key(rig.window(), Qt::Key_Return);
    rig.settle();
}

// The cases share one rig and build on each other, so their order matters. Straight line sets bit
// 0 of motionOptions, giving 1; ripple control then adds bit 1, giving 3. Moving or removing a
// case changes the values expected of those after it.
TEST(MainWindowAdvanced, EachOptionWritesItsKeyAndReachesTheMouse) {
    AppRig rig;
    rig.start();
    openPage(rig);
    struct Case {
        const char* option;
        SetKey key;
        const char* field;  // of the mouse's state
        const char* option2; // in "options", or nullptr
        int off;
        int on;
    };
    // The virtual mouse is chip 7; MoveWakeEn starts at 1, so its click turns it off.
    const Case cases[] = {
        {"StraightLineCorrection", SetKey::StraightLineCorrectEn, "motionOptions", nullptr, 0, 1},
        {"RippleControlEn", SetKey::RippleCtrlEn, "motionOptions", nullptr, 1, 3},
        {"DpiAdjustOption", SetKey::DpiAdjustEn, "options", "10", 0, 1},
        {"AcpanOption", SetKey::AcpanEn, "options", "11", 0, 1},
        {"FastWheelOption", SetKey::FastWheelEn, "options", "12", 5, 0x85},
    };
    // Reads either a number directly under `field` or, with `option2` set, the entry of that name
    // inside it. The fast wheel's entry packs two things: 0x85 is the switch in bit 7 plus the
    // count 5 in the lower bits.
    const auto held = [&](const Case& c) {
        const nlohmann::json s = mouseState(rig);
        return c.option2 != nullptr ? s[c.field][c.option2].get<int>() : s[c.field].get<int>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Checks the starting state first, so that the values after the click are known to come
        // from the click.
        EXPECT_EQ(setValue(rig, c.key), 0);
        EXPECT_FALSE(rig.find<OptionUI>(c.option)->IsSelected());
        clickOn(rig, c.option);
        EXPECT_TRUE(rig.find<OptionUI>(c.option)->IsSelected());
        EXPECT_EQ(setValue(rig, c.key), 1);
        EXPECT_EQ(held(c), c.on);
    }
    EXPECT_EQ(mouseState(rig)["options"]["6"], 1);
    clickOn(rig, "MoveWakeOption");
    EXPECT_EQ(setValue(rig, SetKey::MoveWakeEn), 0);
    EXPECT_EQ(mouseState(rig)["options"]["6"], 0);
    // A second click turns the option off and must leave its neighbour's bit alone: 3 without bit
    // 0 is 2, ripple control by itself.
    clickOn(rig, "StraightLineCorrection");
    EXPECT_EQ(setValue(rig, SetKey::StraightLineCorrectEn), 0);
    EXPECT_EQ(mouseState(rig)["motionOptions"], 2);
}

TEST(MainWindowAdvanced, SlidersAndTypedValuesAreClampedWrittenAndSent) {
    AppRig rig;
    rig.start();
    openPage(rig);
    struct Case {
        const char* slider;
        const char* edit;
        const char* label;
        SetKey key;
        int max;
        int min;
    };
    const Case cases[] = {
        {"Slider_Sleep_Time", "Edit_Sleep_Time", "Value_Sleep_Time", SetKey::SleepTime, 60, 1},
        {"Slider_ShortPress_Time", "Edit_ShortPress_Time", "Value_ShortPress_Time",
         SetKey::ShortPress, 30, 0},
        {"Slider_FastWheelCount", "Edit_FastWheelCount", "Value_FastWheelCount",
         SetKey::FastWheelCount, 10, 1},
    };
    // What the mouse holds of each value.
    const auto held = [&](SetKey key) {
        const nlohmann::json s = mouseState(rig);
        // The setting counts minutes and the mouse holds seconds, so 60 in Set.ini is 3600 in the
        // mouse and is divided back here.
        if (key == SetKey::SleepTime) {
            return s["sleepSeconds"].get<int>() / 60;
        }
        if (key == SetKey::ShortPress) {
            return s["options"]["2"].get<int>();
        }
        // Masks off bit 7, the fast wheel switch, so that the count compares the same with the
        // switch on or off: 0x85 and 0x05 both give 5.
        return s["options"]["12"].get<int>() & 0x7F;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        slideToEnd(rig, c.slider, true);
        EXPECT_EQ(setValue(rig, c.key), c.max);
        EXPECT_EQ(rig.find(c.label)->GetText(), QString::number(c.max));
        EXPECT_EQ(rig.find(c.edit)->GetText(), QString::number(c.max));
        EXPECT_EQ(held(c.key), c.max);

        // 99 lies above all three maxima (60, 30 and 10), so one text tests the upper limit of
        // each case.
        typeInto(rig, c.edit, QStringLiteral("99"));
        EXPECT_EQ(setValue(rig, c.key), c.max) << "99 is kept at the maximum";
        // 3 lies inside all three ranges and differs from each maximum, so the setting, the slider
        // and the mouse all have to move away from the previous value.
        typeInto(rig, c.edit, QStringLiteral("3"));
        EXPECT_EQ(setValue(rig, c.key), 3);
        EXPECT_EQ(rig.find<SliderUI>(c.slider)->GetValue(), 3);
        EXPECT_EQ(held(c.key), 3);
        // Text without a number keeps the value.
        rig.find<toolkit::EditUI>(c.edit)->SetText(QString());
        // Types nothing into the field just cleared and presses Enter, so an empty text is what
        // gets committed. The edit must then show the kept 3 again.
        typeInto(rig, c.edit, QString());
        EXPECT_EQ(setValue(rig, c.key), 3);
        EXPECT_EQ(rig.find(c.edit)->GetText(), "3");
        EXPECT_EQ(held(c.key), 3);
    }
}

TEST(MainWindowAdvanced, DraggingWritesSetAndTheReleaseSendsIt) {
    AppRig rig;
    rig.start();
    openPage(rig);
    auto* slider = rig.find<SliderUI>("Slider_Sleep_Time");
    ASSERT_NE(slider, nullptr);
    // The press lands on the middle of the thumb, so it starts a drag and does not itself move the
    // value to another place on the track.
    const QPoint start = toolkit::testing::windowPoint(*slider, slider->GetThumbRect().center());
    const QPoint end = toolkit::testing::windowPoint(*slider, QPoint(slider->width() - 2, 10));
    toolkit::testing::moveTo(rig.window(), start);
    toolkit::testing::press(rig.window(), start);
    toolkit::testing::moveTo(rig.window(), end);
    // Settles with the button still down. Anything already on its way to the mouse would arrive
    // now, which gives the check for the old 600 s (10 minutes) its meaning.
    rig.settle();
    EXPECT_EQ(setValue(rig, SetKey::SleepTime), 60) << "written while dragged";
    EXPECT_EQ(rig.find("Value_Sleep_Time")->GetText(), "60");
    EXPECT_EQ(mouseState(rig)["sleepSeconds"], 600) << "not sent before the release";
    toolkit::testing::release(rig.window(), end);
    rig.settle();
    EXPECT_EQ(mouseState(rig)["sleepSeconds"], 3600);
}

// The out-of-range values are in Set.ini before the start, and the settings must afterwards hold
// what the controls show: 0 rises to 1, 600 falls to 30 and 7 becomes 1. The page is never opened,
// so the start alone has to do this.
TEST(MainWindowAdvanced, TheSetUpKeepsWhatItShows) {
    // A sleep time of 0 would send 0 s; 600 is beyond the slider; a switch of 7 is on.
    AppRig rig(RigOptions()
                   .set("Set", "SleepTime", "0")
                   .set("Set", "ShortPress", "600")
                   .set("Set", "AcpanEn", "7"));
    rig.start();
    EXPECT_EQ(setValue(rig, SetKey::SleepTime), 1);
    EXPECT_EQ(setValue(rig, SetKey::ShortPress), 30);
    EXPECT_EQ(setValue(rig, SetKey::AcpanEn), 1);
    EXPECT_EQ(rig.find("Value_Sleep_Time")->GetText(), "1");
    EXPECT_TRUE(rig.find<OptionUI>("AcpanOption")->IsSelected());
}

TEST(MainWindowAdvanced, TheSensorChipChoosesRowsAndLiftOff) {
    {
        // The virtual mouse's chip 7: "2mm" and "3mm", codes 2 and 3.
        AppRig rig;
        rig.start();
        openPage(rig);
        for (const char* shown : {"StraightLine_Ver", "RippleCtrl_Ver", "LODHeight_Ver"}) {
            EXPECT_TRUE(rig.find(shown)->IsVisible()) << shown;
        }
        for (const char* hidden : {"JitterCorrect_Ver", "SmoothLineVer"}) {
            EXPECT_FALSE(rig.find(hidden)->IsVisible()) << hidden;
        }
        EXPECT_TRUE(rig.find("IntellSavePower_Ver")->IsVisible());
        EXPECT_EQ(rig.find("LODHeight1")->GetText(), "2mm");
        EXPECT_EQ(rig.find("LODHeight2")->GetText(), "3mm");
        EXPECT_TRUE(rig.find<OptionUI>("LODHeight1")->IsSelected());
        EXPECT_EQ(mouseState(rig)["liftOff"], 2);
        clickOn(rig, "LODHeight2");
        // The setting stores which option is chosen, 0 or 1, and not the code sent. On chip 7
        // choice 1 becomes code 3 and choice 0 becomes code 2.
        EXPECT_EQ(setValue(rig, SetKey::LODHeight), 1);
        EXPECT_EQ(mouseState(rig)["liftOff"], 3);
        clickOn(rig, "LODHeight1");
        EXPECT_EQ(mouseState(rig)["liftOff"], 2);

        // Chip 12: jitter correction in bit 1, ripple control changes nothing.
        shownDocuments(rig).feature.sensorCode = 12;
        // The chip is set in the document and passed to the rows, so that what is shown and what
        // is sent agree on it.
        rig.window().pages().showSensorRows(12);
        EXPECT_TRUE(rig.find("JitterCorrect_Ver")->IsVisible());
        EXPECT_FALSE(rig.find("RippleCtrl_Ver")->IsVisible());
        EXPECT_EQ(rig.find("LODHeight1")->GetText(), "1mm");
        rig.app().settings().setValue(SetKey::RippleCtrlEn, 1); // as the hidden row would
        // The row is hidden and cannot be clicked, so the setting is written directly and the
        // message is sent by hand to request the update.
        rig.window().SendMessage(device::msg::WM_SetRippleCtrl, 0, 0);
        rig.settle();
        EXPECT_EQ(mouseState(rig)["motionOptions"], 0) << "ripple control is no bit on chip 12";
        clickOn(rig, "JitterCorrectEn");
        EXPECT_EQ(setValue(rig, SetKey::JitterCorrectEn), 1);
        // The ripple setting is still 1 here, yet the value was 0 before this click, so the 2
        // comes from jitter correction. On chip 7 the same bit means ripple control.
        EXPECT_EQ(mouseState(rig)["motionOptions"], 2);

        // A chip the table lacks: the skin's rows, no smooth line, the skin's texts.
        rig.window().pages().showSensorRows(5);
        // The chip is passed just to the rows this time; the document still says 12, so nothing
        // sent to the mouse is checked in this part.
        EXPECT_TRUE(rig.find("RippleCtrl_Ver")->IsVisible());
        EXPECT_FALSE(rig.find("JitterCorrect_Ver")->IsVisible());
        EXPECT_FALSE(rig.find("SmoothLineVer")->IsVisible());
        EXPECT_EQ(rig.find("LODHeight1")->GetText(), "Low");
    }
    {
        // Chip 4: the lift-off options show, but the mouse always gets 0.
        AppRig rig;
        rig.start();
        openPage(rig);
        shownDocuments(rig).feature.sensorCode = 4;
        rig.window().pages().showSensorRows(4);
        EXPECT_TRUE(rig.find("LODHeight_Ver")->IsVisible());
        EXPECT_EQ(rig.find("LODHeight2")->GetText(), "High");
        clickOn(rig, "LODHeight2");
        // The choice is still stored as 1 although this chip's mouse gets 0, so the setting and
        // the code sent must be checked apart.
        EXPECT_EQ(setValue(rig, SetKey::LODHeight), 1);
        EXPECT_EQ(mouseState(rig)["liftOff"], 0);

        // The models without power saving.
        EXPECT_TRUE(rig.find("IntellSavePower_Ver")->IsVisible());
        shownDocuments(rig).model = "R210";
        // The row was visible a moment ago, so hiding it has to come from the model name, which
        // must be in the document before this call.
        rig.window().pages().deviceConfig(3);
        EXPECT_FALSE(rig.find("IntellSavePower_Ver")->IsVisible());
    }
}

TEST(MainWindowAdvanced, PowerSavingSetsBitSixOfTheLightingMode) {
    AppRig rig;
    rig.start();
    openPage(rig);
    // Fetches the first lighting byte of profile 0 anew at each call. The checks mask it with
    // 0x40, so the other bits of the mode may have any value.
    const auto modeByte = [&] { return mouseState(rig)["profiles"][0]["lighting"][0].get<int>(); };
    EXPECT_EQ(modeByte() & 0x40, 0);
    clickOn(rig, "intell_save_power");
    EXPECT_EQ(setValue(rig, SetKey::SavePowerSelect), 1);
    EXPECT_EQ(modeByte() & 0x40, 0x40);
    clickOn(rig, "intell_save_power");
    EXPECT_EQ(modeByte() & 0x40, 0);
}

TEST(MainWindowAdvanced, ARapidFireChangeRewritesEveryRapidFireButton) {
    AppRig rig;
    rig.start();
    MouseConfig& config = shownDocuments(rig).config;
    // Gives two buttons of the first table, 3 and 5, the rapid fire code, with unrelated buttons
    // around them, so that the report can show which ones are rewritten.
    config.buttonTables[0][3].code = 102;
    config.buttonTables[0][5].code = 102;
    openPage(rig);
    slideToEnd(rig, "btn_MouseAdv_FireCtrl", true);
    EXPECT_EQ(config.profiles[0].fireValue, 30);
    EXPECT_EQ(rig.find("lab_MouseAdv_FireValue")->GetText(), "30");
    // Read before the second slide, since it describes the last apply and a further change may
    // bring a new one.
    const ApplyReport& report = rig.app().applySequence().lastReport();
    EXPECT_EQ(report.path, ApplyPath::RapidFire);
    std::vector<int> buttons;
    for (const SentGroup& g : report.sent) {
        if (g.at.group == 4) {
            buttons.push_back(g.button);
        }
    }
    // Comparing the whole vector also checks the order and rejects a button that is sent twice or
    // does not belong.
    EXPECT_EQ(buttons, (std::vector<int>{3, 5}));
    slideToEnd(rig, "btn_MouseAdv_FireCtrl", false);
    EXPECT_EQ(config.profiles[0].fireValue, 2) << "the slider's lowest value";
}

TEST(MainWindowAdvanced, AChangeDuringAnApplyReachesTheMouseAfterIt) {
    AppRig rig;
    rig.start();
    openPage(rig);
    rig.window().SendMessage(device::msg::WM_ApplyRequest, 9, 0);
    // Without an apply in progress the rest would pass as an ordinary change, so the test stops
    // here if none is running.
    ASSERT_TRUE(rig.app().flags().applyBusy.load());
    // Clicks directly because clickOn would settle and let the apply run on before the setting is
    // checked. The setting must be written at once, even while the mouse is busy.
    toolkit::testing::click(rig.window(), *rig.find("DpiAdjustOption"));
    EXPECT_EQ(setValue(rig, SetKey::DpiAdjustEn), 1);
    // Settles twice, to leave time for the running apply and then for the change that had to wait
    // for it.
    rig.settle();
    rig.settle();
    EXPECT_EQ(mouseState(rig)["options"]["10"], 1);
}

TEST(MainWindowAdvanced, TheSystemSettingsButtonStartsTheFirstProgramFound) {
    {
        RigOptions options;
        // Fills all six entries with names that do not exist, so the result does not depend on the
        // programs installed on the test machine.
        for (int n = 1; n <= 6; ++n) {
            options.set("MouseSettings", std::to_string(n), "no-such-settings-" + std::to_string(n));
        }
        // Replaces entry 3 after the loop, so entries 1 and 2 must be passed over. The quotes keep
        // "mouse settings" together as one argument.
        options.set("MouseSettings", "3", "/bin/true --page \"mouse settings\"");
        AppRig rig(options);
        rig.start();
        openPage(rig);
        clickOn(rig, "btn_MouseAdv_Sysproperties");
        ASSERT_EQ(rig.startedPrograms().size(), 1U);
        EXPECT_EQ(rig.startedPrograms()[0].program, "/bin/true");
        EXPECT_EQ(rig.startedPrograms()[0].arguments,
                  (std::vector<std::string>{"--page", "mouse settings"}));
    }
    {
        RigOptions options;
        for (int n = 1; n <= 6; ++n) {
            options.set("MouseSettings", std::to_string(n), "no-such-settings-" + std::to_string(n));
        }
        AppRig rig(options);
        rig.start();
        openPage(rig);
        EXPECT_FALSE(rig.find("btn_MouseAdv_Sysproperties")->IsVisible()) << "none is found";
    }
}

TEST(MainWindowAdvanced, BothSkinsShowThePage) {
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        AppRig rig;
        // The model's ini file is under res for both skins; its ResPath names the skin. This and
        // the toolkit's resource path are set before the start, so that the window is built from
        // the chosen skin.
        settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                 "Config", "ResPath", skin);
        rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
        rig.start();
        openPage(rig);
        EXPECT_TRUE(rig.find("page_mouseadv")->IsVisible());
        EXPECT_EQ(rig.find("Value_Sleep_Time")->GetText(), "10");
        if (const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS"); !dir.isEmpty()) {
            const QString name = std::string_view(skin) == "res" ? "advanced-light" : "advanced-dark";
            toolkit::ControlUI* pages = rig.find("mouse_pages");
            ASSERT_NE(pages, nullptr);
            QWidget* top = rig.window().GetWidget();
            // Translates the pages' corner into window coordinates and adds 16 pixels on each
            // side: pages of 800 by 600 at (200, 100) are grabbed as 832 by 632 from (184, 84).
            const QRect area =
                QRect(pages->mapTo(top, QPoint()), pages->size()).adjusted(-16, -16, 16, 16);
            // A picture that cannot be saved, for example because the folder does not exist, fails
            // the test.
            EXPECT_TRUE(top->grab(area).save(QString::fromUtf8(dir) + '/' + name + ".png"));
        }
    }
}

} // namespace
} // namespace glide::config::pages
