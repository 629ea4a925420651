// The application on the in-process virtual mouse, for the offscreen window tests: a copy of
// the shipped data in a temporary folder, the toolkit on a virtual clock (window timers fire
// when a test advances it), the device link on a VirtualPacer (the protocol's waits cost
// nothing), and helpers that run the event loop until something has happened.
#pragma once

#include "../toolkit/toolkit_test_support.h"
#include "app/application.h"
#include "app/main_window.h"
#include "platform/focus_source.h"
#include "emulator/backend_choice.h"
#include "support/temp_dir.h"
#include "toolkit/timer_service.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glide::app::testing {

// The Bluetooth address of the rig's mouse.
inline constexpr const char* kRigBleAddress = "C0:FF:EE:00:00:24";

// Copies the staged shipped data (res/, res_black/) into `to`.
void copyShippedData(const std::filesystem::path& to);

struct RigOptions {
    emulator::Connections connections = emulator::Connections::Cable;
    QString commandLine;
    // Set.ini values written before the start: (section, key, value).
    std::vector<std::tuple<std::string, std::string, std::string>> settings;
    bool unpluggedAtStart = false;
    bool linkUpAtStart = true;
    bool bluetoothOffAtStart = false;
    bool demo = false; // started as the demo mouse
    std::string model; // the virtual mouse's model (empty: the default one)
    int battery = 85;
    bool charging = false;
    // When set, Bluetooth goes through the BlueZ component on the D-Bus at this address, and
    // the mouse shows its Bluetooth node under kRigBleAddress.
    std::string bluezBus;
    // When set, macro recordings read the keyboards of this folder of event nodes; otherwise
    // only the window's own keys.
    std::optional<std::filesystem::path> keyboards;
    // Files (relative to the data folder, with their contents) written over the shipped ones
    // before the application starts.
    std::vector<std::pair<std::string, std::string>> files;
    // The --device value the backend stands for: with one, the window takes the mouse's
    // writer lock (util::writerLockPath) as glide does; empty: no lock.
    std::string deviceSpec;
    // A second in-process mouse of this model, on its cable (empty: none).
    std::string secondModel;
    // The focused window as the application learns it (kept by the test); null: none.
    platform::FocusSource* focus = nullptr;

    RigOptions& on(emulator::Connections c) {
        connections = c;
        return *this;
    }
    RigOptions& withCommandLine(QString text) {
        commandLine = std::move(text);
        return *this;
    }
    RigOptions& set(std::string section, std::string key, std::string value) {
        settings.emplace_back(std::move(section), std::move(key), std::move(value));
        return *this;
    }
    RigOptions& unplugged() {
        unpluggedAtStart = true;
        return *this;
    }
    RigOptions& bluetoothOff() {
        bluetoothOffAtStart = true;
        return *this;
    }
    RigOptions& asModel(std::string name) {
        model = std::move(name);
        return *this;
    }
    RigOptions& asDemo() {
        demo = true;
        return *this;
    }
    RigOptions& linkDown() {
        linkUpAtStart = false;
        return *this;
    }
    RigOptions& onBluez(std::string busAddress) {
        connections = emulator::Connections::Ble;
        bluezBus = std::move(busAddress);
        return *this;
    }
    RigOptions& keyboardsIn(std::filesystem::path folder) {
        keyboards = std::move(folder);
        return *this;
    }
    RigOptions& withFile(std::string path, std::string contents) {
        files.emplace_back(std::move(path), std::move(contents));
        return *this;
    }
    RigOptions& withWriterLock() {
        deviceSpec = "inprocess";
        return *this;
    }
    // The mouse of a glide-vmouse daemon listening on `socket` instead of the in-process one
    // (mouse() and bleNode() are then not to be used), with its writer lock as glide takes it.
    RigOptions& onDaemon(const std::string& socket) {
        deviceSpec = "virtual:" + socket;
        return *this;
    }
    RigOptions& withSecondMouse(std::string modelName) {
        secondModel = std::move(modelName);
        return *this;
    }
    RigOptions& withFocus(platform::FocusSource& source) {
        focus = &source;
        return *this;
    }
    RigOptions& batteryAt(int level, bool isCharging = false) {
        battery = level;
        charging = isCharging;
        return *this;
    }
};

class AppRig {
public:
    explicit AppRig(RigOptions options = {});
    ~AppRig();
    AppRig(const AppRig&) = delete;
    AppRig& operator=(const AppRig&) = delete;

    // Creates and shows the main window and waits until its start sequence and the first
    // apply have run.
    void start();
    // Runs the event loop until `done` holds (at most a few seconds of real time) and
    // returns whether it does.
    bool pumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Waits for a running apply and delivers what it posted.
    void settle();
    // Moves the window timers on by `ms`, then settles.
    void advance(int ms);

    // Runs `open`, which starts a modal run of the window of `className` (titled `title`), and
    // calls `answer` once from inside that run when the window shows. Returns whether it did.
    bool answerModal(const char* className, const char* title, const std::function<void()>& open,
                     const std::function<void(toolkit::WindowWnd&)>& answer);

    [[nodiscard]] Application& app() { return *app_; }
    [[nodiscard]] CZPHMainWnd& window() { return *app_->mainWindow(); }
    [[nodiscard]] emulator::VirtualMouse& mouse() { return backend_->mouse(); }
    // The second mouse (RigOptions::withSecondMouse).
    [[nodiscard]] emulator::VirtualMouse& secondMouse() { return *backend_->secondMouse(); }
    // The mouse's Bluetooth node (RigOptions::onBluez), else null.
    [[nodiscard]] emulator::VirtualBleNode* bleNode() { return backend_->bleNode(); }
    [[nodiscard]] toolkit::Toolkit& toolkit() { return toolkit_; }
    [[nodiscard]] toolkit::VirtualTimerService& timers() { return *timers_; }
    [[nodiscard]] const std::filesystem::path& folder() const { return dir_.path(); }
    [[nodiscard]] std::filesystem::path setIni() const { return dir_.path() / "res" / "Set.ini"; }
    [[nodiscard]] const QString& instanceName() const { return instanceName_; }
    // The programs the application started (it starts none for real).
    [[nodiscard]] const std::vector<util::ProgramCall>& startedPrograms() const { return started_; }

    // The window's control of that name as a T (nullptr when missing or of another class).
    template <class T = toolkit::ControlUI> T* find(const char* name) {
        return toolkit::ControlCast<T>(window().GetPaintManager().FindControl(QLatin1String(name)));
    }

private:
    toolkit::testing::AppGuard guard_;
    glide::testing::TempDir dir_;
    toolkit::VirtualTimerService* timers_;
    toolkit::Toolkit toolkit_;
    emulator::InProcessMouseBackend* backend_ = nullptr;
    std::unique_ptr<Application> app_;
    QString instanceName_;
    std::vector<util::ProgramCall> started_;
};

} // namespace glide::app::testing
