// The main window on the BlueZ Bluetooth LE component: a Bluetooth daemon on a private bus
// (python-dbusmock) that knows the paired mouse, and the virtual mouse's Bluetooth node. The
// window shows the Bluetooth icon and the daemon's battery level, the DPI popup from the
// mouse's state report, and follows the link as it drops and comes back. With
// GLIDE_PAGE_SHOTS set to a folder, the window is saved there in both skins.
#include "app_rig.h"
#include "bluez_mock.h"
#include "settings/ini_file.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDir>

namespace glide::app::testing {
namespace {

using emulator::Button;

// A daemon that knows the paired mouse with its battery at `battery`, which it connects with
// its services resolved.
struct Daemon {
    explicit Daemon(int battery) {
        if (!mock.start()) {
            ADD_FAILURE() << mock.error();
            return;
        }
        mock.addAdapter();
        device = mock.addDevice(kRigBleAddress, "GM-1 BLE", true);
        mock.addBattery(device, battery);
        mock.connectResolves(device);
    }
    ~Daemon() {
        for (const char* forbidden : {"Pair", "Disconnect", "RemoveDevice", "StartDiscovery"}) {
            EXPECT_EQ(mock.calls(forbidden), 0) << forbidden << " called:\n" << mock.callLog();
        }
    }
    platform::testing::BluezMock mock;
    std::string device;
};

// The mouse's DPI level, counted from 1.
int mouseDpiLevel(AppRig& rig) {
    const auto state = nlohmann::json::parse(rig.mouse().stateJson());
    return state["profiles"][state["currentProfile"].get<int>()]["dpiTable"][1];
}

bool bleShown(AppRig& rig) {
    return rig.app().link().bleActive() && rig.window().connection().presentCount == 1 &&
           rig.window().messageBox() == nullptr;
}

TEST(BluezWindow, TheMouseThroughTheBluetoothDaemonIsShownAndFollowed) {
    Daemon daemon(64);
    // The mouse answers a state query with the level the daemon reports.
    AppRig rig(
        RigOptions().onBluez(daemon.mock.busAddress()).batteryAt(64).set("Set", "DpiPopEn", "1"));
    ASSERT_TRUE(rig.bleNode()->connect()); // the mouse is in range
    rig.start();
    ASSERT_TRUE(rig.pumpUntil([&] { return bleShown(rig); }));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.find("battery_Text")->GetText() == "64"; }));
    rig.settle();
    EXPECT_EQ(rig.find("connect_state")->GetBkImage(), "./res/Home/bluetooth.png");
    EXPECT_EQ(daemon.mock.calls("Connect"), 1);

    // The daemon's battery level as it changes (the mouse itself still says 64).
    daemon.mock.setBattery(daemon.device, 19);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.find("battery_Text")->GetText() == "19"; }));

    // The mouse's DPI button: its state report moves the page and shows the popup. The press
    // goes the way that changes the level the window shows (the window may not have written
    // its own level to the mouse yet).
    ASSERT_TRUE(rig.pumpUntil(
        [&] { return rig.find("lab_MouseAdv_DpiSliderValue")->GetText() != "Null"; }));
    rig.settle();
    const ui::CPopPush* popup = rig.window().dpiPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsShown());
    const int shown = rig.app().shown().currentDpiLevel() + 1;
    rig.mouse().press(mouseDpiLevel(rig) + 1 == shown ? Button::DpiDown : Button::DpiUp);
    ASSERT_TRUE(rig.pumpUntil([&] { return popup->IsShown(); }));
    EXPECT_EQ(popup->GetPaintManager().FindControl("dpilevel")->GetText(),
              QString::number(mouseDpiLevel(rig)));
    EXPECT_TRUE(rig.pumpUntil(
        [&] { return rig.app().shown().currentDpiLevel() + 1 == mouseDpiLevel(rig); }));

    // The link drops: nothing is reachable.
    daemon.mock.setDevice(daemon.device, "Connected", false);
    rig.bleNode()->disconnect();
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.window().messageBox() != nullptr; }));
    rig.settle();
    EXPECT_FALSE(rig.app().link().bleActive());
    EXPECT_EQ(rig.window().connection().presentCount, 0);

    // The daemon connects the mouse again: Glide follows, without a second Connect.
    ASSERT_TRUE(rig.bleNode()->connect());
    daemon.mock.setDevice(daemon.device, "Connected", true);
    ASSERT_TRUE(rig.pumpUntil([&] { return bleShown(rig); }));
    rig.settle();
    EXPECT_EQ(rig.find("connect_state")->GetBkImage(), "./res/Home/bluetooth.png");
    EXPECT_EQ(daemon.mock.calls("Connect"), 1);
}

TEST(BluezWindow, ScreenshotsInBothSkins) {
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "GLIDE_PAGE_SHOTS names no folder";
    }
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        Daemon daemon(64);
        AppRig rig(RigOptions().onBluez(daemon.mock.busAddress()).batteryAt(64));
        settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                 "Config", "ResPath", skin);
        rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
        ASSERT_TRUE(rig.bleNode()->connect());
        // Skin images named "./res/..." are found from the data folder, as Glide runs there.
        const QString before = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(rig.folder().string()));
        rig.start();
        ASSERT_TRUE(rig.pumpUntil([&] { return bleShown(rig); }));
        ASSERT_TRUE(rig.pumpUntil([&] { return rig.find("battery_Text")->GetText() == "64"; }));
        rig.settle();
        QDir::setCurrent(before);
        const QString name = std::string_view(skin) == "res" ? "bluetooth-light" : "bluetooth-dark";
        EXPECT_TRUE(
            rig.window().GetWidget()->grab().save(QString::fromUtf8(dir) + '/' + name + ".png"));
    }
}

} // namespace
} // namespace glide::app::testing
