// The languages the settings window offers: each language whose file is present, by its
// language name ("lan_de") and by its own name in its own script ("Deutsch"). UI thread only.
#pragma once

#include <filesystem>
#include <vector>

#include <QString>

namespace glide::ui {

struct LanguageChoice {
    int index = 0;   // the language index (0 "lan_cn" .. 28 "lan_gr")
    QString name;    // "lan_de"
    QString ownName; // "Deutsch"
};

// The language's own name ("简体中文" for 0, "English" for 1, ...); any other index gives
// English's.
[[nodiscard]] QString languageOwnName(int index);

// Every language, in index order, whose file res/Language/<name>.ini exists below
// `programFolder`.
[[nodiscard]] std::vector<LanguageChoice> availableLanguages(
    const std::filesystem::path& programFolder);

} // namespace glide::ui
