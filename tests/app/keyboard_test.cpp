// The window with the keyboard alone, on the in-process virtual mouse: Enter (either key) in
// the DPI edit writes the DPI table, the edit takes digits only and shows the gear it chose,
// and Tab moves the focus with a visible mark that Space then presses.
#include "app_rig.h"
#include "settings/ini_file.h"
#include "toolkit/edit.h"
#include "toolkit/option.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QImage>

namespace glide::app::testing {
namespace {

// The DPI table value of `level` of the mouse's profile 0 (as written, the device code).
int mouseDpiCode(AppRig& rig, int level) {
    const auto j = nlohmann::json::parse(rig.mouse().stateJson());
    const auto& t = j["profiles"][0]["dpiTable"];
    return t[2 + 2 * level].get<int>() | (t[3 + 2 * level].get<int>() << 8);
}

struct EditCase {
    const char* typed;
    Qt::Key key;
    const char* shown; // the gear the edit shows afterwards
};

TEST(Keyboard, EnterInTheDpiEditWritesTheGearItChose) {
    const EditCase cases[] = {
        {"3000", Qt::Key_Return, "3000"},
        {"3040", Qt::Key_Enter, "3000"}, // the keypad's Enter; rounded to the nearest gear
        {"1a2b00", Qt::Key_Return, "1200"}, // letters never reach the edit
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.typed);
        AppRig rig;
        rig.start();
        toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
        rig.settle();
        const auto& docs = rig.app().documents(rig.app().devices().record(kWiredEntry));
        const int level = docs.config.profiles[0].currentDpiLevel;
        auto* edit = rig.find<toolkit::EditUI>(
            QStringLiteral("MouseAdv_Edit%1").arg(level).toLatin1().constData());
        ASSERT_NE(edit, nullptr);
        toolkit::testing::click(rig.window(), *edit);
        edit->SetText(QString());
        toolkit::testing::typeText(rig.window(), QString::fromLatin1(c.typed));
        toolkit::testing::key(rig.window(), c.key);
        rig.settle();
        EXPECT_EQ(edit->GetText(), QString::fromLatin1(c.shown));
        const int gear = docs.config.profiles[0].dpiLevels[static_cast<std::size_t>(level)].dpi;
        EXPECT_EQ(docs.feature.gearText(gear), c.shown);
        EXPECT_EQ(mouseDpiCode(rig, level),
                  docs.feature.dpiTable[static_cast<std::size_t>(gear - 1)].deviceCode);
    }
}

TEST(Keyboard, TabMovesAVisibleFocusAndSpacePressesWhatItMarks) {
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        AppRig rig;
        settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                 "Config", "ResPath", skin);
        rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
        rig.start();
        const toolkit::Argb mark =
            rig.window().GetPaintManager().GetWindowAttributes().focusColor;
        ASSERT_NE(mark >> 24, 0u);
        // Tab until the focus reaches a mouse page's tab that is not shown, each stop marked.
        auto* perf = rig.find<toolkit::OptionUI>("opt_MousePage_Perf");
        ASSERT_NE(perf, nullptr);
        if (perf->IsSelected()) {
            perf = rig.find<toolkit::OptionUI>("opt_MousePage_Key");
            ASSERT_NE(perf, nullptr);
        }
        toolkit::ControlUI* focus = nullptr;
        for (int i = 0; i < 40 && focus != perf; ++i) {
            toolkit::testing::key(rig.window(), Qt::Key_Tab);
            focus = rig.window().GetPaintManager().GetFocus();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(focus->HasKeyboardFocus());
            const QImage image = focus->grab().toImage();
            EXPECT_EQ(image.pixel(image.width() / 2, 1) & 0xFFFFFF, mark & 0xFFFFFF)
                << focus->GetName().toStdString();
        }
        ASSERT_EQ(focus, perf);
        EXPECT_FALSE(perf->IsSelected());
        toolkit::testing::key(rig.window(), Qt::Key_Space);
        rig.settle();
        EXPECT_TRUE(perf->IsSelected());
    }
}

} // namespace
} // namespace glide::app::testing
