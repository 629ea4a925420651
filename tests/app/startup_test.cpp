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
#include "util/version.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

namespace glide::app::testing {
namespace {

TEST(Startup, OptionsAreTakenAndEverythingElseIsTheCommandLine) {
    QString error;
    const auto o = parseStartOptions(
        {"--device", "virtual:/tmp/s", "-silent", "--debug", "--data", "/d", "x", "--device",
         "virtual:/tmp/t"},
        &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->devices, (std::vector<std::string>{"virtual:/tmp/s", "virtual:/tmp/t"}));
    EXPECT_TRUE(o->debug);
    EXPECT_FALSE(o->demo);
    EXPECT_EQ(o->data, "/d");
    EXPECT_EQ(o->commandLine, "-silent x");
    EXPECT_EQ(parseStartOptions({"-silent"}, &error)->commandLine, "-silent");
    EXPECT_TRUE(parseStartOptions({"--demo"}, &error)->demo);
    EXPECT_EQ(parseStartOptions({"--demo=R210"}, &error)->demoSecondModel, "R210");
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

// A new user's first start takes the desktop's language; a data folder that has its settings
// keeps the language chosen there.
TEST(Startup, TheFirstStartSpeaksTheLanguageOfTheLocaleAndLaterStartsKeepTheChoice) {
    glide::testing::TempDir dir;
    const auto languageIn = [](const std::filesystem::path& root) {
        return settings::iniReadInt(root / "res" / "Set.ini", "Set", "Language", -1);
    };
    bool seeded = false;
    for (const auto& [locale, language] : std::vector<std::pair<const char*, int>>{
             {"pt_BR.UTF-8", 18}, {"de_DE.UTF-8", 4}, {"xx_YY", 1}, {"C", 1}}) {
        const auto root = dir / locale;
        ASSERT_EQ(prepareDataFolder(root, seeded, locale), root);
        EXPECT_TRUE(seeded);
        EXPECT_EQ(languageIn(root), language) << locale;
    }

    // The default data folder is seeded on every start: its settings file keeps its choice.
    const QByteArray saved = qgetenv("GLIDE_DATA");
    qputenv("GLIDE_DATA", QByteArray::fromStdString((dir / "default").string()));
    const auto root = prepareDataFolder({}, seeded, "ru_RU.UTF-8");
    ASSERT_EQ(root, dir / "default");
    EXPECT_EQ(languageIn(*root), 7);
    settings::iniWriteInt(*root / "res" / "Set.ini", "Set", "Language", 12);
    ASSERT_TRUE(prepareDataFolder({}, seeded, "fr_FR.UTF-8"));
    EXPECT_EQ(languageIn(*root), 12);
    if (saved.isNull()) {
        qunsetenv("GLIDE_DATA");
    } else {
        qputenv("GLIDE_DATA", saved);
    }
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

TEST(Startup, OnlyThisUserReachesTheSocketWhateverItsFolderAllows) {
    // A runtime folder closed to others, and one open to them: the socket is this user's
    // alone in both, and a second start reaches it.
    glide::testing::TempDir dir;
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    for (const mode_t mode : {0700, 0755}) {
        const std::filesystem::path folder = dir / ("runtime-" + std::to_string(mode));
        std::filesystem::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder.string()));
        const QString name = QStringLiteral("GlideMode-%1").arg(mode);
        SingleInstance instance;
        ASSERT_EQ(instance.claim(name), SingleInstance::Claim::Ours);
        ASSERT_TRUE(instance.listen(name, [] {}));
        const QString socket = SingleInstance::socketPath(name);
        ASSERT_TRUE(socket.startsWith(QString::fromStdString(folder.string()))) << mode;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &st), 0) << mode;
        EXPECT_TRUE(S_ISSOCK(st.st_mode)) << mode;
        EXPECT_TRUE((st.st_mode & 077) == 0 || mode == 0700) << std::oct << st.st_mode;
        EXPECT_TRUE(SingleInstance::activateRunning(name)) << mode;
    }
    if (wasSet) {
        qputenv("XDG_RUNTIME_DIR", before);
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
}

TEST(Startup, TheNameIsLockedWhileItsHolderLives) {
    const QString name = QStringLiteral("GlideLock-%1").arg(QCoreApplication::applicationPid());
    auto first = std::make_unique<SingleInstance>();
    ASSERT_EQ(first->claim(name), SingleInstance::Claim::Ours);
    EXPECT_EQ(first->claim(name), SingleInstance::Claim::Ours); // asking again keeps it
    SingleInstance second;
    EXPECT_EQ(second.claim(name), SingleInstance::Claim::Running);
    ASSERT_TRUE(first->listen(name, [] {}));
    first.reset(); // ends: lock and socket go
    EXPECT_FALSE(QFileInfo::exists(SingleInstance::socketPath(name)));
    EXPECT_EQ(second.claim(name), SingleInstance::Claim::Ours);
    // Nobody holds the lock: a socket file there is not waited for.
    QFile stale(SingleInstance::socketPath(name));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_FALSE(SingleInstance::activateRunning(name + "-other"));
    EXPECT_TRUE(second.listen(name, [] {})); // the lock holder replaces what lies there
    EXPECT_TRUE(SingleInstance::activateRunning(name));
}

TEST(Startup, HelpAndVersionAnswerWithoutADisplay) {
    // No display to connect to: a start that made the application would fail instead.
    const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=xcb", "DISPLAY=:97531",
                                                "WAYLAND_DISPLAY="};
    const auto help = glide::testing::runProcess(GLIDE_PROGRAM, {"--help"}, noDisplay, 30);
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* line : {"usage: glide [OPTIONS]", "--demo", "--device hid|virtual:PATH",
                             "--version", "exit codes:"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line << " in\n" << help.out;
    }
    const auto version =
        glide::testing::runProcess(GLIDE_PROGRAM, {"--demo", "--version"}, noDisplay, 30);
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "glide " + std::string(util::programVersion()) + "\n");
}

// The real program on a data folder of its own, with an instance name of this test only.
class RealProgram : public ::testing::Test {
protected:
    void SetUp() override {
        copyShippedData(dir_.path());
        settings::iniWriteString(dir_ / "res" / "MouseDock" / "MouseA" / "Config" /
                                     "DeviceFeature.ini",
                                 "Init", "MutexName", name_);
    }

    // A runtime folder of its own (mode 0700, as the desktop makes it).
    std::filesystem::path runtime(const std::string& name) {
        const auto path = dir_ / name;
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    std::vector<std::string> environment(const std::filesystem::path& runtimeFolder) const {
        return {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                "XDG_RUNTIME_DIR=" + runtimeFolder.string()};
    }

    std::unique_ptr<QProcess> start(const std::filesystem::path& runtimeFolder) const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const std::string& e : environment(runtimeFolder)) {
            const auto eq = e.find('=');
            env.insert(QString::fromStdString(e.substr(0, eq)),
                       QString::fromStdString(e.substr(eq + 1)));
        }
        p->setProcessEnvironment(env);
        p->start(GLIDE_PROGRAM, arguments());
        return p;
    }

    // Waits until the program takes connections on its socket in `runtimeFolder` (a socket
    // file alone may be one left behind).
    bool listening(QProcess& p, const std::filesystem::path& runtimeFolder) const {
        const QString socket =
            QString::fromStdString((runtimeFolder / ("glide-" + name_ + ".sock")).string());
        if (!p.waitForStarted()) {
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && p.state() == QProcess::Running) {
            QLocalSocket probe;
            probe.connectToServer(socket);
            if (probe.waitForConnected(100)) {
                return true;
            }
            p.waitForFinished(50);
        }
        return false;
    }

    glide::testing::ProcessResult runSecond(const std::filesystem::path& runtimeFolder) const {
        std::vector<std::string> args;
        for (const QString& a : arguments()) {
            args.push_back(a.toStdString());
        }
        return glide::testing::runProcess(GLIDE_PROGRAM, args, environment(runtimeFolder), 30);
    }

    static void end(QProcess& p) {
        p.terminate();
        p.waitForFinished(10000);
    }

    QStringList arguments() const {
        return {"--data", QString::fromStdString(dir_.path().string()), "--device", "inprocess"};
    }

    glide::testing::TempDir dir_;
    std::string name_ = "GlideProcessTest" + std::to_string(QCoreApplication::applicationPid());
};

TEST_F(RealProgram, HandsOverToTheRunningOneAndEndsWithZero) {
    const auto rt = runtime("runtime");
    auto first = start(rt);
    ASSERT_TRUE(listening(*first, rt)) << first->readAllStandardError().toStdString();
    const auto second = runSecond(rt);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first->state(), QProcess::Running); // the first one goes on
    end(*first);
}

TEST_F(RealProgram, TheWindowRunsWithoutTheTransferAndCipherLibraries) {
    // Loaded by the first update check and the first Bluetooth list read, never by a start.
    const auto rt = runtime("runtime");
    auto p = start(rt);
    ASSERT_TRUE(listening(*p, rt)) << p->readAllStandardError().toStdString();
    const std::string maps =
        glide::testing::readFile("/proc/" + std::to_string(p->processId()) + "/maps");
    EXPECT_NE(maps.find("libQt6Widgets"), std::string::npos);
    EXPECT_EQ(maps.find("libcurl"), std::string::npos);
    EXPECT_EQ(maps.find("libcrypto"), std::string::npos);
    end(*p);
}

TEST_F(RealProgram, AKilledInstanceLeavesNoNameBehindAndEachRuntimeFolderHasItsOwn) {
    const auto one = runtime("one");
    const auto two = runtime("two");
    auto first = start(one);
    ASSERT_TRUE(listening(*first, one)) << first->readAllStandardError().toStdString();
    auto other = start(two); // another session's runtime folder: an instance of its own
    ASSERT_TRUE(listening(*other, two)) << other->readAllStandardError().toStdString();

    first->kill(); // its socket stays behind, its lock goes with the process
    first->waitForFinished(10000);
    auto next = start(one);
    ASSERT_TRUE(listening(*next, one)) << next->readAllStandardError().toStdString();
    const auto handedOver = runSecond(one);
    EXPECT_EQ(handedOver.exitCode, 0) << handedOver.err;
    EXPECT_EQ(next->state(), QProcess::Running);
    EXPECT_EQ(other->state(), QProcess::Running);
    end(*next);
    end(*other);
}

TEST_F(RealProgram, TwoStartsAtOnceMakeOneInstance) {
    const auto rt = runtime("runtime");
    auto a = start(rt);
    auto b = start(rt); // before the first listens: the lock decides, the other hands over
    ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (a->state() == QProcess::Running && b->state() == QProcess::Running &&
           clock.elapsed() < 30000) {
        a->waitForFinished(25);
        b->waitForFinished(25);
    }
    QProcess& ended = a->state() == QProcess::Running ? *b : *a;
    QProcess& running = a->state() == QProcess::Running ? *a : *b;
    ended.waitForFinished(10000);
    EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended.exitCode(), 0) << ended.readAllStandardError().toStdString();
    EXPECT_EQ(running.state(), QProcess::Running);
    end(running);
}

} // namespace
} // namespace glide::app::testing
