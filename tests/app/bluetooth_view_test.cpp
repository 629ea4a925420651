// The main window over Bluetooth LE, against the virtual mouse's Bluetooth side: connecting,
// the battery reports with their own low limit, the link dropping and coming back, and the
// failed attempts retried ten seconds apart until the failure box.
#include "app_rig.h"
#include "toolkit/progress.h"
#include "ui/colour_template.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

namespace glide::app::testing {
namespace {

using emulator::Connections;

bool bleShown(AppRig& rig) {
    return rig.app().link().bleActive() && rig.window().connection().presentCount == 1;
}

toolkit::Argb barColour(AppRig& rig) {
    const QImage image = rig.find<toolkit::ProgressUI>("battery_progress")->grab().toImage();
    return image.pixel(2, image.height() / 2);
}

TEST(Bluetooth, AMouseReachedOnlyOverBluetoothIsShownAndFollowed) {
    AppRig rig(RigOptions().on(Connections::Ble).batteryAt(18));
    rig.start();
    ASSERT_TRUE(rig.pumpUntil([&] { return bleShown(rig); }));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.find("battery_Text")->GetText() == "18"; }));
    rig.settle();
    CZPHMainWnd& w = rig.window();
    EXPECT_EQ(rig.find("connect_state")->GetBkImage(), "./res/Home/bluetooth.png");
    EXPECT_EQ(w.messageBox(), nullptr); // the no-device box of the start has gone
    EXPECT_FALSE(rig.find("tranWnd")->IsVisible());
    EXPECT_FALSE(w.connection().pollRunning); // Bluetooth reports by itself
    const auto* colours = rig.find<ui::ColourTemplateUI>("battery_progress2");
    EXPECT_EQ(barColour(rig), colours->GetForeColor());
    // The mouse keeps its own rate over Bluetooth: the rate options are shown disabled, and
    // the hint says why.
    for (const char* name : {"btn_MouseAdv_UsbRate1", "btn_MouseAdv_UsbRate4"}) {
        ASSERT_NE(rig.find(name), nullptr);
        EXPECT_FALSE(rig.find(name)->IsEnabled()) << name;
    }
    EXPECT_EQ(rig.find("lab_MouseAdv_RateHint")->GetText(),
              w.language().mouseUI.text("MouseAdv_RateHintBle"));

    // Over Bluetooth the low colour ends at 20 %, not 25 %.
    rig.mouse().setBattery(22, false);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.find("battery_Text")->GetText() == "22"; }));
    EXPECT_EQ(barColour(rig), colours->GetBkColor());

    // Bluetooth off: nothing is reachable any more.
    rig.mouse().setBleOn(false);
    ASSERT_TRUE(rig.pumpUntil([&] { return w.messageBox() != nullptr; }));
    rig.settle();
    EXPECT_FALSE(rig.app().link().bleActive());
    EXPECT_EQ(w.connection().presentCount, 0);

    // On again: the mouse advertises, Glide connects again and the box goes.
    rig.mouse().setBleOn(true);
    ASSERT_TRUE(rig.pumpUntil([&] { return bleShown(rig) && w.messageBox() == nullptr; }));
    rig.settle();
    EXPECT_EQ(rig.find("connect_state")->GetBkImage(), "./res/Home/bluetooth.png");
}

TEST(Bluetooth, FailedAttemptsAreRetriedTenSecondsApartUntilTheFailureBox) {
    AppRig rig(RigOptions().on(Connections::Ble).bluetoothOff());
    bool boxSeen = false;
    QString boxText;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        toolkit::WindowWnd* found = nullptr;
        for (toolkit::WindowWnd* w : rig.toolkit().GetWindows()) {
            auto* box = dynamic_cast<ui::CMsgWnd*>(w);
            // The failure box (mode 0), which replaces the no-device box as the window's box.
            if (box != nullptr && box->IsWindowVisible() && box->mode() == 0) {
                found = box;
            }
        }
        if (found == nullptr || boxSeen) {
            return;
        }
        boxSeen = true;
        answer.stop();
        auto* box = static_cast<ui::CMsgWnd*>(found);
        toolkit::testing::pump();
        boxText = box->GetPaintManager().FindControl("MessageText")->GetText();
        toolkit::testing::click(*box, *box->GetPaintManager().FindControl("confirm_btn"));
    });
    answer.start();
    rig.start();
    const ConnectionState& c = rig.window().connection();
    ASSERT_TRUE(rig.pumpUntil([&] { return c.bleRetries == 1 && !c.blePending; }));
    for (int retry = 2; retry <= 5; ++retry) {
        SCOPED_TRACE(retry);
        rig.advance(9990);
        EXPECT_EQ(c.bleRetries, retry - 1); // not before ten seconds
        rig.advance(10);
        ASSERT_TRUE(rig.pumpUntil([&] { return c.bleRetries == retry && !c.blePending; }));
    }
    EXPECT_FALSE(boxSeen);
    // The sixth failure in a row is reported; confirming the report ends Glide.
    rig.advance(10000);
    ASSERT_TRUE(rig.pumpUntil([&] { return boxSeen; }));
    rig.settle();
    EXPECT_EQ(boxText, rig.window().language().mouse.text("BleConnectFailed"));
    EXPECT_EQ(c.bleRetries, 0);
    EXPECT_TRUE(rig.toolkit().IsQuitting());
}

} // namespace
} // namespace glide::app::testing
