// CZPHMainWnd, Glide's only top-level window: the device page with its connection and battery,
// the page frame of the mouse and macro pages, the tray icon and its menu, the popups, the
// close request and the exit sequence, the language and the skin switch. Every other thread
// and every popup reaches it by window message (device/window_messages.h, app_messages.h);
// the messages are handled through one table. Its device-side operations (which connection
// is used, the state refresh, device arrival and removal, Bluetooth LE events, the DPI popup)
// live in connection_view.cpp, device_changes.cpp and bluetooth_view.cpp. UI thread only.
#pragma once

#include "app/apply_indicator.h"
#include "app/battery_status.h"
#include "app/mouse_switcher.h"
#include "app/option_messages.h"
#include "app/update_control.h"
#include "app/window_pages.h"
#include "config/apply_sequence.h"
#include "config/ble_answers.h"
#include "toolkit/tray_icon.h"
#include "toolkit/window_impl_base.h"
#include "ui/fonts.h"
#include "ui/language.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QRect>

class QSocketNotifier;

namespace glide::catalogue {
struct DeviceRecord;
struct MouseChoice;
} // namespace glide::catalogue

namespace glide::ui {
class CCloseWnd;
class CMsgWnd;
class CPopPush;
class Setting;
enum class MsgTextVariant;
} // namespace glide::ui

namespace glide::app {

class AppProfileFollower;
class Application;
class SettingWindowHost;
struct DeviceDocuments;

// WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU.
inline constexpr std::uint32_t kMainWindowStyle = 0x96C80000;
inline constexpr QRect kMainWindowRect{0, 0, 990, 690};

// The navigation buttons of the mouse pages and of the macro page.
inline constexpr const char* kMouseNav = "btn_Null";
inline constexpr const char* kMacroNav = "btn_Mac";

// Connection types.
inline constexpr int kWired = 1;
inline constexpr int kWireless = 2;
// Indices of the scanned list the window chooses between.
inline constexpr std::size_t kWiredEntry = 0;
inline constexpr std::size_t kWirelessEntry = 1;

// The window's view of the connection (the process-wide flags live in the device link and
// the application).
struct ConnectionState {
    int connectionType = kWireless;
    std::size_t selected = kWiredEntry;
    // The records of the mouse in use (its cable and its receiver entry): the first model's
    // until another mouse is the only one present or the switcher chooses another.
    std::size_t wiredEntry = kWiredEntry;
    std::size_t wirelessEntry = kWirelessEntry;
    int presentCount = 0;
    bool blePending = false;   // a Bluetooth connection attempt is under way
    int bleRetries = 0;        // failures since the failure message was last shown
    int lastWirelessLink = -1; // -1 until the first state refresh
    int charging = 0;
    int sensorCode = 0;
    bool pollRunning = false;
    std::optional<QRect> rememberedRect;
    std::optional<std::string> openFolder; // the folder of the open device page
    bool firstOpening = true;
    bool centred = false;
    int batteryLevel = -1; // shown level (-1 before the first answer)
    int batteryLowLimit = 25;
};

// What the state query on its way was asked for (requests made meanwhile are folded in).
struct PendingState {
    bool connectionChanged = false;
    bool configChanged = false;
};

class CZPHMainWnd final : public toolkit::WindowImplBase {
public:
    // `pages` are the mouse and macro pages (DeviceOverview when null).
    CZPHMainWnd(Application& app, QString instanceName, std::unique_ptr<WindowPages> pages = {});
    ~CZPHMainWnd() override;

    [[nodiscard]] QString GetWindowClassName() const override { return instanceName_; }
    [[nodiscard]] QString GetSkinFile() const override { return QStringLiteral("MainWnd.xml"); }
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;
    toolkit::ControlUI* CreateControl(const QString& className) override;
    std::optional<QString> QueryControlText(const QString& id, const QString& type) override;

    // The exit sequence: saves the device's documents, removes the tray icon and the private
    // fonts, and ends the message loop.
    void ExitApplication();
    // The same without ending the loop, once: for a loop that ended otherwise.
    void FinishExit();
    // Saves the documents, sets the hidden flag and hides the window (minimises it where the
    // desktop has no tray).
    void HideToTray();
    // Back from the tray (double click: quiet device selection) or from a second start.
    void RestoreFromTray(bool doubleClick);
    void RestoreInstance();

    // Connection view.
    void SelectPresentDevice(bool quiet);
    void RefreshConnectionView(bool restartRead);
    void OpenDevicePage(const QString& reason, std::size_t index);
    void RouteNotification(toolkit::TNotifyUI& msg);
    // Queues the apply for the selected device on the link worker unless one runs or none is
    // present.
    bool StartApplyThread();
    // An apply runs or a job of the window waits on the link worker: the device handles must
    // stay open.
    [[nodiscard]] bool linkBusy() const;

    void ApplyLanguage(int index);
    void SwitchSkin();
    // While on, every key event is swallowed and each key press becomes WM_RecordKey with the
    // key's scan code (keys without one are dropped): the assignment panel records a key.
    void SetKeyCapture(bool on) { keyCapture_ = on; }
    [[nodiscard]] bool keyCapture() const { return keyCapture_; }
    // Shows the language's Mouse text of `key` in the non-modal information box.
    void ShowMouseInfo(const QString& key);
    // Shows `text` in the non-modal information box, titled with the Mouse text "Tip".
    void ShowMouseMessage(const QString& text);
    // Tells that a document was not saved (the Mouse text "NotSaved" with `why`); nothing
    // while the program ends.
    void ShowNotSaved(const std::string& why);
    // Delivers pending hotplug events of the backend (also driven by its descriptor).
    void PollHotplug();

    // State, for the application and tests.
    [[nodiscard]] const ConnectionState& connection() const { return conn_; }
    [[nodiscard]] bool isHidden() const { return hidden_; }
    [[nodiscard]] int closeOption() const { return closeOption_; }
    [[nodiscard]] int remind() const { return remind_; }
    [[nodiscard]] int languageIndex() const { return languageIndex_; }
    [[nodiscard]] const ui::LanguageTables& language() const { return language_; }
    [[nodiscard]] const QString& skinFolder() const { return skinFolder_; }
    [[nodiscard]] ui::CPopPush* dpiPopup() const { return popPush_.get(); }
    // The writer lock of the selected device's mouse; empty without a device or a lock.
    [[nodiscard]] std::filesystem::path selectedWriterLock() const;
    // The settings window while it is open, or nullptr.
    [[nodiscard]] ui::Setting* settingWindow() const { return setting_.get(); }
    [[nodiscard]] UpdateControl& updateControl() { return update_; }
    // Closes the settings window (when open): the overlay goes, the texts are this window's
    // again.
    void CloseSettingWindow();
    // The open non-modal message box (the no-device box), or nullptr.
    [[nodiscard]] ui::CMsgWnd* messageBox() const;
    [[nodiscard]] toolkit::TrayIcon& trayIcon() { return tray_; }
    // The button functions the mouse reported over Bluetooth LE.
    [[nodiscard]] const config::KeyFunctionTable& keyFunctions() const { return keyFunctions_; }
    [[nodiscard]] WindowPages& pages() { return *pages_; }
    // Profiles per application (main_window_app_profiles.cpp): null before the start sequence.
    [[nodiscard]] AppProfileFollower* appProfiles() const { return appProfiles_.get(); }

private:
    using Handler = toolkit::LResult (CZPHMainWnd::*)(const toolkit::WindowMessage&, bool&);
    struct Route {
        toolkit::MessageId id;
        Handler handler;
    };
    enum class Match { Exact, AnyCase, Contains };
    struct Click {
        const char* name;
        Match match;
        void (CZPHMainWnd::*handler)(toolkit::TNotifyUI&);
    };
    static const std::vector<Route>& routes();
    static const std::vector<Click>& clicks();

    // Start sequence ("windowinit") and clicks.
    void runStartSequence();
    void handleClick(toolkit::TNotifyUI& msg);
    void onSettingsClick(toolkit::TNotifyUI& msg);
    void onGuideClick(toolkit::TNotifyUI& msg);
    void onMacroShareClick(toolkit::TNotifyUI& msg);
    void onChangeSkinClick(toolkit::TNotifyUI& msg);
    void onCloseClick(toolkit::TNotifyUI& msg);
    // The close request ("btn_close", the window system's close): the close popup while the
    // reminder is on, else exit or hide to the tray per the close option.
    void closeRequest();
    void onMinimiseClick(toolkit::TNotifyUI& msg);
    void onDeviceButtonClick(toolkit::TNotifyUI& msg);
    void onMacroNavClick(toolkit::TNotifyUI& msg);
    void onMouseNavClick(toolkit::TNotifyUI& msg);
    void onUpdateClick(toolkit::TNotifyUI& msg);
    void openLink(const char* key);
    // The user guide: the address of `link_guide`, else the page shipped in the data folder.
    void openGuide();
    // Raises a notification of the window's own (`type`) through RouteNotification.
    void raise(const QString& type, toolkit::WParam wParam = 0, toolkit::LParam lParam = 0,
               std::any payload = {});

    // Custom messages (main_window_messages.cpp).
    toolkit::LResult onTrayIcon(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onMenuClick(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onPopColorOk(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onRaiseAndReload(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onPopSetValue(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onRecordTabKey(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onDeviceDpiLevel(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onDeviceProfile(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onDeviceConfig(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onStartUpdate(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onLanguageSelected(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onDeviceLedMode(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onDeviceReportRate(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onStartupHide(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onMaxDataWarn(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onMacroRefresh(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onApplyRequest(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onStateRefresh(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onApplyAll(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onSettingClosed(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onShowOverlay(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onNoDeviceBoxClose(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onApplyProgress(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onOptionMessage(const toolkit::WindowMessage& m, bool& handled);
    // Sends the kept option messages while neither an apply runs nor a profile switch waits:
    // each one marks its item and asks for its apply, the next one waits for that apply's end.
    // `applyEnded`: called at the end of an apply (which may not have cleared applyBusy yet).
    void sendPendingOptions(bool applyEnded);
    // Puts the report rate the mouse's own button chose into the document once no apply and
    // no page change owns it; when the apply that ran wrote the rate, the mouse's choice is
    // written again, for it may have been overwritten.
    void takeDeviceRate();
    toolkit::LResult onViewRefresh(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onBleEvent(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onRecordKey(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onDeviceDpiValue(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onCloseWndDone(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onCloseConfig(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onCloseAction(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onDownloadMacros(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onApplyIndicator(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onPollRestart(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onLinkLost(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onApplySelect(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onApplyFailed(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onUpdateChecked(const toolkit::WindowMessage& m, bool& handled);
    // Hands the update over to the updater, or says why it cannot.
    void startUpdater();
    toolkit::LResult onRestoreInstance(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onStateAnswer(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onBleAttemptRefused(const toolkit::WindowMessage& m, bool& handled);
    // Standard messages with handling of their own.
    toolkit::LResult onMove(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onActivate(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onKey(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onLeftButtonDown(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onSysCommand(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onTimer(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onMouseWheel(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onRightButtonUp(const toolkit::WindowMessage& m, bool& handled);
    // While a macro recording runs (main_window_recording.cpp): the window's keys go to it
    // or nowhere, and mouse presses anywhere but on the record button go nowhere; true when
    // the message was taken.
    bool filterRecordingInput(const toolkit::WindowMessage& m, bool& handled);
    // Several mice (main_window_mice.cpp): the switcher of the left card, the mouse in use
    // following what is present, the state of the others.
    // Whether the mouse in use changed.
    bool followPresentMouse();
    // SelectPresentDevice among the records of the mouse in use.
    void selectPresentRecord(bool quiet);
    void useMouse(const catalogue::MouseChoice& mouse);
    void refreshMouseSwitcher();
    void askOtherMiceState();
    // Another mouse's own buttons changed its DPI level or its profile: its documents follow
    // (the next time its pages open they show it), and a DPI level shows its popup.
    void otherMouseDpiLevel(std::size_t dev, int index);
    void otherMouseProfile(std::size_t dev, int profile);
    // The mice present beside the one in use, for the tray.
    [[nodiscard]] std::vector<TrayOtherMouse> otherMiceStatus() const;
    void onMouseChoiceClick(toolkit::TNotifyUI& msg);
    toolkit::LResult onOtherMouseState(const toolkit::WindowMessage& m, bool& handled);
    // Whether device record `dev` is one of the mouse in use (events of others change nothing).
    [[nodiscard]] bool isShownMouse(std::size_t dev) const;
    // Starts following the focused window; switches the profile as the profile list does.
    void startAppProfiles();
    void switchProfileForApplication(int profile);
    // The full apply of WM_ApplyAll; whether the apply thread started.
    bool startFullApply();
    // The keyboard layout changed: key names follow the new one.
    void keyboardLayoutChanged();
    toolkit::LResult onClose(const toolkit::WindowMessage& m, bool& handled);

    // Connection view (connection_view.cpp). The state refresh asks the link worker; its
    // answer (WM_StateAnswer) does the rest.
    void refreshState(bool connectionChanged, bool configChanged);
    // A refresh that found another program writing to the mouse, asked again (kStateRetryTimer).
    void retryStateRefresh();
    void showBattery(int level, int lowLimit);
    // No battery reading (no mouse, or a receiver without its mouse): "--" and an empty bar.
    void showNoBattery();
    // The tray's tooltip and the battery notices follow the shown mouse (battery_status.h).
    void showTrayStatus();
    void setConnectionIcon();
    void showNoDeviceBox();
    // The device catalogue could not be read: no mouse can be found at all.
    [[nodiscard]] bool catalogueUnreadable() const;
    // Shows level `index` of the current profile in the DPI popup (when DpiPopEn is set).
    void showDpiPopup(int index);
    // The popup of level `index` (from 0) of `profile`, whose DPI is gear `gear`, of the mouse
    // of record `r` with documents `docs`.
    void showDpiPopup(int index, const DeviceDocuments* docs, const catalogue::DeviceRecord* r,
                      int profile, int gear);
    // The selected device as the apply sequence takes it; nullopt when none is present.
    [[nodiscard]] std::optional<config::ApplyDevice> applyDevice() const;
    void publishShown();
    void refreshPages();
    [[nodiscard]] bool isConnected(std::size_t device) const;
    [[nodiscard]] catalogue::DeviceRecord* record(std::size_t index) const;
    [[nodiscard]] DeviceDocuments* selectedDocuments() const;
    [[nodiscard]] int currentProfile() const;
    void startPollTimer();
    void stopPollTimer();
    void stopPollUnlessBle();

    // Device arrival and removal (device_changes.cpp).
    void watchHotplug();
    void onHotplug(bool arrival, const std::string& path, std::uint16_t vendorId,
                   std::uint16_t productId);
    void finishDeviceChanges();

    // Bluetooth LE (bluetooth_view.cpp).
    void startBleConnection();
    void handleBleEvent(std::uint32_t code, const QString& text);
    void showBleFailure();
    // An answer to a query (event 0x600..0x6FF): applied now, or kept while an apply runs.
    void handleBleAnswer(std::uint32_t code, std::string text);
    void applyBleAnswer(std::uint32_t code, const std::string& text);
    // Applies the answers kept while an apply ran, once it has ended.
    void applyDeferredBleAnswers();
    // The sensor the mouse reported in a state answer (over any connection): a new one brings
    // its own feature profile (the DPI gears) and advanced rows.
    void sensorReported(int sensorCode);

    // A mouse set up elsewhere (first_contact_view.cpp).
    enum class FirstContactChoice : std::uint8_t { None, Keep, Replace };
    struct FirstContact {
        bool asking = false;   // the choice box is open
        bool declined = false; // closed without a choice: not asked again until the mouse returns
        bool keeping = false;  // the read and the adoption run
        bool partial = false;  // some of it could not be read
        FirstContactChoice pending = FirstContactChoice::None; // waits for the apply to end
    };
    [[nodiscard]] bool asksOnFirstContact() const;
    [[nodiscard]] QString adoptText(const char* key, const char* english) const;
    toolkit::LResult onFirstContact(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onMouseRead(const toolkit::WindowMessage& m, bool& handled);
    toolkit::LResult onMouseAdopted(const toolkit::WindowMessage& m, bool& handled);
    void runFirstContactChoice();
    void recountAndShowAdopted(DeviceDocuments* docs);

    // What an apply fell short of (apply_failures.cpp): the reason in the message box and the
    // row below the pages, from the language files. Groups left out for want of the sensor
    // wait for it: once the mouse says its sensor they are written, else the box tells.
    void showApplyShortfall(const config::ApplyShortfall& shortfall);
    [[nodiscard]] QString shortfallText(const config::ApplyShortfall& shortfall) const;
    // The state query after such an apply was answered (`sensorCode`) or not (nullopt).
    void sensorAnswered(std::optional<int> sensorCode);

    // Popups and view helpers.
    void recreateDpiPopup();
    void closeMessageBox();
    // Makes `box` the window's one message box (closing the one open). `label`, when given,
    // fills the box's texts from the language in use: now and after a language change.
    void openMessageBox(ui::CMsgWnd* box, std::function<void()> label = {});
    // The Mouse texts of `keys` as one paragraph.
    [[nodiscard]] QString joinedText(std::initializer_list<const char*> keys) const;
    void showApplyProgress(bool show, int style);
    void showControl(const char* name, bool visible);
    [[nodiscard]] toolkit::ControlUI* control(const char* name) const;
    void saveDocuments();
    void bringToFront();
    [[nodiscard]] ui::TextScope textScope() const;
    [[nodiscard]] bool macroPageShown() const;
    // The mouse-page-open mark; texts are reloaded when it changes (it chooses their table).
    void setMousePageOpen(bool open);
    [[nodiscard]] QString mouseText(const char* key) const;

    Application& app_;
    QString instanceName_;
    std::unique_ptr<WindowPages> pages_;
    ConnectionState conn_;
    std::optional<PendingState> stateQuery_; // a state query waits on the link worker
    std::optional<PendingState> stateRetry_; // a refresh waits for another writer to finish
    ui::LanguageTables language_;
    ApplyIndicator applyIndicator_{*this, language_};
    // Groups an apply left out because the sensor was unknown, waiting for the mouse to say it.
    std::optional<config::ApplyShortfall> sensorWait_;
    FirstContact firstContact_;
    UpdateControl update_{app_};
    int languageIndex_ = 0;
    int savedLanguage_ = 0;
    ui::PrivateFonts fonts_;
    toolkit::TrayIcon tray_;
    BatteryStatus batteryStatus_{tray_, language_};
    QString skinFolder_;
    bool hidden_ = false;
    int closeOption_ = 0;
    int remind_ = 1;
    bool keySelLedVisible_ = true;
    bool keyCapture_ = false;
    bool mousePageOpen_ = false;
    enum class Page { Mouse, Macro };
    Page currentPage_ = Page::Mouse; // the page whose navigation button was clicked last
    bool macroPageVisited_ = false;
    bool macroTimeEdited_ = false;
    bool exitDone_ = false;
    int applyProgressStyle_ = 0;
    std::unique_ptr<ui::CPopPush> popPush_;
    std::unique_ptr<ui::CCloseWnd> closeWnd_;
    std::unique_ptr<SettingWindowHost> settingHost_;
    std::unique_ptr<ui::Setting> setting_; // while its modal run lasts
    ui::CMsgWnd* msgBox_ = nullptr;
    std::function<void()> labelBox_;   // fills msgBox_'s texts from the language in use
    toolkit::WindowHandle msgBoxLink_; // open while msgBox_ lives
    toolkit::WindowHandle trayMenu_;   // the last tray menu, while it is open
    std::unique_ptr<QSocketNotifier> hotplugNotifier_;
    std::unique_ptr<QObject> layoutWatch_; // hears keyboard layout changes
    std::vector<bool> pendingChanges_;     // device changes waiting for their delay (true: arrival)
    struct DeferredArrival {
        std::string path;
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
    };
    std::vector<DeferredArrival> deferredArrivals_; // arrivals while an apply ran
    config::BleAnswers bleAnswers_;
    config::KeyFunctionTable keyFunctions_; // what the mouse reported over Bluetooth LE
    struct DeferredBleAnswer {
        std::uint32_t code = 0;
        std::string text;
    };
    std::vector<DeferredBleAnswer> deferredBleAnswers_; // answers while an apply ran
    PendingOptions pendingOptions_; // option messages that wait for an apply to end
    struct DeviceRate {
        int profile = 0;
        bool wired = true;
        int index = 0;
        bool duringApply = false; // an apply may have written the rate since the press
    };
    std::optional<DeviceRate> deviceRate_; // the mouse's rate button while an apply ran
    std::unique_ptr<AppProfileFollower> appProfiles_;
    MouseSwitcher switcher_;
    struct OtherMouse {
        int battery = -1; // 0..100, -1 unknown
        bool charging = false;
    };
    std::map<std::size_t, OtherMouse> otherMice_; // by device record
};

} // namespace glide::app
