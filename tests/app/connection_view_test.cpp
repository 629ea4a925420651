// The connection view against the in-process virtual mouse: the device page with connection
// and battery, the poll and its battery colours, the DPI popup on the mouse's DPI button,
// unplugging and plugging, and the dongle without its mouse.
#include "app_rig.h"
#include "catalogue/feature_profile.h"
#include "config/apply_image.h"
#include "config/profile_signatures.h"
#include "device/window_messages.h"
#include "settings/ini_file.h"
#include "toolkit/option.h"
#include "toolkit/progress.h"
#include "ui/colour_template.h"
#include "ui/popups/popups.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QImage>

namespace glide::app::testing {
namespace {

using emulator::Button;
using emulator::Connection;
using emulator::Connections;

toolkit::Argb lowColour(AppRig& rig) {
    return rig.find<ui::ColourTemplateUI>("battery_progress2")->GetForeColor();
}
toolkit::Argb normalColour(AppRig& rig) {
    return rig.find<ui::ColourTemplateUI>("battery_progress2")->GetBkColor();
}
QString connectionIcon(AppRig& rig) {
    return rig.find("connect_state")->GetBkImage();
}
// The colour the battery bar is painted in (at its left end, which any level above 0 fills).
toolkit::Argb barColour(AppRig& rig) {
    auto* bar = rig.find<toolkit::ProgressUI>("battery_progress");
    const QImage image = bar->grab().toImage();
    return image.pixel(2, image.height() / 2);
}
bool visible(AppRig& rig, const char* name) {
    const toolkit::ControlUI* c = rig.find(name);
    return c != nullptr && c->IsVisible();
}

TEST(ConnectionView, OpensOnTheDevicePageWithConnectionAndBattery) {
    AppRig rig(RigOptions().on(Connections::Both).batteryAt(80));
    rig.start();
    CZPHMainWnd& w = rig.window();
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(w.GetWindowText(), "Glide");
    EXPECT_EQ(w.connection().connectionType, kWired); // the cable wins over the dongle
    EXPECT_EQ(w.connection().selected, kWiredEntry);
    EXPECT_EQ(w.connection().presentCount, 1);
    EXPECT_EQ(w.messageBox(), nullptr);
    EXPECT_EQ(connectionIcon(rig), "./res/Home/UsbConnect.png");
    EXPECT_EQ(rig.find("lab_ConnectState")->GetText(), "Connected by cable");
    EXPECT_EQ(rig.find("lab_DeviceName")->GetText(), "GM-1");
    EXPECT_EQ(rig.find("battery_Text")->GetText(), "80");
    auto* bar = rig.find<toolkit::ProgressUI>("battery_progress");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValue(), 80);
    // The mouse says it is not charging: no mark, on the cable too.
    EXPECT_FALSE(visible(rig, "in_charge"));
    EXPECT_TRUE(visible(rig, "ver_mousepage"));
    EXPECT_FALSE(visible(rig, "tranWnd"));
    EXPECT_TRUE(w.connection().pollRunning);
    // The current DPI level of the current profile is selected on the DPI strip.
    const auto& docs = rig.app().documents(rig.app().devices().record(kWiredEntry));
    const int level =
        docs.config.profiles[static_cast<std::size_t>(docs.config.currentProfile)].currentDpiLevel;
    auto* option = rig.find<toolkit::OptionUI>(
        QStringLiteral("chk_MouseAdv_SelDPI%1").arg(level).toLatin1().constData());
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->IsSelected());
}

struct BatteryCase {
    int level;
    bool charging;
    bool low;
};

TEST(ConnectionView, TheNextPollShowsTheBatteryInItsColours) {
    AppRig rig(RigOptions().on(Connections::Dongle).batteryAt(90));
    rig.start();
    ASSERT_EQ(rig.window().connection().connectionType, kWireless);
    EXPECT_EQ(connectionIcon(rig), "./res/Home/2.4GConnect.png");
    auto* bar = rig.find<toolkit::ProgressUI>("battery_progress");
    const BatteryCase cases[] = {
        {20, false, true},  {26, false, false}, {25, true, true},
        {100, true, false}, {0, false, true},
    };
    for (const BatteryCase& c : cases) {
        SCOPED_TRACE(c.level);
        rig.mouse().setBattery(c.level, c.charging);
        // Nothing changes before the poll.
        rig.advance(19000);
        EXPECT_NE(rig.find("battery_Text")->GetText(), QString::number(c.level));
        rig.advance(1000);
        EXPECT_EQ(rig.find("battery_Text")->GetText(), QString::number(c.level));
        EXPECT_EQ(bar->GetValue(), c.level);
        if (c.level > 0) {
            EXPECT_EQ(barColour(rig), c.low ? lowColour(rig) : normalColour(rig));
        }
        EXPECT_EQ(visible(rig, "in_charge"), c.charging);
        // Leave a level the next case does not have.
        rig.mouse().setBattery(c.level == 50 ? 51 : 50, false);
        rig.advance(20000);
    }
}

TEST(ConnectionView, TheDpiButtonShowsTheDpiPopupWhenItIsEnabled) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        AppRig rig(RigOptions().set("Set", "DpiPopEn", enabled ? "1" : "0"));
        rig.start();
        ui::CPopPush* popup = rig.window().dpiPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->IsShown());
        auto& docs = rig.app().documents(rig.app().devices().record(kWiredEntry));
        const auto& ps = docs.config.profiles[static_cast<std::size_t>(docs.config.currentProfile)];
        const int before = ps.currentDpiLevel;
        rig.mouse().press(Button::DpiUp);
        ASSERT_TRUE(rig.pumpUntil([&] { return ps.currentDpiLevel != before; }));
        rig.settle();
        const int level = ps.currentDpiLevel;
        auto* selected = rig.find<toolkit::OptionUI>(
            QStringLiteral("chk_MouseAdv_SelDPI%1").arg(level).toLatin1().constData());
        ASSERT_NE(selected, nullptr);
        EXPECT_TRUE(selected->IsSelected());
        EXPECT_EQ(popup->IsShown(), enabled);
        if (!enabled) {
            continue;
        }
        const auto* text = popup->GetPaintManager().FindControl(QStringLiteral("dpilevel"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), QString::number(level + 1));
        // It goes 2 s after the last change.
        rig.advance(1900);
        EXPECT_TRUE(popup->IsShown());
        rig.advance(200);
        EXPECT_FALSE(popup->IsShown());
    }
}

TEST(ConnectionView, TheBatteryShowsWhatTheMouseReportsAndNothingWithoutAMouse) {
    struct Case {
        const char* name;
        Connections connections;
        bool charging;
        const char* text;
        bool mark;
    };
    const Case cases[] = {
        {"cable, charging", Connections::Cable, true, "60", true},
        {"cable, full", Connections::Cable, false, "60", false},
        {"dongle, charging", Connections::Dongle, true, "60", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRig rig(RigOptions().on(c.connections).batteryAt(60, c.charging).bluetoothOff());
        rig.start();
        EXPECT_EQ(rig.find("battery_Text")->GetText(), c.text);
        EXPECT_EQ(visible(rig, "in_charge"), c.mark);
        if (c.connections == Connections::Dongle) {
            // The receiver without its mouse: no reading, not "0".
            rig.mouse().setLink(false);
            ASSERT_TRUE(rig.pumpUntil([&] { return rig.window().messageBox() != nullptr; }));
            rig.settle();
            EXPECT_EQ(rig.find("battery_Text")->GetText(), "--");
            EXPECT_EQ(rig.find<toolkit::ProgressUI>("battery_progress")->GetValue(), 0);
            EXPECT_FALSE(visible(rig, "in_charge"));
        } else {
            // No mouse at all: neither its name nor its battery stays.
            rig.mouse().unplug();
            ASSERT_TRUE(rig.pumpUntil(
                [&] { return !rig.app().devices().record(kWiredEntry).present.load(); }));
            rig.advance(1000); // the device list is looked at a second after the change
            ASSERT_NE(rig.window().messageBox(), nullptr);
            EXPECT_EQ(rig.find("battery_Text")->GetText(), "--");
            EXPECT_FALSE(visible(rig, "in_charge"));
            EXPECT_EQ(rig.find("lab_DeviceName")->GetText(),
                      rig.window().language().othersUI.text("NoMouseName"));
        }
    }
}

TEST(ConnectionView, UnpluggingShowsTheNoDeviceBoxAndPluggingTheDevicePage) {
    AppRig rig;
    rig.start();
    CZPHMainWnd& w = rig.window();
    ASSERT_EQ(w.connection().presentCount, 1);

    rig.mouse().unplug();
    // The device list is looked at one second after the change.
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.app().devices().record(kWiredEntry).present; }));
    rig.advance(900);
    EXPECT_EQ(w.messageBox(), nullptr);
    rig.advance(100);
    ASSERT_NE(w.messageBox(), nullptr);
    const toolkit::ControlUI* noDevice =
        w.messageBox()->GetPaintManager().FindControl(QStringLiteral("MessageTextNoDevice"));
    ASSERT_NE(noDevice, nullptr);
    EXPECT_TRUE(noDevice->IsVisible());
    EXPECT_EQ(noDevice->GetText(), w.language().mouse.text("NoDevice"));
    EXPECT_EQ(w.connection().presentCount, 0);
    EXPECT_FALSE(w.connection().pollRunning);
    EXPECT_TRUE(visible(rig, "tranWnd"));

    rig.mouse().plug();
    ASSERT_TRUE(
        rig.pumpUntil([&] { return rig.app().devices().record(kWiredEntry).present.load(); }));
    rig.advance(1000);
    EXPECT_EQ(w.messageBox(), nullptr);
    EXPECT_EQ(w.connection().presentCount, 1);
    EXPECT_TRUE(w.connection().pollRunning);
    EXPECT_FALSE(visible(rig, "tranWnd"));
    EXPECT_EQ(connectionIcon(rig), "./res/Home/UsbConnect.png");
    // The plugged mouse is read again: the next poll reaches it.
    rig.mouse().setBattery(42, false);
    rig.advance(20000);
    EXPECT_EQ(rig.find("battery_Text")->GetText(), "42");
}

// The rate option selected in the window (-1: none).
int shownRate(AppRig& rig) {
    const auto group = rig.window().GetPaintManager().GetOptionGroup("MouseUsbRate");
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (group[i]->IsSelected()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
int heldRateCode(AppRig& rig) {
    const nlohmann::json state = nlohmann::json::parse(rig.mouse().stateJson());
    return state["profiles"][state["currentProfile"].get<std::size_t>()]["reportRate"].get<int>();
}

// The mouse keeps one report rate however it is connected. After the cable goes, the dongle
// carries it, and after the cable comes back, the options show the rate the mouse holds.
TEST(ConnectionView, AfterAConnectionChangeTheRateShownIsTheOneTheMouseHolds) {
    AppRig rig(RigOptions().on(Connections::Both));
    rig.start();
    rig.settle();
    CZPHMainWnd& w = rig.window();
    toolkit::testing::click(w, *rig.find("btn_MouseAdv_UsbRate2")); // index 1: code 4
    rig.settle();
    ASSERT_EQ(heldRateCode(rig), 4);
    ASSERT_EQ(shownRate(rig), 1);

    struct Step {
        const char* what;
        std::function<void()> change;
        int connectionType;
    };
    const std::vector<Step> steps{
        {"cable unplugged", [&] { rig.mouse().unplug(Connection::Cable); }, kWireless},
        {"cable back", [&] { rig.mouse().plug(Connection::Cable); }, kWired},
        {"dongle rate chosen",
         [&] {
             rig.mouse().unplug(Connection::Cable);
             rig.advance(1000);
             toolkit::testing::click(w, *rig.find("btn_MouseAdv_UsbRate4")); // code 1
         },
         kWireless},
        {"cable back again", [&] { rig.mouse().plug(Connection::Cable); }, kWired},
    };
    for (const Step& step : steps) {
        step.change();
        for (int i = 0; i < 5; ++i) {
            rig.advance(1000);
        }
        EXPECT_EQ(w.connection().connectionType, step.connectionType) << step.what;
        EXPECT_EQ(config::reportRateCode("GM-1", shownRate(rig)), heldRateCode(rig)) << step.what;
    }
}

// The mouse's rate button pressed while an apply owns the document: its choice reaches the
// document once the apply ends and stays on the mouse, also when that apply wrote the rate
// (a full write of a profile marked for one puts the document's old rate back, and the
// window then writes the mouse's choice again).
TEST(ConnectionView, TheMousesRateButtonDuringAnApplyWins) {
    struct Case {
        const char* what;
        bool fullWrite;
    };
    for (const Case c : {Case{"a DPI level apply", false}, Case{"a full write", true}}) {
        SCOPED_TRACE(c.what);
        AppRig rig;
        rig.start();
        rig.settle();
        CZPHMainWnd& w = rig.window();
        auto& docs = rig.app().documents(rig.app().devices().record(kWiredEntry));
        const int before = shownRate(rig);
        ASSERT_EQ(config::reportRateCode("GM-1", before), heldRateCode(rig));

        // The next apply presses the button as it starts and waits until the window has
        // taken the mouse's news, so that the news comes while the apply runs.
        // The next run records how that apply went.
        std::atomic<bool> armed{true};
        std::promise<void> go;
        std::optional<config::ApplyPath> path;
        config::ApplySequence& sequence = rig.app().applySequence();
        sequence.setBeforeEachRun([&, taken = go.get_future().share()] {
            if (armed.exchange(false)) {
                rig.mouse().press(Button::Rate);
                taken.wait_for(std::chrono::seconds(5));
            } else if (!path) {
                path = sequence.lastReport().path;
            }
        });
        if (c.fullWrite) {
            // As a write cut short leaves it: profile 0 marked for a full rewrite.
            settings::iniModify(catalogue::featureFile(docs.folder),
                                [](settings::IniDocument& ini) {
                                    config::putPending(ini, 0, true);
                                    return true;
                                });
            w.SendMessage(device::msg::WM_ApplyAll, 0, 0);
        } else {
            toolkit::testing::click(w, *rig.find("chk_MouseAdv_SelDPI4"));
        }
        const bool told = rig.pumpUntil([&] { return shownRate(rig) != before; });
        const int chosen = heldRateCode(rig);
        go.set_value();
        ASSERT_TRUE(told);
        rig.settle();
        rig.settle(); // the rate written again after a full write

        EXPECT_EQ(heldRateCode(rig), chosen);
        EXPECT_EQ(config::reportRateCode("GM-1", docs.config.profiles[0].usbRateIndex), chosen);
        EXPECT_EQ(config::reportRateCode("GM-1", shownRate(rig)), chosen);
        // Applying again keeps it.
        toolkit::testing::click(w, *rig.find("btn_Mouse_Apply"));
        rig.settle();
        EXPECT_EQ(heldRateCode(rig), chosen);
        sequence.setBeforeEachRun({});
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path == config::ApplyPath::FullWrite, c.fullWrite);
    }
}

TEST(ConnectionView, TheDongleWithoutItsMouseShowsTheWirelessHint) {
    AppRig rig(RigOptions().on(Connections::Dongle));
    rig.start();
    CZPHMainWnd& w = rig.window();
    ASSERT_EQ(w.messageBox(), nullptr);
    ASSERT_TRUE(w.connection().pollRunning);

    // The mouse goes out of reach of its receiver: the receiver says so at once.
    rig.mouse().setLink(false);
    ASSERT_TRUE(rig.pumpUntil([&] { return w.messageBox() != nullptr; }));
    rig.settle();
    const auto& pm = w.messageBox()->GetPaintManager();
    const toolkit::ControlUI* hint = pm.FindControl(QStringLiteral("MessageTextWirelessUnconnect"));
    const toolkit::ControlUI* noDevice = pm.FindControl(QStringLiteral("MessageTextNoDevice"));
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(noDevice, nullptr);
    EXPECT_TRUE(hint->IsVisible());
    EXPECT_FALSE(noDevice->IsVisible());
    const ui::TextTable& t = w.language().mouse;
    // One paragraph that the box wraps to its width.
    EXPECT_EQ(hint->GetText(),
              t.text("WireLessUnconnectTip") + " " + t.text("WireLessUnconnectTip1") + " " +
                  t.text("WireLessUnconnectTip2") + " " + t.text("WireLessUnconnectTip3"));
    EXPECT_EQ(connectionIcon(rig), "./res/Home/2.4GNoConnect.png");
    EXPECT_FALSE(w.connection().pollRunning);
    EXPECT_TRUE(visible(rig, "tranWnd"));

    // Back in reach: the box goes and the page comes back.
    rig.mouse().setLink(true);
    ASSERT_TRUE(rig.pumpUntil([&] { return w.messageBox() == nullptr; }));
    rig.settle();
    EXPECT_EQ(connectionIcon(rig), "./res/Home/2.4GConnect.png");
    EXPECT_TRUE(w.connection().pollRunning);
    EXPECT_FALSE(visible(rig, "tranWnd"));
}

TEST(ConnectionView, ADongleStartedWithoutItsMouseShowsTheHintAtOnce) {
    AppRig rig(RigOptions().on(Connections::Dongle).linkDown());
    rig.start();
    ASSERT_NE(rig.window().messageBox(), nullptr);
    const toolkit::ControlUI* hint = rig.window().messageBox()->GetPaintManager().FindControl(
        QStringLiteral("MessageTextWirelessUnconnect"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsVisible());
}

TEST(ConnectionView, TheMouseSwitchingProfileIsFollowedAndProfileThreeReadsAsZero) {
    AppRig rig;
    rig.start();
    CZPHMainWnd& w = rig.window();
    auto& docs = rig.app().documents(rig.app().devices().record(kWiredEntry));
    w.SendMessage(device::msg::WM_DeviceProfile, 2, 0);
    rig.settle();
    EXPECT_EQ(docs.config.currentProfile, 2);
    EXPECT_EQ(rig.app().flags().currentProfile.load(), 2);
    w.SendMessage(device::msg::WM_DeviceProfile, 3, 0);
    rig.settle();
    EXPECT_EQ(docs.config.currentProfile, 0);
    // While a page change waits to be written the mouse's news is left alone.
    rig.app().flags().pageChangePending.store(true);
    w.SendMessage(device::msg::WM_DeviceProfile, 1, 0);
    rig.settle();
    EXPECT_EQ(docs.config.currentProfile, 0);
    rig.app().flags().pageChangePending.store(false);
}

} // namespace
} // namespace glide::app::testing
