// The main window over Bluetooth LE, against the virtual mouse's Bluetooth side: connecting,
// the battery reports with their own low limit, the link dropping and coming back, and the
// failed attempts retried ten seconds apart until the failure box.
#include "app/app_messages.h"
#include "app_rig.h"
#include "config/apply_image.h"
#include "device/window_messages.h"
#include "toolkit/option.h"
#include "toolkit/progress.h"
#include "ui/colour_template.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

// The rate options follow the connection in use: disabled while Bluetooth LE carries the
// mouse, usable again once the cable is back.
TEST(Bluetooth, TheRateOptionsComeBackWithTheCable) {
    AppRig rig(RigOptions().on(Connections::Cable | Connections::Ble));
    rig.start();
    rig.settle();
    const auto rateEnabled = [&] {
        return rig.find("btn_MouseAdv_UsbRate1")->IsEnabled();
    };
    ASSERT_NE(rig.find("btn_MouseAdv_UsbRate1"), nullptr);
    ASSERT_TRUE(rateEnabled());

    rig.mouse().unplug(emulator::Connection::Cable);
    ASSERT_TRUE(
        rig.pumpUntil([&] { return !rig.app().devices().record(kWiredEntry).present.load(); }));
    for (int i = 0; i < 30 && !bleShown(rig); ++i) {
        rig.advance(1000);
        rig.settle();
    }
    ASSERT_TRUE(bleShown(rig));
    rig.settle();
    EXPECT_FALSE(rateEnabled());

    rig.mouse().plug(emulator::Connection::Cable);
    ASSERT_TRUE(
        rig.pumpUntil([&] { return rig.app().devices().record(kWiredEntry).present.load(); }));
    for (int i = 0; i < 5 && rig.app().link().bleActive(); ++i) {
        rig.advance(1000);
        rig.settle();
    }
    ASSERT_FALSE(rig.app().link().bleActive());
    EXPECT_TRUE(rateEnabled());
}

// Runs the window (and its timers, for answers kept behind an apply) until `done` holds.
bool pumpAnswers(AppRig& rig, const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        rig.advance(kBleAnswerRetryMs);
        rig.pumpUntil(done, std::chrono::milliseconds(5));
    }
    return done();
}

DeviceDocuments& shownDocuments(AppRig& rig) {
    return rig.app().documents(rig.app().devices().record(rig.window().connection().selected));
}

// Starts the window with the mouse reached over Bluetooth LE only, until the sensor's answer
// is through; with `written`, then writes the whole document into the mouse.
void startOverBluetooth(AppRig& rig, bool written = false) {
    rig.start();
    ASSERT_TRUE(rig.pumpUntil([&] { return bleShown(rig); }));
    rig.settle();
    ASSERT_TRUE(pumpAnswers(rig, [&] { return shownDocuments(rig).feature.gearCount() > 0; }));
    if (written) {
        rig.window().SendMessage(device::msg::WM_ApplyAll, 0, 0);
        rig.settle();
    }
    for (int i = 0; i < 4; ++i) {
        rig.advance(kBleAnswerRetryMs); // the answers to the apply's own queries
    }
}

std::vector<int> mouseDpiTable(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson())["profiles"][0]["dpiTable"]
        .get<std::vector<int>>();
}

TEST(Bluetooth, TheDpiPageTakesTheSensorsGearsAndWritesThem) {
    AppRig rig(RigOptions().on(Connections::Ble));
    const std::vector<int> factory = mouseDpiTable(rig);
    startOverBluetooth(rig);
    // The first apply came before the sensor's answer and left the DPI table out; once the
    // sensor came, the window wrote it, without a message (it is no failure).
    const std::vector<int> afterStart = mouseDpiTable(rig);
    EXPECT_NE(afterStart, factory);
    EXPECT_NE(afterStart[2] | afterStart[3], 0);
    EXPECT_EQ(rig.window().messageBox(), nullptr);
    EXPECT_TRUE(rig.app().applySequence().lastReport().skipped.empty());
    // The sensor came in a state answer: its gears are on the page.
    const DeviceDocuments& docs = shownDocuments(rig);
    EXPECT_EQ(docs.feature.sensorCode, rig.mouse().model().sensorCode);
    EXPECT_EQ(rig.find("chk_MouseAdv_SelDPI0")->GetText(), "400");

    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
    toolkit::testing::click(rig.window(), *rig.find("chk_MouseAdv_SelDPI4"));
    rig.settle();
    const std::vector<int> table = mouseDpiTable(rig);
    EXPECT_EQ(table[1], 5);
    const config::ProfileSettings& ps = docs.config.profiles[0];
    for (std::size_t k = 0; k < config::kDpiLevelCount; ++k) {
        SCOPED_TRACE(k);
        const int value = table[2 + 2 * k] | (table[3 + 2 * k] << 8);
        EXPECT_NE(value, 0);
        EXPECT_EQ(value, config::dpiGearCode(docs.feature, ps.dpiLevels[k].dpi).deviceValue);
    }
}

TEST(Bluetooth, AnswersOverBluetoothBringWhatTheMouseHoldsIntoTheDocument) {
    AppRig rig(RigOptions().on(Connections::Ble));
    startOverBluetooth(rig, true);
    DeviceDocuments& docs = shownDocuments(rig);
    const int p = docs.config.currentProfile;
    const auto pi = static_cast<std::size_t>(p);
    const config::MouseConfig held = docs.config; // what the mouse holds now
    const int mode = held.lighting[pi][0].selectedMode;
    const auto mi = static_cast<std::size_t>(mode);
    const auto& map = docs.feature.ledModeMap;
    const int otherMode = static_cast<int>(
        std::find_if(map.begin(), map.end(), [&](int c) { return c != 0 && c != map[mi]; }) -
        map.begin());
    ASSERT_LT(otherMode, config::kLightingModeCount);

    // The document says otherwise than the mouse about levels, colours and lighting.
    config::ProfileSettings& ps = docs.config.profiles[pi];
    ps.currentDpiLevel = (ps.currentDpiLevel + 1) % 2;
    ps.dpiLevels[1].dpi = ps.dpiLevels[1].dpi % docs.feature.gearCount() + 1;
    ps.dpiLevels[0].colour ^= 0x00FF00;
    docs.config.lighting[pi][0].selectedMode = otherMode;
    docs.config.lighting[pi][mi].speed = held.lighting[pi][mi].speed % 7 + 1;
    docs.config.lighting[pi][mi].colours[2].colour ^= 0xFF0000;
    ASSERT_NE(docs.config, held);

    // The queries of a read-back: each answer comes as an event, the lighting header asks
    // for its mode's block, and the document follows the mouse.
    for (const std::uint8_t group :
         {device::kGroupDpiTable, device::kGroupDpiColours, device::kGroupLighting}) {
        rig.app().applySequence().worker().post([group](device::DeviceLink& link) {
            link.request().group = group;
            link.request().step = 1;
            EXPECT_NE(link.QueryDevice(), 0);
        });
    }
    ASSERT_TRUE(pumpAnswers(rig, [&] { return docs.config == held; }));
    EXPECT_EQ(rig.find<toolkit::OptionUI>("chk_MouseAdv_SelDPI0")->GetText(),
              QString::fromStdString(docs.feature.gearText(held.profiles[pi].dpiLevels[0].dpi)));
    // And it is kept.
    config::MouseConfig saved;
    ASSERT_TRUE(saved.load(docs.folder).loaded());
    EXPECT_EQ(saved.profiles[pi], held.profiles[pi]);
    EXPECT_EQ(saved.lighting[pi], held.lighting[pi]);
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
