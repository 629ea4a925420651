// The pages of the main window as the window sees them: where it routes the notifications of
// the mouse and macro pages and what it tells them about the device (which one, its
// connection, what the mouse changed by itself, the language's texts, skin switches).
//
// The key, DPI, lighting and advanced pages and the macro page are built on this interface;
// until they exist, DeviceOverview (device_overview.h) keeps the device page alive: the
// device's name, profile and DPI levels. UI thread only.
#pragma once

#include "device/ble_answer.h"
#include "toolkit/paint_manager.h"
#include "toolkit/ui_types.h"
#include "ui/language.h"

#include <QString>

namespace glide::catalogue {
struct FeatureProfile;
} // namespace glide::catalogue

namespace glide::config {
struct MouseConfig;
} // namespace glide::config

namespace glide::app {

// One device's documents: the feature profile and the configuration of its folder.
struct DeviceDocuments;

class WindowPages {
public:
    virtual ~WindowPages() = default;

    // The window's controls exist (after the window was built and after every skin switch);
    // `skinFolder` is "./res" or "./res_black".
    virtual void attach(toolkit::PaintManagerUI& pm, const QString& skinFolder) = 0;
    // The language was applied: the pages take their copy of MouseUI and the fixed texts.
    virtual void setTexts(const ui::LanguageTables& tables) = 0;
    // The skins are being switched (true) or the switch is over (false).
    virtual void setSwitchingSkins(bool on) = 0;

    // A device page was opened for `documents` (its resource folder and display name).
    virtual void openDevice(DeviceDocuments& documents, const QString& resourceFolder,
                            const QString& displayName) = 0;
    // The selected device's name and whether it is reached by cable; Bluetooth LE mode.
    virtual void setConnection(const QString& displayName, bool wired) = 0;
    virtual void setBluetooth(bool active) = 0;
    // Show everything again from the documents ("ClickOption", a re-opened device).
    virtual void refresh() = 0;
    // WM_DeviceConfig: 1 refresh the profile selector, 2 save and leave, 3 full refresh.
    virtual void deviceConfig(int what) = 0;
    // The pages are left for the macro page.
    virtual void leave() = 0;
    // No device: show the device folder's default configuration.
    virtual void showDefaultConfiguration() = 0;

    // What the mouse changed by itself (the documents already hold it): select it on the pages
    // without asking for an apply.
    virtual void selectDpiLevel(int level) = 0;
    virtual void switchProfile(int profile) = 0;
    virtual void selectLightingMode(int modeIndex) = 0;
    virtual void selectReportRate(int rateIndex) = 0;
    // After a state refresh: the profile page's state display; the advanced rows for a sensor.
    virtual void refreshState() = 0;
    virtual void showSensorRows(int sensorCode) = 0;
    // A Bluetooth LE answer for the pages (button functions, DPI table, lighting, options).
    virtual void applyBleAnswer(const device::BleAnswer& answer) = 0;

    // Notifications of the mouse pages and of the macro page.
    virtual void notifyMouse(toolkit::TNotifyUI& msg) = 0;
    virtual void notifyMacro(toolkit::TNotifyUI& msg) = 0;
    // The macro library changed (reloaded, or its macros downloaded): texts that name macros
    // again.
    virtual void macrosChanged() {}
    // A left press in the window landed on `hit` (null: on no control), before the control
    // takes it.
    virtual void pressedOn(const toolkit::ControlUI* hit) { static_cast<void>(hit); }
    // The keyboard layout changed: key names follow it.
    virtual void keyboardLayoutChanged() {}

    // A macro recording: whether one runs and where its keys come from (the keyboards
    // themselves, or the window's own key events, which the window hands on).
    enum class Recording { Off, Keyboards, WindowKeys };
    [[nodiscard]] virtual Recording recording() const { return Recording::Off; }
    // Ends a running recording; what was recorded is stored.
    virtual void stopRecording() {}
};

} // namespace glide::app
