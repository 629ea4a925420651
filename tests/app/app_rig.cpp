#include "app_rig.h"

#include "fake_focus_source.h"

#include "platform/bluez_ble_component.h"
#include "platform/evdev_key_source.h"
#include "settings/ini_file.h"

#include <atomic>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace glide::app::testing {

namespace {

std::unique_ptr<toolkit::VirtualTimerService> makeTimers(toolkit::VirtualTimerService*& out) {
    auto timers = std::make_unique<toolkit::VirtualTimerService>();
    out = timers.get();
    return timers;
}

QString uniqueInstanceName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("GlideTest-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetch_add(1));
}

} // namespace

void copyShippedData(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    // Other tests may save a file of the staged data meanwhile (through a hidden temporary file
    // that is renamed): temporaries are skipped, and so is an entry gone before its copy.
    const fs::path from = glide::testing::shippedRoot();
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path rel = fs::relative(it->path(), from);
        if (rel == fs::path("res") / "Font") {
            it.disable_recursion_pending(); // fonts are read where they ship, as the program does
            continue;
        }
        const fs::path target = to / rel;
        std::error_code ec;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (it->path().filename().string().rfind('.', 0) != 0) { // not a temporary
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        }
    }
}

AppRig::AppRig(RigOptions options)
    : toolkit_(makeTimers(timers_)), instanceName_(uniqueInstanceName()) {
    copyShippedData(dir_.path());
    // The rig's factory-fresh mouse carries no signature of the fresh folder: the window would
    // ask before its first write. Tests of that question turn it on (set Set/AdoptAsk 1).
    settings::iniWriteString(setIni(), "Set", "AdoptAsk", "0");
    for (const auto& [section, key, value] : options.settings) {
        settings::iniWriteString(setIni(), section, key, value);
    }
    for (const auto& [path, contents] : options.files) {
        dir_.write(path, contents);
    }
    const QString root = QString::fromStdString(dir_.path().string());
    toolkit_.SetInstancePath(root);
    toolkit_.SetResourcePath(root + QStringLiteral("/res"));

    AppEnvironment env;
    if (options.deviceSpec.rfind("virtual:", 0) == 0) {
        std::string error;
        env.backend = emulator::makeHidBackend(options.deviceSpec, &error);
        EXPECT_TRUE(env.backend) << error;
        env.ble = emulator::makeBleComponent(options.deviceSpec, *env.backend);
    } else {
        const std::optional<emulator::MouseModel> model =
            options.model.empty() ? std::nullopt : emulator::findMouseModel(options.model);
        EXPECT_TRUE(options.model.empty() || model) << "no virtual mouse model " << options.model;
        const std::optional<emulator::MouseModel> second =
            options.secondModel.empty() ? std::nullopt
                                        : emulator::findMouseModel(options.secondModel);
        EXPECT_TRUE(options.secondModel.empty() || second)
            << "no virtual mouse model " << options.secondModel;
        auto backend = std::make_unique<emulator::InProcessMouseBackend>(
            options.connections, model.value_or(emulator::defaultMouseModel()),
            options.bluezBus.empty() ? std::string() : std::string(kRigBleAddress), second);
        backend_ = backend.get();
        backend_->mouse().setBattery(options.battery, options.charging);
        backend_->mouse().setLink(options.linkUpAtStart);
        if (options.unpluggedAtStart) {
            backend_->mouse().unplug();
        }
        if (options.bluetoothOffAtStart) {
            backend_->mouse().setBleOn(false);
        }
        if (options.bluezBus.empty()) {
            env.ble = emulator::makeBleComponent("inprocess", *backend);
        } else {
            env.ble = std::make_unique<platform::BluezBleComponent>(*backend, options.bluezBus);
        }
        env.backend = std::move(backend);
    }
    env.programFolder = dir_.path();
    env.commandLine = options.commandLine;
    env.demo = options.demo;
    if (!options.deviceSpec.empty()) {
        env.deviceSpecs = {options.deviceSpec};
    }
    env.programFile = dir_.path() / "bin" / "glide";
    env.autostartFolder = dir_.path() / "autostart";
    env.pacer = std::make_unique<device::VirtualPacer>();
    if (options.keyboards) {
        env.keySource = std::make_unique<platform::EvdevKeySource>(*options.keyboards);
    }
    if (options.focus != nullptr) {
        env.focus = std::make_unique<LentFocusSource>(*options.focus);
    }
    env.startProgram = [this](const util::ProgramCall& call) {
        started_.push_back(call);
        return true;
    };
    app_ = std::make_unique<Application>(toolkit_, std::move(env));
}

AppRig::~AppRig() {
    // Every exchange with the mouse belongs to the link worker (a debug build stops at the
    // first call from elsewhere).
    EXPECT_EQ(app_->link().ownerFaults(), 0U) << "the device link was used outside its thread";
    const bool quit = toolkit_.IsQuitting();
    app_.reset();
    toolkit::testing::pump();
    if (quit) {
        // The application asked Qt to quit: without a loop running, Qt remembers it and every
        // later modal loop of this process would return at once. A loop of its own that quits
        // takes the request back.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}

void AppRig::start() {
    ASSERT_TRUE(app_->createMainWindow(instanceName_));
    // The start sequence runs on "windowinit", delivered from the event loop.
    pumpUntil([this] { return window().connection().lastWirelessLink != -1; });
    settle();
}

bool AppRig::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void AppRig::settle() {
    for (int round = 0; round < 3; ++round) {
        app_->applySequence().wait();
        toolkit::testing::pump();
    }
}

bool AppRig::answerModal(const char* className, const char* title,
                         const std::function<void()>& open,
                         const std::function<void(toolkit::WindowWnd&)>& answer) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        toolkit::WindowWnd* w =
            toolkit_.FindWindow(QLatin1String(className), QString::fromUtf8(title));
        if (w == nullptr || seen || !w->IsWindowVisible()) {
            return;
        }
        seen = true;
        poll.stop();
        toolkit::testing::pump();
        answer(*w);
    });
    poll.start();
    open();
    settle();
    return seen;
}

void AppRig::advance(int ms) {
    timers_->advance(ms);
    settle();
}

} // namespace glide::app::testing
