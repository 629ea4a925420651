/*
 * Builds the objects the program runs on, namely the environment, device catalogue, link, monitor
 * and apply sequence, and takes them down in an order their threads can bear. One loader thread
 * reads the key lists and the macro library while the constructor goes on; each apply waits until
 * that is done. Device records lead to per-folder documents, loaded at first request and shared by
 * the records that name the same folder. The remaining methods save, reload and count over those
 * documents, or start and release the device threads along with the records' handles.
 */
#include "app/application.h"

#include "app/main_window.h"
#include "app/mouse_page_set.h"
#include "config/button_rules.h"
#include "emulator/backend_choice.h"
#include "macros/macro_files.h"
#include "platform/autostart.h"
#include "platform/xkb_layout.h"
#include "util/atomic_file.h"
#include "util/log.h"
#include "util/writer_lock.h"

#include <algorithm>
#include <chrono>

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>

namespace glide::app {

namespace {

// How long after the start the copies of a first start are flushed to the disk.
constexpr std::chrono::seconds kFlushAfterStart{2};

// A null component is replaced by an absent one, so link_ is constructed with a real object to
// call.
std::unique_ptr<device::BleComponent> orAbsent(std::unique_ptr<device::BleComponent> ble) {
    return ble ? std::move(ble) : std::make_unique<device::AbsentBleComponent>();
}

// The result tells only whether the program could be started; nothing here waits for it or learns
// how it ended.
bool startDetached(const util::ProgramCall& call) {
    QStringList arguments;
    for (const std::string& a : call.arguments) {
        arguments.push_back(QString::fromStdString(a));
    }
    return QProcess::startDetached(QString::fromStdString(call.program.string()), arguments);
}

} // namespace

Application::Application(toolkit::Toolkit& toolkit, AppEnvironment environment)
    : toolkit_(toolkit), env_([&] {
          // Gaps are filled before env_ is initialised, because link_ is built from the pacer and
          // the Bluetooth component and would otherwise get null pointers.
          environment.ble = orAbsent(std::move(environment.ble));
          if (!environment.pacer) {
              environment.pacer = std::make_unique<device::RealPacer>();
          }
          if (!environment.startProgram) {
              environment.startProgram = startDetached;
          }
          if (!environment.focus) {
              environment.focus = std::make_unique<platform::NoFocusSource>();
          }
          // The lambda captures the parameter by reference, so a plain return would try to copy
          // it, and its unique_ptr members cannot be copied.
          return std::move(environment);
      }()),
      settings_(resRoot() / "Set.ini"), link_(*env_.pacer, env_.ble.get()),
      catalogue_(catalogue::DeviceCatalogue::load(resRoot())), bleNames_(resRoot()),
      macros_(macros::macroLibraryFiles(env_.programFolder).library), keys_(),
      urlOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    if (catalogue_.entries.empty()) {
        util::debugLog("the device catalogue cannot be read: %s\n", catalogue_.error.c_str());
    }
    devices_ = std::make_unique<catalogue::FindDev>(*env_.backend, catalogue_, &link_);
    librariesLoader_ = std::thread([this] { loadLibraries(); });
    monitor_ = std::make_unique<device::DeviceMonitor>(sink_, shown_, link_, wirelessLink_);
    sequence_ = std::make_unique<config::ApplySequence>(link_, flags_, observer_, settings_,
                                                        macros_, keys_);
    // From here on only the link worker talks to the mouse; the UI thread never waits for it.
    sequence_->worker().takeLink();
    // Every apply reads the macro library and the key-sequence lists.
    sequence_->setBeforeEachRun([this] { waitForLibraries(); });
}

void Application::loadLibraries() {
    keys_.setLayout(platform::XkbKeyboardLayout::desktop());
    std::string error;
    if (!keys_.loadKeySequenceLists(env_.programFolder, &error)) {
        util::debugLog("%s\n", error.c_str());
    }
    const macros::LoadOutcome loaded = macros_.Load();
    // A library file that does not exist yet is no error worth logging; other failures are.
    if (!loaded.loaded() && loaded.status != macros::LoadStatus::Missing) {
        util::debugLog("%s\n", loaded.error.c_str());
    }
    {
        std::lock_guard lock(librariesMutex_);
        // Set even when a load failed, since waitForLibraries has no time limit and an apply would
        // otherwise wait forever.
        librariesReady_ = true;
    }
    librariesLoaded_.notify_all();
    if (!env_.flushDataFolder) {
        return;
    }
    // The copies seeding made reach the disk in one flush once the window is up (or at the
    // exit, if that comes first): the disk's writes would hold up the window's own calls into
    // the file system.
    {
        std::unique_lock lock(librariesMutex_);
        // Returns after two seconds or as soon as the destructor sets ending_. The result is
        // ignored because the flush follows in both cases.
        loaderWake_.wait_for(lock, kFlushAfterStart, [this] { return ending_; });
    }
    if (!util::flushFileSystem(env_.programFolder)) {
        util::debugLog("cannot flush the data folder\n");
    }
}

void Application::waitForLibraries() {
    std::unique_lock lock(librariesMutex_);
    librariesLoaded_.wait(lock, [this] { return librariesReady_; });
}

Application::~Application() {
    {
        std::lock_guard lock(librariesMutex_);
        // Changed under the mutex so that the loader cannot test the flag, miss the notification
        // and then sleep out its full wait.
        ending_ = true;
    }
    loaderWake_.notify_all();
    // The loader uses env_, keys_ and macros_, so it must have ended before any of them is
    // destroyed. Exit therefore also waits for a flush still to be done.
    librariesLoader_.join();
    // The device threads end once their device counts as gone; the window goes first so that
    // no thread waits for it any more.
    for (std::size_t i = 0; i < devices_->size(); ++i) {
        devices_->record(i).present.store(false);
    }
    window_.reset();
    monitor_.reset();
    sequence_.reset();
    // The component's own thread delivers to the sink, which goes before the component would.
    env_.ble.reset();
}

bool Application::createMainWindow(const QString& instanceName) {
    window_ =
        std::make_unique<CZPHMainWnd>(*this, instanceName, std::make_unique<MousePageSet>(*this));
    // Attached before Create, so the sink already has its target while the window is being built.
    sink_.attach(window_->GetHWND());
    if (!window_->Create(nullptr, instanceName, kMainWindowStyle, 0, kMainWindowRect)) {
        util::debugLog("the main window cannot be built: %s\n",
                       window_->GetSkinError().toUtf8().constData());
        window_.reset();
        return false;
    }
    // A screen smaller than the skin's window gets a smaller window, whose pages scroll.
    window_->FitToScreen();
    window_->CenterWindow();
    window_->ShowWindow(true);
    return true;
}

int Application::run() {
    toolkit_.MessageLoop();
    if (window_) {
        // The window is missing when createMainWindow failed or was not called.
        window_->FinishExit();
    }
    return 0;
}

int Application::setLogonStart(bool enable, bool startHidden) {
    return platform::setLogonStart(
        enable, settings_.softName(),
        platform::LogonCommand{env_.programFile, env_.dataArgument, startHidden},
        env_.autostartFolder);
}

// The key is the device folder, not the record, so two records with one folder get the same
// object, whose model is the product name of the first to ask. A failed configuration load is
// logged and the slot is kept, so later calls do not try again.
DeviceDocuments& Application::documents(const catalogue::DeviceRecord& record) {
    auto& slot = documents_[record.entry.devFolder];
    if (!slot) {
        slot = std::make_unique<DeviceDocuments>();
        slot->folder = resRoot() / "MouseDock" / record.entry.devFolder;
        slot->model = record.entry.productName;
        slot->feature = catalogue::FeatureProfile::load(slot->folder, 0);
        const macros::LoadOutcome loaded = slot->config.load(slot->folder);
        if (!loaded.loaded()) {
            util::debugLog("%s: %s\n", config::mouseConfigFile(slot->folder).string().c_str(),
                           loaded.error.c_str());
        }
        config::fillAltCodes(slot->config, slot->feature);
    }
    return *slot;
}

// Gives an empty path when no device specs were supplied or none matches the record's write path.
// May load the record's documents, as the model is part of the lock's path.
std::filesystem::path Application::writerLock(const catalogue::DeviceRecord& record) {
    if (env_.deviceSpecs.empty()) {
        return {};
    }
    const std::string spec = emulator::deviceSpecOf(env_.deviceSpecs, record.writePath);
    return spec.empty() ? std::filesystem::path()
                        : util::writerLockPath(spec, documents(record).model);
}

macros::SaveOutcome saveConfiguration(DeviceDocuments& documents) {
    const macros::SaveOutcome saved =
        documents.config.save(config::mouseConfigFile(documents.folder));
    if (!saved.saved) {
        util::debugLog("MouseConfig.json was not saved: %s\n", saved.error.c_str());
    } else if (saved.tookOtherChanges) {
        // The file now differs from the record in memory, so it is read again; the alternative
        // codes are then filled in as after a first load.
        documents.config.load(documents.folder);
        config::fillAltCodes(documents.config, documents.feature);
    }
    return saved;
}

// Only the configuration is read again; the feature profile stays as first loaded.
void Application::reloadDocuments() {
    for (std::size_t i = 0; i < devices_->size(); ++i) {
        const catalogue::DeviceRecord& r = devices_->record(i);
        if (r.isMouse()) {
            DeviceDocuments& docs = documents(r);
            docs.config.load(docs.folder);
            config::fillAltCodes(docs.config, docs.feature);
        }
    }
}

// The shown mouse is counted first so that its bindings carry shownName; when the loop meets the
// same documents again, they are skipped. With a cable and a receiver record on one folder, a
// macro bound to one button counts once, not twice.
void Application::recountMacroBindings(const DeviceDocuments* shown, const std::string& shownName) {
    std::vector<macros::ButtonBinding> bindings;
    std::vector<const DeviceDocuments*> counted;
    const auto count = [&](const DeviceDocuments& docs, const std::string& name) {
        if (std::find(counted.begin(), counted.end(), &docs) != counted.end()) {
            return; // the cable and the receiver of one mouse share their documents
        }
        counted.push_back(&docs);
        const auto more = config::macroBindings(docs.config, name);
        bindings.insert(bindings.end(), more.begin(), more.end());
    };
    if (shown != nullptr) {
        count(*shown, shownName);
    }
    for (std::size_t i = 0; i < devices_->size(); ++i) {
        const catalogue::DeviceRecord& r = devices_->record(i);
        if (r.isMouse()) {
            count(documents(r), r.entry.productName);
        }
    }
    const macros::EditResult result = macros_.RecountBindings(bindings);
    if (!result.save.saved) {
        util::debugLog("the macro library was not saved: %s\n", result.save.error.c_str());
    }
}

void Application::startDeviceThreads() {
    for (std::size_t i = 0; i < devices_->size(); ++i) {
        catalogue::DeviceRecord& r = devices_->record(i);
        if (r.present.load() && r.readHandle) {
            // The thread gets bare pointers to the record's flag and read handle, so it must be
            // stopped before that handle is released.
            monitor_->startDeviceThread(
                i, {&r.present, r.readHandle.get(), r.inputReportLength, r.isMouse(), r.isWired()});
        }
    }
}

void Application::releaseAbsentDevices() {
    for (std::size_t i = 0; i < devices_->size(); ++i) {
        catalogue::DeviceRecord& r = devices_->record(i);
        if (!r.present.load() && (r.readHandle || r.writeHandle)) {
            // The link lets go of the write handle first, then the device's thread is stopped, and
            // only then are the handles released. In another order the link or the thread could
            // still use a closed handle.
            if (link_.writeHandle() == r.writeHandle.get()) {
                link_.setWriteHandle(nullptr);
            }
            monitor_->stopDevice(i);
            devices_->releaseHandles(i);
        }
    }
}

} // namespace glide::app
