// The lighting page driven through its controls against the virtual mouse: what it shows of
// the document and the model's mode table, and what reaches the mouse's lighting table
// (a 25-byte header whose first byte is the mode code, then the 25-byte block of each mode:
// speed, direction, 6 - brightness, the enable mask, seven colours as green, red, blue).
#include "pages_rig.h"
#include "settings/ini_file.h"

namespace glide::config::pages {
namespace {

using testing::PagesRig;
using testing::Posted;
namespace msg = device::msg;
using toolkit::CheckBoxUI;
using toolkit::ComboUI;
using toolkit::LabelUI;
using toolkit::OptionUI;
using toolkit::SliderUI;
using toolkit::testing::pump;

// The lighting table the mouse holds for `profile`.
std::vector<int> mouseLighting(const PagesRig& rig, int profile) {
    return rig.state()["profiles"][static_cast<std::size_t>(profile)]["lighting"]
        .get<std::vector<int>>();
}
// The mouse's block of the mode with device code `code`.
std::vector<int> modeBlock(const PagesRig& rig, int profile, int code) {
    const std::vector<int> all = mouseLighting(rig, profile);
    // A mode's block starts at 25 times its code. The header fills the first 25 bytes, so code 1
    // begins at byte 25 and code 3 at 75, and a code of 0 would land on the header. The mask keeps
    // the low six bits, so the 0x40 power-saving bit does not shift the place.
    const auto at = static_cast<std::ptrdiff_t>(25 * (code & 0x3F));
    // The range is not checked: the table must reach at least to byte 25 * code + 24.
    return {all.begin() + at, all.begin() + at + 25};
}

// Presses the slider at its left or right end and lets go: its lowest or highest value.
void slideToEnd(PagesRig& rig, const char* name, bool right) {
    auto* slider = rig.find<SliderUI>(name);
    // A failed ASSERT returns from this helper alone; the calling test runs on with the slider
    // untouched.
    ASSERT_NE(slider, nullptr);
    // One or two pixels inside the edge and at half the height, so that the click still hits the
    // slider.
    const QPoint at = toolkit::testing::windowPoint(
        *slider, QPoint(right ? slider->width() - 2 : 1, slider->height() / 2));
    toolkit::testing::click(*rig.window, at);
}

TEST(LightingPage, ShowsTheEditedModeAndTheModesTheModelOffers) {
    PagesRig rig;
    auto& modes = rig.config.lighting[0];
    // A profile's selected mode is kept in entry 0 of its list, whichever mode that is, while
    // brightness, speed, direction and colours are kept in the entry of the mode they belong to.
    modes[0].selectedMode = 3;
    modes[3].brightness = 4;
    modes[3].speed = 2;
    modes[3].direction = 1;
    // A slot that is disabled but has a colour: the button has to show the colour and still refuse
    // clicks.
    modes[3].colours[2] = {0, 0x00FF00};
    rig.load();

    auto* list = rig.find<ComboUI>("btn_MouseLed_LedMode");
    ASSERT_NE(list, nullptr);
    // The list holds all 14 modes and hides those the model lacks, so an item's index stays equal
    // to its mode number.
    EXPECT_EQ(list->GetCount(), 14);
    EXPECT_EQ(list->GetCurSel(), 3);
    for (int mode = 0; mode < 14; ++mode) {
        EXPECT_EQ(list->GetItemAt(mode)->IsVisible(), mode < 8)
            << "mode " << mode << ": shown only with an entry of the table";
    }
    EXPECT_EQ(rig.pages->lighting().editedMode(), 3);
    auto* button = rig.find<toolkit::ButtonUI>("btn_MouseLed_ColVal2");
    EXPECT_EQ(button->GetBkColor(), 0xFF00FF00U);
    EXPECT_FALSE(button->IsEnabled()) << "a disabled slot's colour cannot be picked";
    EXPECT_FALSE(rig.find<CheckBoxUI>("chk_MouseLed_ColEn2")->GetCheck());
    EXPECT_TRUE(rig.find<CheckBoxUI>("chk_MouseLed_ColEn0")->GetCheck());
    EXPECT_EQ(rig.find<SliderUI>("slider_MouseLed_BrightVal")->GetValue(), 4);
    EXPECT_EQ(rig.find<LabelUI>("label_MouseLed_BrightValText")->GetText(), "4");
    EXPECT_EQ(rig.find<SliderUI>("slider_MouseLed_SpeedVal")->GetValue(), 2);
    EXPECT_EQ(rig.find<LabelUI>("label_MouseLed_SpeedValText")->GetText(), "2");
    EXPECT_TRUE(rig.find<OptionUI>("opt_MouseLed_PositiveVal")->IsSelected());
    EXPECT_TRUE(rig.requests().empty()) << "a refresh requests nothing";

    // The wave mode's entry: every colour, speed, symmetry, two of the four directions.
    EXPECT_TRUE(rig.find("LedColorButton")->IsVisible());
    EXPECT_TRUE(rig.find("btn_MouseLed_ColVal6")->IsVisible());
    EXPECT_TRUE(rig.find("Chk_MouseLed_SymnetryVal")->IsVisible());
    EXPECT_TRUE(rig.find("opt_MouseLed_BackwardVal")->IsVisible());
    // Hidden because the mode's entry offers two directions, and this is not one of them.
    EXPECT_FALSE(rig.find("opt_MouseLed_TwowayVal")->IsVisible());

    // The steady mode: one colour, no enable boxes, no speed, no direction.
    list->SelectItem(0, false, true);
    pump();
    EXPECT_TRUE(rig.find("btn_MouseLed_ColVal0")->IsVisible());
    // With a single colour there is nothing to switch off, so the slot shows its colour button
    // without a box.
    EXPECT_FALSE(rig.find("chk_MouseLed_ColEn0")->IsVisible());
    EXPECT_TRUE(rig.find("MouseLed_ColTile0")->IsVisible());
    EXPECT_FALSE(rig.find("MouseLed_ColTile1")->IsVisible()) << "a tile with nothing to show";
    EXPECT_FALSE(rig.find("LedSpeedButton")->IsVisible());
    EXPECT_FALSE(rig.find("LedDirectionButton")->IsVisible());
    EXPECT_TRUE(rig.find("LedBrightButton")->IsVisible());
}

TEST(LightingPage, AModeChangeWritesItsCodeInTheHeader) {
    for (const bool powerSaving : {false, true}) {
        SCOPED_TRACE(powerSaving);
        PagesRig rig;
        // Written before load(), so that the page finds the setting when it loads.
        settings::iniWriteInt(rig.skin / "Set.ini", "Set", "SavePowerSelect", powerSaving ? 1 : 0);
        rig.load();
        rig.find<ComboUI>("btn_MouseLed_LedMode")->SelectItem(5, false, true);
        rig.settle();
        // Group 9 is the lighting, and the last field is the profile.
        EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 9, 0}}));
        EXPECT_EQ(rig.config.lighting[0][0].selectedMode, 5);
        const int code = rig.feature.ledModeMap[5];
        // The document keeps the mode's index in the list, the mouse the code that ledModeMap
        // gives for it. Power saving is bit 0x40 on top, so a code of 6 would be sent as 0x46.
        EXPECT_EQ(mouseLighting(rig, 0).at(0), code | (powerSaving ? 0x40 : 0));
    }
}

TEST(LightingPage, BrightnessAndSpeedReachTheModesBlock) {
    PagesRig rig;
    // Mode 1 has a block and a document entry of its own, apart from entry 0, which holds the
    // selected mode.
    rig.config.lighting[0][0].selectedMode = 1;
    rig.load();
    const int code = rig.feature.ledModeMap[1];

    slideToEnd(rig, "slider_MouseLed_BrightVal", true);
    rig.settle();
    EXPECT_EQ(rig.config.lighting[0][1].brightness, 5);
    EXPECT_EQ(rig.find<LabelUI>("label_MouseLed_BrightValText")->GetText(), "5");
    // Brightness is turned round on its way to the mouse, as 6 minus the value: 5 becomes 1 and 1
    // becomes 5.
    EXPECT_EQ(modeBlock(rig, 0, code).at(2), 1) << "brightness 5 is sent as 1";

    slideToEnd(rig, "slider_MouseLed_BrightVal", false);
    rig.settle();
    EXPECT_EQ(modeBlock(rig, 0, code).at(2), 5) << "brightness 1 is sent as 5";

    slideToEnd(rig, "slider_MouseLed_SpeedVal", true);
    rig.settle();
    // Speed is sent as it is, unlike brightness.
    EXPECT_EQ(modeBlock(rig, 0, code).at(0), 5);
    EXPECT_EQ(rig.requests().size(), 3U) << "one request per release";
}

TEST(LightingPage, DraggingASliderRequestsNothingUntilItIsReleased) {
    PagesRig rig;
    rig.load();
    auto* slider = rig.find<SliderUI>("slider_MouseLed_BrightVal");
    const QPoint start = toolkit::testing::windowPoint(*slider, slider->GetThumbRect().center());
    // Two pixels inside the right edge, which is the slider's highest value.
    const QPoint end = toolkit::testing::windowPoint(*slider, QPoint(slider->width() - 2, 10));
    toolkit::testing::moveTo(*rig.window, start);
    toolkit::testing::press(*rig.window, start);
    toolkit::testing::moveTo(*rig.window, end);
    // Settled before the release, so that a request made during the drag would have shown up by
    // now.
    rig.settle();
    // The document follows the thumb at once; just the write to the mouse waits for the release.
    EXPECT_EQ(rig.config.lighting[0][0].brightness, 5);
    EXPECT_TRUE(rig.requests().empty());
    toolkit::testing::release(*rig.window, end);
    rig.settle();
    EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 9, 0}}));
}

TEST(LightingPage, UncheckingTheLastEnabledSlotKeepsIt) {
    PagesRig rig;
    // A reference into the rig's document, so the checks below see what the page stored.
    auto& wave = rig.config.lighting[0][3];
    rig.config.lighting[0][0].selectedMode = 3;
    // All slots are cleared and two enabled again: the first click may switch one off, and the
    // second then meets the last one left.
    for (ColourSlot& slot : wave.colours) {
        slot.enabled = 0;
    }
    wave.colours[4].enabled = 1;
    wave.colours[6].enabled = 1;
    rig.load();
    const int code = rig.feature.ledModeMap[3];

    rig.click("chk_MouseLed_ColEn6");
    rig.settle();
    // Byte 3 of the block holds the enabled slots as bits, so slot 4 alone is 0x10.
    EXPECT_EQ(modeBlock(rig, 0, code).at(3), 1 << 4);
    EXPECT_FALSE(rig.find("btn_MouseLed_ColVal6")->IsEnabled());

    rig.click("chk_MouseLed_ColEn4");
    rig.settle();
    // The box is ticked again and the colour button stays usable, so the page agrees with the
    // unchanged document.
    EXPECT_TRUE(rig.find<CheckBoxUI>("chk_MouseLed_ColEn4")->GetCheck());
    EXPECT_TRUE(rig.find("btn_MouseLed_ColVal4")->IsEnabled());
    EXPECT_EQ(wave.colours[4].enabled, 1);
    // The one request is that of slot 6.
    EXPECT_EQ(rig.requests().size(), 1U) << "the refused change requests nothing";
    EXPECT_EQ(modeBlock(rig, 0, code).at(3), 1 << 4);
}

TEST(LightingPage, TheDirectionReachesTheModesBlock) {
    PagesRig rig;
    rig.config.lighting[0][0].selectedMode = 7;
    rig.load();
    rig.click("opt_MouseLed_CoverVal");
    rig.settle();
    // The direction is stored and sent as the same number, in byte 1 of the block.
    EXPECT_EQ(rig.config.lighting[0][7].direction, 3);
    EXPECT_EQ(modeBlock(rig, 0, rig.feature.ledModeMap[7]).at(1), 3);
    rig.click("Chk_MouseLed_SymnetryVal");
    rig.settle();
    EXPECT_EQ(rig.requests().size(), 1U) << "the symmetry box stores nothing";
}

TEST(LightingPage, APickedSlotColourReachesTheBlockInDeviceOrder) {
    PagesRig rig;
    rig.config.lighting[0][0].selectedMode = 1;
    rig.load();
    // A copy taken after loading, so that a colour landing in a DPI level by mistake can be seen
    // at the end.
    const ProfileSettings dpiBefore = rig.shown();

    // A DPI level's picker is cancelled: it answers nothing.
    rig.click("btn_MouseAdv_Color3");
    ASSERT_EQ(rig.pickerOpenings.size(), 1U);

    // Slot 2's picker confirms.
    const std::uint32_t start = rig.config.lighting[0][1].colours[2].colour;
    // Set after the DPI picker has closed. The picker serves both the DPI levels and the lighting
    // slots, so the answer must go to the slot that asked now and not to the level that asked
    // before.
    rig.pickerAnswer = [&](std::uint32_t) {
        EXPECT_TRUE(rig.answerPicker(0x123456));
    };
    rig.click("btn_MouseLed_ColVal2");
    rig.settle();
    ASSERT_EQ(rig.pickerOpenings.size(), 2U);
    EXPECT_EQ(rig.pickerOpenings[1], start & 0xFFFFFFU)
        << "the picker starts from the slot's colour";
    // The document keeps the answer as given, here without alpha; the button's colour is made
    // opaque.
    EXPECT_EQ(rig.config.lighting[0][1].colours[2].colour, 0x123456U);
    EXPECT_EQ(rig.find<toolkit::ButtonUI>("btn_MouseLed_ColVal2")->GetBkColor(), 0xFF123456U);
    EXPECT_EQ(rig.shown(), dpiBefore) << "the cancelled DPI pick takes nothing";
    EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 9, 0}}));
    const std::vector<int> block = modeBlock(rig, 0, rig.feature.ledModeMap[1]);
    // Four bytes come before the colours and each colour takes three, so slot 2 has bytes 10 to 12
    // of the block.
    EXPECT_EQ(std::vector<int>(block.begin() + 4 + 6, block.begin() + 4 + 9),
              (std::vector<int>{0x34, 0x12, 0x56})); // green, red, blue
}

TEST(LightingPage, ChangesWhileAnApplyRunsAreRefused) {
    PagesRig rig;
    rig.load();
    // A copy of the lighting of all profiles, so a change stored in the wrong place is noticed
    // too.
    const auto before = rig.config.lighting;
    rig.flags.applyBusy = true;
    // The list, a slider and a colour button are tried, then the list once more, to see that a
    // first refusal does not leave the page open to a second try.
    rig.find<ComboUI>("btn_MouseLed_LedMode")->SelectItem(4, false, true);
    slideToEnd(rig, "slider_MouseLed_BrightVal", true);
    rig.pickerAnswer = [&](std::uint32_t) {
        rig.answerPicker(0x00FF00);
    };
    rig.click("btn_MouseLed_ColVal0");
    rig.find<ComboUI>("btn_MouseLed_LedMode")->SelectItem(1, false, true);
    // The flag stays set until the queue is empty, so that late events are refused as well.
    pump();
    rig.flags.applyBusy = false;

    EXPECT_EQ(rig.config.lighting, before);
    EXPECT_EQ(rig.find<ComboUI>("btn_MouseLed_LedMode")->GetCurSel(), 0) << "the list snaps back";
    // The selected mode is 0, so entry 0 holds both the mode number and the brightness shown.
    EXPECT_EQ(rig.find<SliderUI>("slider_MouseLed_BrightVal")->GetValue(), before[0][0].brightness);
    EXPECT_TRUE(rig.requests().empty());
}

TEST(LightingPage, AFilesValuesAreKeptWithinThePage) {
    PagesRig rig;
    rig.config.lighting[0][0].selectedMode = 12; // a mode the model does not offer
    // Brightness runs from 1 to 5, and 6 minus 0 would be outside that range on the mouse.
    rig.config.lighting[0][0].brightness = 0;    // would be sent as 6
    // Neither the shown profile nor its selected mode, so this proves that loading corrects the
    // whole document and not just what is on view.
    rig.config.lighting[2][5].speed = 9;
    rig.load();
    EXPECT_EQ(rig.config.lighting[0][0].selectedMode, 0) << "the first listed mode is stored";
    EXPECT_EQ(rig.find<ComboUI>("btn_MouseLed_LedMode")->GetCurSel(), 0);
    EXPECT_EQ(rig.config.lighting[0][0].brightness, 1);
    EXPECT_EQ(rig.find<SliderUI>("slider_MouseLed_BrightVal")->GetValue(), 1);
    EXPECT_EQ(rig.config.lighting[2][5].speed, 5);
    // Correcting the document is not a user's change, so the mouse is not written.
    EXPECT_TRUE(rig.requests().empty());

    // A mode the mouse reports is shown, not stored or requested.
    rig.pages->showLightingMode(6);
    pump();
    EXPECT_EQ(rig.find<ComboUI>("btn_MouseLed_LedMode")->GetCurSel(), 6);
    EXPECT_EQ(rig.config.lighting[0][0].selectedMode, 0);
    // Mode 11 has no entry on this model, so the list goes to 0 instead of showing a hidden item.
    rig.pages->showLightingMode(11);
    EXPECT_EQ(rig.find<ComboUI>("btn_MouseLed_LedMode")->GetCurSel(), 0);
    EXPECT_TRUE(rig.requests().empty());
}

// A mode needs both an entry in the table and a code. Mode 2 loses its code, and mode 9 is given
// an entry while it has no code.
TEST(LightingPage, AnEntryWithoutACodeIsNotListed) {
    PagesRig rig;
    rig.feature.ledModeMap[2] = 0;                     // LED2_MAP 0 would send mode 0
    rig.feature.ledModes[9] = rig.feature.ledModes[0]; // an entry without a code either
    rig.load();
    auto* list = rig.find<ComboUI>("btn_MouseLed_LedMode");
    EXPECT_FALSE(list->GetItemAt(2)->IsVisible());
    EXPECT_FALSE(list->GetItemAt(9)->IsVisible());
    // Hiding an item does not stop code from selecting it, so the page must also refuse the choice
    // and set the list back.
    list->SelectItem(2, false, true);
    pump();
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_TRUE(rig.requests().empty());
}

TEST(LightingPage, OtherProfilesKeepTheirLighting) {
    PagesRig rig;
    rig.load();
    rig.find<ComboUI>("btn_Mouse_SelProfile")->SelectItem(2, false, true);
    rig.settle();
    // Drops what the profile switch posted, so that requests() below holds the mode change alone.
    rig.posted.clear();
    // make_pair copies both profiles, so the comparison below is with their state before the
    // change.
    const auto others = std::make_pair(rig.config.lighting[0], rig.config.lighting[1]);
    rig.find<ComboUI>("btn_MouseLed_LedMode")->SelectItem(2, false, true);
    rig.settle();
    EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 9, 2}}));
    EXPECT_EQ(rig.config.lighting[2][0].selectedMode, 2);
    EXPECT_EQ(std::make_pair(rig.config.lighting[0], rig.config.lighting[1]), others);
    // Read from profile 2's own table on the mouse, so the right group sent to the wrong profile
    // would fail here.
    EXPECT_EQ(mouseLighting(rig, 2).at(0), rig.feature.ledModeMap[2]);
}

} // namespace
} // namespace glide::config::pages
