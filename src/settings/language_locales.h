// The language files and the POSIX locales each one is for, written once for the window (a new
// user's first language) and for the desktop entry's translations.
#pragma once

#include <string_view>

namespace glide::settings {

struct LanguageLocale {
    std::string_view language;  // ISO 639 code, lower case
    std::string_view territory; // ISO 3166 code, upper case; "" for any territory
    std::string_view file;      // the language file's name below res/Language, without ".ini"
};

// A regional file's entries come before its language's, and each file's first entry is the
// locale it is written for.
inline constexpr LanguageLocale kLanguageLocales[] = {
    {"zh", "TW", "lan_cntw"}, {"zh", "HK", "lan_cntw"}, {"zh", "MO", "lan_cntw"},
    {"pt", "BR", "lan_pobr"}, {"nl", "BE", "lan_nlbe"}, {"fr", "BE", "lan_frbe"},
    {"de", "BE", "lan_bili"}, {"zh", "CN", "lan_cn"},   {"zh", "", "lan_cn"},
    {"en", "", "lan_en"},     {"fr", "", "lan_fr"},     {"de", "", "lan_de"},
    {"es", "", "lan_sp"},     {"it", "", "lan_it"},     {"ru", "", "lan_ru"},
    {"tr", "", "lan_tu"},     {"pt", "", "lan_po"},     {"th", "", "lan_th"},
    {"ko", "", "lan_kr"},     {"ja", "", "lan_jp"},     {"ar", "", "lan_ar"},
    {"pl", "", "lan_pl"},     {"cs", "", "lan_cz"},     {"sv", "", "lan_se"},
    {"nl", "", "lan_nl"},     {"da", "", "lan_da"},     {"sl", "", "lan_sl"},
    {"fa", "", "lan_fa"},     {"uk", "", "lan_ua"},     {"hu", "", "lan_hun"},
    {"id", "", "lan_ind"},    {"el", "", "lan_gr"},
};

} // namespace glide::settings
