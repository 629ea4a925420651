// The assignment codes as the button page and glidectl show them: the categories of the
// assignment panel with the codes each one lists, the code held in a list item's name
// ("ItemValue10_ReportRate" holds 10), and the text of a code, taken from the language's
// MouseFunction section first and from the function table res/MouseDock/Language/
// LanguageText.json after it. Pure functions and a plain table; any thread.
#pragma once

#include "macros/document_file.h"

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glide::config {

// The panel's categories; the value is the index of the category option in the group
// "PopMouseKey" and of its page in the tab layout "MouseKey_switch".
enum class KeyCategory : int {
    Mouse = 0,
    Shortcut = 1,
    Macro = 2, // macros of the library and recorded keyboard keys
    Media = 3,
    Dpi = 4,
    Mode = 5,
    Lighting = 6,
    Wheel = 7,
};
inline constexpr int kKeyCategoryCount = 8;

inline constexpr int kKeyCodeBase = 256;  // 256 + HID usage: a keyboard key
inline constexpr int kKeyCodeFirst = 260; // the first code shown as a keyboard key
inline constexpr int kLeftClickCode = 1;
inline constexpr std::string_view kUnknownKeyText = "Unknown Key";
inline constexpr std::string_view kMacroTextPrefix = "M:";

// The codes the list of `category` offers, in list order (none for Macro).
std::span<const int> categoryCodes(KeyCategory category);
// The category whose list shows `code` on a button other than the wheel: every code not
// listed elsewhere belongs to Mouse; 120 and above to Macro.
KeyCategory categoryOf(int code);
// The category the panel opens on for `button` holding `code`: the wheel directions (16, 17)
// show their wheel list below 120 and the macro page from it.
KeyCategory openingCategory(int button, int code);

// The code in a list item's name: "ItemValue" followed by decimal digits up to the first "_"
// (or the end); nullopt for any other name.
std::optional<int> itemCode(std::string_view name);

// Code -> text. A lookup takes the language's text first, then the table's first text.
class FunctionTexts {
public:
    // The entries of the language file's MouseFunction section ("code=text"); entries whose
    // key is not a plain decimal number are left out.
    void setLanguage(const std::vector<std::pair<std::string, std::string>>& entries);
    // The function table: member MouseFunctionText, an object of "code": [_, text, _, text].
    // Missing: the table stays empty. A file that is not JSON or does not fit leaves the
    // table as it was and says why.
    macros::LoadOutcome loadTable(const std::filesystem::path& file);
    // The same from a parsed document (throws nothing; false and `error` when it does not fit).
    bool setTable(const macros::Json& document, std::string* error = nullptr);

    // The text of `code`, or "Unknown Key".
    [[nodiscard]] std::string text(int code) const;
    [[nodiscard]] bool knows(int code) const;
    // The second text of the table's entry (its other language), "" when none.
    [[nodiscard]] std::string secondText(int code) const;

private:
    std::map<int, std::string> language_;
    std::map<int, std::pair<std::string, std::string>> table_;
};

// The function table below a data folder's res/.
std::filesystem::path functionTableFile(const std::filesystem::path& resRoot);

} // namespace glide::config
