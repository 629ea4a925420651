/*
 * Maps assignment codes to panel categories and to display texts. The category functions search
 * constant code lists and hold no state. FunctionTexts keeps two maps, one filled from the
 * language entries and one from the function table, and each setter replaces its own map without
 * touching the other. Lookups by code consult the language map first, so the two can be filled in
 * either order.
 */
#include "config/function_texts.h"

#include "config/mouse_config.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace glide::config {

namespace {

// The lists of the panel, in list order.
constexpr std::array<int, 9> kMouseCodes{1, 3, 2, 4, 5, 10, 101, 102, 0};
constexpr std::array<int, 9> kShortcutCodes{100, 103, 104, 105, 106, 107, 108, 109, 110};
constexpr std::array<int, 11> kMediaCodes{29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
constexpr std::array<int, 3> kDpiCodes{6, 11, 12};
constexpr std::array<int, 7> kModeCodes{22, 23, 24, 25, 26, 50, 51};
constexpr std::array<int, 2> kLightingCodes{16, 21};
constexpr std::array<int, 4> kWheelCodes{56, 57, 58, 59};

struct CategoryCodes {
    KeyCategory category;
    std::span<const int> codes;
};
// The categories other than Mouse whose codes the category table names; Mouse takes the rest.
constexpr std::array<CategoryCodes, 6> kListed{{
    {KeyCategory::Shortcut, kShortcutCodes},
    {KeyCategory::Media, kMediaCodes},
    {KeyCategory::Dpi, kDpiCodes},
    {KeyCategory::Mode, kModeCodes},
    {KeyCategory::Lighting, kLightingCodes},
    {KeyCategory::Wheel, kWheelCodes},
}};

// Nine digits at most, so the largest value, 999999999, fits an int. from_chars has to consume the
// whole text: "12a" and " 12" give nullopt, and "-5" falls to the sign check. Leading zeros pass,
// so "007" is 7.
std::optional<int> decimal(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The spans point at constants with static storage, so a caller may keep them. Mouse is answered
// in the switch because kListed has no row for it.
std::span<const int> categoryCodes(KeyCategory category) {
    switch (category) {
    case KeyCategory::Mouse:
        return kMouseCodes;
    case KeyCategory::Macro:
        return {};
    default:
        break;
    }
    for (const CategoryCodes& c : kListed) {
        if (c.category == category) {
            return c.codes;
        }
    }
    return {};
}

// The macro limit is tested first, then the lists. Code 30 gives Media and 16 gives Lighting; 101
// is in none of the searched lists and falls through to Mouse, and so does 56, whose Wheel row is
// skipped.
KeyCategory categoryOf(int code) {
    if (code >= kMacroCodeFirst) {
        return KeyCategory::Macro;
    }
    for (const CategoryCodes& c : kListed) {
        // Wheel codes on another button show on the mouse list, as every unlisted code.
        if (c.category != KeyCategory::Wheel &&
            std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end()) {
            return c.category;
        }
    }
    return KeyCategory::Mouse;
}

KeyCategory openingCategory(int button, int code) {
    if (button == kWheelUpButton || button == kWheelDownButton) {
        // The code need not be in the wheel list: a left click (1) held by a wheel direction still
        // opens Wheel, where categoryOf would give Mouse.
        return code < kMacroCodeFirst ? KeyCategory::Wheel : KeyCategory::Macro;
    }
    return categoryOf(code);
}

std::optional<int> itemCode(std::string_view name) {
    constexpr std::string_view kPrefix = "ItemValue";
    if (!name.starts_with(kPrefix)) {
        return std::nullopt;
    }
    std::string_view digits = name.substr(kPrefix.size());
    // Without a "_" find returns npos and substr keeps the rest. "ItemValue10_ReportRate" leaves
    // "10"; "ItemValue_x" leaves an empty text, which decimal refuses.
    digits = digits.substr(0, digits.find('_'));
    return decimal(digits);
}

void FunctionTexts::setLanguage(const std::vector<std::pair<std::string, std::string>>& entries) {
    // A new language replaces the old one whole, so codes it lacks fall back to the table instead
    // of keeping a text of the former language.
    language_.clear();
    for (const auto& [key, text] : entries) {
        if (const auto code = decimal(key)) {
            language_.emplace(*code, text); // the first entry of a code wins
        }
    }
}

bool FunctionTexts::setTable(const macros::Json& document, std::string* error) {
    try {
        const macros::JsonPath root;
        const macros::Json& table =
            macros::requireObject(macros::requireMember(document, "MouseFunctionText", root),
                                  macros::JsonPath(root, "MouseFunctionText"));
        // Filled aside and moved into table_ only after the last entry has been read, because a
        // throw halfway must leave the old table in place.
        std::map<int, std::pair<std::string, std::string>> read;
        const macros::JsonPath at(root, "MouseFunctionText");
        for (const auto& [key, value] : table.items()) {
            const macros::JsonPath entry(at, key);
            const auto code = decimal(key);
            if (!code) {
                macros::failAt(entry, "the member name is not a function code");
            }
            // The length is checked here because elements 1 and 3 are indexed right after.
            const macros::Json& texts = macros::requireArray(value, entry, 4);
            // emplace keeps the entry already there when two names give one code, as "7" and "07"
            // do.
            read.emplace(*code,
                         std::pair{macros::readString(texts[1], macros::JsonPath(entry, 1)),
                                   macros::readString(texts[3], macros::JsonPath(entry, 3))});
        }
        table_ = std::move(read);
        return true;
    } catch (const macros::JsonError& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return false;
    }
}

macros::LoadOutcome FunctionTexts::loadTable(const std::filesystem::path& file) {
    macros::JsonFile read = macros::readJsonFile(file);
    if (read.status != macros::LoadStatus::Loaded) {
        // A file that was not loaded, missing or unreadable as JSON, returns before setTable, so a
        // table loaded earlier stays in use.
        return {read.status, read.error};
    }
    std::string error;
    if (!setTable(read.document, &error)) {
        return {macros::LoadStatus::Invalid, macros::reportFileError(file, error)};
    }
    return {};
}

bool FunctionTexts::knows(int code) const {
    return language_.contains(code) || table_.contains(code);
}

std::string FunctionTexts::text(int code) const {
    // An entry with an empty text counts as found and is returned as it is, without a look at the
    // table.
    if (const auto it = language_.find(code); it != language_.end()) {
        return it->second;
    }
    if (const auto it = table_.find(code); it != table_.end()) {
        return it->second.first;
    }
    return std::string(kUnknownKeyText);
}

std::string FunctionTexts::secondText(int code) const {
    const auto it = table_.find(code);
    return it != table_.end() ? it->second.second : std::string();
}

std::filesystem::path functionTableFile(const std::filesystem::path& resRoot) {
    return resRoot / "MouseDock" / "Language" / "LanguageText.json";
}

} // namespace glide::config
