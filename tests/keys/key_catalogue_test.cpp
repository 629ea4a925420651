#include "keys/key_catalogue.h"
#include "keys/linux_key_codes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <map>

namespace glide::keys {
namespace {

using glide::testing::TempDir;

// A layout that types what the test says, by Linux key code.
class TableLayout final : public KeyboardLayout {
public:
    explicit TableLayout(std::map<int, std::string> chars) : chars_(std::move(chars)) {}
    [[nodiscard]] std::string keyCharacter(int code) const override {
        const auto it = chars_.find(code);
        return it == chars_.end() ? std::string() : it->second;
    }

private:
    std::map<int, std::string> chars_;
};

TEST(KeyCatalogue, ScanAndUsageTables) {
    const std::pair<std::uint32_t, std::uint8_t> scanToUsage[] = {
        {0x1E, 0x04},   {0x36, 0xFF},   {0xE036, 0xE5}, {0x45, 0x48},   {0xE045, 0x53},
        {0x1D, 0xE0},   {0xE01D, 0xE4}, {0x54, 0xFF},   {0xEF, 0xFF},   {0xF0, 0xF1},
        {0xF1, 0xF3},   {0xF2, 0xF2},   {0xE05D, 0x65}, {0xE05E, 0xFF}, {0x00, 0xFF},
        {0xE099, 0xFF}, {0x7E, 0x85},   {0x1E1E, 0xFF},
    };
    for (const auto& [scan, usage] : scanToUsage) {
        EXPECT_EQ(KeyCatalogue::ScanToUsage(scan), usage) << std::hex << scan;
    }
    const std::pair<std::uint32_t, std::uint32_t> usageToScan[] = {
        {0x31, 0x2B}, {0x32, 0x2B},   {0x04, 0x1E}, {0x104, 0x1E}, {0xE5, 0xE036},
        {0x48, 0x45}, {0x53, 0xE045}, {0x00, 0xFF}, {0xFF, 0xFF},  {0xF1, 0xF0},
    };
    for (const auto& [usage, scan] : usageToScan) {
        EXPECT_EQ(KeyCatalogue::UsageToScan(usage), scan) << std::hex << usage;
    }
    // Every key with a usage comes back to its scan code.
    for (std::uint32_t scan = 0; scan <= 0xE0FF; ++scan) {
        const std::uint8_t usage = KeyCatalogue::ScanToUsage(scan);
        if (usage != kNoUsage) {
            EXPECT_EQ(KeyCatalogue::UsageToScan(usage), scan) << std::hex << scan;
        }
    }
}

TEST(KeyCatalogue, NamesFollowTheLayoutExceptForFixedKeys) {
    // Linux codes: 30 A, 15 Tab, 57 Space, 96 keypad Enter, 55 keypad *, 2 the "1" key,
    // 111 Delete, 98 keypad /.
    auto layout = std::make_shared<TableLayout>(std::map<int, std::string>{{30, "Q"},
                                                                           {15, "\t"},
                                                                           {57, " "},
                                                                           {96, "\r"},
                                                                           {55, "*"},
                                                                           {2, "&"},
                                                                           {111, "\x7f"},
                                                                           {98, "/"},
                                                                           {54, "X"}});
    const KeyCatalogue keys(layout);
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x1E, "Q"},           {0x0F, "Tab"},      {0x39, "Space"},
        {0xE01C, "Num Enter"}, {0x37, "Num *"},    {0x02, "&"},
        {0xE053, "Delete"},    {0xE035, "/"},      {0xF0, "Left Click"},
        {0xF4, "K5"},          {0xE048, "\u2191"}, {0xE099, "Unknown Key"},
        {0x03, "Unknown Key"}, {0x45, "Pause"},    {0xE045, "Num Lock"},
        {0xE036, "X"},         // the layout's answer; real layouts type nothing on Right Shift
        {0x36, "Unknown Key"}, // Right Shift is only ever 0xE036
    };
    for (const auto& [scan, name] : cases) {
        EXPECT_EQ(keys.KeyName(scan), name) << std::hex << scan;
    }
    const KeyCatalogue bare;
    EXPECT_EQ(bare.KeyName(0x1E), "Unknown Key");
    EXPECT_EQ(bare.KeyName(0x3B), "F1");
    EXPECT_EQ(bare.KeyName(0x36), "Unknown Key");
}

TEST(KeyCatalogue, LinuxKeyCodes) {
    const std::pair<int, std::optional<std::uint32_t>> cases[] = {
        {30, 0x1E},    {1, 0x01},     {88, 0x58},    {85, {}},      {69, 0xE045},
        {119, 0x45},   {96, 0xE01C},  {97, 0xE01D},  {99, 0xE037},  {100, 0xE038},
        {103, 0xE048}, {111, 0xE053}, {113, 0xE020}, {115, 0xE030}, {117, 0x59},
        {125, 0xE05B}, {127, 0xE05D}, {183, 0x64},   {193, 0x6E},   {194, 0x76},
        {124, 0x7D},   {54, 0xE036},  {0, {}},       {-1, {}},      {300, {}},
    };
    for (const auto& [code, scan] : cases) {
        EXPECT_EQ(scanFromLinuxKey(code), scan) << code;
    }
    for (int code = 0; code < 256; ++code) {
        if (const auto scan = scanFromLinuxKey(code)) {
            EXPECT_EQ(linuxKeyFromScan(*scan), code) << code;
        }
    }
    EXPECT_EQ(linuxKeyFromScan(0xF0), std::nullopt); // mouse buttons are no keys
}

TEST(KeyCatalogue, KeySequenceLists) {
    TempDir dir;
    macros::MacroEntry entry;
    entry.guid = "K-1";
    entry.steps.num = 2;
    macros::Json first = macros::macroEntryJson(entry);
    first["MacroName"] = {65, 66};
    macros::Json second = first;
    second["MacroGuid"] = "K-2";
    second.erase("ForbidView");
    second.erase("BindKeys");
    const auto file =
        dir.write("list.json", macros::dumpJson({{"MacroInfo", {first, second}}, {"Other", 1}}));
    std::string error;
    const auto list = KeyCatalogue::LoadKeySequenceList(file, &error);
    ASSERT_EQ(list.size(), 2u) << error;
    EXPECT_EQ(list[0].name, "AB");
    EXPECT_EQ(list[1].guid, "K-2");
    EXPECT_EQ(list[1].steps.num, 2);

    const std::pair<const char*, std::string> bad[] = {
        {"absent", ""},
        {"not JSON", "MacroInfo"},
        {"wrong type", "{\"MacroInfo\": {}}"},
        {"bad entry", "{\"MacroInfo\": [{\"MacroGuid\": 1}]}"},
        {"no list", "{\"Other\": [{}]}"},
        {"list in a list", "[{\"MacroInfo\": []}]"},
        {"list is a number", "{\"MacroInfo\": 3}"},
        {"entry is a number", "{\"MacroInfo\": [3]}"},
        {"entry is a list", "{\"MacroInfo\": [[]]}"},
        {"cut short", "{\"MacroInfo\": ["},
    };
    for (const auto& [what, text] : bad) {
        const auto path = text.empty() ? dir / "absent.json" : dir.write("bad.json", text);
        error.clear();
        EXPECT_TRUE(KeyCatalogue::LoadKeySequenceList(path, &error).empty()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(KeyCatalogue, ListEntriesAreReadAsTheParserCompletesThem) {
    std::vector<std::pair<std::size_t, macros::Json>> taken;
    const auto take = [&](const macros::Json& e, std::size_t i) { taken.emplace_back(i, e); };
    const macros::Json rest = macros::parseJsonList(
        R"({"A": {"MacroInfo": [1]}, "MacroInfo": [{"x": [2]}, 3, [4]], "B": [5]})", "MacroInfo",
        take);
    const std::vector<std::pair<std::size_t, macros::Json>> expect = {
        {0, {{"x", {2}}}}, {1, 3}, {2, {4}}};
    EXPECT_EQ(taken, expect);
    EXPECT_EQ(rest, macros::Json::parse(R"({"A": {"MacroInfo": [1]}, "MacroInfo": [], "B": [5]})"));

    // An entry is handed over before the parser has seen the rest of the file.
    taken.clear();
    EXPECT_THROW(macros::parseJsonList(R"({"MacroInfo": [{"x": 1}, {"y")", "MacroInfo", take),
                 macros::JsonError);
    EXPECT_EQ(taken.size(), 1u);
    // The depth limit holds inside entries too.
    const std::string deep = "{\"MacroInfo\": [" + std::string(70, '[') + std::string(70, ']') + "]}";
    EXPECT_THROW(macros::parseJsonList(deep, "MacroInfo", take), macros::JsonError);
    // The place of a bad entry is named.
    try {
        readKeySequenceList(R"({"MacroInfo": [)" + macros::dumpJson(macros::macroEntryJson({})) +
                            R"(, {"MacroGuid": 1}]})");
        ADD_FAILURE() << "a bad entry was read";
    } catch (const macros::JsonError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("MacroInfo[1]", 0), 0u) << e.what();
    }
}

TEST(KeyCatalogue, AListThatCannotBeLoadedStaysAsItWas) {
    TempDir dir;
    const std::string shipped =
        glide::testing::readFile(glide::testing::sourceResDir() / "MouseDock/ShortCutMac.json");
    dir.write("res/MouseDock/ShortCutMac.json", shipped);
    dir.write("res/MouseDock/OtherKeyMac.json", shipped);
    KeyCatalogue keys;
    ASSERT_TRUE(keys.loadKeySequenceLists(dir.path()));
    const auto before = keys.shortcutList();
    dir.write("res/MouseDock/ShortCutMac.json", shipped.substr(0, shipped.size() / 3));
    std::filesystem::remove(dir / "res/MouseDock/OtherKeyMac.json");
    std::string error;
    EXPECT_FALSE(keys.loadKeySequenceLists(dir.path(), &error));
    EXPECT_NE(error.find("ShortCutMac.json"), std::string::npos) << error;
    EXPECT_NE(error.find("OtherKeyMac.json: no such file"), std::string::npos) << error;
    EXPECT_EQ(keys.shortcutList(), before);
    EXPECT_EQ(keys.otherKeyList(), before);
}

TEST(KeyCatalogue, ShippedListsHoldTheReadyMadeMacros) {
    KeyCatalogue keys;
    std::string error;
    ASSERT_TRUE(keys.loadKeySequenceLists(glide::testing::sourceResDir().parent_path(), &error))
        << error;
    ASSERT_GE(keys.shortcutList().size(), 12u); // codes 103..110 and 112..115
    ASSERT_GE(keys.otherKeyList().size(), 4u);  // codes 100, 101, 102 and 111
    for (const auto* list : {&keys.shortcutList(), &keys.otherKeyList()}) {
        for (const macros::MacroEntry& e : *list) {
            EXPECT_GT(e.steps.num, 0) << e.name;
            EXPECT_FALSE(e.guid.empty());
            int held = 0; // every press is released
            for (int i = 0; i < e.steps.num; ++i) {
                held += e.steps.macSta[i] == macros::kStatePress ? 1 : -1;
            }
            EXPECT_EQ(held, 0) << e.name;
        }
    }
    // The rapid-fire keys repeat while the button is held.
    EXPECT_EQ(keys.otherKeyList()[2].steps.loopMode(), macros::LoopMode::WhileHeld);
    EXPECT_EQ(keys.otherKeyList()[3].steps.loopMode(), macros::LoopMode::WhileHeld);
    EXPECT_EQ(keys.shortcutList()[0].name, "Copy");
}

} // namespace
} // namespace glide::keys
