// The main window's side of the macro page: the download of the macros, the message boxes,
// the menus, the step popup and the file dialogs of the group files.
#include "app/application.h"
#include "app/main_window.h"
#include "app/mouse_page_set.h"
#include "device/window_messages.h"
#include "macros/macro_edit.h"
#include "toolkit/menu_wnd.h"
#include "ui/popups/popups.h"
#include "util/log.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QWidget>

#include <cstdlib>

namespace glide::app {

void MousePageSet::notifyMacro(toolkit::TNotifyUI& msg) {
    overview_.notifyMacro(msg);
    if (macro_) {
        macro_->Notify(msg);
    }
}

void MousePageSet::keyboardLayoutChanged() {
    if (macro_) {
        macro_->redrawKeyNames();
    }
    if (stepPopup_ && stepPopup_->IsWindow()) {
        stepPopup_->RefreshKeyName();
    }
}

// The timer's callback holds this object, so the timer has to stop before the object goes.
MousePageSet::~MousePageSet() {
    setRecordTimer(0, {});
}

// Without a macro page, or with one that is not recording, the answer is Off; otherwise the page's
// own source decides between the two kinds.
WindowPages::Recording MousePageSet::recording() const {
    const auto source = macro_ ? macro_->recording() : std::nullopt;
    if (!source) {
        return Recording::Off;
    }
    return *source == macros::pages::RecordSource::AllKeyboards ? Recording::Keyboards
                                                                : Recording::WindowKeys;
}

void MousePageSet::stopRecording() {
    if (macro_) {
        macro_->stopRecording();
    }
}

// Tries the keyboards themselves first and falls back to the window's keys when there is no key
// source or none of its keyboards opened. The value returned tells the page which of the two it
// got.
macros::pages::RecordSource MousePageSet::startKeyInput() {
    keys::KeySource* source = app_.keySource();
    const auto deliver = [this](const keys::KeyEvent& e) {
        if (macro_) {
            macro_->recordKey(e);
        }
    };
    if (source != nullptr && keyInput_.start(*source, deliver) > 0) {
        return macros::pages::RecordSource::AllKeyboards;
    }
    util::debugLog(source != nullptr
                       ? "recording: no keyboard can be read (glidectl input says why); the "
                         "window's own keys are recorded\n"
                       : "recording: the window's own keys are recorded (--input window)\n");
    return macros::pages::RecordSource::WindowOnly;
}

void MousePageSet::stopKeyInput() {
    keyInput_.stop();
}

// Holds one timer at most: the earlier one is stopped before anything else, so a call with 0 and
// an empty function just cancels.
void MousePageSet::setRecordTimer(int ms, std::function<void()> fire) {
    toolkit::TimerService& timers = app_.toolkit().GetTimers();
    if (recordTimer_ != 0) {
        timers.stop(recordTimer_);
        recordTimer_ = 0;
    }
    if (ms <= 0 || !fire) {
        return;
    }
    recordTimer_ = timers.start(ms, [this, fire = std::move(fire)] {
        const std::function<void()> run = fire; // stopping the timer lets go of this callback
        setRecordTimer(0, {});                  // once
        // Runs after the timer is cleared, so a callback may set the next timer here; clearing
        // afterwards would cancel that new one.
        run();
    });
}

QString MousePageSet::macroText(const QString& key) const {
    return macroTexts_.text(key, key);
}

// SendMessage hands back the handler's result, so the answer is known on return. Without a main
// window the download counts as failed.
bool MousePageSet::downloadMacros() {
    CZPHMainWnd* window = app_.mainWindow();
    return window != nullptr && window->SendMessage(device::msg::WM_DownloadMacros) != 0;
}

bool MousePageSet::macrosBlocked() const {
    return app_.flags().keysOnly.load();
}

bool MousePageSet::libraryInUse() const {
    return app_.flags().applyBusy.load();
}

// Result 1 is the confirming answer; any other result counts as a refusal.
bool MousePageSet::askMessage(const QString& title, const QString& text, const QString& okText,
                              const QString& cancelText) {
    return ui::ShowMessageBox(app_.mainWindow(), title, text, 0, okText, cancelText) == 1;
}

void MousePageSet::showInfo(const QString& title, const QString& text, const QString& caption) {
    ui::ShowInfoBox(app_.mainWindow(), title, text, caption);
}

toolkit::MenuWnd* MousePageSet::openMenu(const QString& file, const QPoint& windowPoint) {
    CZPHMainWnd* window = app_.mainWindow();
    if (window == nullptr || window->GetWidget() == nullptr) {
        return nullptr;
    }
    // The menu is placed on the screen, while the page gives a point within the window.
    const QPoint at = window->GetWidget()->mapToGlobal(windowPoint);
    return toolkit::MenuWnd::CreateMenu(app_.toolkit(), window, file, at);
}

void MousePageSet::openStepPopup(int mode, const macros::StepRecord& step) {
    CZPHMainWnd* window = app_.mainWindow();
    if (window == nullptr || window->GetWidget() == nullptr || stepPopup_) {
        return; // one popup at a time
    }
    // Run modally once the notification that asked for it has been handled: the page
    // rebuilds its rows when the popup answers, and the row that was clicked goes with them.
    QMetaObject::invokeMethod(
        window->GetWidget(), [this, mode, step] { runStepPopup(mode, step); },
        Qt::QueuedConnection);
}

void MousePageSet::runStepPopup(int mode, const macros::StepRecord& step) {
    CZPHMainWnd* window = app_.mainWindow();
    // Checked again here: two requests can be queued before the first popup exists, and the second
    // would then arrive while the first is showing.
    if (window == nullptr || stepPopup_) {
        return;
    }
    stepPopup_ = std::make_unique<macros::pages::CPopMacroSetWnd>(app_.toolkit(), app_.keys());
    if (!stepPopup_->Create(window, QStringLiteral("MacroMotifyWnd"), toolkit::WS_POPUP,
                            toolkit::WS_EX_TOOLWINDOW)) {
        stepPopup_.reset();
        return;
    }
    stepPopup_->Init(mode, step, macroPopTexts_.text(QStringLiteral("InsertItem"), "Insert item"),
                     macroPopTexts_.text(QStringLiteral("EditItem"), "Edit item"));
    stepPopup_->CenterWindow();
    stepPopup_->ShowModal();
    // Frees the place for the next popup, since openStepPopup() refuses while this pointer is set.
    stepPopup_.reset();
}

std::optional<std::filesystem::path> MousePageSet::chooseFile(bool save,
                                                              const std::filesystem::path& proposed,
                                                              const QString& label,
                                                              const QString& pattern) {
    // A chooser set in the application takes the place of the Qt dialogs and gets the same
    // proposal, label and pattern.
    if (const Application::FileChooser& chooser = app_.fileChooser()) {
        return chooser(save, proposed, label, pattern);
    }
    CZPHMainWnd* window = app_.mainWindow();
    QWidget* parent = window != nullptr ? window->GetWidget() : nullptr;
    // Builds Qt's filter form: the label "Groups" with the pattern "*.abc" gives "Groups (*.abc)".
    const QString filter = label + QStringLiteral(" (") + pattern + QStringLiteral(")");
    const QString where = QString::fromStdString(proposed.string());
    const QString file = save ? QFileDialog::getSaveFileName(parent, {}, where, filter)
                              : QFileDialog::getOpenFileName(parent, {}, where, filter);
    // Qt returns an empty name when the dialog is cancelled.
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(file.toStdString());
}

std::optional<std::filesystem::path>
MousePageSet::chooseGroupFile(macros::pages::GroupFileDialog kind, const QString& proposedName) {
    const bool save = kind == macros::pages::GroupFileDialog::Export;
    std::filesystem::path folder = lastGroupFolder_;
    // The first dialog starts in the documents folder, later ones in the folder of the file chosen
    // last.
    if (folder.empty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    }
    // An export proposes a full file name, an import just the folder to look in.
    const std::filesystem::path proposed = save ? folder / proposedName.toStdString() : folder;
    const QString label = macroText(QStringLiteral("GroupFileFilter"));
    const QString pattern = QStringLiteral("*") + QString::fromUtf8(macros::kGroupFileExtension);
    const std::optional<std::filesystem::path> chosen = chooseFile(save, proposed, label, pattern);
    if (!chosen) {
        return std::nullopt;
    }
    // Remembered before the overwrite question, so the folder is kept even if the user then
    // refuses to overwrite.
    lastGroupFolder_ = chosen->parent_path();
    if (save) {
        // The dialog asked about the name typed; the file written carries the extension.
        const std::filesystem::path target = macros::withGroupFileExtension(chosen->string());
        // Asks when adding the extension changed the name and that file exists. If "work" is
        // typed, the dialog has checked "work", but the file written would be "work" plus the
        // extension. An unchanged name was already covered by the dialog, so it is not asked about
        // twice.
        if (target != *chosen && std::filesystem::exists(target) &&
            !askMessage(macroText(QStringLiteral("Tip")), macroText(QStringLiteral("ExportOverwrite")),
                        macroText(QStringLiteral("MessageOK")),
                        macroText(QStringLiteral("MessageCancel")))) {
            return std::nullopt;
        }
        return target;
    }
    return chosen;
}

void MousePageSet::translate(toolkit::ControlUI& control) {
    const toolkit::ResourceManager& texts = app_.toolkit().GetResourceManager();
    texts.ApplyText(control);
    // findChildren searches the whole tree below the control, so nested controls get their texts
    // too.
    for (toolkit::ControlUI* child : control.findChildren<toolkit::ControlUI*>()) {
        texts.ApplyText(*child);
    }
}

// Returns the device code of the chosen gear, not its DPI number; 0 stands for no documents or an
// empty DPI table.
std::int16_t MousePageSet::dpiStepValue() const {
    if (documents_ == nullptr || documents_->feature.dpiTable.empty()) {
        return 0;
    }
    // The gear of 400 DPI, else the nearest one.
    constexpr int kDpiStepDpi = 400;
    const catalogue::DpiGear* best = nullptr;
    for (const catalogue::DpiGear& gear : documents_->feature.dpiTable) {
        // The comparison is strict, so the earlier gear wins a tie: with 300 and 500 both 100
        // away, whichever comes first stays. With 200 and 800 the distances are 200 and 400, so
        // 200 is taken.
        if (best == nullptr ||
            std::abs(gear.value - kDpiStepDpi) < std::abs(best->value - kDpiStepDpi)) {
            best = &gear;
        }
    }
    // The table was found not empty above, so best points at a gear here.
    return static_cast<std::int16_t>(best->deviceCode);
}

} // namespace glide::app
