// The rules of button assignment apart from the page: the codes of list items, the category
// that shows a code, the texts of codes and assignments, the second codes from the model's
// defaults, and the choices the rules refuse.
#include "config/button_rules.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::config {
namespace {

using glide::testing::TempDir;

// The code is the run of digits straight after "ItemValue", ending at an underscore or at the end
// of the name, so "ItemValue05" gives 5 and the leading zero is dropped. A sign, a letter before
// the digits or another prefix gives no code. The result has to be optional because 0 is a real
// code: "ItemValue0_Disable" yields 0, while "ItemValue_Back" yields nothing.
TEST(ButtonRules, ItemNamesHoldTheirCode) {
    const std::pair<std::string_view, std::optional<int>> cases[] = {
        {"ItemValue10_ReportRate", 10}, {"ItemValue06_DpiCycle", 6}, {"ItemValue0_Disable", 0},
        {"ItemValue7_X", 7},            {"ItemValue05", 5},          {"ItemValue102_RapidFire", 102},
        {"ItemValue_Back", {}},         {"ItemValueX1_A", {}},       {"Item10_A", {}},
        {"ItemValue-1_A", {}},          {"", {}},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(itemCode(name), code) << name;
    }
}

TEST(ButtonRules, EachCodeOpensItsCategory) {
    using C = KeyCategory;
    // The button counts as well as the code: 57 opens Mouse on button 4 but Wheel on button 16.
    // Macro codes come before that rule, so on the wheel 119 still opens Wheel while 120 opens
    // Macro. Codes from 256 up, such as 260 and 300, open Macro too.
    const std::tuple<int, int, C> cases[] = {
        // button, code, category
        {4, 1, C::Mouse},    {4, 0, C::Mouse},     {4, 102, C::Mouse},   {4, 57, C::Mouse},
        {4, 999, C::Macro},  {4, 100, C::Shortcut}, {4, 110, C::Shortcut}, {4, 35, C::Media},
        {4, 6, C::Dpi},      {4, 12, C::Dpi},       {4, 51, C::Mode},     {4, 21, C::Lighting},
        {4, 120, C::Macro},  {4, 300, C::Macro},    {16, 57, C::Wheel},   {17, 3, C::Wheel},
        {16, 119, C::Wheel}, {16, 120, C::Macro},   {17, 260, C::Macro},
    };
    for (const auto& [button, code, category] : cases) {
        EXPECT_EQ(openingCategory(button, code), category) << button << " " << code;
    }
    // Every code a list offers opens that list.
    for (int c = 0; c < kKeyCategoryCount; ++c) {
        const auto category = static_cast<KeyCategory>(c);
        for (const int code : categoryCodes(category)) {
            // The wheel list needs a wheel button, since a code it offers can open another
            // category on an ordinary button, as 57 does above.
            const int button = category == C::Wheel ? kWheelUpButton : 4;
            EXPECT_EQ(openingCategory(button, code), category) << code;
        }
    }
}

TEST(ButtonRules, TextsComeFromTheLanguageThenTheTable) {
    TempDir dir;
    FunctionTexts texts;
    // Code 1 appears twice here and once more in the table below. The first language entry has to
    // win over both, so the expected text is "Links". The keys "x" and "-3" are no codes and must
    // not disturb the entries around them.
    texts.setLanguage({{"1", "Links"}, {"x", "no code"}, {"1", "second entry"}, {"-3", "neg"}});
    // A row holds four strings. The one at index 1 is the text and the one at index 3 the second
    // text, so code 35 gives "Next track" and "下一曲".
    const auto table = dir.write("table.json", R"({"MouseFunctionText": {
        "1": ["m", "Left click", "1", "左键"], "35": ["m", "Next track", "35", "下一曲"]}})");
    ASSERT_TRUE(texts.loadTable(table).loaded());
    EXPECT_EQ(texts.text(1), "Links");
    EXPECT_EQ(texts.text(35), "Next track");
    EXPECT_EQ(texts.secondText(35), "下一曲");
    EXPECT_EQ(texts.text(36), "Unknown Key");

    // A table that does not fit leaves the texts as they were.
    for (const char* bad : {"[]", R"({"MouseFunctionText": {"9": ["m", "short"]}})",
                            R"({"MouseFunctionText": {"nine": ["m", "a", "b", "c"]}})",
                            R"({"MouseFunctionText": {"9": ["m", 5, "9", "c"]}})", "not json"}) {
        // The bad tables are in turn an array at the top, a row that is too short, a key that is
        // no number, a number where a text belongs, and something that is not JSON. Each must be
        // refused as a whole, with the file named in the error. Code 35 from the good table shows
        // that nothing was replaced.
        SCOPED_TRACE(bad);
        const macros::LoadOutcome loaded = texts.loadTable(dir.write("bad.json", bad));
        EXPECT_EQ(loaded.status, macros::LoadStatus::Invalid);
        EXPECT_NE(loaded.error.find("bad.json"), std::string::npos);
        EXPECT_EQ(texts.text(35), "Next track");
    }
    // An absent table is told apart from a broken one, so a caller can treat the two differently.
    EXPECT_EQ(texts.loadTable(dir / "missing.json").status, macros::LoadStatus::Missing);
}

// The model of the shipped feature profile, cut to what the rules read.
catalogue::FeatureProfile threeButtons() {
    catalogue::FeatureProfile feature;
    feature.keyCount = 3;
    feature.keyMap = {1, 2, 3};
    // The first keyCount entries belong to buttons 1 to keyCount, and the four after them to
    // buttons 16 to 19. With three keys, button 2 has 3 and button 17 has the entry at 3 + (17 -
    // 16) = 4, which is 56.
    feature.keyDefaults = {1, 3, 2, 57, 56, 58, 59};
    return feature;
}

// A small model with one macro, shared by the tests that need a configuration. The order of the
// members matters: the library's path is built from dir, so dir must be declared, and therefore
// constructed, first.
struct Rules {
    TempDir dir;
    macros::MacroLibrary library{dir / "macroConfig.json"};
    FunctionTexts functions;
    keys::KeyCatalogue keys;
    catalogue::FeatureProfile feature = threeButtons();
    MouseConfig config;

    // The group must exist before AddMacro can name it by index 0. Button 1 gets the only left
    // click of profile 0, which the refusal test relies on. Code 120 has the plain text "Macro",
    // the same as the macro's name, so only the "M:" prefix tells the two apart in the assignment
    // texts.
    Rules() {
        functions.setLanguage({{"1", "Left click"}, {"3", "Right click"}, {"120", "Macro"}});
        library.AddGroup("Group");
        library.AddMacro(0, "Macro");
        config.buttonTables[0][1].code = 1;
        config.buttonTables[0][2].code = 3;
    }
    TextSources sources() { return {functions, library, keys}; }
    AssignResult assign(int button, ButtonChoice choice) {
        return assignButton(config, 0, button, choice, library, feature, sources());
    }
    [[nodiscard]] const macros::MacroEntry& macro() const {
        return library.groups()[0].macros[0];
    }
};

TEST(ButtonRules, SecondCodesAreTheModelsDefaults) {
    Rules r;
    // Buttons 0 and 4 lie outside the three keys and the fixed extra buttons, so they get 0 and
    // not a neighbour's default.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 3}, {3, 2}, {4, 0}, {0, 0},
                                         {16, 57}, {17, 56}, {18, 58}, {19, 59}};
    fillAltCodes(r.config, r.feature);
    for (const auto& [button, code] : cases) {
        EXPECT_EQ(defaultCode(r.feature, button), code) << button;
        // Table 3 is checked because it is the last one, beyond the three profiles, and has to be
        // filled as well.
        EXPECT_EQ(r.config.buttonTables[3][static_cast<std::size_t>(button)].altCode, code);
    }
    // A model without defaults gives 0, and the document never stores the second code.
    EXPECT_EQ(defaultCode(catalogue::FeatureProfile{}, 16), 0);
    MouseConfig reread;
    ASSERT_TRUE(reread.fromJson(r.config.toJson()));
    // Button 2 had second code 3 before the round trip. After reading a document the second codes
    // are 0 until fillAltCodes runs again.
    EXPECT_EQ(reread.buttonTables[0][2].altCode, 0);
}

TEST(ButtonRules, AssignmentTexts) {
    Rules r;
    const auto text = [&](int code, std::string group = {}, std::string macro = {}) {
        // The order of the fields is second code, code, text, macro guid, group guid. The lambda
        // takes the group first, so the two guids swap places here.
        return assignmentText({0, code, "", std::move(macro), std::move(group)}, r.sources());
    };
    EXPECT_EQ(text(1), "Left click");
    EXPECT_EQ(text(42), "Unknown Key");
    // A macro that is found shows its name after "M:". With guids that lead nowhere, or with none,
    // the text of the code itself is used: 120 has one, 130 has not.
    EXPECT_EQ(text(120, r.library.groups()[0].guid, r.macro().guid), "M:Macro");
    EXPECT_EQ(text(130, "lost", "lost"), "Unknown Key");
    EXPECT_EQ(text(120), "Macro");
    // A keyboard key is stored as 256 plus its HID usage. F1 is usage 0x3A, which is 58, so its
    // code is 314.
    EXPECT_EQ(text(256 + 0x3A), "F1");
    EXPECT_EQ(text(511), "Unknown Key") << "usage 0xFF is no key";
    EXPECT_EQ(text(256 + 0xF1), "Unknown Key") << "mouse buttons are no keyboard keys";
    EXPECT_EQ(text(900), "Unknown Key");
}

TEST(ButtonRules, KeysAndTheirCodes) {
    keys::KeyCatalogue keys;
    EXPECT_EQ(keyCodeForScan(0x1E), 256 + 0x04);
    EXPECT_EQ(keyCodeForScan(0xE036), 256 + 0xE5);
    // Right Shift is known only in its form with the E0 prefix, so the bare 0x36 must give no
    // code.
    EXPECT_EQ(keyCodeForScan(0x36), std::nullopt);
    EXPECT_EQ(keyCodeForScan(0xF0), std::nullopt);
    // Key names are matched without regard to case. The texts of a mouse function, of an unknown
    // key and of nothing at all must not turn into a scan code.
    EXPECT_EQ(scanForKeyName(keys, "f1"), 0x3BU);
    EXPECT_EQ(scanForKeyName(keys, "R-Shift"), 0xE036U);
    EXPECT_EQ(scanForKeyName(keys, "Left Click"), std::nullopt);
    EXPECT_EQ(scanForKeyName(keys, "Unknown Key"), std::nullopt);
    EXPECT_EQ(scanForKeyName(keys, ""), std::nullopt);
}

TEST(ButtonRules, RefusedChoicesChangeNothing) {
    Rules r;
    const MouseConfig before = r.config;
    const std::pair<std::tuple<int, ButtonChoice>, AssignStatus> cases[] = {
        {{20, {3, {}, {}}}, AssignStatus::NoButton},
        {{-1, {3, {}, {}}}, AssignStatus::NoButton},
        {{3, ButtonChoice::macro("lost", "lost")}, AssignStatus::NoMacro},
        {{3, {511, {}, {}}}, AssignStatus::NoKey},
        {{3, {257, {}, {}}}, AssignStatus::NoMacro}, // 256..259 are macro codes, not keys
        {{3, {42, {}, {}}}, AssignStatus::Stored},   // a code without a text is still a code
        {{1, {3, {}, {}}}, AssignStatus::LeftClick},
        {{1, ButtonChoice::macro(r.library.groups()[0].guid, r.macro().guid)},
         AssignStatus::LeftClick},
    };
    for (const auto& [choice, status] : cases) {
        const auto& [button, what] = choice;
        // Button 1 holds the only left click of profile 0, so neither another code nor an existing
        // macro may replace it. 511 is 256 + 255, a usage without a key, whereas 257 counts as a
        // macro code and is refused for want of a macro.
        EXPECT_EQ(r.assign(button, what).status, status)
            << "button " << button << ", code " << what.code;
        if (status != AssignStatus::Stored) {
            EXPECT_EQ(r.config, before);
        }
        // The stored case leaves code 42 on button 3, so each case has to start again from the
        // same configuration.
        r.config = before;
    }
    // A refusal must not count as a use of the macro either.
    EXPECT_EQ(r.macro().bindCount, 0);
    // Table 3 exists in the configuration, but it belongs to no profile and cannot be assigned to.
    EXPECT_EQ(assignButton(r.config, 3, 1, {3, {}, {}}, r.library, r.feature, r.sources()).status,
              AssignStatus::NoButton)
        << "profiles 0..2 only";

    // A profile without a left click can still be changed; the wheel never holds the rule.
    r.config.buttonTables[0][1].code = 2;
    EXPECT_EQ(r.assign(2, {4, {}, {}}).status, AssignStatus::Stored);
    EXPECT_EQ(r.assign(16, {1, {}, {}}).status, AssignStatus::Stored);
    EXPECT_EQ(r.assign(1, {3, {}, {}}).status, AssignStatus::Stored);
}

TEST(ButtonRules, MacrosThatAreGoneFallBack) {
    Rules r;
    fillAltCodes(r.config, r.feature);
    // This one names a macro that exists and must stay. The next has guids that lead nowhere, and
    // the third has a macro code without guids. The first value of each is the second code, to
    // which a released button falls back.
    auto& kept = r.config.buttonTables[0][3];
    kept = {2, 120, "", r.macro().guid, r.library.groups()[0].guid};
    auto& lost = r.config.buttonTables[1][16];
    lost = {57, 200, "", "gone", "gone"};
    auto& empty = r.config.buttonTables[2][2];
    empty = {3, 120, "", "", ""};
    EXPECT_EQ(releaseMissingMacros(r.config, r.sources()), 2);
    EXPECT_EQ(kept.code, 120);
    EXPECT_EQ(lost.code, 57);
    EXPECT_TRUE(lost.macroGuid.empty() && lost.groupGuid.empty());
    // The text is renewed together with the code. The fixture has a text for 3 but none for 57,
    // hence the two different results.
    EXPECT_EQ(lost.text, "Unknown Key");
    EXPECT_EQ(empty.code, 3);
    EXPECT_EQ(empty.text, "Right click");
    // A released button no longer holds a macro code, so a second pass finds nothing to count.
    EXPECT_EQ(releaseMissingMacros(r.config, r.sources()), 0);
}

TEST(ButtonRules, WriteGroups) {
    // The split lies between 15 and 16, the first wheel button, so a change to both kinds of
    // button touches two groups.
    EXPECT_EQ(buttonWriteGroup(1), 4);
    EXPECT_EQ(buttonWriteGroup(15), 4);
    EXPECT_EQ(buttonWriteGroup(16), 5);
    EXPECT_EQ(buttonWriteGroup(19), 5);
}

} // namespace
} // namespace glide::config
