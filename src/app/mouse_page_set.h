// The main window's pages with the mouse pages built so far: the buttons and their assignment
// panel, the DPI levels, the profile selector, the report rate, the Apply button and the
// lighting page with the colour picker (config/pages), beside DeviceOverview for the device
// card and the page navigation, and the macro page (macros/pages). The application is the
// pages' host: their requests go to the main window as messages, and every change they make
// is published to the device threads. UI thread only.
#pragma once

#include "app/device_overview.h"
#include "app/key_input_watch.h"
#include "app/window_pages.h"
#include "config/function_texts.h"
#include "config/pages/mouse_pages.h"
#include "macros/pages/macro_page.h"
#include "macros/pages/step_popup.h"
#include "toolkit/timer_service.h"

#include <memory>

namespace glide::app {

class Application;

class MousePageSet final : public WindowPages,
                           private config::pages::MousePageHost,
                           private macros::pages::MacroPageHost {
public:
    explicit MousePageSet(Application& app) : app_(app) {}
    ~MousePageSet() override;

    void attach(toolkit::PaintManagerUI& pm, const QString& skinFolder) override;
    void setTexts(const ui::LanguageTables& tables) override;
    void setSwitchingSkins(bool on) override { overview_.setSwitchingSkins(on); }

    void openDevice(DeviceDocuments& documents, const QString& resourceFolder,
                    const QString& displayName) override;
    void setConnection(const QString& displayName, bool wired) override;
    void setBluetooth(bool active) override;
    void refresh() override;
    void deviceConfig(int what) override;
    void leave() override;
    void showDefaultConfiguration() override { overview_.showDefaultConfiguration(); }

    void selectDpiLevel(int level) override;
    void switchProfile(int profile) override;
    void selectLightingMode(int modeIndex) override;
    void selectReportRate(int rateIndex) override;
    void refreshState() override;
    void showSensorRows(int sensorCode) override;
    void applyBleAnswer(const device::BleAnswer& answer) override {
        overview_.applyBleAnswer(answer);
    }

    void notifyMouse(toolkit::TNotifyUI& msg) override;
    void notifyMacro(toolkit::TNotifyUI& msg) override;
    void macrosChanged() override;
    void pressedOn(const toolkit::ControlUI* hit) override;
    void keyboardLayoutChanged() override;
    [[nodiscard]] Recording recording() const override;
    void stopRecording() override;

    [[nodiscard]] macros::pages::MacroPage* macroPage() { return macro_.get(); }
    // The controls the shown model's position files name, in the order of the files.
    [[nodiscard]] const std::vector<QString>& keyControls() const { return keyControls_; }
    // The step popup while it is open, or nullptr.
    [[nodiscard]] macros::pages::CPopMacroSetWnd* stepPopup() { return stepPopup_.get(); }

private:
    // The host of the mouse pages.
    void postToMainWindow(std::uint32_t message, std::intptr_t wParam,
                          std::intptr_t lParam) override;
    void recountMacroBindings() override;
    void ensureSignatures() override;
    macros::MacroLibrary& macroLibrary() override;
    const keys::KeyCatalogue& keyCatalogue() override;
    settings::AppSettings& appSettings() override;
    bool startProgram(const util::ProgramCall& call) override;
    void setKeyCapture(bool on) override;
    void showMouseText(const QString& key) override;
    void openColourPicker(std::uint32_t colour) override;
    std::optional<std::filesystem::path> chooseConfigFile(bool save,
                                                          const QString& proposedName) override;
    [[nodiscard]] QString mouseText(const QString& key) const override;
    void showMessage(const QString& text) override;
    [[nodiscard]] std::vector<std::string> folderDeviceNames() const override;
    void configReplaced(bool reset) override;
    // The desktop's file dialog, or the application's chooser when a test set one.
    std::optional<std::filesystem::path> chooseFile(bool save, const std::filesystem::path& proposed,
                                                    const QString& label, const QString& pattern);

    // The host of the macro page (macro_page_host.cpp).
    bool downloadMacros() override;
    [[nodiscard]] bool macrosBlocked() const override;
    [[nodiscard]] bool libraryInUse() const override;
    bool askMessage(const QString& title, const QString& text, const QString& okText,
                    const QString& cancelText) override;
    void showInfo(const QString& title, const QString& text, const QString& caption) override;
    toolkit::MenuWnd* openMenu(const QString& file, const QPoint& windowPoint) override;
    void openStepPopup(int mode, const macros::StepRecord& step) override;
    void runStepPopup(int mode, const macros::StepRecord& step);
    std::optional<std::filesystem::path> chooseGroupFile(macros::pages::GroupFileDialog kind,
                                                         const QString& proposedName) override;
    [[nodiscard]] std::int16_t dpiStepValue() const override;
    void translate(toolkit::ControlUI& control) override;
    macros::pages::RecordSource startKeyInput() override;
    void stopKeyInput() override;
    void setRecordTimer(int ms, std::function<void()> fire) override;
    [[nodiscard]] QString macroText(const QString& key) const;

    // The shown device onto the pages again.
    void load();
    // The shown model's position files of the skin applied to the window: a file that
    // cannot be read raises the "Json Warn" box, and the next file is read once it is answered.
    void applyPositions();
    // Saves the configuration document (not while an apply owns it: the apply saves it) and
    // asks the main window for a macro refresh.
    void saveAndRefreshMacros();
    // The DPI levels again after DeviceOverview showed its own view of them.
    void showDpi();
    [[nodiscard]] config::Connection connection() const;
    // Tells the device threads what the pages show now (not while an apply runs).
    void publish();

    Application& app_;
    DeviceOverview overview_;
    std::unique_ptr<config::pages::MousePages> pages_;
    config::FunctionTexts functionTexts_; // the language's and the function table's texts
    std::unique_ptr<macros::pages::MacroPage> macro_;
    std::unique_ptr<macros::pages::CPopMacroSetWnd> stepPopup_;
    ui::TextTable macroTexts_;
    ui::TextTable macroPopTexts_;
    ui::TextTable mouseTexts_;
    std::filesystem::path lastConfigFolder_; // the folder of the last configuration file chosen
    std::filesystem::path lastGroupFolder_; // the folder of the last group file chosen
    KeyInputWatch keyInput_;                // the keyboards while a recording reads them
    std::vector<int> advancedSeen_; // the advanced values of Set.ini at the last refresh
    toolkit::TimerService::Handle recordTimer_ = 0;
    DeviceDocuments* documents_ = nullptr;
    toolkit::PaintManagerUI* pm_ = nullptr;
    QString skinFolder_;            // "./res" or "./res_black"
    QString modelFolder_;           // the shown model's folder name below MouseDock
    std::vector<QString> keyControls_;
    std::string displayName_;
    bool wired_ = true;
    bool bluetooth_ = false;
};

} // namespace glide::app
