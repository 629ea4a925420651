/*
 * Joins the device overview, the mouse pages and the macro page into one set, passing the main
 * window's calls to them and answering the pages' own requests through the application. The mouse
 * pages exist from attach() on and the device documents from openDevice() on, so the methods check
 * for whichever they need. Both paths meet in load(), which puts the device's documents on the
 * pages and then publishes them. The documents are shared with a running apply: while applyBusy is
 * set, saving, merging outside changes, replacing the configuration and publishing are skipped
 * here.
 */
#include "app/mouse_page_set.h"

#include "app/application.h"
#include "app/main_window.h"
#include "config/button_rules.h"
#include "config/pages/advanced_rules.h"
#include "config/pages/pop_color_wnd.h"
#include "device/window_messages.h"
#include "macros/macro_files.h"
#include "ui/popups/popups.h"
#include "ui/position_files.h"
#include "ui/skin.h"
#include "util/log.h"

#include <algorithm>

#include <QStandardPaths>

namespace glide::app {

// Runs again for a new skin. The mouse pages are built anew on the given paint manager, while the
// macro page is made once and only attached again, so it outlives the change. With a device
// already open, load() fills the new pages; before that it does nothing.
void MousePageSet::attach(toolkit::PaintManagerUI& pm, const QString& skinFolder) {
    overview_.attach(pm, skinFolder);
    pm_ = &pm;
    skinFolder_ = skinFolder;
    // The host base is private, so the conversion has to happen here inside the member:
    // make_unique could not turn *this into a MousePageHost itself.
    config::pages::MousePageHost& host = *this;
    pages_ = std::make_unique<config::pages::MousePages>(pm, app_.flags(), host);
    const macros::LoadOutcome table =
        functionTexts_.loadTable(config::functionTableFile(app_.resRoot()));
    // A table that cannot be loaded is only logged; the pages still get functionTexts_ as it
    // stands.
    if (!table.loaded()) {
        util::debugLog("%s\n", table.error.c_str());
    }
    pages_->buttons().setFunctionTexts(functionTexts_);
    load();
    if (!macro_) {
        macros::pages::MacroPageHost& macroHost = *this;
        macro_ = std::make_unique<macros::pages::MacroPage>(
            app_.macros(), macros::macroLibraryFiles(app_.programFolder()), app_.keys(), macroHost);
        macro_->setTexts([this](const QString& key) { return macroText(key); });
    }
    macro_->attach(pm, skinFolder);
    if (documents_ != nullptr) {
        applyPositions(); // the new skin's controls and pictures
    }
}

// May run before attach(): the tables are kept here, and attach() hands functionTexts_ to the
// pages it builds. showDpi() comes after the overview took its texts, so that the page's view of
// the levels is the one left showing.
void MousePageSet::setTexts(const ui::LanguageTables& tables) {
    overview_.setTexts(tables);
    functionTexts_.setLanguage(tables.mouseFunction);
    if (pages_) {
        pages_->buttons().setFunctionTexts(functionTexts_);
    }
    macroTexts_ = tables.macro;
    mouseTexts_ = tables.mouse;
    macroPopTexts_ = tables.macroPopUI;
    showDpi();
    if (macro_) {
        macro_->setTexts([this](const QString& key) { return macroText(key); });
    }
}

void MousePageSet::macrosChanged() {
    if (pages_) {
        pages_->macrosChanged();
    }
}

void MousePageSet::pressedOn(const toolkit::ControlUI* hit) {
    if (pages_) {
        pages_->pressedOn(hit);
    }
}

// Keeps a pointer to the documents without owning them, so they must stay alive while this set
// uses them. The names are stored before load() and applyPositions(), which read them.
void MousePageSet::openDevice(DeviceDocuments& documents, const QString& resourceFolder,
                              const QString& displayName) {
    overview_.openDevice(documents, resourceFolder, displayName);
    documents_ = &documents;
    displayName_ = displayName.toStdString();
    // Only the last path component is kept: "a/MouseDock/M1" gives "M1". A path ending in a slash
    // gives an empty name, and applyPositions() then loads nothing.
    modelFolder_ = QString::fromStdString(
        std::filesystem::path(resourceFolder.toStdString()).filename().string());
    load();
    applyPositions();
}

// The old list is cleared before the checks, so without a skin or a model keyControls() is empty
// instead of naming another model's controls.
void MousePageSet::applyPositions() {
    keyControls_.clear();
    if (pm_ == nullptr || modelFolder_.isEmpty()) {
        return;
    }
    const auto folder =
        ui::modelSkinFolder(app_.programFolder(), ui::skinNameOf(skinFolder_), modelFolder_);
    keyControls_ = ui::loadPositionFiles(*pm_, folder, [this](const std::filesystem::path&) {
        ui::ShowMessageBox(app_.mainWindow(), mouseText(QStringLiteral("Tip")),
                           mouseText(QStringLiteral("Json Warn")), 0,
                           mouseText(QStringLiteral("MessageOK")),
                           mouseText(QStringLiteral("MessageCancel")));
    });
}

// The link state is stored even when no page can show it yet; a later load() passes it on.
void MousePageSet::setConnection(const QString& displayName, bool wired) {
    overview_.setConnection(displayName, wired);
    wired_ = wired;
    if (pages_ && documents_ != nullptr) {
        pages_->setConnection(connection(), wired_);
    }
}

void MousePageSet::setBluetooth(bool active) {
    overview_.setBluetooth(active);
    bluetooth_ = active;
    if (pages_ && documents_ != nullptr) {
        pages_->setConnection(connection(), wired_);
    }
}

void MousePageSet::refresh() {
    overview_.refresh();
    if (pages_) {
        pages_->refresh();
    }
    if (macro_) {
        macro_->storeRecording(); // one that ended while an apply ran
    }
}

// The overview gets every code. For the pages, 1 shows the profile selector and the DPI levels
// again, 2 saves, 3 reloads from the documents, and other values change nothing.
void MousePageSet::deviceConfig(int what) {
    overview_.deviceConfig(what);
    if (!pages_) {
        return;
    }
    if (what == 1) {
        pages_->profile().showSelector();
        showDpi();
    } else if (what == 2) {
        saveAndRefreshMacros();
    } else if (what == 3) {
        load();
    }
}

// The assignment panel is closed before the save, so a key recording has ended by the time the
// configuration is written.
void MousePageSet::leave() {
    overview_.leave();
    if (pages_) {
        pages_->buttons().close(); // key recording ends with the panel
    }
    saveAndRefreshMacros();
    // A change that no apply took any more is given up; a running apply clears it itself.
    config::ApplyFlags& flags = app_.flags();
    if (!flags.applyBusy.load()) {
        flags.pageChangePending.store(false);
    }
}

// The macro refresh is posted in every case, also when no device is open, an apply is running or
// the save failed.
void MousePageSet::saveAndRefreshMacros() {
    if (documents_ != nullptr && !app_.flags().applyBusy.load()) {
        const macros::SaveOutcome saved = saveConfiguration(*documents_);
        if (!saved.saved && app_.mainWindow() != nullptr) {
            app_.mainWindow()->ShowNotSaved(saved.error);
        } else if (saved.tookOtherChanges && pages_) {
            load(); // the document took glidectl's changes
        }
    }
    app_.sink().post(device::msg::WM_MacroRefresh, 1, 0);
}

void MousePageSet::selectDpiLevel(int level) {
    overview_.selectDpiLevel(level);
    if (pages_) {
        pages_->showDpiLevel(level);
    }
}

// showDpi() has to stay last: the overview draws its own view of the levels while it switches.
void MousePageSet::switchProfile(int profile) {
    if (pages_) {
        pages_->deviceProfile(profile);
    }
    overview_.switchProfile(profile);
    showDpi();
}

void MousePageSet::selectLightingMode(int modeIndex) {
    overview_.selectLightingMode(modeIndex);
    if (pages_) {
        pages_->showLightingMode(modeIndex);
    }
}

void MousePageSet::selectReportRate(int rateIndex) {
    if (!pages_) {
        return;
    }
    // -1: the connection changed; the choices follow the document.
    if (rateIndex < 0) {
        pages_->profile().showRates();
    } else {
        pages_->showReportRate(rateIndex);
    }
}

void MousePageSet::refreshState() {
    overview_.refreshState();
    if (!pages_) {
        return;
    }
    // What another program (glidectl) saved to the device's configuration since shows on the
    // pages with each refresh; the window's own changes stay over it. A running apply takes
    // it itself.
    // The advanced values another program wrote to Set.ini show the same way; the page is
    // left alone while they stay as they were (an edit being typed keeps its text).
    std::vector<int> advanced;
    for (const config::pages::AdvancedSetting& s : config::pages::kAdvancedSettings) {
        advanced.push_back(app_.settings().value(s.key));
    }
    // The first call has nothing to compare with and counts as unchanged. After that, {1, 4} seen
    // and {1, 5} read is a change once; the next call compares with {1, 5}.
    const bool advancedChanged = !advancedSeen_.empty() && advanced != advancedSeen_;
    advancedSeen_ = std::move(advanced);
    // The test for a running apply stands before takeChangesFrom(), which alters the document and
    // so must not be reached while an apply works on it.
    if (documents_ != nullptr && !app_.flags().applyBusy.load() &&
        documents_->config.takeChangesFrom(documents_->folder)) {
        // Runs on the merged configuration before load() shows and publishes it.
        config::fillAltCodes(documents_->config, documents_->feature);
        load();
        return;
    }
    if (advancedChanged) {
        pages_->advanced().refresh();
    }
    pages_->profile().showRates();
}

void MousePageSet::showSensorRows(int sensorCode) {
    overview_.showSensorRows(sensorCode);
    if (pages_) {
        pages_->showSensorRows(sensorCode);
    }
}

// Publishes only when the pages report true for the notification; the overview sees it first
// either way.
void MousePageSet::notifyMouse(toolkit::TNotifyUI& msg) {
    overview_.notifyMouse(msg);
    if (pages_ && pages_->Notify(msg)) {
        publish();
    }
}

void MousePageSet::postToMainWindow(std::uint32_t message, std::intptr_t wParam,
                                    std::intptr_t lParam) {
    app_.sink().post(message, wParam, lParam);
}

void MousePageSet::recountMacroBindings() {
    app_.recountMacroBindings(documents_, displayName_);
}

macros::MacroLibrary& MousePageSet::macroLibrary() {
    return app_.macros();
}

const keys::KeyCatalogue& MousePageSet::keyCatalogue() {
    return app_.keys();
}

settings::AppSettings& MousePageSet::appSettings() {
    return app_.settings();
}

bool MousePageSet::startProgram(const util::ProgramCall& call) {
    return app_.startProgram(call);
}

// Without a main window the request is dropped.
void MousePageSet::setKeyCapture(bool on) {
    if (CZPHMainWnd* window = app_.mainWindow()) {
        window->SetKeyCapture(on);
    }
}

void MousePageSet::showMouseText(const QString& key) {
    if (CZPHMainWnd* window = app_.mainWindow()) {
        window->ShowMouseInfo(key);
    }
}

void MousePageSet::ensureSignatures() {
    if (documents_ == nullptr || app_.flags().applyBusy.load()) {
        return;
    }
    app_.applySequence().ensureSignatures({documents_->folder, documents_->model, connection(),
                                           &documents_->feature, &documents_->config});
}

void MousePageSet::openColourPicker(std::uint32_t colour) {
    if (CZPHMainWnd* window = app_.mainWindow()) {
        config::pages::RunColourPicker(*window, config::pages::pickerColourFile(app_.resRoot()),
                                       colour);
    }
}

// Saving and opening share the remembered folder, with the documents folder as the start until a
// file has been chosen. The proposed name counts only for saving. After "/data/sets/a" is chosen
// the next dialog starts in "/data/sets"; a cancelled one leaves the folder as it was.
std::optional<std::filesystem::path> MousePageSet::chooseConfigFile(bool save,
                                                                    const QString& proposedName) {
    std::filesystem::path folder = lastConfigFolder_;
    if (folder.empty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    }
    const QString pattern =
        QStringLiteral("*") +
        QString::fromUtf8(config::pages::kMouseConfigExtension.data(),
                          static_cast<qsizetype>(config::pages::kMouseConfigExtension.size()));
    const auto chosen = chooseFile(save, save ? folder / proposedName.toStdString() : folder,
                                   mouseText(QStringLiteral("ConfigFileFilter")), pattern);
    if (chosen) {
        lastConfigFolder_ = chosen->parent_path();
    }
    return chosen;
}

// A key missing from the table gives an empty string, not the key itself.
QString MousePageSet::mouseText(const QString& key) const {
    return mouseTexts_.findExact(key).value_or(QString());
}

void MousePageSet::showMessage(const QString& text) {
    if (CZPHMainWnd* window = app_.mainWindow()) {
        window->ShowMouseMessage(text);
    }
}

// The shown name comes first, then the catalogue's names in their order, without empty ones or
// repeats. Shown "A" and an entry with product "B" and names "A", "C" give A, B, C.
std::vector<std::string> MousePageSet::folderDeviceNames() const {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    };
    add(displayName_);
    if (documents_ == nullptr) {
        return names;
    }
    for (const catalogue::CatalogueEntry& e : app_.catalogue().entries) {
        // Several entries can match, as the comparison takes only the last component of the
        // device's folder; the names of all of them are gathered.
        if (e.devFolder == documents_->folder.filename().string()) {
            add(e.productName);
            for (const std::string& name : e.devNames) {
                add(name);
            }
        }
    }
    return names;
}

// Reads the configuration from the device's folder again, so the new file must be there before the
// call. A failed load is logged and the remaining steps still run. During an apply the call does
// nothing.
void MousePageSet::configReplaced(bool reset) {
    if (!pages_ || documents_ == nullptr || app_.flags().applyBusy.load()) {
        return;
    }
    const macros::LoadOutcome loaded = documents_->config.load(documents_->folder);
    if (!loaded.loaded()) {
        util::debugLog("MouseConfig.json: %s\n", loaded.error.c_str());
    }
    if (reset) {
        // The factory profiles bring the factory DPI texts.
        pages_->setProfileResetPending();
    }
    load();
    // An open assignment panel is opened again for the same button after load(), so that it is
    // filled from the new configuration.
    if (pages_->buttons().panelOpen()) {
        pages_->buttons().open(pages_->buttons().panelButton());
    }
    app_.applySequence().configReplaced({documents_->folder, documents_->model, connection(),
                                         &documents_->feature, &documents_->config});
    // The buttons bound to macros are the new configuration's: so are the use counts.
    recountMacroBindings();
    app_.sink().post(device::msg::WM_MacroRefresh, 1, 0);
    // The whole configuration, written once the window handles it (the poll waits meanwhile).
    app_.sink().post(device::msg::WM_ApplyAll, 0, 0);
}

// Does nothing until both attach() and openDevice() have run; each calls it, so whichever comes
// second fills the pages. The pages receive pointers into the documents, not copies.
void MousePageSet::load() {
    if (!pages_ || documents_ == nullptr) {
        return;
    }
    pages_->loadDevice({documents_->folder, documents_->model, displayName_, connection(),
                        &documents_->feature, &documents_->config},
                       wired_);
    publish();
}

void MousePageSet::showDpi() {
    if (pages_ && documents_ != nullptr) {
        pages_->dpi().show();
    }
}

// Bluetooth wins over the cable state: with both flags set the result is Bluetooth, with neither
// it is Dongle. The initial values give Cable.
config::Connection MousePageSet::connection() const {
    if (bluetooth_) {
        return config::Connection::Bluetooth;
    }
    return wired_ ? config::Connection::Cable : config::Connection::Dongle;
}

void MousePageSet::publish() {
    if (documents_ != nullptr && !app_.flags().applyBusy.load()) {
        app_.shown().publish(documents_->config, wired_, documents_->model);
    }
}

} // namespace glide::app
