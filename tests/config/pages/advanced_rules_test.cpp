// The advanced page's rules on their own: keys and messages, typed numbers, the stored values
// the page keeps, the rows and lift-off texts and codes of each sensor chip, power saving by
// model, the rapid-fire value; and that both skins give the sliders the ranges of the rules.
#include "config/apply_image.h"
#include "config/pages/advanced_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>


namespace glide::config::pages {
namespace {

using settings::SetKey;
namespace msg = device::msg;

TEST(AdvancedRules, EveryKeyHasItsMessage) {
    // The last member is what a value of 1 must send. Most keys carry the value as the first
    // parameter, but the four keys that share WM_SetRippleCtrl send 0 there, so the message alone
    // does not tell which of them changed or to what. FastWheelEn and FastWheelCount share a
    // message too, yet do pass the value.
    const std::tuple<SetKey, std::uint32_t, OptionMessage> cases[] = {
        {SetKey::SavePowerSelect, msg::WM_SetSavePower, {msg::WM_SetSavePower, 1, 0}},
        {SetKey::SleepTime, msg::WM_SetSleepTime, {msg::WM_SetSleepTime, 1, 0}},
        {SetKey::PDTime, msg::WM_SetPdTime, {msg::WM_SetPdTime, 1, 0}},
        {SetKey::ShortPress, msg::WM_SetShortPress, {msg::WM_SetShortPress, 1, 0}},
        {SetKey::StraightLineCorrectEn, msg::WM_SetRippleCtrl, {msg::WM_SetRippleCtrl, 0, 0}},
        {SetKey::RippleCtrlEn, msg::WM_SetRippleCtrl, {msg::WM_SetRippleCtrl, 0, 0}},
        {SetKey::SmoothLineEn, msg::WM_SetRippleCtrl, {msg::WM_SetRippleCtrl, 0, 0}},
        {SetKey::JitterCorrectEn, msg::WM_SetRippleCtrl, {msg::WM_SetRippleCtrl, 0, 0}},
        {SetKey::MoveWakeEn, msg::WM_SetMoveWake, {msg::WM_SetMoveWake, 1, 0}},
        {SetKey::LODHeight, msg::WM_SetLodHeight, {msg::WM_SetLodHeight, 1, 0}},
        {SetKey::DpiAdjustEn, msg::WM_SetDpiAdjust, {msg::WM_SetDpiAdjust, 1, 0}},
        {SetKey::AcpanEn, msg::WM_SetAcpan, {msg::WM_SetAcpan, 1, 0}},
        {SetKey::FastWheelEn, msg::WM_SetFastWheel, {msg::WM_SetFastWheel, 1, 0}},
        {SetKey::FastWheelCount, msg::WM_SetFastWheel, {msg::WM_SetFastWheel, 1, 0}},
    };
    for (const auto& [key, id, sent] : cases) {
        SCOPED_TRACE(std::string(settings::setKeyName(key)));
        const AdvancedSetting* s = advancedSetting(key);
        // The lookup returns a null pointer for a key it does not know, and the next lines
        // dereference it, so the test has to stop here on failure.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->message, id);
        EXPECT_EQ(optionMessage(*s, 1), sent);
    }
    // These are real settings keys without an entry among the advanced settings; the lookup must
    // answer null for them rather than some default entry.
    for (const SetKey other : {SetKey::Language, SetKey::DpiPopEn}) {
        EXPECT_EQ(advancedSetting(other), nullptr);
    }
    // Every control's key is one of the settings.
    for (const OptionControl& o : kOptionControls) {
        EXPECT_NE(advancedSetting(o.key), nullptr) << o.control;
    }
    // A key bound to a slider control must also be marked as a slider in its setting. Whoever adds
    // a control to this table has to set both.
    for (const SliderControl& s : kSliderControls) {
        ASSERT_NE(advancedSetting(s.key), nullptr) << s.slider;
        EXPECT_TRUE(advancedSetting(s.key)->slider) << s.slider;
    }
}

TEST(AdvancedRules, TypedNumbersAreClampedAndNonNumbersKeepTheValue) {
    const ValueRange sleep{1, 60};
    // An empty result tells the caller to keep its old value. Spaces around the number are dropped
    // and a minus is accepted, so -5 clamps to 1, but a plus sign is refused. Numbers beyond the
    // integer range clamp by their sign: the long positive one gives 60, the long negative one 1.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"10", 10},           {" 7 ", 7},      {"99", 60},           {"0", 1},
        {"-5", 1},            {"60", 60},      {"", std::nullopt},   {"  ", std::nullopt},
        {"abc", std::nullopt}, {"1x", std::nullopt}, {"-", std::nullopt}, {"+3", std::nullopt},
        {"99999999999999999999", 60}, {"-99999999999999999999", 1},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(typedValue(text, sleep), value) << '"' << text << '"';
    }
}

TEST(AdvancedRules, StoredValuesAreKeptAsTheyAreShownAndSent) {
    const AdvancedSetting& sleep = *advancedSetting(SetKey::SleepTime);
    const AdvancedSetting& wake = *advancedSetting(SetKey::MoveWakeEn);
    // Two kinds of setting behave differently. The sleep time is clamped, so 600 becomes 60 and
    // both 0 and -3 become 1. The switch treats every nonzero sample as on, so -1 becomes 1, where
    // a clamp into 0 to 1 would have made it 0.
    const std::tuple<const AdvancedSetting*, int, int> cases[] = {
        {&sleep, 0, 1},  {&sleep, 10, 10}, {&sleep, 600, 60}, {&sleep, -3, 1},
        {&wake, 0, 0},   {&wake, 1, 1},    {&wake, 7, 1},     {&wake, -1, 1},
    };
    for (const auto& [setting, stored, kept] : cases) {
        EXPECT_EQ(normalValue(*setting, stored, setting->range), kept)
            << settings::setKeyName(setting->key) << ' ' << stored;
    }
    // A skin's own range holds for its slider.
    EXPECT_EQ(normalValue(sleep, 90, {5, 30}), 30);
}

TEST(AdvancedRules, SensorChipsChooseRowsAndLiftOff) {
    using R = RowShown;
    // Texts and codes are paired by position: the first belongs to a LODHeight of 0, the second to
    // a nonzero one. On chip 7 a stored 0 is therefore shown as 2mm and sent as 2, and a stored 1
    // is shown as 3mm and sent as 3.
    struct Case {
        int chip;
        std::array<RowShown, 5> rows;
        std::array<std::string_view, 2> texts;
        std::array<int, 2> codes;
    };
    // Skin means that the rule leaves a row as the skin defines it, whereas Shown and Hidden
    // override the skin. Chips 5, -1 and 99 share one result, four rows left to the skin and the
    // fifth hidden, so a chip number out of range still yields a usable row. Chips without
    // lift-off texts have 0 for both codes.
    const Case cases[] = {
        {0, {R::Hidden, R::Hidden, R::Hidden, R::Hidden, R::Hidden}, {}, {0, 0}},
        {2, {R::Hidden, R::Hidden, R::Hidden, R::Hidden, R::Hidden}, {}, {0, 0}},
        {9, {R::Hidden, R::Hidden, R::Hidden, R::Hidden, R::Shown}, {}, {0, 0}},
        {3, {R::Shown, R::Hidden, R::Hidden, R::Hidden, R::Hidden}, {}, {0, 0}},
        {4, {R::Shown, R::Shown, R::Shown, R::Hidden, R::Hidden}, {}, {0, 0}},
        {6, {R::Shown, R::Shown, R::Shown, R::Hidden, R::Hidden}, {"1mm", "2mm"}, {0, 2}},
        {7, {R::Shown, R::Shown, R::Shown, R::Hidden, R::Hidden}, {"2mm", "3mm"}, {2, 3}},
        {8, {R::Shown, R::Shown, R::Hidden, R::Hidden, R::Hidden}, {}, {0, 0}},
        {12, {R::Hidden, R::Hidden, R::Shown, R::Shown, R::Hidden}, {"1mm", "2mm"}, {0, 2}},
        {5, {R::Skin, R::Skin, R::Skin, R::Skin, R::Hidden}, {}, {0, 0}},
        {-1, {R::Skin, R::Skin, R::Skin, R::Skin, R::Hidden}, {}, {0, 0}},
        {99, {R::Skin, R::Skin, R::Skin, R::Skin, R::Hidden}, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        // The result is bound by reference, also for numbers such as -1 and 99, so the lookup
        // always has to return an existing row.
        const SensorChip& row = sensorChip(c.chip);
        EXPECT_EQ(row.rows, c.rows);
        EXPECT_EQ(row.liftOffTexts, c.texts);
        // The apply image sends the same codes; any nonzero LODHeight counts as 1.
        EXPECT_EQ(liftOffCode(c.chip, 0), c.codes[0]);
        EXPECT_EQ(liftOffCode(c.chip, 1), c.codes[1]);
        EXPECT_EQ(liftOffCode(c.chip, 4), c.codes[1]);
    }
}

TEST(AdvancedRules, PowerSavingAndRapidFire) {
    // The two models are excluded by name and other names get the row. That is why lower-case
    // "r210" shows it: it counts as a different model.
    EXPECT_TRUE(showsPowerSaving("GM-1"));
    EXPECT_FALSE(showsPowerSaving("R210"));
    EXPECT_FALSE(showsPowerSaving("R260"));
    EXPECT_TRUE(showsPowerSaving("r210")) << "model names are exact";
    // The kept range is 2 to 30 with both ends included. 0 and 1 are raised to 2, so 0 does not
    // survive as a way to say "off".
    const std::pair<int, int> fire[] = {{0, 2}, {1, 2}, {2, 2}, {9, 9}, {30, 30}, {31, 30}, {-4, 2}};
    for (const auto& [value, kept] : fire) {
        EXPECT_EQ(rapidFireValue(value), kept) << value;
    }
}

TEST(AdvancedRules, AValueIsOfferedWhereItsRowIsShown) {
    using settings::SetKey;
    // Chips 7 and 12 are opposites here: 7 shows the ripple row and hides jitter correction, 12
    // does the reverse. Mixing up the order of the rows would break these lines.
    EXPECT_FALSE(offersSetting(SetKey::JitterCorrectEn, 7, "GM-1"));
    EXPECT_TRUE(offersSetting(SetKey::JitterCorrectEn, 12, "GM-1"));
    EXPECT_FALSE(offersSetting(SetKey::RippleCtrlEn, 12, "GM-1"));
    EXPECT_TRUE(offersSetting(SetKey::LODHeight, 7, "GM-1"));
    EXPECT_TRUE(offersSetting(SetKey::StraightLineCorrectEn, 5, "GM-1")) << "as the skin has it";
    EXPECT_FALSE(offersSetting(SetKey::SmoothLineEn, 7, "GM-1"));
    // Chip 9 shows nothing but the fifth row, which makes this the case that ties SmoothLineEn to
    // that position.
    EXPECT_TRUE(offersSetting(SetKey::SmoothLineEn, 9, "GM-1"));
    // Chip 0 hides all five rows and the R210 has no power saving, yet the sleep time is still
    // offered: it depends on neither rule.
    EXPECT_TRUE(offersSetting(SetKey::SleepTime, 0, "R210"));
    // The chip is the same in both lines, so the model alone decides about power saving.
    EXPECT_FALSE(offersSetting(SetKey::SavePowerSelect, 7, "R210"));
    EXPECT_TRUE(offersSetting(SetKey::SavePowerSelect, 7, "GM-1"));
}

// The slider ranges of both skins are the rules' ranges (the command line clamps with them):
// the advanced page's, the rapid-fire slider, and the settings window's power-down time.
TEST(AdvancedRules, TheSkinsSlidersHaveTheRulesRanges) {
    const char* source = std::getenv("GLIDE_SOURCE_DIR"); // set by the test runner
    ASSERT_NE(source, nullptr);
    struct Slider {
        std::string file;
        std::string name;
        ValueRange range;
    };
    // The list is built from the same tables the page uses, so a slider added to kSliderControls
    // is checked in both skins without a change here.
    std::vector<Slider> sliders;
    for (const SliderControl& s : kSliderControls) {
        sliders.push_back({"mouse_adv.xml", std::string(s.slider), advancedSetting(s.key)->range});
    }
    // The rapid-fire slider is not in the slider table, so its range comes from its own constant.
    // The power-down time is an advanced setting, but its slider sits in another skin file.
    sliders.push_back({"mouse_adv.xml", "btn_MouseAdv_FireCtrl", kRapidFireRange});
    sliders.push_back({"setting.xml", "Slider_PD_Time", advancedSetting(SetKey::PDTime)->range});
    for (const char* skin : {"res", "res_black"}) {
        for (const Slider& s : sliders) {
            SCOPED_TRACE(std::string(skin) + "/" + s.file + " " + s.name);
            std::ifstream in(std::string(source) + "/" + skin + "/" + s.file);
            ASSERT_TRUE(in);
            // The whole file is read into one string because a tag's attributes may be spread over
            // several lines, and the pattern has to span them.
            std::stringstream text;
            text << in.rdbuf();
            const std::string xml = text.str();
            // [^>]* cannot leave the tag, so the limits of a neighbouring slider are never taken
            // by mistake. The pattern also fixes an order: name directly after the tag name, then
            // min, then max. A skin that reorders these attributes fails the search even if its
            // numbers are right.
            const std::regex slider("<Slider name=\"" + s.name +
                                    "\"[^>]*min=\"(-?[0-9]+)\"[^>]*max=\"(-?[0-9]+)\"");
            std::smatch m;
            // Without a match the groups would be empty and std::stoi would throw, so the test
            // stops here and the trace names the skin and slider.
            ASSERT_TRUE(std::regex_search(xml, m, slider));
            EXPECT_EQ(std::stoi(m[1]), s.range.min);
            EXPECT_EQ(std::stoi(m[2]), s.range.max);
        }
    }
}

} // namespace
} // namespace glide::config::pages
