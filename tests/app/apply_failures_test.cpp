// What the window says when an apply falls short, in the user's language, and what the page
// shows then: a change the mouse refused is dropped (the page shows what the mouse holds);
// groups that need the sensor wait for it, and only a mouse that cannot say it gets the box.
// An unreadable device catalogue is told as such, not as a mouse that is not connected. A save
// that fails (a full disk) is told with its reason: an advanced value goes back to what is
// saved, a configuration and a macro edit are kept and saved by the next save that works.
#include "app/app_messages.h"
#include "app_rig.h"
#include "settings/ini_file.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "toolkit/option.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::app {
namespace {

using testing::AppRig;
using testing::RigOptions;

QString boxText(AppRig& rig, const char* control = "MessageText") {
    ui::CMsgWnd* box = rig.window().messageBox();
    if (box == nullptr) {
        return {};
    }
    const toolkit::ControlUI* text = box->GetPaintManager().FindControl(QLatin1String(control));
    return text != nullptr ? text->GetText() : QString();
}

// The text of `key` in the rig's language file `file`.
QString languageText(AppRig& rig, const char* file, const char* key,
                     const char* section = "OthersUI") {
    const auto ini = settings::loadIni(rig.folder() / "res/Language" / file);
    return QString::fromStdString(ini.readString(section, key));
}

// Whether `text` is the English sentence of `key` in `section`, whatever its %1 became.
bool isSentence(AppRig& rig, const QString& text, const char* key, const char* section) {
    const QString sentence = languageText(rig, "lan_en.ini", key, section);
    return !sentence.isEmpty() && text.startsWith(sentence.left(sentence.indexOf('%')));
}

nlohmann::json mouseProfile(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson())["profiles"][0];
}

TEST(ApplyFailures, ARefusedChangeIsToldAndThePageShowsWhatTheMouseHolds) {
    struct Case {
        const char* language;
        const char* file;
    };
    for (const Case c : {Case{"1", "lan_en.ini"}, Case{"0", "lan_cn.ini"}}) {
        AppRig rig(RigOptions().set("Set", "Language", c.language));
        rig.start();
        toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
        rig.settle();
        auto* level = rig.find<toolkit::OptionUI>("chk_MouseAdv_SelDPI4");
        ASSERT_NE(level, nullptr);
        const bool shown = level->IsSelected();
        const nlohmann::json held = mouseProfile(rig);
        const config::MouseConfig before =
            rig.app().documents(rig.app().devices().record(0)).config;

        rig.mouse().failTransfers(1000);
        toolkit::testing::click(rig.window(), *level);
        rig.settle();
        rig.mouse().failTransfers(0);

        // The reason, from the language file, with the group's name from it too.
        const QString expected =
            languageText(rig, c.file, "ApplyNotWritten")
                .replace(QStringLiteral("%1"), languageText(rig, c.file, "ApplyGroupDpiTable"));
        EXPECT_EQ(boxText(rig), expected) << c.file;
        // The mouse kept its table; the document and the page went back to it.
        EXPECT_EQ(mouseProfile(rig), held) << c.file;
        EXPECT_EQ(rig.app().documents(rig.app().devices().record(0)).config, before) << c.file;
        EXPECT_EQ(level->IsSelected(), shown) << c.file;
        EXPECT_TRUE(rig.app().applySequence().lastReport().droppedRefused);
    }
}

TEST(ApplyFailures, AMouseThatCannotSayItsSensorGetsTheBox) {
    // Every answer comes empty: the state query never tells the sensor, by cable or over
    // Bluetooth (where the answer is an event that never comes).
    for (const auto connections : {emulator::Connections::Cable, emulator::Connections::Ble}) {
        const bool ble = connections == emulator::Connections::Ble;
        SCOPED_TRACE(ble ? "Bluetooth" : "cable");
        AppRig rig(ble ? RigOptions().on(connections) : RigOptions().unplugged());
        rig.mouse().failAnswers(1000000);
        rig.start();
        const nlohmann::json held = mouseProfile(rig);
        if (!ble) {
            rig.mouse().plug();
        }
        for (int i = 0; i < 10 && boxText(rig).isEmpty(); ++i) {
            rig.advance(ble ? kSensorAnswerWaitMs / 2 : kDeviceChangeDelayMs);
        }
        const QString text = boxText(rig);
        const QString sentence = languageText(rig, "lan_en.ini", "ApplyNoSensor");
        EXPECT_TRUE(text.startsWith(sentence.left(sentence.indexOf(QStringLiteral("%1")))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(languageText(rig, "lan_en.ini", "ApplyGroupDpiTable")));
        // Nothing that depends on the sensor reached the mouse.
        EXPECT_EQ(mouseProfile(rig)["dpiTable"], held["dpiTable"]);
    }
}

TEST(ApplyFailures, AnUnreadableCatalogueIsToldAsSuch) {
    AppRig rig(RigOptions().withFile("res/Home/Icons/Ndevice.zip", "not an archive"));
    rig.start();
    const auto ini = settings::loadIni(rig.folder() / "res/Language/lan_en.ini");
    const QString sentence = QString::fromStdString(ini.readString("Mouse", "NoCatalogue"));
    const QString text = boxText(rig, "MessageTextNoDevice"); // the no-device box's place
    EXPECT_TRUE(text.startsWith(sentence.left(sentence.indexOf(QStringLiteral("%1")))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ndevice.zip"))) << text.toStdString();
    EXPECT_EQ(rig.find("lab_ConnectState")->GetText(),
              languageText(rig, "lan_en.ini", "ConnectNoCatalogue"));
}

// A change that cannot be saved (the disk is full) is told with the reason, and the advanced
// page shows again what Set.ini and the mouse hold: nothing reached the mouse.
TEST(ApplyFailures, AnAdvancedValueThatCannotBeSavedIsToldAndTakenBack) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Adv"));
    rig.settle();
    auto* option = rig.find<toolkit::OptionUI>("StraightLineCorrection");
    ASSERT_NE(option, nullptr);
    const bool shown = option->IsSelected();
    const std::string saved = glide::testing::readFile(rig.setIni());
    const nlohmann::json held = nlohmann::json::parse(rig.mouse().stateJson());
    {
        const glide::testing::FullDisk full;
        toolkit::testing::click(rig.window(), *option);
        rig.settle();
    }
    const QString text = boxText(rig);
    EXPECT_TRUE(isSentence(rig, text, "NotSaved", "Mouse")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Set.ini"))) << text.toStdString();
    EXPECT_EQ(option->IsSelected(), shown);
    EXPECT_EQ(glide::testing::readFile(rig.setIni()), saved);
    EXPECT_EQ(nlohmann::json::parse(rig.mouse().stateJson())["motionOptions"],
              held["motionOptions"]);

    // With room again the same click goes through to the mouse.
    toolkit::testing::click(rig.window(), *option);
    rig.settle();
    EXPECT_NE(option->IsSelected(), shown);
    EXPECT_NE(nlohmann::json::parse(rig.mouse().stateJson())["motionOptions"],
              held["motionOptions"]);
}

// A configuration the apply could not save is told; the page shows what the mouse took. Each
// later save that fails is told too, and the first one that works writes the change.
TEST(ApplyFailures, AConfigurationThatCannotBeSavedIsToldUntilASaveWorks) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
    rig.settle();
    auto* level = rig.find<toolkit::OptionUI>("chk_MouseAdv_SelDPI4");
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->IsSelected());
    const auto& docs = rig.app().documents(rig.app().devices().record(0));
    const auto onDisk = [&] { // the DPI level in use, as the file has it
        config::MouseConfig file;
        file.load(docs.folder);
        return file.profiles[0].currentDpiLevel;
    };
    const int saved = onDisk();
    ASSERT_NE(saved, 4);
    const nlohmann::json table = mouseProfile(rig)["dpiTable"];
    {
        const glide::testing::FullDisk full;
        toolkit::testing::click(rig.window(), *level);
        rig.settle();
        EXPECT_TRUE(isSentence(rig, boxText(rig), "ApplyNotSaved", "OthersUI"))
            << boxText(rig).toStdString();
        EXPECT_NE(mouseProfile(rig)["dpiTable"], table);
        EXPECT_TRUE(level->IsSelected());
        EXPECT_EQ(onDisk(), saved);

        // Leaving for the macros saves again (the next box replaces the open one).
        toolkit::testing::click(rig.window(), *rig.find("btn_Mac"));
        rig.settle();
        const QString text = boxText(rig);
        EXPECT_TRUE(isSentence(rig, text, "NotSaved", "Mouse")) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("MouseConfig.json"))) << text.toStdString();
    }
    toolkit::testing::click(rig.window(), *rig.find("btn_Null")); // back to the mouse
    toolkit::testing::click(rig.window(), *rig.find("btn_Mac"));
    rig.settle();
    EXPECT_EQ(onDisk(), 4);
}

// An edit of the macro library that cannot be saved is told; the library keeps it, and the
// next save that works writes it.
TEST(ApplyFailures, AMacroEditThatCannotBeSavedIsTold) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("btn_Mac"));
    rig.settle();
    const std::size_t groups = rig.app().macros().groups().size();
    {
        const glide::testing::FullDisk full;
        toolkit::testing::click(rig.window(), *rig.find("opt_Macro_AddMacGroup"));
        rig.settle();
    }
    // The macro page's information box.
    auto* box = dynamic_cast<ui::CMsgWnd*>(
        rig.toolkit().FindWindow(QStringLiteral("MsgWnd"), QStringLiteral("msgwnd")));
    ASSERT_NE(box, nullptr);
    const QString text = box->GetPaintManager().FindControl("MessageText")->GetText();
    EXPECT_TRUE(isSentence(rig, text, "NotSaved", "Macro")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("macroConfig.json"))) << text.toStdString();
    EXPECT_EQ(rig.app().macros().groups().size(), groups + 1);
    macros::MacroLibrary file(rig.app().macros().file());
    ASSERT_TRUE(file.Load().loaded());
    EXPECT_EQ(file.groups().size(), groups);

    toolkit::testing::click(rig.window(), *rig.find("opt_Macro_AddMacGroup"));
    rig.settle();
    ASSERT_TRUE(file.Load().loaded());
    EXPECT_EQ(file.groups().size(), groups + 2);
}

} // namespace
} // namespace glide::app
