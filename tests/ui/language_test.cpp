// Languages, fonts and skins: the language list, the tables of a language file and the text
// query, the private-font list, the skin names and the per-language width corrections.
#include "../toolkit/toolkit_test_support.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "toolkit/toolkit.h"
#include "ui/fonts.h"
#include "ui/language.h"
#include "ui/skin.h"

#include <gtest/gtest.h>

namespace glide::ui {
namespace {

using glide::testing::TempDir;

// Exercises the language, font and skin helpers, mostly on small files written to a temporary
// folder so that input and expected values stand side by side. The language tests run from names
// and indices through the locale lookup to the tables of a file and the query on them, and then
// turn to the shipped files. The font tests go from the parsed list to the loaded faces, the skin
// tests from the saved choice to widths applied in a window. Tests that load fonts start the
// toolkit application first, and the locale test changes the process environment and writes it
// back.
TEST(Language, NamesAndIndicesOfEveryLanguage) {
    EXPECT_EQ(languageName(0), "lan_cn");
    EXPECT_EQ(languageName(1), "lan_en");
    EXPECT_EQ(languageName(18), "lan_pobr");
    EXPECT_EQ(languageName(28), "lan_gr");
    // Indices run from 0 to 28, so 29 is the first one past the end. Name and file both fall back
    // to English, which keeps a bad stored index from yielding a path to nowhere.
    for (const int outside : {-1, 29, 1000}) {
        EXPECT_EQ(languageName(outside), "lan_en");
        EXPECT_EQ(languageFile(outside), std::filesystem::path("res/Language/lan_en.ini"));
    }
    // Name and index must be inverse to each other for the whole list. The upper-case form, such
    // as "LAN_CN", finds the same index, so the lookup ignores case.
    for (int i = 0; i < kLanguageCount; ++i) {
        EXPECT_EQ(languageIndex(languageName(i)), i);
        EXPECT_EQ(languageIndex(languageName(i).toUpper()), i);
    }
    // The way back has no fallback: an unknown or empty name gives no index, and the caller has to
    // decide what to use.
    EXPECT_EQ(languageIndex("lan_xx"), std::nullopt);
    EXPECT_EQ(languageIndex(""), std::nullopt);
}

TEST(Language, TheLanguageOfALocale) {
    // The country matters where a language has two files: "pt_BR" gives 18 and "pt_PT" 9, "nl_BE"
    // 20 and "nl_NL" 17, while "de_BE" stays with the one German index, 3. Chinese goes to 19 for
    // TW and HK and to 0 for CN or no country. What follows "." or "@" does not count. "C",
    // "POSIX", an empty and an unknown locale give nothing.
    const std::vector<std::pair<const char*, std::optional<int>>> cases{
        {"zh_TW.UTF-8", 19}, {"zh_HK", 19},        {"zh_CN.UTF-8", 0},   {"zh", 0},
        {"pt_BR.UTF-8", 18}, {"pt_PT.UTF-8", 9},   {"nl_BE.UTF-8", 20},  {"nl_NL", 17},
        {"fr_BE@euro", 25},  {"fr_FR.UTF-8", 2},   {"de_BE.UTF-8", 3},   {"de_AT", 4},
        {"en_GB.UTF-8", 1},  {"es_ES.UTF-8", 5},   {"ja_JP.UTF-8", 12},  {"ko_KR.UTF-8", 11},
        {"ar_EG.UTF-8", 13}, {"fa_IR", 23},        {"uk_UA.UTF-8", 24},  {"el_GR", 28},
        {"cs_CZ", 15},       {"sv_SE", 16},        {"tr_TR", 8},         {"hu_HU", 26},
        {"id_ID", 27},       {"sl_SI", 22},        {"da_DK", 21},        {"th_TH", 10},
        {"C", std::nullopt}, {"POSIX", std::nullopt}, {"", std::nullopt}, {"xx_YY", std::nullopt},
    };
    for (const auto& [locale, index] : cases) {
        EXPECT_EQ(languageOfLocale(locale), index) << locale;
    }
    // Here the missing answer for "C" becomes English, index 1, while a known locale keeps its own
    // index.
    EXPECT_EQ(firstStartLanguage("C.UTF-8"), 1);
    EXPECT_EQ(firstStartLanguage("ru_RU.UTF-8"), 7);

    // LC_ALL before LC_MESSAGES before LANG; an empty one is skipped.
    const auto saved = [](const char* name) { return qgetenv(name); };
    // The environment belongs to the whole process, so the values are read before the first change
    // and put back for later tests. The checks between are EXPECT, which carries on after a
    // failure, so the restoring lines are still reached.
    const QByteArray all = saved("LC_ALL"), messages = saved("LC_MESSAGES"), lang = saved("LANG");
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "de_DE.UTF-8");
    qputenv("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(messagesLocale(), "de_DE.UTF-8");
    // LC_MESSAGES still says German here, so the Japanese answer shows that a filled LC_ALL wins.
    qputenv("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(messagesLocale(), "ja_JP.UTF-8");
    qputenv("LC_ALL", all);
    qputenv("LC_MESSAGES", messages);
    qputenv("LANG", lang);
}

TEST(Language, TablesOfALanguageFileAndTheTextQuery) {
    TempDir dir;
    const auto file = dir.write("lan_xx.ini", "[WindowName]\nWindowName=Glide X\n"
                                              "[FontName]\nFontName=Some Face\n"
                                              "[OthersUI]\nShared=from others\nTitle = a = b\n"
                                              "[MouseUI]\nShared=from mouse\nOnlyMouse=mouse\n"
                                              "[MacroUI]\nOnlyMacro=macro\n"
                                              "[Mouse]\nTip=Hint\nmaxDataWarn=Full\n"
                                              "[Controls]\nbtn_a=option,120\nlab_b=label,0\n"
                                              "lab_c=label\n");
    const LanguageTables t = LanguageTables::load(file);
    EXPECT_EQ(t.windowName, "Glide X");
    EXPECT_EQ(t.fontName, "Some Face");
    // The key is found in spite of its capital in the file, and the spaces around the first "="
    // belong to neither key nor text.
    EXPECT_EQ(t.othersUI.text("title"), "a = b"); // split at the first "="
    // find() ignores case, findExact() does not: "TIP" reaches the key "Tip" only through the
    // first.
    EXPECT_EQ(t.mouse.find("TIP"), "Hint");
    EXPECT_EQ(t.mouse.findExact("TIP"), std::nullopt);
    EXPECT_EQ(t.mouse.findExact("maxDataWarn"), "Full");
    // The list keeps the order of the file, which the indices below rely on.
    ASSERT_EQ(t.controls.size(), 3U);
    EXPECT_EQ(t.controls[0].control, "btn_a");
    EXPECT_EQ(t.controls[0].type, "option");
    EXPECT_EQ(t.controls[0].width, 120);
    EXPECT_EQ(t.controls[2].type, "label");
    // "label" without a comma reads the same as "label,0": the width is 0.
    EXPECT_EQ(t.controls[2].width, 0);

    // OthersUI first, then the table of the page shown.
    EXPECT_EQ(queryControlText(t, "shared", TextScope::MousePage), "from others");
    EXPECT_EQ(queryControlText(t, "OnlyMouse", TextScope::MousePage), "mouse");
    // The table of the page not shown is left out of the search, and TextScope::Other adds no
    // table to OthersUI, so a key present in the file can still have no answer.
    EXPECT_EQ(queryControlText(t, "OnlyMouse", TextScope::MacroPage), std::nullopt);
    EXPECT_EQ(queryControlText(t, "OnlyMacro", TextScope::MacroPage), "macro");
    EXPECT_EQ(queryControlText(t, "OnlyMouse", TextScope::Other), std::nullopt);

    // A missing file gives empty tables.
    const LanguageTables none = LanguageTables::load(dir / "missing.ini");
    EXPECT_TRUE(none.windowName.isEmpty());
    EXPECT_TRUE(none.othersUI.empty());
}

// Long sections and long texts are read whole: nothing past a size limit vanishes.
TEST(Language, ALongSectionAndLongTextsAreReadWhole) {
    TempDir dir;
    std::string section = "[OthersUI]\n";
    for (int i = 0; i < 120; ++i) {
        // Each text ends in the number of its key, so a text filed under the wrong key would show.
        section +=
            "Key" + std::to_string(i) + "=" + std::string(40, 'a') + std::to_string(i) + "\n";
    }
    const std::string longText(300, 'z');
    section += "Long=" + longText + "\n";
    // The section comes to 6217 bytes: 11 for the header, 5900 for the numbered lines and 306 for
    // the long one. The check keeps the test meaningful if someone shortens the input.
    ASSERT_GT(section.size(), 5000U);
    const LanguageTables t = LanguageTables::load(dir.write("lan_xx.ini", section));
    // 120 numbered keys and "Long".
    EXPECT_EQ(t.othersUI.size(), 121);
    EXPECT_EQ(t.othersUI.text("Key119"), QString::fromStdString(std::string(40, 'a') + "119"));
    EXPECT_EQ(t.othersUI.text("Long"), QString::fromStdString(longText));
}

TEST(Language, TheShippedLanguagesHaveTheTextsTheWindowLooksUp) {
    for (int index = 0; index < kLanguageCount; ++index) {
        const LanguageTables t = LanguageTables::load(glide::testing::sourceResDir().parent_path() /
                                                      languageFile(index));
        SCOPED_TRACE(languageName(index).toStdString());
        // load() reports no error for a missing file but returns empty tables, so a language file
        // that is not there shows up first as an empty window name.
        EXPECT_FALSE(t.windowName.isEmpty());
        EXPECT_FALSE(t.fontName.isEmpty());
        // These keys are looked up by exact case in the table filled from [Mouse], not [MouseUI].
        // Renaming one in a language file, even just in its capitals, fails here.
        for (const char* key :
             {"Tip", "NoDevice", "MessageOK", "MessageCancel", "WireLessUnconnectTip",
              "WireLessUnconnectTip1", "WireLessUnconnectTip2", "WireLessUnconnectTip3",
              "Current DPI Position", "Profile1", "Profile2", "Profile3", "Profile4", "maxDataWarn",
              "Json Warn", "OnlyOneKey"}) {
            EXPECT_TRUE(t.mouse.findExact(key)) << key;
        }
        for (const char* key : {"NavMouse", "NavMacro", "BatteryLabel", "PageButtons",
                                "ConnectWired", "ConnectWireless", "ConnectWirelessDown",
                                "ConnectBluetooth", "ConnectNone", "TrayShow", "TrayExit"}) {
            EXPECT_TRUE(t.othersUI.find(key)) << key;
        }
        for (const char* key : {"Tip", "MacroRecord", "MessageOK", "MessageCancel"}) {
            EXPECT_TRUE(t.macro.findExact(key)) << key;
        }
    }
}

TEST(Fonts, TheFontListKeepsTheFirstOfANameAndWhatWasReadBeforeAnError) {
    TempDir dir;
    auto list = readFontList(dir.write("a.json", R"({"Font": [
        {"FontName": "A", "FontPath": "a.ttf"}, {"FontName": "A", "FontPath": "again.ttf"},
        {"FontName": "B", "FontPath": "b.ttf"}]})"));
    // Three entries but two names: the second "A" is dropped and does not replace the path of the
    // first.
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list["A"], "a.ttf");
    std::string error;
    // The second entry has a number for a name, which ends the reading with an error. The entry
    // before it is still returned, so a filled error does not mean an empty list.
    list = readFontList(dir.write("b.json", R"({"Font": [{"FontName": "A", "FontPath": "a.ttf"},
        {"FontName": 3}]})"),
                        &error);
    EXPECT_EQ(list.size(), 1U);
    EXPECT_FALSE(error.empty());
    // Broken JSON and a missing file both give an empty list without throwing, and the error
    // argument may be left out.
    EXPECT_TRUE(readFontList(dir.write("c.json", "{not json")).empty());
    EXPECT_TRUE(readFontList(dir / "missing.json").empty());
}

TEST(Fonts, FontsThatCannotBeAddedAreSkipped) {
    // Qt's font classes need the application object, so it has to exist before a font is loaded.
    toolkit::testing::app();
    TempDir dir;
    PrivateFonts fonts;
    // load() returns how many entries were added, so a font that cannot be found lowers the count
    // and is no failure of the call.
    EXPECT_EQ(fonts.load(dir.write("ExFont.json", R"({"Font": [
        {"FontName": "Missing", "FontPath": "/nonexistent/font.ttf"}]})")),
              0);
    EXPECT_TRUE(fonts.installed().empty());
}

// A relative path is looked up in the data folder first, then in the shipped one; the faces of
// one collection share its file.
TEST(Fonts, RelativePathsNameTheFirstFolderThatHoldsTheFile) {
    toolkit::testing::app();
    TempDir dir;
    const auto shipped = glide::testing::shippedRoot();
    std::filesystem::create_directories(dir / "res" / "Font");
    // Loma now lies in both folders, so the path recorded for it reveals which one was searched
    // first. The collection is not copied and has to come from the shipped folder.
    std::filesystem::copy_file(shipped / "res/Font/Loma.otf", dir / "res/Font/Loma.otf");
    PrivateFonts fonts;
    // Three of four: Loma and the two collection faces, each counted although they share a file.
    // "Gone" is in neither folder and is skipped.
    EXPECT_EQ(fonts.load(dir.write("ExFont.json", R"({"Font": [
        {"FontName": "Loma", "FontPath": "res/Font/Loma.otf"},
        {"FontName": "Noto Sans CJK JP", "FontPath": "res/Font/NotoSansCJK-Regular.ttc"},
        {"FontName": "Noto Sans CJK KR", "FontPath": "res/Font/NotoSansCJK-Regular.ttc"},
        {"FontName": "Gone", "FontPath": "res/Font/gone.ttf"}]})"),
                         {dir.path(), shipped}),
              3);
    const auto& installed = fonts.installed();
    EXPECT_EQ(installed.at("Loma").toStdString(), (dir / "res/Font/Loma.otf").string());
    EXPECT_EQ(installed.at("Noto Sans CJK JP").toStdString(),
              (shipped / "res/Font/NotoSansCJK-Regular.ttc").string());
    EXPECT_EQ(installed.at("Noto Sans CJK KR"), installed.at("Noto Sans CJK JP"));
    const QStringList families = fonts.families();
    EXPECT_TRUE(families.contains("Loma") && families.contains("Noto Sans CJK KR"))
        << families.join(", ").toStdString();
}

TEST(Skin, TheSwitchAlternatesBetweenTheTwoOfferedSkins) {
    // The fields are the active skin and the two on offer. An active first skin gives the second;
    // anything else, even a name that is not on offer, gives the first.
    EXPECT_EQ(nextSkin({"res", "res", "res_black"}), "res_black");
    EXPECT_EQ(nextSkin({"res_black", "res", "res_black"}), "res");
    EXPECT_EQ(nextSkin({"other", "res", "res_black"}), "res");
    EXPECT_EQ(skinFolder("res_black"), "./res_black");
    EXPECT_EQ(skinNameOf("./res_black"), "res_black");
    // A bare "./" leaves an empty name, which isPlainSkinName() below refuses.
    EXPECT_EQ(skinNameOf("./"), "");
    // A skin name must be one folder name: empty, dot names and anything with a slash or backslash
    // are refused, since they would lead to another place than a skin folder beside the program.
    for (const char* bad : {"", ".", "..", "../res", "a/b", "a\\b"}) {
        EXPECT_FALSE(isPlainSkinName(bad)) << bad;
    }
    EXPECT_TRUE(isPlainSkinName("res_black"));

    TempDir dir;
    const auto file = dir.write("f.ini", "[Config]\nResPath=../outside\nPreResPath1=res\n"
                                         "PreResPath2=res_black\n");
    EXPECT_EQ(readSkinChoice(file).active, "res"); // not a folder name: the default skin
    // ASSERT, because reading the file back says nothing if the write failed. Only the active skin
    // may change: the two on offer must come back as they were.
    ASSERT_TRUE(writeActiveSkin(file, "res_black"));
    const SkinChoice c = readSkinChoice(file);
    EXPECT_EQ(c.active, "res_black");
    EXPECT_EQ(c.first, "res");
    EXPECT_EQ(c.second, "res_black");
}

TEST(Skin, WidthCorrectionsOfALanguage) {
    toolkit::Toolkit toolkit;
    TempDir dir;
    auto window = toolkit::testing::makeWindow(toolkit, dir, R"(<Window size="400,200">
        <VerticalLayout>
          <Option name="opt" width="50" height="20"/>
          <Option name="opt0" width="50" height="20"/>
          <Label name="lab" text="A fairly long label text" height="20" width="10"/>
          <Label name="lab2" text="x" height="20" width="10"/>
        </VerticalLayout></Window>)");
    auto& pm = window->GetPaintManager();
    // The width 0 depends on the type: an option keeps its width, a label is fitted to its text.
    // "LABEL" shows that the type is matched without regard to case, and the row for a control the
    // window lacks must be passed over without harm.
    applyControlWidths(pm, {{"opt", "option", 80},
                            {"opt0", "option", 0},
                            {"lab", "label", 0},
                            {"lab2", "LABEL", 33},
                            {"missing", "button", 20}});
    EXPECT_EQ(pm.FindControl("opt")->GetFixedWidth(), 80);
    EXPECT_EQ(pm.FindControl("opt0")->GetFixedWidth(), 50); // width 0 changes nothing
    // A lower bound, because the exact width depends on the font; the label starts at 10, so
    // passing 100 proves that it was measured anew.
    EXPECT_GT(pm.FindControl("lab")->GetFixedWidth(), 100); // fitted to its text
    EXPECT_EQ(pm.FindControl("lab2")->GetFixedWidth(), 33);
}

} // namespace
} // namespace glide::ui
