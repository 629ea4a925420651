// The application object: owns every process-wide object of Glide (the clock of the protocol,
// the HID backend, the Bluetooth LE component, the device link, the catalogue and the scanned
// devices, the device threads, the apply flags and the apply sequence, the macro library, the
// key catalogue, the documents of every device folder) and the main window, which it hands
// references to. Nothing of it is global: tests make their own. UI thread only, except where
// the objects themselves say otherwise.
#pragma once

#include "app/apply_observer.h"
#include "app/shown_state.h"
#include "app/window_sink.h"
#include "catalogue/ble_device_list.h"
#include "catalogue/device_catalogue.h"
#include "catalogue/feature_profile.h"
#include "catalogue/find_dev.h"
#include "config/apply_flags.h"
#include "config/apply_sequence.h"
#include "config/mouse_config.h"
#include "device/ble_component.h"
#include "device/device_link.h"
#include "device/device_monitor.h"
#include "device/hid_backend.h"
#include "device/pacer.h"
#include "keys/key_catalogue.h"
#include "keys/key_source.h"
#include "macros/macro_library.h"
#include "platform/focus_source.h"
#include "settings/app_settings.h"
#include "toolkit/toolkit.h"
#include "util/program_path.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QString>
#include <QUrl>

namespace glide::app {

class CZPHMainWnd;

// The feature profile and the configuration document of one device folder. Devices that share
// a folder (the cable and the dongle of one model) share one record, so that one file has one
// document in memory.
struct DeviceDocuments {
    std::filesystem::path folder; // <program folder>/res/MouseDock/<DevFolder>
    std::string model;            // the model's product name ("GM-1")
    catalogue::FeatureProfile feature;
    config::MouseConfig config;
};

// Saves the device's configuration document. When the file held another program's changes
// (glidectl on the same data folder), the saved file holds both and the record loads it again
// (altCode filled): the outcome says so, and the pages are to show the record again.
macros::SaveOutcome saveConfiguration(DeviceDocuments& documents);

// What the process runs on, made by the start-up code (or a test).
struct AppEnvironment {
    std::filesystem::path programFolder; // the folder holding res/; the working directory
    QString commandLine;                 // the arguments that are not Glide's own ("-silent")
    std::filesystem::path programFile;   // what log-on start runs
    std::filesystem::path autostartFolder;
    std::filesystem::path dataArgument; // the --data folder the instance was started with
    std::unique_ptr<device::Pacer> pacer;
    std::unique_ptr<device::HidBackend> backend;
    std::unique_ptr<device::BleComponent> ble; // null: the absent component
    bool flushDataFolder = false; // the data folder was just seeded: flush it once started
    bool demo = false;            // the demo mouse (--demo): the window says so
    // Starts a program detached, with its arguments and without a shell (QProcess when not
    // given; tests record the calls instead). Returns whether it started.
    std::function<bool(const util::ProgramCall&)> startProgram;
    // The --device values the backend was made from (one per source of mice); none: no
    // writer lock.
    std::vector<std::string> deviceSpecs;
    // The keyboards a macro recording reads; null: only the window's own keys (--input window).
    std::unique_ptr<keys::KeySource> keySource;
    // Which window has the focus (profiles per application); null: the session tells nothing.
    std::unique_ptr<platform::FocusSource> focus;
};

class Application {
public:
    Application(toolkit::Toolkit& toolkit, AppEnvironment environment);
    // Ends the device threads and the apply thread, then releases everything.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the main window titled and class-named `instanceName`, centres and shows it.
    // False when its skin cannot be built.
    bool createMainWindow(const QString& instanceName);
    // Runs the message loop until the main window ends it, then finishes the exit sequence
    // if the loop ended otherwise (a message box that quits). Returns 0.
    int run();

    [[nodiscard]] toolkit::Toolkit& toolkit() { return toolkit_; }
    [[nodiscard]] const std::filesystem::path& programFolder() const { return env_.programFolder; }
    [[nodiscard]] const QString& commandLine() const { return env_.commandLine; }
    [[nodiscard]] bool isDemo() const { return env_.demo; }
    [[nodiscard]] const std::filesystem::path& programFile() const { return env_.programFile; }
    [[nodiscard]] const std::filesystem::path& autostartFolder() const {
        return env_.autostartFolder;
    }
    [[nodiscard]] std::filesystem::path resRoot() const { return env_.programFolder / "res"; }
    // Writes (enable) or removes the log-on start entry named by Set/SoftName: the program,
    // with the --data folder this instance runs on and "-silent" when `startHidden`.
    // platform::setLogonStart's result (1 success).
    int setLogonStart(bool enable, bool startHidden);

    [[nodiscard]] settings::AppSettings& settings() { return settings_; }
    [[nodiscard]] device::Pacer& pacer() { return *env_.pacer; }
    [[nodiscard]] device::HidBackend& backend() { return *env_.backend; }
    // The writer lock of the mouse of `record` (util::writerLockPath of its --device value and
    // model); empty without a --device value.
    [[nodiscard]] std::filesystem::path writerLock(const catalogue::DeviceRecord& record);
    // The keyboards of a macro recording; nullptr when only the window's keys count.
    [[nodiscard]] keys::KeySource* keySource() { return env_.keySource.get(); }
    [[nodiscard]] device::BleComponent& ble() { return *env_.ble; }
    [[nodiscard]] platform::FocusSource& focusSource() { return *env_.focus; }
    [[nodiscard]] device::DeviceLink& link() { return link_; }
    [[nodiscard]] const catalogue::DeviceCatalogue& catalogue() const { return catalogue_; }
    [[nodiscard]] catalogue::FindDev& devices() { return *devices_; }
    // The names accepted over Bluetooth LE, decrypted by the first connection attempt.
    [[nodiscard]] const catalogue::BleNameList& bleNames() const { return bleNames_; }
    [[nodiscard]] device::DeviceMonitor& monitor() { return *monitor_; }
    [[nodiscard]] config::ApplyFlags& flags() { return flags_; }
    [[nodiscard]] config::ApplySequence& applySequence() { return *sequence_; }
    // The macro library and the key catalogue (key-sequence lists, keyboard layout) load on a
    // thread of their own while the window starts; the first use before they are in waits.
    [[nodiscard]] macros::MacroLibrary& macros() {
        waitForLibraries();
        return macros_;
    }
    [[nodiscard]] keys::KeyCatalogue& keys() {
        waitForLibraries();
        return keys_;
    }
    // Waits until the macro library and the key catalogue are loaded. Any thread.
    void waitForLibraries();
    [[nodiscard]] ShownState& shown() { return shown_; }
    [[nodiscard]] WindowSink& sink() { return sink_; }
    // The process-wide wireless-link flag: 1 while the wired device is present or the dongle
    // reports its mouse. Read by the device threads.
    [[nodiscard]] std::atomic<int>& wirelessLink() { return wirelessLink_; }
    [[nodiscard]] CZPHMainWnd* mainWindow() { return window_.get(); }

    // Opens an address in the desktop's browser (or whatever a test puts in its place).
    // Returns whether the desktop took it.
    bool openUrl(const QUrl& url) { return urlOpener_(url); }
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener_ = std::move(opener); }
    // Chooses a file for the pages' file operations: `save` for a file to write, with the
    // proposed path; nullopt when cancelled. Empty: the desktop's file dialog. Tests set one.
    using FileChooser = std::function<std::optional<std::filesystem::path>(
        bool save, const std::filesystem::path& proposed, const QString& filterLabel,
        const QString& pattern)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    [[nodiscard]] const FileChooser& fileChooser() const { return chooser_; }

    // The documents of a device record's folder (loaded on first use).
    DeviceDocuments& documents(const catalogue::DeviceRecord& record);
    // Loads the configuration document of every scanned device's folder again.
    void reloadDocuments();
    // Sets the macro library's use counters from the buttons of every device's document;
    // `shown` (its device named `shownName`) is the one on the pages.
    void recountMacroBindings(const DeviceDocuments* shown, const std::string& shownName);
    // Starts a program as AppEnvironment::startProgram says.
    bool startProgram(const util::ProgramCall& call) { return env_.startProgram(call); }
    // Starts a device thread for every present device that has none.
    void startDeviceThreads();
    // Ends the threads of absent devices and closes their handles.
    void releaseAbsentDevices();

private:
    void loadLibraries();

    toolkit::Toolkit& toolkit_;
    AppEnvironment env_;
    settings::AppSettings settings_;
    device::DeviceLink link_;
    catalogue::DeviceCatalogue catalogue_;
    std::unique_ptr<catalogue::FindDev> devices_;
    catalogue::BleNameList bleNames_;
    std::atomic<int> wirelessLink_{0};
    WindowSink sink_;
    ShownState shown_{sink_};
    WindowApplyObserver observer_{sink_};
    config::ApplyFlags flags_;
    macros::MacroLibrary macros_;
    keys::KeyCatalogue keys_;
    std::mutex librariesMutex_;
    std::condition_variable librariesLoaded_;
    bool librariesReady_ = false;
    std::condition_variable loaderWake_; // the program ends: flush at once
    bool ending_ = false;
    std::thread librariesLoader_;
    std::map<std::string, std::unique_ptr<DeviceDocuments>> documents_; // by DevFolder
    std::unique_ptr<device::DeviceMonitor> monitor_;
    std::unique_ptr<config::ApplySequence> sequence_;
    std::unique_ptr<CZPHMainWnd> window_;
    std::function<bool(const QUrl&)> urlOpener_;
    FileChooser chooser_;
};

} // namespace glide::app
