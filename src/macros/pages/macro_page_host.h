// What the macro page asks of the main window: the download of every macro to the mouse, the
// recount of the buttons bound to macros, the message boxes, the menus, the step popup, the
// file dialogs of the group files, the device value of a DPI step, and the keys and the time
// limit of a recording. The main window
// implements it; tests fake it. UI thread only.
#pragma once

#include "macros/step_form.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include <QPoint>
#include <QString>

namespace glide::toolkit {
class ControlUI;
class MenuWnd;
} // namespace glide::toolkit

namespace glide::macros::pages {

enum class GroupFileDialog { Import, Export };

// Where the keys of a recording come from.
enum class RecordSource {
    AllKeyboards, // every keyboard the user may read: the page's recordKey gets them
    WindowOnly,   // the window's own key events, as "Recording_KeyUp" notifications
};

class MacroPageHost {
public:
    virtual ~MacroPageHost() = default;

    // Starts the apply thread that writes every button with its macro into the mouse
    // (WM_DownloadMacros). False when it did not start (no device, an apply runs): nothing
    // was sent.
    virtual bool downloadMacros() = 0;
    // Sets the library's bindings from the buttons of every device document.
    virtual void recountMacroBindings() = 0;
    // While the macros are being downloaded the page takes no input.
    [[nodiscard]] virtual bool macrosBlocked() const = 0;
    // While an apply runs the apply thread reads the library: the page changes nothing.
    [[nodiscard]] virtual bool libraryInUse() const = 0;

    // The modal message box with OK and Cancel; true for OK.
    virtual bool askMessage(const QString& title, const QString& text, const QString& okText,
                            const QString& cancelText) = 0;
    // The non-modal box with one button.
    virtual void showInfo(const QString& title, const QString& text, const QString& caption) = 0;
    // Opens a menu skin file with its top-left corner at `windowPoint` of the main window;
    // nullptr when it cannot be built. The menu deletes itself.
    virtual toolkit::MenuWnd* openMenu(const QString& file, const QPoint& windowPoint) = 0;
    // Opens the step popup for `step` in `mode` (isInsertMode: a new step) once the current
    // notification has been handled. Its answer comes back as the notification "macsetclose"
    // (payload the StepRecord, wParam the mode).
    virtual void openStepPopup(int mode, const StepRecord& step) = 0;
    // The file the user chooses for an import or an export (`proposedName` for an export);
    // nullopt when cancelled.
    virtual std::optional<std::filesystem::path> chooseGroupFile(GroupFileDialog kind,
                                                                 const QString& proposedName) = 0;
    // Gives a row built at run time (and its children) the texts of their text ids.
    virtual void translate(toolkit::ControlUI& control) = 0;
    // The device value a DPI step carries: 400 DPI in the shown device's gear table.
    [[nodiscard]] virtual std::int16_t dpiStepValue() const = 0;

    // Starts the key input of a recording: every readable keyboard when there is one, else
    // the window's own keys. Until stopKeyInput the keys reach the page.
    virtual RecordSource startKeyInput() = 0;
    virtual void stopKeyInput() = 0;
    // Runs `fire` once, `ms` of the window's clock from now; replaces an earlier one. A `ms`
    // of 0 only cancels.
    virtual void setRecordTimer(int ms, std::function<void()> fire) = 0;
};

} // namespace glide::macros::pages
