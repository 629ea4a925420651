// Start-up: the options and the command line the window keeps, "-silent" with the log-on
// settings, no no-device box during the start sequence, and one instance per name (in
// process and with the real program).
#include "app/app_messages.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "app_rig.h"
#include "settings/ini_file.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace glide::app::testing {
namespace {

TEST(Startup, OptionsAreTakenAndEverythingElseIsTheCommandLine) {
    QString error;
    const auto o = parseStartOptions(
        {"--device", "virtual:/tmp/s", "-silent", "--debug", "--data", "/d", "x"}, &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->device, "virtual:/tmp/s");
    EXPECT_TRUE(o->debug);
    EXPECT_FALSE(o->demo);
    EXPECT_EQ(o->data, "/d");
    EXPECT_EQ(o->commandLine, "-silent x");
    EXPECT_EQ(parseStartOptions({"-silent"}, &error)->commandLine, "-silent");
    EXPECT_TRUE(parseStartOptions({"--demo"}, &error)->demo);
    EXPECT_FALSE(parseStartOptions({"--device"}, &error));
    EXPECT_EQ(error, "--device needs a value");
    EXPECT_FALSE(parseStartOptions({"--screenshot-delay", "soon"}, &error));
    // Recordings read every keyboard unless told to take the window's keys only.
    EXPECT_FALSE(parseStartOptions({}, &error)->windowKeysOnly);
    EXPECT_TRUE(parseStartOptions({"--input", "window"}, &error)->windowKeysOnly);
    EXPECT_FALSE(parseStartOptions({"--input", "keyboards"}, &error)->windowKeysOnly);
    EXPECT_FALSE(parseStartOptions({"--input", "mouse"}, &error));
    EXPECT_EQ(error, "--input takes keyboards or window, not mouse");
}

struct SilentCase {
    const char* commandLine;
    const char* logOn;
    const char* hidden;
    bool startsHidden;
};

TEST(Startup, SilentWithBothLogOnSettingsStartsHidden) {
    const SilentCase cases[] = {
        {"-silent", "1", "1", true}, {"-silent", "1", "0", false}, {"-silent", "0", "1", false},
        {"", "1", "1", false},       {"-SILENT", "1", "1", false}, {"-silent now", "1", "1", false},
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) + " " + c.logOn + c.hidden);
        AppRig rig(RigOptions()
                       .withCommandLine(QString::fromLatin1(c.commandLine))
                       .set("Set", "AutomaticallyOpenEn", c.logOn)
                       .set("Set", "AutomaticallyHideEn", c.hidden));
        rig.start();
        EXPECT_EQ(rig.window().IsWindowVisible(), !c.startsHidden);
        EXPECT_EQ(rig.window().isHidden(), c.startsHidden);
        // The log-on entry follows the settings, with "-silent" when it starts hidden.
        const auto entry = rig.folder() / "autostart" / "Glide.desktop";
        EXPECT_EQ(std::filesystem::exists(entry), std::string(c.logOn) == "1");
        if (std::filesystem::exists(entry)) {
            EXPECT_EQ(glide::testing::readFile(entry).find("-silent") != std::string::npos,
                      std::string(c.hidden) == "1");
        }
    }
}

TEST(Startup, NoNoDeviceBoxDuringASilentStart) {
    AppRig rig(RigOptions()
                   .withCommandLine("-silent")
                   .set("Set", "AutomaticallyOpenEn", "1")
                   .set("Set", "AutomaticallyHideEn", "1")
                   .unplugged());
    rig.start();
    EXPECT_EQ(rig.window().connection().presentCount, 0);
    EXPECT_EQ(rig.window().messageBox(), nullptr);
    EXPECT_FALSE(rig.window().IsWindowVisible());
}

TEST(Startup, WithoutAMouseTheNoDeviceBoxShows) {
    AppRig rig(RigOptions().unplugged());
    rig.start();
    ASSERT_NE(rig.window().messageBox(), nullptr);
    EXPECT_TRUE(rig.window().messageBox()->IsWindowVisible());
}

TEST(Startup, ASecondStartRestoresTheFirstInstance) {
    AppRig rig(
        RigOptions().set("CloseConfig", "CloseOption", "0").set("CloseConfig", "Remind", "0"));
    rig.start();
    SingleInstance first;
    ASSERT_TRUE(
        first.listen(rig.instanceName(), [&] { rig.window().PostMessage(WM_RestoreInstance); }));
    rig.window().HideToTray();
    ASSERT_TRUE(rig.window().isHidden());

    // The second start finds the first, hands over and would end with nothing of its own.
    EXPECT_TRUE(SingleInstance::activateRunning(rig.instanceName()));
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.window().isHidden(); }));
    EXPECT_TRUE(rig.window().IsWindowVisible());
    EXPECT_FALSE(rig.window().GetWidget()->isMinimized());
    // Another name finds nobody.
    EXPECT_FALSE(SingleInstance::activateRunning(rig.instanceName() + "-other", 200));
}

TEST(Startup, ASocketLeftByACrashedInstanceIsTakenOver) {
    const QString name = QStringLiteral("GlideStale-%1").arg(QCoreApplication::applicationPid());
    const QString path = SingleInstance::socketPath(name);
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly)); // a file where the socket was
    }
    SingleInstance instance;
    bool lost = true;
    EXPECT_TRUE(instance.listen(
        name, [] {}, &lost));
    EXPECT_FALSE(lost);
    EXPECT_TRUE(SingleInstance::activateRunning(name));
}

TEST(Startup, TheRealProgramHandsOverToTheRunningOneAndEndsWithZero) {
    glide::testing::TempDir dir;
    copyShippedData(dir.path());
    // An instance name of this test only.
    const std::string name =
        "GlideProcessTest" + std::to_string(QCoreApplication::applicationPid());
    settings::iniWriteString(dir / "res" / "MouseDock" / "MouseA" / "Config" / "DeviceFeature.ini",
                             "Init", "MutexName", name);
    const QStringList args{"--data", QString::fromStdString(dir.path().string()), "--device",
                           "inprocess"};
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
    first.setProcessEnvironment(env);
    first.start(GLIDE_PROGRAM, args);
    ASSERT_TRUE(first.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    const QString socket = SingleInstance::socketPath(QString::fromStdString(name));
    while (!QFileInfo::exists(socket) && clock.elapsed() < 20000) {
        first.waitForFinished(50);
    }
    ASSERT_TRUE(QFileInfo::exists(socket)) << first.readAllStandardError().toStdString();

    std::vector<std::string> envList{"QT_QPA_PLATFORM=offscreen",
                                     "XDG_CONFIG_HOME=" + (dir / "config").string()};
    const auto second = glide::testing::runProcess(
        GLIDE_PROGRAM, {"--data", dir.path().string(), "--device", "inprocess"}, envList, 30);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.state(), QProcess::Running); // the first one goes on
    first.terminate();
    first.waitForFinished(10000);
}

} // namespace
} // namespace glide::app::testing
