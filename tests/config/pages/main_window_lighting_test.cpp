// The lighting page and the colour picker inside the main window on the in-process virtual
// mouse: the picker runs modally over the window and is answered from inside its loop; what
// it confirms reaches the mouse, and its custom colours reach the colour file only when
// confirmed. With GLIDE_PAGE_SHOTS set to a folder, the lighting page and the picker of each
// skin are also saved there (lighting-light.png, lighting-dark.png, colour-light.png,
// colour-dark.png; run under a virtual X server with QT_QPA_PLATFORM=xcb for the
// documentation's pictures).
#include "app_rig.h"
#include "config/pages/colour_pick.h"
#include "config/pages/pop_color_wnd.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "toolkit/combo.h"
#include "toolkit/option.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace glide::config::pages {
namespace {

using app::testing::AppRig;

// The picker's window title: its skin's title in English.
const QString kPickerTitle = QStringLiteral("Choose a colour");
using toolkit::ComboUI;
using toolkit::OptionUI;

nlohmann::json profileState(AppRig& rig, int profile = 0) {
    return nlohmann::json::parse(
        rig.mouse().stateJson())["profiles"][static_cast<std::size_t>(profile)];
}

// The skin the window is built from (before the rig starts).
void useSkin(AppRig& rig, const char* skin) {
    settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                             "Config", "ResPath", skin);
    rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
}

void openLightingPage(AppRig& rig) {
    auto* tab = rig.find<OptionUI>("opt_ledset");
    ASSERT_NE(tab, nullptr);
    toolkit::testing::click(rig.window(), *tab);
    rig.settle();
}

// Clicks `opener` in the main window and lets `answer` work the picker from inside its modal
// loop. Returns whether the picker was there while the click had not returned.
bool pickWith(AppRig& rig, const char* opener, const std::function<void(CPopColorWnd&)>& answer) {
    bool clickReturned = false;
    bool answeredWhileModal = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* picker =
            dynamic_cast<CPopColorWnd*>(rig.toolkit().FindWindow("PopColorWnd", kPickerTitle));
        if (picker == nullptr || !picker->IsWindowVisible()) {
            return;
        }
        timer.stop();
        answeredWhileModal = !clickReturned;
        toolkit::testing::pump();
        answer(*picker);
    });
    timer.start();
    toolkit::ControlUI* control = rig.find(opener);
    EXPECT_NE(control, nullptr) << opener;
    if (control != nullptr) {
        toolkit::testing::click(rig.window(), *control);
    }
    clickReturned = true;
    rig.settle();
    return answeredWhileModal;
}

void clickIn(CPopColorWnd& picker, const char* name) {
    toolkit::ControlUI* control = picker.GetPaintManager().FindControl(QLatin1String(name));
    ASSERT_NE(control, nullptr) << name;
    toolkit::testing::click(picker, *control);
}

void typeInto(CPopColorWnd& picker, const char* edit, const QString& text) {
    toolkit::ControlUI* control = picker.GetPaintManager().FindControl(QLatin1String(edit));
    ASSERT_NE(control, nullptr) << edit;
    control->SetText(text);
    control->SetFocus();
    toolkit::testing::key(picker, Qt::Key_Return);
}

// Green, red, blue of a 0xRRGGBB colour, as the mouse holds colours.
std::vector<int> deviceOrder(std::uint32_t c) {
    return {static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF),
            static_cast<int>(c & 0xFF)};
}

TEST(MainWindowLighting, ASlotColourPickedInThePickerReachesTheMouse) {
    AppRig rig;
    rig.start();
    openLightingPage(rig);
    auto* list = rig.find<ComboUI>("btn_MouseLed_LedMode");
    ASSERT_NE(list, nullptr);
    list->SelectItem(1, false, true); // breathing: seven colours
    rig.settle();

    QRect pickerRect;
    const bool modal = pickWith(rig, "btn_MouseLed_ColVal3", [&](CPopColorWnd& picker) {
        pickerRect = picker.GetWindowRect();
        clickIn(picker, "def_color5"); // blue of the shipped colours
        EXPECT_EQ(picker.GetPaintManager().FindControl("colorHex")->GetText(), "0000FF");
        typeInto(picker, "colorR", "300"); // red 300 is 255
        EXPECT_EQ(picker.GetPaintManager().FindControl("colorR")->GetText(), "255");
        clickIn(picker, "popok");
    });
    EXPECT_TRUE(modal) << "the click returned only once the picker had closed";
    EXPECT_EQ(rig.toolkit().FindWindow("PopColorWnd", kPickerTitle), nullptr);

    // Where the picker stood: at the window's left + 410, top + 200, kept on the screen.
    EXPECT_EQ(pickerRect.size(), kPickerSize);
    const QRect frame = rig.window().GetWindowRect();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect wanted(frame.topLeft() + kPickerOffset, kPickerSize);
    if (area.contains(wanted)) {
        EXPECT_EQ(pickerRect, wanted);
    } else {
        EXPECT_TRUE(area.contains(pickerRect));
    }

    const std::uint32_t colour = 0xFF00FF;
    const auto lighting = profileState(rig)["lighting"].get<std::vector<int>>();
    const std::size_t block = 25 * static_cast<std::size_t>(lighting.at(0) & 0x3F);
    EXPECT_EQ(lighting.at(0), 130) << "the breathing mode";
    EXPECT_EQ(std::vector<int>(lighting.begin() + static_cast<long>(block + 4 + 9),
                               lighting.begin() + static_cast<long>(block + 4 + 12)),
              deviceOrder(colour));
}

TEST(MainWindowLighting, ADpiLevelColourPickedInThePickerReachesTheMouse) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
    rig.settle();
    // A cancelled pick first: nothing changes, and no later answer finds its way to the level.
    pickWith(rig, "btn_MouseAdv_Color2",
             [](CPopColorWnd& picker) { clickIn(picker, "popcancel"); });
    const auto before = profileState(rig)["dpiColours"];
    EXPECT_TRUE(pickWith(rig, "btn_MouseAdv_Color1", [](CPopColorWnd& picker) {
        typeInto(picker, "colorHex", "ff0000");
        clickIn(picker, "popok");
    }));
    const auto colours = profileState(rig)["dpiColours"].get<std::vector<int>>();
    EXPECT_EQ(std::vector<int>(colours.begin() + 3, colours.begin() + 6), deviceOrder(0xFF0000));
    auto expected = before.get<std::vector<int>>();
    std::copy_n(colours.begin() + 3, 3, expected.begin() + 3);
    EXPECT_EQ(colours, expected) << "only level 1 changed";
}

TEST(MainWindowLighting, CustomColoursReachTheFileOnlyWhenConfirmed) {
    AppRig rig;
    rig.start();
    openLightingPage(rig);
    const std::filesystem::path file = pickerColourFile(rig.folder() / "res");
    const PickerColours stored = loadPickerColours(file);
    const std::string fileBefore = glide::testing::readFile(file);

    pickWith(rig, "btn_MouseLed_ColVal0", [](CPopColorWnd& picker) {
        clickIn(picker, "cust_color2");
        typeInto(picker, "colorHex", "00ff00");
        EXPECT_EQ(picker.pick().colours().custom[2], 0xFF00FF00U);
        clickIn(picker, "popcancel");
    });
    EXPECT_EQ(glide::testing::readFile(file), fileBefore) << "a cancel writes nothing";

    pickWith(rig, "btn_MouseLed_ColVal0", [&](CPopColorWnd& picker) {
        EXPECT_EQ(picker.GetPaintManager().FindControl("cust_color2")->GetBkColor(),
                  opaque(stored.custom[2]))
            << "the next opening shows the stored colours";
        clickIn(picker, "cust_color2");
        typeInto(picker, "colorHex", "00ff00");
        clickIn(picker, "popok");
    });
    EXPECT_EQ(settings::iniReadString(file, "SelfDefine", "2"), "4278255360");
    EXPECT_EQ(loadPickerColours(file).defaults, stored.defaults);
    EXPECT_EQ(rig.app().flags().applyBusy.load(), false);
}

TEST(MainWindowLighting, TheMousesLightingButtonShowsItsModeOnThePage) {
    AppRig rig;
    rig.start();
    openLightingPage(rig);
    auto* list = rig.find<ComboUI>("btn_MouseLed_LedMode");
    ASSERT_NE(list, nullptr);
    const int before = list->GetCurSel();
    rig.mouse().press(emulator::Button::Lighting);
    EXPECT_TRUE(rig.pumpUntil([&] { return list->GetCurSel() == before + 1; }));
    rig.settle();
    EXPECT_EQ(profileState(rig)["lighting"][0], 129 + before + 1);
}

TEST(MainWindowLighting, ScreenshotsOfThePageAndThePicker) {
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "GLIDE_PAGE_SHOTS names no folder";
    }
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        AppRig rig;
        useSkin(rig, skin);
        rig.start();
        openLightingPage(rig);
        rig.find<ComboUI>("btn_MouseLed_LedMode")->SelectItem(3, false, true);
        rig.settle();
        const QString suffix = std::string_view(skin) == "res" ? "-light.png" : "-dark.png";
        toolkit::ControlUI* pages = rig.find("mouse_pages");
        ASSERT_NE(pages, nullptr);
        QWidget* top = rig.window().GetWidget();
        const QRect area =
            QRect(pages->mapTo(top, QPoint()), pages->size()).adjusted(-16, -16, 16, 16);
        EXPECT_TRUE(top->grab(area).save(QString::fromUtf8(dir) + "/lighting" + suffix));
        pickWith(rig, "btn_MouseLed_ColVal2", [&](CPopColorWnd& picker) {
            clickIn(picker, "cust_color1");
            toolkit::testing::pump();
            EXPECT_TRUE(
                picker.GetWidget()->grab().save(QString::fromUtf8(dir) + "/colour" + suffix));
            clickIn(picker, "popcancel");
        });
    }
}

} // namespace
} // namespace glide::config::pages
