// The interface languages: the 29 language files (res/Language/lan_*.ini), their names as the
// settings window and the main window exchange them, and the tables of one language file
// (title, font face, the key=text tables and the per-language width corrections).
// Loading never fails: a missing file or section gives empty tables. UI thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>

namespace glide::ui {

inline constexpr int kLanguageCount = 29;

// The language name of an index ("lan_cn" for 0, "lan_en" for 1, ... "lan_gr" for 28); any
// other index gives "lan_en".
[[nodiscard]] QString languageName(int index);
// The index of a language name, letter case ignored; nullopt for a name not in the list.
[[nodiscard]] std::optional<int> languageIndex(const QString& name);
// The language file of an index below the program folder: "res/Language/<name>.ini".
[[nodiscard]] std::filesystem::path languageFile(int index);

// The language of a POSIX locale name ("de_DE.UTF-8", "zh_TW", "pt_BR@euro"): Chinese of
// Taiwan and Hong Kong, Portuguese of Brazil and German, Dutch and French of Belgium have files
// of their own; nullopt for a language without a file ("C", "POSIX" and "" among them).
[[nodiscard]] std::optional<int> languageOfLocale(std::string_view locale);
// The locale of the user's messages: the first of LC_ALL, LC_MESSAGES and LANG that is set.
[[nodiscard]] std::string messagesLocale();
// The language a new user starts with: that of `locale`, else English.
[[nodiscard]] int firstStartLanguage(std::string_view locale);

// A key=text table. Lookups ignore letter case unless asked to match it.
class TextTable {
public:
    void insert(const QString& key, const QString& text);
    // The text of `key` (letter case ignored), or nullopt.
    [[nodiscard]] std::optional<QString> find(const QString& key) const;
    // The text of `key` spelt exactly so, or nullopt.
    [[nodiscard]] std::optional<QString> findExact(const QString& key) const;
    // The text of `key`, or `fallback` when the table has none.
    [[nodiscard]] QString text(const QString& key, const QString& fallback = {}) const;
    [[nodiscard]] bool empty() const { return byFolded_.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return byFolded_.size(); }

private:
    QHash<QString, QString> byFolded_; // lower-case key -> text (first entry wins)
    QHash<QString, QString> exact_;    // key as written -> text
};

// One entry of section Controls: "control=type,width".
struct ControlWidth {
    QString control;
    QString type; // "option", "button", "edit" or "label"
    int width = 0;
};

struct LanguageTables {
    QString windowName; // WindowName/WindowName: window title and tray tooltip
    QString fontName;   // FontName/FontName: face of every font of the main window
    bool rightToLeft = false; // Layout/Direction=rtl: the windows are laid out mirrored
    TextTable othersUI; // common control texts and the settings window's
    TextTable mouseUI;  // control texts while a mouse page is open
    TextTable macroUI;  // control texts while the macro page is shown
    TextTable macroPopUI;
    TextTable mouse; // texts looked up by key: "Tip", "NoDevice", "Profile1", ...
    TextTable macro;
    // MouseFunction: the texts of the button functions, "code=text" in file order (UTF-8).
    std::vector<std::pair<std::string, std::string>> mouseFunction;
    std::vector<ControlWidth> controls;

    // Reads a language file (UTF-8 or UTF-16 LE with its mark).
    static LanguageTables load(const std::filesystem::path& file);
};

// Gives the application the language's layout direction: right to left mirrors every window
// (layouts, texts, sliders, progress bars, popups and menus; see ControlUI::SetMirror).
void applyLayoutDirection(const LanguageTables& tables);

// Which page the main window shows, for its text query.
enum class TextScope { Other, MousePage, MacroPage };

// The main window's text for a control id: OthersUI first, then MouseUI while a mouse page is
// open, then MacroUI and MacroPopUI (the macro page's and its step popup's, whose controls
// exist whichever page is shown); nullopt when none has it.
[[nodiscard]] std::optional<QString> queryControlText(const LanguageTables& tables,
                                                      const QString& id, TextScope scope);

} // namespace glide::ui
