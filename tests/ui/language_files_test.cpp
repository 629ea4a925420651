// The 29 shipped language files against the English one: the same sections and keys in the
// same order, a text wherever English has one, the same placeholders, each file in its own
// script and letters, and no English left in place beyond a few names and units.
#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "ui/language.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QRegularExpression>
#include <QString>

namespace glide::ui {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Reads the language files through the settings ini reader and compares each with the one at index
// 1, the English reference. The single test takes the indices in turn: first the bytes, then
// sections and keys, then the texts one by one, which it also gathers into one string for the
// letter checks that need the whole file. What a file must look like comes from a table keyed by
// language name, so a new language needs a row there as well as a file. The placeholder pattern
// serves twice, to compare placeholders and to cut them out before letters are judged.
struct LanguageFile {
    std::vector<std::string> sections;
    std::map<std::string, Entries> entries; // section -> key=text lines in file order
};

// Sections are kept twice because the map sorts its keys: the vector holds their order in the
// file, which the test compares with English.
LanguageFile readLanguage(const std::filesystem::path& file) {
    const auto ini = settings::loadIni(file);
    LanguageFile out;
    out.sections = ini.sectionNames();
    for (const auto& s : out.sections) {
        out.entries[s] = ini.sectionEntries(s);
    }
    return out;
}

// languageFile() gives a path that already begins with "res/", so it is joined to the parent of
// the resource folder and not to that folder itself.
std::filesystem::path fileOf(int index) {
    return testing::sourceResDir().parent_path() / languageFile(index);
}

// Sections whose values are settings, not texts a user reads.
bool isSettingSection(const std::string& section) {
    // The keys of these sections are still compared with English; what falls away is the check of
    // their values. Otherwise a font face named alike in two files would count as a text left in
    // English.
    return section == "FontName" || section == "Layout" || section == "Controls" ||
           section == "WindowName";
}

// English texts another language may keep as they are: the product's name, units, letters
// and words that are the same in many languages.
const std::set<std::string> kSameAsEnglish{
    "Glide",  "DPI",   "OK",     "R",     "G",     "B",    "K4",     "K5",    "ms",
    "Hex",    "Macro", "Macros", "Mouse", "Media", "Neon", "Action", "Error", "Distance (X, Y)",
    "Sensor", "Acpan", "signature", "min", "DPI: %1",
};

// Latin words a text in another script may hold (names, and the settings file's own names,
// which a user types as they are).
const std::set<QString> kLatinInOtherScripts{"Glide", "DPI", "GHz", "Bluetooth", "HEX",
                                             "OK",    "K4",  "K5",  "X",         "Y",
                                             "R",     "G",   "B",   "ms",        "Acpan",
                                             "SoftName", "Set", "ini"};

const QRegularExpression& placeholderPattern() {
    // Three forms are tried in this order: printf style such as "%s" or "%5.2f", Qt's numbered
    // "%1", and braces such as "{}" or "{name}". "%1" followed by a full stop fails the first form
    // for want of a conversion letter and is taken by the second.
    static const QRegularExpression re(
        QStringLiteral(R"(%[-+ 0#]*\d*(?:\.\d+)?[sdiuxXcfl]|%\d+|\{\w*\})"));
    return re;
}

QStringList placeholders(const std::string& text) {
    const QRegularExpression& re = placeholderPattern();
    QStringList found;
    auto it = re.globalMatch(QString::fromStdString(text));
    while (it.hasNext()) {
        found << it.next().captured();
    }
    // Sorting lets a translation move its placeholders: "%2: %1" and "%1: %2" both give %1, %2.
    // Repeats stay in the list, so a placeholder used twice in English must be used twice in the
    // translation.
    found.sort();
    return found;
}

// Other takes digits, signs and letters of scripts not listed. No language expects Other, so a
// letter that lands there is foreign in whichever file holds it.
enum class Script { Latin, Cyrillic, Greek, Kana, Hangul, Thai, Arabic, Han, Other };

Script scriptOf(char32_t c) {
    // Beyond A to Z the range starts at À (0xC0) and takes in the accented letters, for example ł
    // at 0x142. 0xD7 and 0xF7 are left out because they are the signs × and ÷.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7)) {
        return Script::Latin;
    }
    // Russian and Ukrainian both fall in this range, so the script alone cannot tell their files
    // apart; the required and forbidden letters in the table do that.
    if (c >= 0x400 && c <= 0x52F)
        return Script::Cyrillic;
    if (c >= 0x370 && c <= 0x3FF)
        return Script::Greek;
    // One range spans hiragana and katakana, including the long-vowel mark at 0x30FC.
    if (c >= 0x3040 && c <= 0x30FF)
        return Script::Kana;
    // Whole syllables, then the single jamo, then their compatibility forms.
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) ||
        (c >= 0x3130 && c <= 0x318F)) {
        return Script::Hangul;
    }
    if (c >= 0xE00 && c <= 0xE7F)
        return Script::Thai;
    // The basic block and the two ranges of presentation forms. Persian letters such as پ (0x67E)
    // lie in the basic block, so Persian text counts as Arabic script too.
    if ((c >= 0x600 && c <= 0x6FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF)) {
        return Script::Arabic;
    }
    // Simplified and Traditional characters share these blocks, which is why the Traditional file
    // is also checked against kSimplifiedOnly.
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF))
        return Script::Han;
    return Script::Other;
}

// Characters of Simplified Chinese that Traditional writing never uses (each has a
// traditional form), among them those a mouse application's texts are likely to hold.
const QString kSimplifiedOnly = QStringLiteral(
    "这设标键个为选择连线无电关开录页图时发对误导组删编辑级灯颜动态应还们来说请确认后从滚轮档载储"
    "复贴单击双传输状与并将长执闭启频报蓝侧数据帮扫区项灵节点闪烁涟谱渐变调称两汇盘统经络网计邮览"
    "浏乐声静暂签换显销宽语体内试错误认证务热钮锁间问题详细读写进过边"
    "态档块总属");

// The script is a coarse test, and the two strings part languages that share one. An empty string
// switches its check off.
struct Expectation {
    Script script;
    QString mustHave;    // at least one of these characters appears in the file
    QString mustNotHave; // none of these appears
};

// What each language file is written in.
const std::map<std::string, Expectation>& expectations() {
    // The keys must be spelled as languageName() returns them: the test looks rows up with at(),
    // which throws for a name that has no row.
    static const std::map<std::string, Expectation> table{
        {"lan_cn", {Script::Han, QStringLiteral("标设键鼠"), QString()}},
        {"lan_en", {Script::Latin, QString(), QStringLiteral("äöüéèàñçß")}},
        {"lan_fr", {Script::Latin, QStringLiteral("éèêç"), QStringLiteral("ßñ")}},
        {"lan_bili", {Script::Latin, QStringLiteral("ß"), QStringLiteral("éñ")}},
        {"lan_de", {Script::Latin, QStringLiteral("ß"), QStringLiteral("éñ")}},
        {"lan_sp", {Script::Latin, QStringLiteral("ñ"), QStringLiteral("ßãç")}},
        {"lan_it", {Script::Latin, QStringLiteral("àèìòù"), QStringLiteral("ßñãç")}},
        {"lan_ru", {Script::Cyrillic, QStringLiteral("ыэъё"), QStringLiteral("іїєґ")}},
        {"lan_tu", {Script::Latin, QStringLiteral("ğ"), QStringLiteral("ßñ")}},
        {"lan_po", {Script::Latin, QStringLiteral("ã"), QStringLiteral("ñß")}},
        {"lan_th", {Script::Thai, QString(), QString()}},
        {"lan_kr", {Script::Hangul, QString(), QString()}},
        {"lan_jp", {Script::Kana, QString(), QString()}},
        {"lan_ar", {Script::Arabic, QStringLiteral("ة"), QStringLiteral("پچژگیک")}},
        {"lan_pl", {Script::Latin, QStringLiteral("ł"), QStringLiteral("ßñ")}},
        {"lan_cz", {Script::Latin, QStringLiteral("řě"), QStringLiteral("ßñ")}},
        {"lan_se", {Script::Latin, QStringLiteral("å"), QStringLiteral("øæ")}},
        {"lan_nl", {Script::Latin, QStringLiteral("ëï"), QStringLiteral("ßñ")}},
        {"lan_pobr", {Script::Latin, QStringLiteral("ã"), QStringLiteral("ñß")}},
        {"lan_cntw", {Script::Han, QString(), kSimplifiedOnly}},
        {"lan_nlbe", {Script::Latin, QStringLiteral("ëï"), QStringLiteral("ßñ")}},
        {"lan_da", {Script::Latin, QStringLiteral("ø"), QStringLiteral("äö")}},
        {"lan_sl", {Script::Latin, QStringLiteral("čšž"), QStringLiteral("řěß")}},
        {"lan_fa", {Script::Arabic, QStringLiteral("پچژگ"), QStringLiteral("ة")}},
        {"lan_ua", {Script::Cyrillic, QStringLiteral("іїєґ"), QStringLiteral("ыэъё")}},
        {"lan_frbe", {Script::Latin, QStringLiteral("éèêç"), QStringLiteral("ßñ")}},
        {"lan_hun", {Script::Latin, QStringLiteral("ő"), QStringLiteral("ßñ")}},
        {"lan_ind", {Script::Latin, QString(), QStringLiteral("äöüéèàñçßå")}},
        {"lan_gr", {Script::Greek, QString(), QString()}},
    };
    return table;
}

// The letters of `text` outside `script`, the Latin words allowed there taken out first.
// Japanese writes kanji beside kana.
QString foreignLetters(const QString& text, Script script) {
    QString rest = text;
    // All Latin words are cut out and those not on the allowed list are put back at the end, to be
    // reported below. From "Мышь DPI USB" both words go and "USB" returns, so the result is "USB".
    // Words are compared whole and by case: "HEX" is allowed, "Hex" is not.
    if (script != Script::Latin) {
        static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
        QString kept;
        auto it = word.globalMatch(text);
        while (it.hasNext()) {
            const QString w = it.next().captured();
            if (!kLatinInOtherScripts.contains(w)) {
                kept += w;
            }
        }
        rest.replace(word, QString());
        rest += kept;
    }
    QString foreign;
    // Going by code points keeps a character beyond the 16-bit range in one piece instead of two
    // surrogates.
    for (const char32_t c : rest.toUcs4()) {
        const Script s = scriptOf(c);
        // Digits, punctuation and combining marks are not letters and pass in any file. The
        // exception for kanji works one way: kana in a Chinese file is still foreign.
        if (QChar::isLetter(c) && s != script && !(script == Script::Kana && s == Script::Han)) {
            foreign += QString::fromUcs4(&c, 1);
        }
    }
    return foreign;
}

TEST(LanguageFiles, EveryFileHasTheSectionsAndKeysOfEnglishWithTextsInItsOwnScript) {
    const LanguageFile english = readLanguage(fileOf(1));
    // Guards the reference itself: an English file read as nearly empty would make the comparisons
    // below say little.
    ASSERT_GT(english.entries.at("OthersUI").size(), 40U);
    // Equal counts, together with the lookup by name for each index, leave neither a missing nor a
    // spare row.
    ASSERT_EQ(expectations().size(), static_cast<std::size_t>(kLanguageCount));

    for (int index = 0; index < kLanguageCount; ++index) {
        const std::string name = languageName(index).toStdString();
        SCOPED_TRACE(name);
        const auto file = fileOf(index);
        ASSERT_TRUE(std::filesystem::exists(file));
        const std::string bytes = testing::readFile(file);
        // Decoding replaces invalid bytes, so encoding again gives something else: a lone 0xE9
        // comes back as the three bytes of U+FFFD. Valid text survives the round trip unchanged.
        EXPECT_TRUE(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                        .toUtf8()
                        .toStdString() == bytes)
            << "not UTF-8";
        const LanguageFile lang = readLanguage(file);
        EXPECT_EQ(lang.sections, english.sections);
        const Expectation& expect = expectations().at(name);
        QString allTexts;

        // Walks the sections of English, so a section that only the other file has is caught by
        // the comparison of section lists above and not in here.
        for (const auto& section : english.sections) {
            const Entries& en = english.entries.at(section);
            const auto found = lang.entries.find(section);
            // A missing section becomes an empty list, which then fails the key comparison instead
            // of throwing.
            const Entries ours = found == lang.entries.end() ? Entries{} : found->second;
            std::vector<std::string> enKeys;
            std::vector<std::string> ourKeys;
            for (const auto& e : en)
                enKeys.push_back(e.first);
            for (const auto& e : ours)
                ourKeys.push_back(e.first);
            // Handled before the key comparison because each language may correct different
            // controls. Just the form is checked: "option,120" passes, "label" without a width
            // does not.
            if (section == "Controls") {
                // A language's own width corrections: "type,width" for a control the
                // language's texts need more room in.
                static const QRegularExpression entry(
                    QStringLiteral("^(option|button|edit|label),\\d{1,4}$"));
                for (const auto& [control, value] : ours) {
                    EXPECT_TRUE(entry.match(QString::fromStdString(value)).hasMatch())
                        << "Controls/" << control << "=" << value;
                }
                continue;
            }
            EXPECT_EQ(ourKeys, enKeys) << "section " << section;
            // The loop below pairs the two lists by position, so it may run only when the keys
            // agree; otherwise ours[i] could belong to another key or lie past the end.
            if (isSettingSection(section) || ourKeys != enKeys) {
                continue;
            }
            for (std::size_t i = 0; i < en.size(); ++i) {
                const auto& [key, enText] = en[i];
                const std::string& text = ours[i].second;
                SCOPED_TRACE(section + "/" + key + "=" + text);
                if (!enText.empty()) {
                    EXPECT_FALSE(text.empty());
                }
                EXPECT_EQ(placeholders(text).join(u' ').toStdString(),
                          placeholders(enText).join(u' ').toStdString());
                // Index 1 is English itself and is exempt. The exception list holds whole texts:
                // "Mouse" may stay as it is, a longer phrase containing it may not.
                if (index != 1 && text == enText && !kSameAsEnglish.contains(text)) {
                    ADD_FAILURE() << "left in English";
                }
                // A placeholder ("%s") is no word of the text.
                const QString q = QString::fromStdString(text).remove(placeholderPattern());
                EXPECT_EQ(foreignLetters(q, expect.script).toStdString(), "")
                    << "letters of another script";
                allTexts += q;
            }
        }
        // One of the listed characters anywhere in the file is enough, since a single text need
        // not hold any.
        if (!expect.mustHave.isEmpty()) {
            EXPECT_TRUE(std::any_of(expect.mustHave.begin(), expect.mustHave.end(),
                                    [&](QChar c) { return allTexts.contains(c); }))
                << "none of " << expect.mustHave.toStdString();
        }
        for (const QChar c : expect.mustNotHave) {
            EXPECT_FALSE(allTexts.contains(c)) << "holds " << QString(c).toStdString();
        }
        // Kanji are accepted in this file, so text made of kanji alone would pass the letter
        // check; asking for at least one kana closes that gap.
        if (expect.script == Script::Kana) {
            EXPECT_TRUE(
                allTexts.contains(QRegularExpression(QStringLiteral("[\\x{3040}-\\x{30FF}]"))));
        }

        // Right-to-left for the two Arabic-script languages only.
        const auto layout = settings::loadIni(file).value("Layout", "Direction");
        const bool rtl = name == "lan_ar" || name == "lan_fa";
        // The expected side is an optional that holds a value, so an empty result fails too and
        // does not pass for "ltr".
        EXPECT_EQ(layout, std::optional<std::string>(rtl ? "rtl" : "ltr"));
    }
}

} // namespace
} // namespace glide::ui
