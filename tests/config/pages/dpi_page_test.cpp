// The DPI levels on the page, driven through their controls, against the virtual mouse: what
// the page stores and shows, and what reaches the mouse through the apply sequence.
#include "pages_rig.h"
#include "settings/ini_file.h"

namespace glide::config::pages {
namespace {

using testing::PagesRig;
using testing::Posted;
namespace msg = device::msg;
using toolkit::CheckBoxUI;
using toolkit::EditUI;
using toolkit::LabelUI;
using toolkit::OptionUI;
using toolkit::SliderUI;
using toolkit::testing::pump;

// The controls of a level share its zero-based number as the end of their names, so level 3 has
// "chk_MouseAdv_PDIEn3".
QString levelName(const char* family, int level) {
    return QString::fromLatin1(family) + QString::number(level);
}

// Only the levels in `enabled` are enabled, `current` is the current level.
void setLevels(ProfileSettings& ps, std::initializer_list<int> enabled, int current) {
    // All levels are cleared first, or those the rig's document enables by itself would stay on
    // beside the wanted ones.
    for (DpiLevel& level : ps.dpiLevels) {
        level.enabled = 0;
    }
    for (const int k : enabled) {
        ps.dpiLevels[static_cast<std::size_t>(k)].enabled = 1;
    }
    // Nothing here checks that `current` is among `enabled`; the callers pass one that is.
    ps.currentDpiLevel = current;
}

// Gears out of range are put into the document before load(), so the test sees both that loading
// corrects them there and that the controls show the corrected values.
TEST(DpiPage, ShowsTheShownProfileFromTheDocument) {
    PagesRig rig;
    rig.config.profiles[0].dpiLevels[6].dpi = 500; // beyond the table: the last gear
    rig.config.profiles[0].dpiLevels[7].dpi = 0;   // read as gear 1
    rig.load();

    const ProfileSettings& ps = rig.shown();
    for (int k = 0; k < kDpiLevelCount; ++k) {
        SCOPED_TRACE(k);
        const DpiLevel& level = ps.dpiLevels[static_cast<std::size_t>(k)];
        auto* box = rig.find<CheckBoxUI>(levelName("chk_MouseAdv_PDIEn", k));
        auto* option = rig.find<OptionUI>(levelName("chk_MouseAdv_SelDPI", k));
        auto* colour = rig.find<toolkit::ButtonUI>(levelName("btn_MouseAdv_Color", k));
        auto* edit = rig.find<EditUI>(levelName("MouseAdv_Edit", k));
        ASSERT_TRUE(box && option && colour && edit);
        EXPECT_EQ(box->GetCheck(), level.enabled != 0);
        EXPECT_EQ(option->IsEnabled(), level.enabled != 0);
        EXPECT_EQ(colour->IsEnabled(), level.enabled != 0);
        // The document's colour may lack alpha, while the button's is expected opaque, so the top
        // byte is forced before comparing.
        EXPECT_EQ(colour->GetBkColor(), 0xFF000000U | level.colour);
        EXPECT_EQ(option->GetText().toStdString(), rig.feature.gearText(level.dpi));
        EXPECT_EQ(option->IsSelected(), k == ps.currentDpiLevel);
        // The edit is on view for the current level alone; the other levels show their DPI as the
        // option's text.
        EXPECT_EQ(edit->IsVisible(), k == ps.currentDpiLevel);
    }
    // Gears count from 1, as the slider's minimum below also shows: 500 comes down to the last
    // gear and 0 goes up to gear 1, whose text is "100".
    EXPECT_EQ(ps.dpiLevels[6].dpi, rig.feature.gearCount());
    EXPECT_EQ(ps.dpiLevels[7].dpi, 1);
    EXPECT_EQ(rig.find<OptionUI>("chk_MouseAdv_SelDPI7")->GetText(), "100");

    auto* slider = rig.find<SliderUI>("btn_MouseAdv_DpiSlider");
    EXPECT_EQ(slider->GetMinValue(), 1);
    EXPECT_EQ(slider->GetMaxValue(), rig.feature.gearCount());
    // Level 2 is the current one in the rig's document, with gear 16, hence the "1600" beside the
    // slider.
    EXPECT_EQ(slider->GetValue(), ps.dpiLevels[2].dpi);
    EXPECT_EQ(rig.find<LabelUI>("lab_MouseAdv_DpiSliderValue")->GetText(), "1600");
    EXPECT_EQ(rig.find<LabelUI>("lab_MouseAdv_DpiSliderMin")->GetText(), "100");
    EXPECT_EQ(rig.find<LabelUI>("lab_MouseAdv_DpiSliderMax")->GetText(),
              QString::fromStdString("/ " + rig.feature.dpiTable.back().text));
    // Loading sets the same controls that the user works, so this catches a page that takes its
    // own updates for user changes.
    EXPECT_TRUE(rig.requests().empty()) << "loading the page requests nothing";
}

TEST(DpiPage, ASensorWithoutGearsKeepsTheLevelsGears) {
    PagesRig rig;
    const ProfileSettings before = rig.config.profiles[0];
    rig.feature = catalogue::FeatureProfile::load(rig.folder, 0); // the sensor is not known yet
    rig.load();
    // With no gears there is no range to clamp to. Fitting the levels to an empty table would
    // destroy the stored gears, and they could not come back once the sensor is known.
    EXPECT_EQ(rig.config.profiles[0], before);
    EXPECT_EQ(rig.find<OptionUI>("chk_MouseAdv_SelDPI0")->GetText(), "Null");
    EXPECT_EQ(rig.find<LabelUI>("lab_MouseAdv_DpiSliderMin")->GetText(), "Null");
    // Without gears no DPI table is asked for: the mouse keeps the one it holds.
    const auto held = rig.mouseDpi(0);
    // Selecting a level and enabling one each ask for group 6 when the sensor has gears, so these
    // two clicks would show a request that slipped through.
    rig.click("chk_MouseAdv_SelDPI4");
    rig.click("chk_MouseAdv_PDIEn6");
    rig.settle();
    EXPECT_TRUE(rig.requests().empty());
    EXPECT_EQ(rig.mouseDpi(0).values, held.values);
    EXPECT_EQ(rig.mouseDpi(0).mask, held.mask);

    // The same folder is loaded again with the mouse's real sensor code. Level 0 shows "400"
    // because its gear was left alone in between.
    rig.feature = catalogue::FeatureProfile::load(rig.folder, rig.mouse.model().sensorCode);
    rig.load();
    EXPECT_EQ(rig.find<OptionUI>("chk_MouseAdv_SelDPI0")->GetText(), "400");
}

TEST(DpiPage, ReleasingTheSliderWritesTheGearAndDraggingDoesNot) {
    PagesRig rig;
    rig.load();
    // Read before the drag, to prove later that the mouse still held the old value while the
    // button was down.
    const int before = rig.mouseDpi(0).values[2];
    auto* slider = rig.find<SliderUI>("btn_MouseAdv_DpiSlider");
    ASSERT_NE(slider, nullptr);

    const QRect thumb = slider->GetThumbRect();
    const QPoint start = toolkit::testing::windowPoint(*slider, thumb.center());
    // A third of the slider's width is a move large enough to leave gear 16.
    const QPoint end = start + QPoint(slider->width() / 3, 0);
    toolkit::testing::moveTo(*rig.window, start);
    toolkit::testing::press(*rig.window, start);
    toolkit::testing::moveTo(*rig.window, end);
    // Settled with the button still down, so the checks that follow see the page in the middle of
    // a drag: the document and texts have moved on, the mouse has not.
    rig.settle();

    const int gear = slider->GetValue();
    // Guards the rest of the test: if the thumb had not moved, the comparisons below would hold
    // without proving anything.
    ASSERT_GT(gear, 16);
    EXPECT_EQ(rig.shown().dpiLevels[2].dpi, gear);
    EXPECT_EQ(rig.find<LabelUI>("lab_MouseAdv_DpiSliderValue")->GetText().toStdString(),
              rig.feature.gearText(gear));
    EXPECT_EQ(rig.find<OptionUI>("chk_MouseAdv_SelDPI2")->GetText().toStdString(),
              rig.feature.gearText(gear));
    EXPECT_TRUE(rig.requests().empty()) << "nothing is written while the slider is dragged";
    EXPECT_EQ(rig.mouseDpi(0).values[2], before);

    toolkit::testing::release(*rig.window, end);
    rig.settle();
    // The fields after the message are the group and the profile: group 6 of profile 0.
    EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 6, 0}}));
    EXPECT_EQ(rig.sequence.lastReport().sent.at(0).at, (GroupItem{6, 0}));
    // The mouse does not store the gear number itself, so the expected value goes through
    // deviceValue().
    EXPECT_EQ(rig.mouseDpi(0).values[2], rig.deviceValue(gear));
    // The mouse counts levels from 1, the document from 0: level 2 is reported as 3.
    EXPECT_EQ(rig.mouseDpi(0).current, 3);
}

// A typed number is matched to the gear texts. 1260 lies 60 above 1200 and 40 below 1300, so it
// takes 1300, which is gear 13; at 1250 both are 50 away and the lower wins.
TEST(DpiPage, ATypedDpiSelectsTheNearestGear) {
    struct Case {
        const char* typed;
        int gear;       // gear of the current level afterwards
        bool requested; // whether group 6 was asked for
    };
    const Case cases[] = {
        {"1260", 13, true},   // between 1200 and 1300: nearer 1300
        {"1240", 12, true},   // nearer 1200
        {"1250", 12, true},   // half way: the lower
        {"1700", 17, true},   // a gear's own text
        {"40", 1, true},      // below the first gear
        {"999999", -1, true}, // above the last gear: the last (-1)
        {"1600", 16, false},  // the gear it had: nothing to write
        {"fast", 16, false},  // not a number: the level keeps its gear
        {"", 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new rig for each case, so that level 2 starts from gear 16 again; the cases that
        // expect no request depend on that.
        PagesRig rig;
        rig.load();
        auto* edit = rig.find<EditUI>("MouseAdv_Edit2");
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        // Without clearing, the typed characters would be added to the "1600" already in the edit.
        edit->GetLineEdit()->clear();
        toolkit::testing::typeText(*rig.window, QString::fromLatin1(c.typed));
        // Return is what commits the text.
        toolkit::testing::key(*rig.window, Qt::Key_Return);
        rig.settle();

        // The number of the last gear comes from the loaded feature data, so the table can only
        // mark it with -1.
        const int gear = c.gear < 0 ? rig.feature.gearCount() : c.gear;
        EXPECT_EQ(rig.shown().dpiLevels[2].dpi, gear);
        // The edit is rewritten with the gear's own text: "1260" turns into "1300", and "fast" or
        // an empty text goes back to "1600".
        EXPECT_EQ(edit->GetText().toStdString(), rig.feature.gearText(gear));
        EXPECT_EQ(rig.find<SliderUI>("btn_MouseAdv_DpiSlider")->GetValue(), gear);
        EXPECT_EQ(rig.requests().size(), c.requested ? 1U : 0U);
        if (c.requested) {
            EXPECT_EQ(rig.mouseDpi(0).values[2], rig.deviceValue(gear));
        }
    }
}

// One enabled level must remain, so the page refuses to disable level 3 when it is the last.
TEST(DpiPage, DisablingTheOnlyEnabledLevelKeepsIt) {
    PagesRig rig;
    setLevels(rig.config.profiles[0], {3}, 3);
    rig.load();
    rig.click("chk_MouseAdv_PDIEn3");
    rig.settle();

    // The user's click was on the box itself, so refusing in the document is not enough: the box
    // must be ticked again to agree with it.
    EXPECT_TRUE(rig.find<CheckBoxUI>("chk_MouseAdv_PDIEn3")->GetCheck());
    EXPECT_EQ(rig.shown().dpiLevels[3].enabled, 1);
    EXPECT_EQ(rig.shown().currentDpiLevel, 3);
    EXPECT_TRUE(rig.find<OptionUI>("chk_MouseAdv_SelDPI3")->IsEnabled());
    EXPECT_TRUE(rig.requests().empty());
}

TEST(DpiPage, DisablingTheCurrentLevelMovesOnToTheNextEnabled) {
    struct Case {
        // The numbers behind these lists live as long as `cases`, because aggregate initialisation
        // extends their life. A Case copied out of this scope would refer to numbers that are
        // gone.
        std::initializer_list<int> enabled;
        int disabled;
        int current; // afterwards
    };
    // The search goes upwards from the disabled level and wraps after 7. Disabling 4 in {1, 4, 6}
    // gives 6 although 1 is enabled too; disabling 5 in {1, 2, 5} passes 6, 7 and 0 and ends at 1.
    const Case cases[] = {
        {{0, 7}, 7, 0}, // wraps from 7 to 0
        {{1, 4, 6}, 4, 6},
        {{1, 2, 5}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disabled);
        PagesRig rig;
        // The level to be disabled is also made the current one; otherwise the current level would
        // have no reason to move.
        setLevels(rig.config.profiles[0], c.enabled, c.disabled);
        rig.load();
        rig.click(levelName("chk_MouseAdv_PDIEn", c.disabled));
        rig.settle();

        EXPECT_FALSE(rig.find<CheckBoxUI>(levelName("chk_MouseAdv_PDIEn", c.disabled))->GetCheck());
        EXPECT_FALSE(rig.find<OptionUI>(levelName("chk_MouseAdv_SelDPI", c.disabled))->IsEnabled());
        EXPECT_FALSE(
            rig.find<toolkit::ButtonUI>(levelName("btn_MouseAdv_Color", c.disabled))->IsEnabled());
        EXPECT_EQ(rig.shown().currentDpiLevel, c.current);
        EXPECT_TRUE(rig.find<OptionUI>(levelName("chk_MouseAdv_SelDPI", c.current))->IsSelected());
        EXPECT_TRUE(rig.find<EditUI>(levelName("MouseAdv_Edit", c.current))->IsVisible());
        // The enabled levels and the current level both change, yet a single request for group 6
        // carries them.
        EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 6, 0}}));
        const auto dpi = rig.mouseDpi(0);
        EXPECT_EQ(dpi.current, c.current + 1);
        // The mouse holds the enabled levels as bits, bit k for level k. {1, 4, 6} without 4 gives
        // 0x42.
        int mask = 0;
        for (const int k : c.enabled) {
            mask |= k == c.disabled ? 0 : 1 << k;
        }
        EXPECT_EQ(dpi.mask, mask);
    }
}

TEST(DpiPage, SelectingALevelAndEnablingOneWriteGroup6) {
    PagesRig rig;
    rig.load();
    rig.click("chk_MouseAdv_SelDPI4");
    rig.settle();
    EXPECT_EQ(rig.shown().currentDpiLevel, 4);
    EXPECT_TRUE(rig.find<EditUI>("MouseAdv_Edit4")->IsVisible());
    EXPECT_FALSE(rig.find<EditUI>("MouseAdv_Edit2")->IsVisible());
    // Level 4 holds gear 64, so the slider must have moved to the newly selected level's gear.
    EXPECT_EQ(rig.find<SliderUI>("btn_MouseAdv_DpiSlider")->GetValue(), 64);
    EXPECT_EQ(rig.mouseDpi(0).current, 5);

    rig.click("chk_MouseAdv_PDIEn6");
    rig.settle();
    EXPECT_EQ(rig.shown().dpiLevels[6].enabled, 1);
    EXPECT_TRUE(rig.find<OptionUI>("chk_MouseAdv_SelDPI6")->IsEnabled());
    // 0x5F has bits 0 to 4 and 6 set: the five levels enabled in the rig's document and the one
    // just ticked. Level 5 stays off.
    EXPECT_EQ(rig.mouseDpi(0).mask, 0x5F);
    // One request for each of the two clicks.
    EXPECT_EQ(rig.requests().size(), 2U);
}

TEST(DpiPage, AConfirmedColourWritesGroup7) {
    PagesRig rig;
    rig.load();
    const std::uint32_t before = rig.shown().dpiLevels[1].colour;
    bool taken = false;
    // The rig calls this when the picker opens, so it has to be set before the click on the colour
    // button.
    rig.pickerAnswer = [&](std::uint32_t) {
        taken = rig.answerPicker(0xFF123456U);
    };
    rig.click("btn_MouseAdv_Color1");
    // The picker is given the level's colour without its alpha byte.
    EXPECT_EQ(rig.pickerOpenings, std::vector<std::uint32_t>{before & 0xFFFFFFU});
    EXPECT_TRUE(taken);
    EXPECT_FALSE(rig.answerPicker(0x00FF00)) << "after the picker closed an answer goes nowhere";
    rig.settle();

    // The document keeps the answer as given, alpha included.
    EXPECT_EQ(rig.shown().dpiLevels[1].colour, 0xFF123456U);
    EXPECT_EQ(rig.find<toolkit::ButtonUI>("btn_MouseAdv_Color1")->GetBkColor(), 0xFF123456U);
    // Colours have a group of their own: 7, not the 6 of the gears and enabled levels.
    EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 7, 0}}));
    const auto colours = rig.state()["profiles"][0]["dpiColours"].get<std::vector<int>>();
    // The mouse keeps three bytes for each level, so level 1 has bytes 3 to 5. Red 0x12, green
    // 0x34 and blue 0x56 arrive with green first.
    EXPECT_EQ(std::vector<int>(colours.begin() + 3, colours.begin() + 6),
              (std::vector<int>{0x34, 0x12, 0x56})); // green, red, blue
}

// All four ways to change a level are tried while the busy flag is set: its enable box, its
// option, its edit and its colour.
TEST(DpiPage, ChangesWhileAnApplyRunsAreRefused) {
    PagesRig rig;
    rig.load();
    const ProfileSettings before = rig.shown();
    rig.flags.applyBusy = true; // the apply thread owns the document now
    rig.click("chk_MouseAdv_PDIEn6");
    rig.click("chk_MouseAdv_SelDPI0");
    auto* edit = rig.find<EditUI>("MouseAdv_Edit2");
    edit->SetFocus();
    edit->GetLineEdit()->clear();
    toolkit::testing::typeText(*rig.window, "800");
    toolkit::testing::key(*rig.window, Qt::Key_Return);
    rig.pickerAnswer = [&](std::uint32_t) {
        rig.answerPicker(0x00FF00);
    };
    rig.click("btn_MouseAdv_Color0");
    pump();
    // The flag is cleared after pump(), so that events the input left in the queue are still
    // handled while the page is busy.
    rig.flags.applyBusy = false;

    EXPECT_EQ(rig.shown(), before);
    // The clicks and typing were made on the controls, so a refusal also has to set each one back
    // to what the document holds.
    EXPECT_FALSE(rig.find<CheckBoxUI>("chk_MouseAdv_PDIEn6")->GetCheck());
    EXPECT_TRUE(rig.find<OptionUI>("chk_MouseAdv_SelDPI2")->IsSelected());
    EXPECT_EQ(edit->GetText(), "1600");
    EXPECT_TRUE(rig.requests().empty());
}

TEST(DpiPage, APendingProfileSwitchStoresButRequestsNothing) {
    PagesRig rig;
    rig.load();
    // A pending switch differs from a running apply: the change is still stored in the document,
    // and just the request is left out.
    rig.flags.pageChangePending = true;
    rig.click("chk_MouseAdv_SelDPI0");
    rig.settle();
    EXPECT_EQ(rig.shown().currentDpiLevel, 0);
    EXPECT_TRUE(rig.requests().empty());
}

// Showing a level moves the option, the edit and the slider, but the document keeps its level 2.
// Storing it here would turn a display update into a user's change.
TEST(DpiPage, ALevelShownFromCodeIsNotStored) {
    PagesRig rig;
    rig.load();
    rig.pages->showDpiLevel(4);
    EXPECT_TRUE(rig.find<OptionUI>("chk_MouseAdv_SelDPI4")->IsSelected());
    EXPECT_TRUE(rig.find<EditUI>("MouseAdv_Edit4")->IsVisible());
    EXPECT_EQ(rig.find<SliderUI>("btn_MouseAdv_DpiSlider")->GetValue(), 64);
    EXPECT_EQ(rig.shown().currentDpiLevel, 2);
    // Lets posted messages arrive first; an empty list checked earlier could miss a request still
    // in the queue.
    pump();
    EXPECT_TRUE(rig.requests().empty());
}

TEST(DpiPage, APendingProfileResetTakesTheFactoryTextsAndWritesTheMirror) {
    PagesRig rig;
    rig.load();
    for (ProfileSettings& ps : rig.config.profiles) {
        for (DpiLevel& level : ps.dpiLevels) {
            // One gear for all levels cannot match eight different factory texts, so a level that
            // the reset passed over is found.
            level.dpi = 5;
        }
    }
    // The mark has to be set before refresh(), which takes the factory values and clears the mark,
    // as the last check shows.
    rig.pages->setProfileResetPending();
    rig.pages->refresh();

    // "400,800,1600,3200,6400,12000,16000,25800" of the chip's section.
    const std::vector<std::string> texts{"400",  "800",   "1600",  "3200",
                                         "6400", "12000", "16000", "25800"};
    for (std::size_t p = 0; p < kProfileCount; ++p) {
        for (std::size_t k = 0; k < kDpiLevelCount; ++k) {
            // Factory values are DPI texts, not gear numbers, so the gears are compared through
            // their texts, in all profiles and not just the shown one.
            EXPECT_EQ(rig.feature.gearText(rig.config.profiles[p].dpiLevels[k].dpi), texts[k]);
        }
    }
    EXPECT_EQ(rig.find<OptionUI>("chk_MouseAdv_SelDPI0")->GetText(), "400");
    const std::string ini = glide::testing::readFile(catalogue::featureFile(rig.folder));
    // Looked up in the raw file, because the reset also has to write the list back as the mirror
    // of profile 0.
    EXPECT_NE(ini.find("profile0=400,800,1600,3200,6400,12000,16000,25800"), std::string::npos);
    EXPECT_FALSE(rig.pages->dpi().profileResetPending());
}

TEST(DpiPage, ANewSensorChipTakesItsOwnMirror) {
    PagesRig rig;
    // The first load makes the rig's own sensor the known one; without it, the load below would
    // not be a change of chip.
    rig.load();
    settings::iniModify(catalogue::featureFile(rig.folder), [](settings::IniDocument& ini) {
        // The section's number is the sensor code loaded below. Two texts are given for eight
        // levels, to see what happens to the rest.
        ini.write("ChipReset4", "profile0", "200,300");
        return true;
    });
    rig.feature = catalogue::FeatureProfile::load(rig.folder, 4);
    rig.load();

    EXPECT_EQ(rig.feature.gearText(rig.config.profiles[0].dpiLevels[0].dpi), "200");
    EXPECT_EQ(rig.feature.gearText(rig.config.profiles[0].dpiLevels[1].dpi), "300");
    // The mirror has no third text, and level 2 is still at 1600: a short list does not blank the
    // levels it leaves out.
    EXPECT_EQ(rig.feature.gearText(rig.config.profiles[0].dpiLevels[2].dpi), "1600");
    EXPECT_FALSE(rig.pages->dpi().chipChangePending());
}

TEST(DpiPage, LevelsTheModelCannotShowAreDisabledOnLoad) {
    PagesRig rig;
    settings::iniModify(catalogue::featureFile(rig.folder), [](settings::IniDocument& ini) {
        // With four levels on the model, levels 4 to 7 have no place on the page.
        ini.write("Config", "UI_DPI_GEAR_NUM", "4");
        return true;
    });
    // Loaded again after the file was changed, as the rig's feature data was read before that.
    rig.feature = catalogue::FeatureProfile::load(rig.folder, rig.mouse.model().sensorCode);
    // Level 4 is the first one beyond the model's four, so the current level is itself among those
    // that get disabled.
    rig.config.profiles[0].currentDpiLevel = 4;
    rig.load();

    for (int k = 4; k < kDpiLevelCount; ++k) {
        EXPECT_EQ(rig.shown().dpiLevels[static_cast<std::size_t>(k)].enabled, 0);
        EXPECT_FALSE(rig.find<CheckBoxUI>(levelName("chk_MouseAdv_PDIEn", k))->GetCheck());
    }
    // Going up from 4, levels 5 to 7 are disabled as well, so the search wraps to 0.
    EXPECT_EQ(rig.shown().currentDpiLevel, 0) << "the current level moves to an enabled one";
    EXPECT_TRUE(rig.find<OptionUI>("chk_MouseAdv_SelDPI0")->IsSelected());
}

TEST(DpiPage, BothSkinsBuildThePageWithoutWarnings) {
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        PagesRig rig({.skin = skin});
        // Checked before load(), so a warning here comes from building the skin and not from
        // filling the page.
        EXPECT_TRUE(rig.window->GetSkinWarnings().isEmpty())
            << rig.window->GetSkinWarnings().join('\n').toStdString();
        rig.load();
        EXPECT_NE(rig.find<SliderUI>("btn_MouseAdv_DpiSlider"), nullptr);
        // The group sizes catch an option that a skin leaves out or puts under another group name;
        // finding a control by its name would not show the second.
        EXPECT_EQ(rig.window->GetPaintManager().GetOptionGroup("MouseDPIOption").size(), 8U);
        EXPECT_EQ(rig.window->GetPaintManager().GetOptionGroup("MouseUsbRate").size(), 7U);
    }
}

} // namespace
} // namespace glide::config::pages
