// The editor's rules apart from any control: the number fields while typing, the step popup's
// form of a step and back, the presets, where steps go, the image-size check and the edits of
// the step arrays.
#include "macros/macro_edit.h"
#include "macros/macro_image.h"
#include "macros/step_text.h"

#include <gtest/gtest.h>

namespace glide::macros {
namespace {

TEST(MacroRules, NumberFieldsWhileTyping) {
    struct Case {
        const char* typed;
        int max;
        const char* shown;
    };
    const Case popup[] = {
        {"12ab", kMaxStepDelay, "12"},          {"60000", kMaxStepDelay, "50000"},
        {"200", kMaxScrollAmount, "127"},       {"70000", kMaxMoveDistance, "32767"},
        {"-5", kMaxStepDelay, "0"},             {"", kMaxStepDelay, ""},
        {"abc", kMaxStepDelay, "0"},            {"99999999999999", kMaxStepDelay, "50000"},
    };
    for (const Case& c : popup) {
        EXPECT_EQ(limitedNumberText(c.typed, c.max), c.shown) << c.typed;
    }
    const Case repeat[] = {
        {"70000", 0, "65535"}, {"0", 0, "1"}, {"-5", 0, "1"},
        {"", 0, ""},           {"12ab", 0, "12"}, {"x", 0, ""},
    };
    for (const Case& c : repeat) {
        EXPECT_EQ(repeatFieldText(c.typed), c.shown) << c.typed;
    }
    // Applied, an empty or cleared field is 1; a count is never below 1 nor wraps.
    EXPECT_EQ(repeatCountOf(""), 1);
    EXPECT_EQ(repeatCountOf("-5"), 1);
    EXPECT_EQ(repeatCountOf("15"), 15);
    EXPECT_EQ(repeatCountOf("70000"), 65535);
}

TEST(MacroRules, FormAndStepRoundTrip) {
    const keys::KeyCatalogue keys;
    const StepRecord steps[] = {
        {kStepMouseRight, "Right Click", kStateRelease, 30},
        {0x04, usageKeyName(0x04, keys), kStatePress, 10},
        {kStepMove, "[→]:120,[↑]:35", kMoveRightUp, 5},
        {kStepScroll, "9", 3, 0},
        {kStepDpi, "[DPI]:400 ", kStatePress, 255},
    };
    for (const StepRecord& step : steps) {
        EXPECT_EQ(stepOf(formOf(step)), step) << step.text;
    }
    // A DPI step stays one whatever the kind combo shows; its form has no kind of the combo.
    EXPECT_EQ(formOf(steps[4]).kind, StepKind::Dpi);
    // Distances that a signed 16-bit value cannot hold stop at 32767; the delay at 50000.
    StepForm move = formOf(steps[2]);
    move.moveX = "65535";
    move.delay = "70000";
    EXPECT_EQ(stepOf(move).text, "[→]:32767,[↑]:35");
    EXPECT_EQ(stepOf(move).delay, 50000U);
    EXPECT_EQ(insertOf(stepOf(move), 0).value1, 32767);
}

TEST(MacroRules, PresetsOfTheInsertMenu) {
    const keys::KeyCatalogue keys;
    EXPECT_EQ(presetStep("menu_Macro_InsertMouse", keys),
              (StepRecord{kStepMouseLeft, "Left Click", kStatePress, 10}));
    EXPECT_EQ(presetStep("menu_Macro_InsertXY", keys),
              (StepRecord{kStepMove, "[←]:0,[↓]:1", kMoveLeftDown, 10}));
    EXPECT_EQ(presetStep("menu_Macro_InsertKB", keys)->code, 0x04);
    EXPECT_EQ(presetStep("menu_Macro_InsertScroll", keys)->state, 0);
    EXPECT_EQ(presetStep("menu_Macro_InsertDpi", keys)->code, kStepDpi);
    EXPECT_EQ(presetStep("opt_InsertBefor", keys), std::nullopt);
    // What the library stores for them.
    EXPECT_EQ(insertOf(*presetStep("menu_Macro_InsertXY", keys), 0),
              (StepInsert{kStepMove, kMoveLeftDown, 10, 0, 1}));
    EXPECT_EQ(insertOf(*presetStep("menu_Macro_InsertDpi", keys), 2).value1, 2);
}

TEST(MacroRules, WhereStepsGoAndWhichRowFollowsADeletion) {
    EXPECT_EQ(insertPosition(-1, 4, 0), 4U); // no row: at the end
    EXPECT_EQ(insertPosition(2, 4, 0), 2U);
    EXPECT_EQ(insertPosition(2, 4, 1), 3U);
    EXPECT_EQ(insertPosition(3, 4, 1), 4U);
    EXPECT_EQ(rowAfterDelete(1, 4), 1);
    EXPECT_EQ(rowAfterDelete(3, 4), 2); // the last row: the one before it
    EXPECT_EQ(rowAfterDelete(0, 1), -1);
}

// Key presses with a delay of 200 ms: six bytes each.
MacroSteps longKeys(int count) {
    MacroSteps s;
    for (int i = 0; i < count; ++i) {
        insertStep(s, s.num, StepInsert{0x04, kStatePress, 200, 0, 0});
    }
    return s;
}

TEST(MacroRules, TheImageSizeDecidesWhatTheEditorKeeps) {
    EXPECT_EQ(macroImageBytes(MacroSteps{}), 4U);
    MacroSteps s = longKeys(82); // 4 + 492
    EXPECT_EQ(imageFit(s), ImageFit::Fits);
    insertStep(s, s.num, StepInsert{0x04, kStateRelease, 10, 0, 0}); // + 2 = 498
    EXPECT_EQ(imageFit(s), ImageFit::Fits);
    insertStep(s, s.num, StepInsert{0x04, kStatePress, 200, 0, 0}); // 504
    EXPECT_EQ(imageFit(s), ImageFit::NearFull);
    insertStep(s, s.num, StepInsert{0x04, kStatePress, 200, 0, 0}); // 510
    EXPECT_EQ(imageFit(s), ImageFit::NearFull);
    insertStep(s, s.num, StepInsert{0x04, kStatePress, 200, 0, 0}); // 516: the mouse cannot
    EXPECT_EQ(macroImageBytes(s), 516U);
    EXPECT_EQ(imageFit(s), ImageFit::TooLarge);
    EXPECT_EQ(EncodeMacroImage(ConvertStepsForDevice(s)), std::nullopt);
}

TEST(MacroRules, ReplacingAStepKeepsTheCountersOfItsKind) {
    MacroSteps s;
    insertStep(s, 0, StepInsert{kStepMove, kMoveLeftUp, 5, 3, 4});
    EXPECT_EQ(s.numXY, 1);
    replaceStep(s, 0, StepInsert{kStepDpi, kStatePress, 5, 2, 0});
    EXPECT_EQ(s.numXY, 0);
    EXPECT_EQ(s.numCpi, 1);
    EXPECT_EQ(s.loopMode(), LoopMode::WhileHeld); // a DPI step repeats while held
    EXPECT_FALSE(replaceStep(s, 1, StepInsert{}));
    EXPECT_TRUE(deleteStep(s, 0));
    EXPECT_EQ(s.numCpi, 0);
    EXPECT_EQ(s.num, 0);
}

TEST(MacroRules, StepRowsOfEachKind) {
    const keys::KeyCatalogue keys;
    MacroSteps s;
    insertStep(s, 0, StepInsert{kStepScroll, 1, 20, 5, 0});
    insertStep(s, 1, StepInsert{kStepMove, kMoveRightDown, 5, 10, 20});
    insertStep(s, 2, StepInsert{kStepMouseMiddle, kStateRelease, 7, 0, 0});
    const StepRow scroll = stepRow(s, 0, keys);
    EXPECT_EQ(scroll.tag, 4);
    EXPECT_EQ(scroll.keyText, "ScrollDown");
    EXPECT_TRUE(scroll.keyTextIsId);
    EXPECT_EQ(scroll.scrollText, "5");
    EXPECT_EQ(scroll.delayText, "20 ms");
    const StepRow move = stepRow(s, 1, keys);
    EXPECT_EQ(move.keyText, "[→]:10,[↓]:20");
    EXPECT_EQ(move.optionIcon, "MacroDock/png/3.png");
    const StepRow button = stepRow(s, 2, keys);
    EXPECT_EQ(button.keyText, "Middle Click");
    EXPECT_EQ(button.optionIcon, "MacroDock/png/KeyUp.png");
}

TEST(MacroRules, GroupFileNames) {
    EXPECT_EQ(exportFileName("Games/FPS"), "Games_FPS.Macro.Config");
    EXPECT_EQ(withGroupFileExtension("/tmp/x"), "/tmp/x.Macro.Config");
    EXPECT_EQ(withGroupFileExtension("/tmp/x.Config"), "/tmp/x.Config.Macro.Config");
    EXPECT_EQ(withGroupFileExtension("/tmp/x.macro.config"), "/tmp/x.macro.config");
}

} // namespace
} // namespace glide::macros
