// What the window says when an apply falls short, in the user's language, and what the page
// shows then: a change the mouse refused is dropped (the page shows what the mouse holds);
// groups that need the sensor wait for it, and only a mouse that cannot say it gets the box.
// An unreadable device catalogue is told as such, not as a mouse that is not connected.
#include "app/app_messages.h"
#include "app_rig.h"
#include "settings/ini_file.h"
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

// The [OthersUI] text of `key` in the rig's language file `file`.
QString languageText(AppRig& rig, const char* file, const char* key) {
    const auto ini = settings::loadIni(rig.folder() / "res/Language" / file);
    return QString::fromStdString(ini.readString("OthersUI", key));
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

} // namespace
} // namespace glide::app
