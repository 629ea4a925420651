// The mouse's battery beyond the window, on the in-process virtual mouse: the notices of a
// low battery reach a notification service (python-dbusmock's notification daemon on a
// private session bus) once at the threshold and once at 5 % per discharge, none while
// charging; without a service they become the tray icon's message. The tray's tooltip names
// the mouse, its battery and its DPI.
#include "app/app_messages.h"
#include "app_rig.h"
#include "settings/ini_file.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "toolkit/edit.h"
#include "ui/setting.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace glide::app {
namespace {

using testing::AppRig;
using testing::RigOptions;

constexpr const char* kService = "org.freedesktop.Notifications";

// A private session bus for the whole program: Qt connects to the session bus once.
class PrivateBus : public ::testing::Environment {
public:
    void SetUp() override {
        bus_ = std::make_unique<glide::testing::BackgroundProcess>(
            "/usr/bin/dbus-daemon",
            std::vector<std::string>{"--session", "--nofork", "--print-address"});
        ASSERT_FALSE(bus_->firstLine().empty()) << "dbus-daemon did not start";
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_->firstLine().c_str(), 1);
    }
    void TearDown() override { bus_.reset(); }

private:
    std::unique_ptr<glide::testing::BackgroundProcess> bus_;
};

// python-dbusmock's notification daemon on the private bus; its log has one line per call.
struct NotificationService {
    glide::testing::TempDir dir;
    std::unique_ptr<glide::testing::BackgroundProcess> daemon;

    bool start() {
        daemon = std::make_unique<glide::testing::BackgroundProcess>(
            "/bin/sh", std::vector<std::string>{
                           "-c", "echo started; exec /usr/bin/python3 -m dbusmock --template "
                                 "notification_daemon -l " +
                                     (dir / "calls.log").string()});
        for (int i = 0; i < 500; ++i) {
            if (QDBusConnection::sessionBus().interface()->isServiceRegistered(kService)) {
                return true;
            }
            usleep(10000);
        }
        return false;
    }
    [[nodiscard]] std::vector<std::string> notices() const {
        std::vector<std::string> lines;
        std::istringstream log(glide::testing::readFile(dir / "calls.log"));
        for (std::string line; std::getline(log, line);) {
            if (line.find(" Notify ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// Discharges the mouse from `from` to `to` %, one poll per percent.
void discharge(AppRig& rig, int from, int to, bool charging = false) {
    for (int level = from; level >= to; --level) {
        rig.mouse().setBattery(level, charging);
        rig.advance(kPollPeriodMs);
    }
}

TEST(BatteryNotices, TheServiceGetsOneNoticeAtTheThresholdAndOneAt5PercentPerDischarge) {
    NotificationService service;
    ASSERT_TRUE(service.start()) << "python3-dbusmock's notification daemon did not start";
    AppRig rig(RigOptions().on(emulator::Connections::Dongle).batteryAt(30));
    rig.start();

    discharge(rig, 30, 20, true); // charging: nothing
    ASSERT_TRUE(rig.pumpUntil([] { return true; }));
    EXPECT_TRUE(service.notices().empty());

    discharge(rig, 30, 3);
    ASSERT_TRUE(rig.pumpUntil([&] { return service.notices().size() >= 2; }));
    const auto told = service.notices();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("15 %"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("5 %"), std::string::npos) << told[1];
    EXPECT_NE(told[0].find("GM-1"), std::string::npos) << told[0];
    EXPECT_TRUE(rig.window().trayIcon().LastMessage().isEmpty()) << "the service took them";
}

TEST(BatteryNotices, WithoutAServiceTheTrayTellsAndTheTooltipFollows) {
    AppRig rig(RigOptions().on(emulator::Connections::Dongle).batteryAt(40));
    rig.start();
    const QString tip = rig.window().trayIcon().ToolTipText();
    EXPECT_TRUE(tip.contains(QStringLiteral("GM-1"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("40 %"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("DPI"))) << tip.toStdString();

    discharge(rig, 20, 14);
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.window().trayIcon().LastMessage().isEmpty(); }));
    EXPECT_TRUE(rig.window().trayIcon().LastMessage().contains(QStringLiteral("15 %")))
        << rig.window().trayIcon().LastMessage().toStdString();
    EXPECT_TRUE(rig.window().trayIcon().ToolTipText().contains(QStringLiteral("14 %")));

    // The DPI button of the mouse: the tooltip has the new level's DPI.
    const QString before = rig.window().trayIcon().ToolTipText();
    rig.mouse().press(emulator::Button::DpiUp);
    EXPECT_TRUE(rig.pumpUntil([&] { return rig.window().trayIcon().ToolTipText() != before; }))
        << before.toStdString();
    EXPECT_TRUE(rig.window().trayIcon().ToolTipText().contains(QStringLiteral("DPI: 3200")))
        << rig.window().trayIcon().ToolTipText().toStdString();
}

TEST(BatteryNotices, ThresholdZeroTurnsThemOff) {
    AppRig rig(RigOptions()
                   .on(emulator::Connections::Dongle)
                   .batteryAt(30)
                   .set("Set", "LowBatteryNotice", "0"));
    rig.start();
    discharge(rig, 30, 1);
    rig.pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(rig.window().trayIcon().LastMessage().isEmpty());
}

// The threshold from the settings window's general page: what is typed is kept within 0..100
// (anything else leaves it as it was), and the next discharge follows it.
TEST(BatteryNotices, TheSettingsWindowSetsTheThreshold) {
    AppRig rig(RigOptions().on(emulator::Connections::Dongle).batteryAt(40));
    rig.start();
    const auto stored = [&] {
        return settings::iniReadInt(rig.folder() / "res/Set.ini", "Set", "LowBatteryNotice", -1);
    };
    ASSERT_EQ(stored(), 15);
    const std::pair<const char*, int> typed[] = {{"150", 100}, {"x", 100}, {"-3", 0}, {"25", 25}};
    rig.answerModal(
        "setting", "setting", [&] { toolkit::testing::click(rig.window(), *rig.find("btn_set")); },
        [&](toolkit::WindowWnd& w) {
            auto& pm = dynamic_cast<ui::Setting&>(w).GetPaintManager();
            auto* edit = toolkit::ControlCast<toolkit::EditUI>(pm.FindControl("Edit_LowBattery"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->GetText(), QStringLiteral("15"));
            for (const auto& [text, kept] : typed) {
                edit->SetText(QString::fromLatin1(text));
                pm.SendNotify(edit, toolkit::notify::Return);
                EXPECT_EQ(stored(), kept) << text;
                EXPECT_EQ(edit->GetText(), QString::number(kept)) << text;
            }
            toolkit::testing::click(w, *pm.FindControl("btn_close"));
        });
    rig.settle();
    discharge(rig, 30, 24);
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.window().trayIcon().LastMessage().isEmpty(); }));
    EXPECT_TRUE(rig.window().trayIcon().LastMessage().contains(QStringLiteral("25 %")))
        << rig.window().trayIcon().LastMessage().toStdString();
}

} // namespace
} // namespace glide::app

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new glide::app::PrivateBus);
    return RUN_ALL_TESTS();
}
