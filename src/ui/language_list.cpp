#include "ui/language_list.h"

#include "ui/language.h"

#include <array>
#include <string_view>

namespace glide::ui {

namespace {

// In the order of the language indices (ui::languageName).
constexpr std::array<std::string_view, kLanguageCount> kOwnNames{
    "简体中文",             // lan_cn
    "English",              // lan_en
    "Français",             // lan_fr
    "Deutsch (Belgien)",    // lan_bili
    "Deutsch",              // lan_de
    "Español",              // lan_sp
    "Italiano",             // lan_it
    "Русский",              // lan_ru
    "Türkçe",               // lan_tu
    "Português (Portugal)", // lan_po
    "ไทย",                  // lan_th
    "한국어",               // lan_kr
    "日本語",               // lan_jp
    "العربية",              // lan_ar
    "Polski",               // lan_pl
    "Čeština",              // lan_cz
    "Svenska",              // lan_se
    "Nederlands",           // lan_nl
    "Português (Brasil)",   // lan_pobr
    "繁體中文",             // lan_cntw
    "Nederlands (België)",  // lan_nlbe
    "Dansk",                // lan_da
    "Slovenščina",          // lan_sl
    "فارسی",                // lan_fa
    "Українська",           // lan_ua
    "Français (Belgique)",  // lan_frbe
    "Magyar",               // lan_hun
    "Bahasa Indonesia",     // lan_ind
    "Ελληνικά",             // lan_gr
};
constexpr int kEnglish = 1;

} // namespace

QString languageOwnName(int index) {
    const int i = index >= 0 && index < kLanguageCount ? index : kEnglish;
    const std::string_view name = kOwnNames[static_cast<std::size_t>(i)];
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

std::vector<LanguageChoice> availableLanguages(const std::filesystem::path& programFolder) {
    std::vector<LanguageChoice> out;
    for (int i = 0; i < kLanguageCount; ++i) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(programFolder / languageFile(i), ec)) {
            out.push_back({i, languageName(i), languageOwnName(i)});
        }
    }
    return out;
}

} // namespace glide::ui
