// The mouse's own DPI buttons against the window on the in-process virtual mouse: whatever the
// presses, the page, the DPI popup and the mouse hold one DPI table, and the next edit on the
// page writes that table, not another.
#include "app_rig.h"
#include "device/event_queue.h"
#include "device/window_messages.h"
#include "toolkit/option.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <vector>

namespace glide::app::testing {
namespace {

using emulator::Button;
using emulator::Connections;

constexpr int kLevels = 8;

// The DPI table of the mouse's current profile as the mouse holds it.
struct MouseDpi {
    int enabledMask = 0;
    int level = 0; // counted from 0
    std::array<int, kLevels> values{};
    bool operator==(const MouseDpi&) const = default;
};

MouseDpi mouseDpi(AppRig& rig) {
    const auto j = nlohmann::json::parse(rig.mouse().stateJson());
    const auto& t = j["profiles"][j["currentProfile"].get<int>()]["dpiTable"];
    MouseDpi d;
    d.enabledMask = t[0];
    d.level = t[1].get<int>() - 1;
    for (int k = 0; k < kLevels; ++k) {
        d.values[k] = t[2 + 2 * k].get<int>() | (t[3 + 2 * k].get<int>() << 8);
    }
    return d;
}

DeviceDocuments& documents(AppRig& rig) {
    return rig.app().documents(rig.app().devices().record(rig.window().connection().selected));
}

config::ProfileSettings& shownProfile(AppRig& rig) {
    auto& c = documents(rig).config;
    return c.profiles[static_cast<std::size_t>(c.currentProfile)];
}

std::array<int, kLevels> pageGears(AppRig& rig) {
    std::array<int, kLevels> gears{};
    for (int k = 0; k < kLevels; ++k) {
        gears[k] = shownProfile(rig).dpiLevels[static_cast<std::size_t>(k)].dpi;
    }
    return gears;
}

QString optionText(AppRig& rig, int level) {
    auto* o = rig.find<toolkit::OptionUI>(
        QStringLiteral("chk_MouseAdv_SelDPI%1").arg(level).toLatin1().constData());
    return o != nullptr ? o->GetText() : QString();
}

QString popupText(AppRig& rig, const char* name) {
    const ui::CPopPush* popup = rig.window().dpiPopup();
    const toolkit::ControlUI* c =
        popup != nullptr ? popup->GetPaintManager().FindControl(QLatin1String(name)) : nullptr;
    return c != nullptr ? c->GetText() : QString();
}

// Waits until the window has taken every report of the presses: the page's current level is
// the mouse's and nothing is left in the device events' queue.
void waitForPresses(AppRig& rig) {
    const int level = mouseDpi(rig).level;
    ASSERT_TRUE(rig.pumpUntil([&] {
        return shownProfile(rig).currentDpiLevel == level &&
               rig.app().monitor().queue().size() == 0;
    }));
    rig.pumpUntil([] { return false; }, std::chrono::milliseconds(60));
    rig.settle();
}

struct PressCase {
    const char* name;
    std::vector<Button> presses;
};

TEST(DpiButtons, ThePageThePopupAndTheMouseHoldOneTable) {
    const std::vector<PressCase> cases{
        {"up", {Button::DpiUp}},
        {"down", {Button::DpiDown}},
        {"up three times", {Button::DpiUp, Button::DpiUp, Button::DpiUp}},
        {"up past the last level", std::vector<Button>(6, Button::DpiUp)},
        {"down past the first level", std::vector<Button>(4, Button::DpiDown)},
        {"up and down", {Button::DpiUp, Button::DpiDown, Button::DpiUp}},
    };
    for (const PressCase& c : cases) {
        for (const bool waitEach : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (waitEach ? ", each taken in turn" : ", at once"));
            AppRig rig(RigOptions().set("Set", "DpiPopEn", "1"));
            rig.start();
            const MouseDpi before = mouseDpi(rig);
            const std::array<int, kLevels> gears = pageGears(rig);
            for (const Button b : c.presses) {
                rig.mouse().press(b);
                if (waitEach) {
                    waitForPresses(rig);
                }
            }
            waitForPresses(rig);

            const MouseDpi after = mouseDpi(rig);
            EXPECT_EQ(after.values, before.values);
            EXPECT_EQ(pageGears(rig), gears);
            const int level = after.level;
            EXPECT_EQ(shownProfile(rig).currentDpiLevel, level);
            EXPECT_TRUE(rig.find<toolkit::OptionUI>(QStringLiteral("chk_MouseAdv_SelDPI%1")
                                                        .arg(level)
                                                        .toLatin1()
                                                        .constData())
                            ->IsSelected());
            const auto& feature = documents(rig).feature;
            const QString levelText =
                QString::fromStdString(feature.gearText(gears[static_cast<std::size_t>(level)]));
            EXPECT_EQ(optionText(rig, level), levelText);
            ASSERT_TRUE(rig.window().dpiPopup()->IsShown());
            EXPECT_EQ(popupText(rig, "dpilevel"), QString::number(level + 1));
            EXPECT_EQ(popupText(rig, "dpivalue"), levelText);

            // The next edit writes the table the page shows, which is the mouse's.
            const int other = level == 0 ? 1 : 0;
            toolkit::testing::click(rig.window(),
                                    *rig.find(QStringLiteral("chk_MouseAdv_SelDPI%1")
                                                  .arg(other)
                                                  .toLatin1()
                                                  .constData()));
            rig.settle();
            const MouseDpi edited = mouseDpi(rig);
            EXPECT_EQ(edited.level, other);
            EXPECT_EQ(edited.values, before.values);
        }
    }
}

TEST(DpiButtons, AValueDifferentFromThePageIsStoredAtItsOwnLevelOnly) {
    AppRig rig(RigOptions().set("Set", "DpiPopEn", "1"));
    rig.start();
    // The device thread compares a value with the one before it: one press and back first.
    rig.mouse().press(Button::DpiDown);
    waitForPresses(rig);
    rig.mouse().press(Button::DpiUp);
    waitForPresses(rig);
    const MouseDpi mouse = mouseDpi(rig);
    const std::array<int, kLevels> gears = pageGears(rig);
    // The page's next level has another gear than the mouse holds for it (a change that did
    // not reach the mouse): the mouse's value on reaching that level puts the page right.
    const int next = mouse.level + 1;
    ASSERT_NE((mouse.enabledMask >> next) & 1, 0);
    auto& wrong = shownProfile(rig).dpiLevels[static_cast<std::size_t>(next)].dpi;
    wrong = gears[static_cast<std::size_t>(next)] + 1;
    rig.mouse().press(Button::DpiUp);
    waitForPresses(rig);
    EXPECT_EQ(pageGears(rig), gears);
    EXPECT_EQ(mouseDpi(rig).values, mouse.values);
    EXPECT_EQ(popupText(rig, "dpivalue"),
              QString::fromStdString(
                  documents(rig).feature.gearText(gears[static_cast<std::size_t>(next)])));
}

TEST(DpiButtons, AValueReportNamesItsLevelAndTheDeviceInUseNamesThePopup) {
    struct NameCase {
        Connections connections;
        const char* name;
    };
    for (const NameCase& c : {NameCase{Connections::Cable, "GM-1"},
                              NameCase{Connections::Dongle, "GM-1 Wireless"},
                              NameCase{Connections::Both, "GM-1"}}) {
        SCOPED_TRACE(c.name);
        AppRig rig(RigOptions().on(c.connections).set("Set", "DpiPopEn", "1"));
        rig.start();
        for (int i = 0; i < 4; ++i) {
            rig.mouse().press(Button::DpiUp);
            waitForPresses(rig);
            EXPECT_EQ(popupText(rig, "dev_name"), QString::fromLatin1(c.name));
        }
    }
}

} // namespace
} // namespace glide::app::testing
