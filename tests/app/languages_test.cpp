// Both languages over every window the user meets first: with Chinese chosen (at start or
// later), no control of the main window, its pages and its popups shows an English text that
// the Chinese file translates. Read from the shipped language files, so that it keeps holding
// as pages and texts are added.
#include "app_rig.h"
#include "every_window.h"
#include "device/window_messages.h"
#include "settings/ini_file.h"
#include "ui/language.h"
#include "toolkit/menu_wnd.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;
using emulator::Button;
using emulator::Connections;

// key -> text of every key=text section of a language file (the width corrections aside).
std::map<std::string, std::string> languageTexts(const std::filesystem::path& file) {
    std::map<std::string, std::string> texts;
    std::ifstream in(file);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            section = line;
            continue;
        }
        const auto eq = line.find('=');
        if (section != "[Controls]" && eq != std::string::npos) {
            texts.emplace(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return texts;
}

bool hasLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

struct Translations {
    // English texts that Chinese translates and that no Chinese text is: text -> its key.
    std::map<QString, std::string> english;
    // key -> the Chinese text (for the controls that name a text id).
    std::map<QString, QString> chinese;
};

Translations translations(const std::filesystem::path& res) {
    const auto en = languageTexts(res / "Language" / "lan_en.ini");
    const auto cn = languageTexts(res / "Language" / "lan_cn.ini");
    std::set<std::string> chineseTexts;
    Translations t;
    for (const auto& [key, text] : cn) {
        chineseTexts.insert(text);
        t.chinese.emplace(QString::fromStdString(key).toLower(), QString::fromStdString(text));
    }
    for (const auto& [key, text] : en) {
        const auto it = cn.find(key);
        if (it != cn.end() && it->second != text && hasLetter(text) &&
            chineseTexts.count(text) == 0) {
            t.english.emplace(QString::fromStdString(text), key);
        }
    }
    return t;
}

// What of `window` shows English while Chinese is chosen, as "window/control: text (key)":
// a text or tooltip that is a translated English text, or a control in Latin letters only
// whose text id has a Chinese text.
std::set<std::string> englishIn(toolkit::WindowImplBase& window, const Translations& t) {
    std::set<std::string> found;
    const auto add = [&](const toolkit::ControlUI& c, const QString& text, const std::string& key) {
        found.insert(window.GetWindowClassName().toStdString() + "/" + c.GetName().toStdString() +
                     ": " + text.toStdString() + " (" + key + ")");
    };
    if (const auto it = t.english.find(window.GetWindowText()); it != t.english.end()) {
        found.insert(window.GetWindowClassName().toStdString() + " title: " +
                     it->first.toStdString() + " (" + it->second + ")");
    }
    window.GetPaintManager().ForEachControl([&](toolkit::ControlUI& c) {
        for (const QString& text : {c.GetText(), c.GetToolTip()}) {
            if (const auto it = t.english.find(text); it != t.english.end()) {
                add(c, text, it->second);
            }
        }
        const auto id = t.chinese.find(c.GetTextId().toLower());
        const QString shown = c.GetText();
        const bool latinOnly = std::all_of(shown.begin(), shown.end(),
                                           [](QChar ch) { return ch.unicode() < 0x80; });
        if (!c.GetTextId().isEmpty() && id != t.chinese.end() && shown != id->second &&
            latinOnly && hasLetter(shown.toStdString())) {
            add(c, c.GetText(), c.GetTextId().toStdString());
        }
    });
    return found;
}

// What every window the user meets first shows in English.
std::set<std::string> englishOnEveryWindow(AppRig& rig) {
    const Translations english = translations(rig.folder() / "res");
    std::set<std::string> found;
    visitEveryWindow(rig, [&](toolkit::WindowImplBase& w) {
        const auto more = englishIn(w, english);
        found.insert(more.begin(), more.end());
    });
    return found;
}

// Every window carries a title of its own from the language file, in the language in use: the
// window manager shows it in its task list and window switcher.
TEST(Languages, EveryWindowIsTitledInTheLanguageInUse) {
    for (const char* language : {"1", "0"}) {
        AppRig rig(RigOptions()
                       .on(Connections::Dongle)
                       .bluetoothOff()
                       .set("Set", "Language", language)
                       .set("Set", "DpiPopEn", "1")
                       .set("CloseConfig", "Remind", "1"));
        rig.start();
        const ui::LanguageTables& texts = rig.window().language();
        std::map<QString, QString> titles;
        visitEveryWindow(rig, [&](toolkit::WindowImplBase& w) {
            titles[w.GetWindowClassName()] = w.GetWindowText();
        });
        const auto othersUI = [&](const char* key) {
            return texts.othersUI.text(QLatin1String(key));
        };
        EXPECT_EQ(titles, (std::map<QString, QString>{
                              {"CPopPush", othersUI("Pop_DpiTitle")},
                              {"CloseWnd", othersUI("Close_Title")},
                              {"MenuWnd", othersUI("Menu_Title")},
                              {"MsgWnd", othersUI("Msg_Title")},
                              {"setting", othersUI("Setting_Title")},
                              {rig.window().GetWindowClassName(), texts.windowName},
                          }))
            << "Language=" << language;
        for (const auto& [window, title] : titles) {
            EXPECT_FALSE(title.isEmpty()) << window.toStdString();
        }
    }
}

TEST(Languages, ChineseChosenAtStartShowsNoTranslatedEnglishText) {
    AppRig rig(RigOptions()
                   .on(Connections::Dongle)
                   .bluetoothOff()
                   .set("Set", "Language", "0")
                   .set("Set", "DpiPopEn", "1")
                   .set("CloseConfig", "Remind", "1"));
    rig.start();
    EXPECT_EQ(englishOnEveryWindow(rig), std::set<std::string>{});
}

TEST(Languages, ChineseChosenLaterReplacesEveryEnglishText) {
    AppRig rig(RigOptions()
                   .on(Connections::Dongle)
                   .bluetoothOff()
                   .set("Set", "Language", "1")
                   .set("Set", "DpiPopEn", "1")
                   .set("CloseConfig", "Remind", "1"));
    rig.start();
    // English at first: the check sees English where it should.
    ASSERT_FALSE(englishIn(rig.window(), translations(rig.folder() / "res")).empty());
    rig.mouse().setLink(false);
    rig.pumpUntil([&] { return rig.window().messageBox() != nullptr; });
    rig.settle();
    rig.window().SendMessage(msg::WM_LanguageSelected, 0, 0, QStringLiteral("lan_cn"));
    rig.settle();
    std::set<std::string> found =
        englishIn(*rig.window().messageBox(), translations(rig.folder() / "res"));
    // The open box keeps what it says, in the new language.
    const toolkit::ControlUI* hint = rig.window().messageBox()->GetPaintManager().FindControl(
        QStringLiteral("MessageTextWirelessUnconnect"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->GetText().startsWith(
        rig.window().language().mouse.text(QStringLiteral("WireLessUnconnectTip"))));
    rig.mouse().setLink(true);
    rig.pumpUntil([&] { return rig.window().messageBox() == nullptr; });
    rig.settle();
    const auto more = englishOnEveryWindow(rig);
    found.insert(more.begin(), more.end());
    EXPECT_EQ(found, std::set<std::string>{});
}

// With GLIDE_PAGE_SHOTS set to a folder, the main window and the settings window are saved
// there in Arabic, Japanese, Russian, Thai and German in both skins (main-ar-light.png,
// settings-jp-dark.png, ...), as a user of that language meets them.
TEST(Languages, ScreenshotsOfTheMainAndSettingsWindowsInOtherLanguages) {
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "GLIDE_PAGE_SHOTS names no folder";
    }
    for (const char* language : {"ar", "jp", "ru", "th", "de"}) {
        for (const char* skin : {"res", "res_black"}) {
            SCOPED_TRACE(std::string(language) + " " + skin);
            const auto index = ui::languageIndex(QStringLiteral("lan_") + language);
            ASSERT_TRUE(index);
            AppRig rig(RigOptions().set("Set", "Language", std::to_string(*index)));
            settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                     "Config", "ResPath", skin);
            rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
            rig.start();
            rig.settle();
            const QString name = QString::fromLatin1(language) +
                                 (std::string_view(skin) == "res" ? "-light.png" : "-dark.png");
            EXPECT_TRUE(rig.window().GetWidget()->grab().save(QString::fromUtf8(dir) + "/main-" + name));
            EXPECT_TRUE(rig.answerModal(
                "setting", "setting",
                [&] { toolkit::testing::click(rig.window(), *rig.find("btn_set")); },
                [&](toolkit::WindowWnd& w) {
                    rig.settle();
                    EXPECT_TRUE(w.GetWidget()->grab().save(QString::fromUtf8(dir) + "/settings-" + name));
                    w.Close();
                }));
        }
    }
}

} // namespace
} // namespace glide::app::testing
