#include "ui/language.h"

#include "settings/ini_file.h"
#include "settings/language_locales.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace glide::ui {

namespace {

constexpr std::array<std::string_view, kLanguageCount> kLanguageNames{
    "lan_cn", "lan_en",   "lan_fr",   "lan_bili", "lan_de",   "lan_sp", "lan_it", "lan_ru",
    "lan_tu", "lan_po",   "lan_th",   "lan_kr",   "lan_jp",   "lan_ar", "lan_pl", "lan_cz",
    "lan_se", "lan_nl",   "lan_pobr", "lan_cntw", "lan_nlbe", "lan_da", "lan_sl", "lan_fa",
    "lan_ua", "lan_frbe", "lan_hun",  "lan_ind",  "lan_gr",
};
constexpr int kEnglish = 1;
// Texts are read whole, however long (a profile value is cut at 259 units).
constexpr std::size_t kWholeText = std::numeric_limits<std::size_t>::max();

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

TextTable readTable(const settings::IniDocument& ini, std::string_view section) {
    TextTable table;
    for (const auto& [key, text] : ini.sectionEntries(section, kWholeText)) {
        table.insert(fromUtf8(key), fromUtf8(text));
    }
    return table;
}

std::vector<ControlWidth> readControls(const settings::IniDocument& ini) {
    std::vector<ControlWidth> out;
    for (const auto& [key, value] : ini.sectionEntries("Controls")) {
        const QString v = fromUtf8(value);
        const qsizetype comma = v.indexOf(u',');
        ControlWidth c;
        c.control = fromUtf8(key);
        c.type = (comma < 0 ? v : v.left(comma)).trimmed();
        c.width = comma < 0 ? 0 : settings::profileAtoi(v.mid(comma + 1).toStdString());
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace

QString languageName(int index) {
    const int i = index >= 0 && index < kLanguageCount ? index : kEnglish;
    const std::string_view name = kLanguageNames[static_cast<std::size_t>(i)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<int> languageIndex(const QString& name) {
    for (int i = 0; i < kLanguageCount; ++i) {
        if (name.compare(languageName(i), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return std::nullopt;
}

std::filesystem::path languageFile(int index) {
    return std::filesystem::path("res") / "Language" / (languageName(index).toStdString() + ".ini");
}

std::optional<int> languageOfLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t cut = name.find_first_of("_-");
    std::string language(name.substr(0, cut));
    std::string territory(cut == std::string_view::npos ? std::string_view{} : name.substr(cut + 1));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::transform(territory.begin(), territory.end(), territory.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const settings::LanguageLocale& e : settings::kLanguageLocales) {
        if (e.language == language &&
            (e.territory.empty() || e.territory == territory)) {
            return languageIndex(QString::fromLatin1(e.file.data(), static_cast<qsizetype>(e.file.size())));
        }
    }
    return std::nullopt;
}

std::string messagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

int firstStartLanguage(std::string_view locale) {
    return languageOfLocale(locale).value_or(kEnglish);
}

void TextTable::insert(const QString& key, const QString& text) {
    const QString folded = key.toLower();
    if (!byFolded_.contains(folded)) {
        byFolded_.insert(folded, text);
    }
    if (!exact_.contains(key)) {
        exact_.insert(key, text);
    }
}

std::optional<QString> TextTable::find(const QString& key) const {
    const auto it = byFolded_.constFind(key.toLower());
    return it == byFolded_.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> TextTable::findExact(const QString& key) const {
    const auto it = exact_.constFind(key);
    return it == exact_.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QString TextTable::text(const QString& key, const QString& fallback) const {
    return find(key).value_or(fallback);
}

LanguageTables LanguageTables::load(const std::filesystem::path& file) {
    const settings::IniDocument ini = settings::loadIni(file);
    LanguageTables t;
    t.windowName = fromUtf8(ini.readString("WindowName", "WindowName"));
    t.fontName = fromUtf8(ini.readString("FontName", "FontName"));
    t.rightToLeft =
        fromUtf8(ini.readString("Layout", "Direction")).trimmed().compare(u"rtl", Qt::CaseInsensitive) == 0;
    t.othersUI = readTable(ini, "OthersUI");
    t.mouseUI = readTable(ini, "MouseUI");
    t.macroUI = readTable(ini, "MacroUI");
    t.macroPopUI = readTable(ini, "MacroPopUI");
    t.mouse = readTable(ini, "Mouse");
    t.macro = readTable(ini, "Macro");
    t.mouseFunction = ini.sectionEntries("MouseFunction", kWholeText);
    t.controls = readControls(ini);
    return t;
}

std::optional<QString> queryControlText(const LanguageTables& tables, const QString& id,
                                        TextScope scope) {
    if (auto text = tables.othersUI.find(id)) {
        return text;
    }
    switch (scope) {
    case TextScope::MacroPage:
        // The step popup opens over the macro page and takes its texts from MacroPopUI.
        if (auto text = tables.macroUI.find(id)) {
            return text;
        }
        return tables.macroPopUI.find(id);
    case TextScope::MousePage:
        if (auto text = tables.mouseUI.find(id)) {
            return text;
        }
        break;
    case TextScope::Other:
        break;
    }
    // The macro page's controls exist while another page is shown: they have their texts
    // before the page is first opened (its ids are its own).
    if (auto text = tables.macroUI.find(id)) {
        return text;
    }
    return tables.macroPopUI.find(id);
}

} // namespace glide::ui
