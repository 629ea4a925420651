#include "app/startup.h"

#include "app/app_messages.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "emulator/backend_choice.h"
#include "platform/autostart.h"
#include "platform/evdev_key_source.h"
#include "platform/x11_focus_source.h"
#include "settings/ini_file.h"
#include "ui/language.h"
#include "ui/skin.h"
#include "util/data_folder.h"
#include "util/log.h"
#include "util/version.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace glide::app {

namespace {

constexpr QLatin1StringView kDefaultInstanceName{"Glide"};
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
// How long a later start waits for a running instance that holds the lock but does not take
// the request yet (it may be starting on a busy machine).
constexpr int kActivateWaitMs = 5000;

void printError(const QString& message) {
    std::fprintf(stderr, "glide: %s\n", message.toUtf8().constData());
}

// The options of parseStartOptions, for --help (and through it the manual page).
struct OptionHelp {
    const char* head;
    const char* summary;
};
constexpr OptionHelp kOptionHelp[] = {
    {"--demo", "the in-process virtual mouse, on its cable and its receiver"},
    {"--device hid|virtual:PATH|inprocess[:cable|dongle|both]",
     "the mice of this machine (default, or GLIDE_DEVICE), a running glide-vmouse, or a "
     "virtual mouse inside glide"},
    {"--data DIR", "the folder holding res/ (default: the user's data folder)"},
    {"--input keyboards|window",
     "where macro recordings take their keys: every keyboard (default) or the window's"},
    {"--screenshot FILE", "save the window as PNG after --screenshot-delay, then exit"},
    {"--screenshot-delay MS", "milliseconds before the screenshot (default 2500)"},
    {"--debug", "the debug log on standard error"},
    {"-silent", "start hidden in the tray when the settings ask for it (log-on start)"},
    {"--help", "this text"},
    {"--version", "the version of this Glide"},
};

// What a start is asked for before any window: the help, the version, or the application.
enum class EarlyAnswer { None, Help, Version };

EarlyAnswer earlyAnswer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return EarlyAnswer::Help;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            return EarlyAnswer::Version;
        }
    }
    return EarlyAnswer::None;
}

// The same layout as glidectl's help: a head, and its summary beside it or below it.
void printUsage() {
    std::printf("usage: glide [OPTIONS]\n\noptions:\n");
    for (const OptionHelp& o : kOptionHelp) {
        if (std::strlen(o.head) > 34) {
            std::printf("  %s\n  %-34s %s\n", o.head, "", o.summary);
        } else {
            std::printf("  %-34s %s\n", o.head, o.summary);
        }
    }
    std::printf("\nA second start brings the running Glide to the front.\n\nexit codes:\n"
                "  0  success, or a running Glide took over\n"
                "  1  the data folder cannot be prepared\n"
                "  2  usage error, or the device cannot be opened\n");
}

// Saves the main window as a picture once the start has settled, then ends the program.
void scheduleScreenshot(Application& app, const StartOptions& options) {
    QTimer::singleShot(options.screenshotDelayMs, [&app, file = options.screenshot] {
        CZPHMainWnd* window = app.mainWindow();
        if (window != nullptr && window->GetWidget() != nullptr &&
            !window->GetWidget()->grab().save(file, "PNG")) {
            printError(QStringLiteral("cannot write %1").arg(file));
        }
        if (window != nullptr) {
            window->ExitApplication();
        }
    });
}

} // namespace

std::optional<std::filesystem::path> prepareDataFolder(const std::filesystem::path& explicitRoot,
                                                       bool& seeded, std::string_view locale) {
    seeded = false;
    if (auto existing = util::existingDataFolder(explicitRoot)) {
        return existing;
    }
    const util::DataLocation loc = util::defaultDataLocation(explicitRoot);
    const std::filesystem::path settingsFile = loc.dataRoot / "res" / "Set.ini";
    std::error_code ec;
    const bool newUser =
        !std::filesystem::exists(std::filesystem::symlink_status(settingsFile, ec));
    std::string error;
    // The window does not wait for the disk: the application flushes the copies once it runs.
    seeded = true;
    if (!util::seedDataFolder(loc.shippedRoot, loc.dataRoot, &error, util::SeedFlush::Later)) {
        printError(
            QStringLiteral("cannot prepare the data folder %1: %2")
                .arg(QString::fromStdString(loc.dataRoot.string()), QString::fromStdString(error)));
        return std::nullopt;
    }
    if (newUser) {
        // A new user's first start speaks the language of the desktop.
        settings::iniWriteInt(settingsFile, "Set", "Language", ui::firstStartLanguage(locale));
    }
    return loc.dataRoot;
}

std::optional<StartOptions> parseStartOptions(const QStringList& arguments, QString* error) {
    StartOptions o;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                if (error != nullptr) {
                    *error = a + QStringLiteral(" needs a value");
                }
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (a == u"--demo") {
            o.demo = true;
        } else if (a.startsWith(u"--demo=")) {
            o.demo = true;
            o.demoSecondModel = a.mid(7).toStdString();
        } else if (a == u"--debug") {
            o.debug = true;
        } else if (a == u"--device") {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            o.devices.push_back(v->toStdString());
        } else if (a == u"--data") {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            o.data = v->toStdString();
        } else if (a == u"--screenshot") {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            o.screenshot = *v;
        } else if (a == u"--input") {
            const auto v = value();
            if (!v) {
                return std::nullopt;
            }
            if (*v != u"window" && *v != u"keyboards") {
                if (error != nullptr) {
                    *error = QStringLiteral("--input takes keyboards or window, not ") + *v;
                }
                return std::nullopt;
            }
            o.windowKeysOnly = *v == u"window";
        } else if (a == u"--screenshot-delay") {
            const auto v = value();
            bool ok = false;
            const int ms = v ? v->toInt(&ok) : 0;
            if (!ok || ms < 0) {
                if (error != nullptr && v) {
                    *error = QStringLiteral("--screenshot-delay takes milliseconds, not ") + *v;
                }
                return std::nullopt;
            }
            o.screenshotDelayMs = ms;
        } else {
            rest << a;
        }
    }
    o.commandLine = rest.join(u' ');
    return o;
}

namespace {

// The data folder named by the command line, prepared on a thread of its own from the start
// of main: a first start copies the shipped files while Qt connects to the display.
class EarlyDataFolder {
public:
    EarlyDataFolder(int argc, char** argv) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i) {
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        if (const auto options = parseStartOptions(arguments, nullptr)) {
            explicitRoot_ = options->data;
            thread_ = std::jthread([this, locale = ui::messagesLocale()] {
                root_ = prepareDataFolder(explicitRoot_, seeded_, locale);
            });
        }
    }
    // The folder for `explicitRoot`: the one prepared early when the command line named the
    // same (Qt takes its own options out of the arguments the start reads).
    std::optional<std::filesystem::path> take(const std::filesystem::path& explicitRoot,
                                              bool& seeded) {
        if (thread_.joinable()) {
            thread_.join();
            if (explicitRoot == explicitRoot_) {
                seeded = seeded_;
                return root_;
            }
        }
        return prepareDataFolder(explicitRoot, seeded, ui::messagesLocale());
    }

private:
    std::filesystem::path explicitRoot_;
    std::optional<std::filesystem::path> root_;
    bool seeded_ = false;
    std::jthread thread_;
};

} // namespace

QString readInstanceName(const std::filesystem::path& programFolder) {
    const std::string name =
        settings::iniReadString(ui::skinSettingsFile(programFolder), "Init", "MutexName");
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

int runGlide(int argc, char** argv) {
    // Answered before the application, which needs a display.
    switch (earlyAnswer(argc, argv)) {
    case EarlyAnswer::Help:
        printUsage();
        return 0;
    case EarlyAnswer::Version:
        std::printf("glide %.*s\n", static_cast<int>(util::programVersion().size()),
                    util::programVersion().data());
        return 0;
    case EarlyAnswer::None:
        break;
    }
    EarlyDataFolder early(argc, argv);
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // hidden to the tray is still running
    // The desktop's fonts are listed on a thread of its own while the data folder, the
    // documents and the skin are read: the window's first text waits for that list only if
    // it is not done by then (the font database is thread-safe).
    const std::jthread fontList([] { QFontDatabase::families(); });
    QString error;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const auto options = parseStartOptions(arguments, &error);
    if (!options) {
        printError(error);
        return kExitUsage;
    }
    if (options->debug) {
        util::setDebugLogEnabled(true);
    }
    bool seeded = false;
    const auto programFolder = early.take(options->data, seeded);
    if (!programFolder) {
        return kExitFailure;
    }
    QDir::setCurrent(QString::fromStdString(programFolder->string()));

    QString instanceName = readInstanceName(*programFolder);
    SingleInstance instance;
    if (instanceName.isEmpty()) {
        util::debugLog("Init/MutexName is missing: running without single-instance protection\n");
    } else {
        switch (instance.claim(instanceName)) {
        case SingleInstance::Claim::Ours:
            break;
        case SingleInstance::Claim::Running:
            if (SingleInstance::activateRunning(instanceName, kActivateWaitMs)) {
                return 0; // the running instance shows its window
            }
            printError(QStringLiteral("Glide runs already but does not answer on %1")
                           .arg(SingleInstance::socketPath(instanceName)));
            return kExitFailure;
        case SingleInstance::Claim::Unknown:
            if (SingleInstance::activateRunning(instanceName)) {
                return 0;
            }
            break;
        }
    }

    const std::vector<std::string> specs =
        options->demo ? std::vector{emulator::demoDeviceSpec(options->demoSecondModel)}
                      : emulator::chooseDeviceSpecs(options->devices);
    std::string backendError;
    AppEnvironment env;
    env.backend = emulator::makeHidBackend(specs, &backendError);
    if (!env.backend) {
        printError(QString::fromStdString(
            backendError.empty() ? "cannot open the device " + specs.front() : backendError));
        return kExitUsage;
    }
    env.ble = emulator::makeBleComponent(specs.front(), *env.backend);
    env.deviceSpecs = specs;
    env.pacer = std::make_unique<device::RealPacer>();
    env.programFolder = *programFolder;
    env.flushDataFolder = seeded;
    env.commandLine = options->commandLine;
    env.demo = options->demo;
    env.programFile = QApplication::applicationFilePath().toStdString();
    env.autostartFolder = platform::autostartFolder();
    if (!options->windowKeysOnly) {
        env.keySource = std::make_unique<platform::EvdevKeySource>();
    }
    // Only an X11 session (Xwayland included, when Qt runs on it) says which window is in front.
    if (QGuiApplication::platformName() == u"xcb") {
        env.focus = platform::makeX11FocusSource();
    }
    if (!options->data.empty()) {
        // Log-on start runs this instance again on the same data folder.
        std::error_code ec;
        const std::filesystem::path data = std::filesystem::absolute(options->data, ec);
        env.dataArgument = ec ? options->data : data;
    }

    toolkit::Toolkit toolkit;
    const QString root = QString::fromStdString(programFolder->string());
    toolkit.SetInstancePath(root);
    toolkit.SetResourcePath(
        QDir(root).filePath(ui::readSkinChoice(ui::skinSettingsFile(*programFolder)).active));

    Application app(toolkit, std::move(env));
    if (!instanceName.isEmpty()) {
        bool lost = false;
        instance.listen(
            instanceName,
            [&app] {
                if (CZPHMainWnd* window = app.mainWindow()) {
                    window->PostMessage(WM_RestoreInstance);
                }
            },
            &lost);
        if (lost) {
            return 0;
        }
    } else {
        instanceName = kDefaultInstanceName;
    }
    if (!app.createMainWindow(instanceName)) {
        printError(QStringLiteral("the main window cannot be built from the skin"));
        return kExitFailure;
    }
    if (!options->screenshot.isEmpty()) {
        scheduleScreenshot(app, *options);
    }
    return app.run();
}

} // namespace glide::app
