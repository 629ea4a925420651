// What the mouse pages work on: the main window's controls (its paint manager), the shown
// device's documents, the apply request shared with the apply thread, and the few things only
// the main window can do for them.
//
// UI thread only. While an apply runs (ApplyFlags::applyBusy) the apply thread owns the
// device's MouseConfig and FeatureProfile: the pages then change neither of them.
#pragma once

#include "catalogue/feature_profile.h"
#include "config/apply_flags.h"
#include "config/apply_image.h"
#include "config/mouse_config.h"
#include "keys/key_catalogue.h"
#include "macros/macro_library.h"
#include "settings/app_settings.h"
#include "toolkit/control.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/paint_manager.h"
#include "util/program_path.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QPoint>
#include <QString>

namespace glide::config::pages {

// The name of the n-th control of a numbered family (family "Row" and 3: "Row3").
inline QString member(QLatin1StringView family, int n) {
    return family + QString::number(n);
}

// The device shown on the pages. The documents are owned by the main window's device record
// and must stay valid until the next load (or until the pages go).
struct PageDevice {
    std::filesystem::path folder; // the model's device folder (holding Config/)
    std::string model;            // "GM-1", "R210", "R260", ...
    std::string displayName;      // as the device list shows it
    Connection connection = Connection::Cable;
    catalogue::FeatureProfile* feature = nullptr;
    MouseConfig* config = nullptr;
};

// The main window's side. Called on the UI thread; every call returns at once.
class MousePageHost {
public:
    virtual ~MousePageHost() = default;
    // Posts a window message to the main window (WM_ApplyRequest, WM_MacroRefresh). The main
    // window starts the apply thread for WM_ApplyRequest unless one runs or no device is present.
    virtual void postToMainWindow(std::uint32_t message, std::intptr_t wParam,
                                  std::intptr_t lParam) = 0;
    // Recounts the use counters of the macro library from every device's buttons.
    virtual void recountMacroBindings() = 0;
    // Draws four new profile signatures when the four stored ones are all 0.
    virtual void ensureSignatures() = 0;

    // The application's macro library (buttons bind its macros), key catalogue and settings.
    virtual macros::MacroLibrary& macroLibrary() = 0;
    virtual const keys::KeyCatalogue& keyCatalogue() = 0;
    virtual settings::AppSettings& appSettings() = 0;
    // Starts the program detached, with its argument list and without a shell. Returns whether
    // it started.
    virtual bool startProgram(const util::ProgramCall& call) = 0;
    // While on, the main window swallows every key event and turns each key press into
    // WM_RecordKey with the key's scan code (keys without one are dropped).
    virtual void setKeyCapture(bool on) = 0;
    // Shows the language's text of `key` (section Mouse) in the non-modal information box.
    virtual void showMouseText(const QString& key) = 0;
    // Runs the colour picker modally with `colour` (0xRRGGBB) as its start colour and returns
    // once it closed. A confirmed colour reaches the pages as "popcolor_ok" before that.
    virtual void openColourPicker(std::uint32_t colour) = 0;

    // The configuration menu's needs. Opens the toolkit menu `file` with its top-left corner at
    // `windowPoint` (main window coordinates); its choice comes back as "MyMenuClick".
    virtual toolkit::MenuWnd* openMenu(const QString& file, const QPoint& windowPoint) = 0;
    // Asks for a configuration file: one to write (`save`, `proposedName` offered) or one to
    // read; nullopt when cancelled. The dialog shows "*.Mouse.Config" files.
    virtual std::optional<std::filesystem::path> chooseConfigFile(bool save,
                                                                  const QString& proposedName) = 0;
    // The language's text of `key` in section Mouse ("" when it has none).
    [[nodiscard]] virtual QString mouseText(const QString& key) const = 0;
    // Shows `text` in the window's message box, titled as the language's Mouse "Tip".
    virtual void showMessage(const QString& text) = 0;
    // The names of the catalogue's devices kept in the shown device's folder (a mouse's cable
    // and its receiver share one).
    [[nodiscard]] virtual std::vector<std::string> folderDeviceNames() const = 0;
    // An import or a reset replaced the shown device's MouseConfig.json (a reset also Set.ini's
    // advanced values and the MacUsed key): the document is loaded again, the pages show it,
    // the profile signatures are renewed and the whole configuration is written to the mouse.
    virtual void configReplaced(bool reset) = 0;
};

// What the colour picker was opened for: a DPI level or a colour slot of a lighting mode, in
// the profile shown when it opened.
struct ColourTarget {
    enum class Kind { None, DpiLevel, LightingSlot };
    Kind kind = Kind::None;
    int profile = 0;
    int mode = 0;  // the lighting mode of a slot
    int index = 0; // the level (0..7) or the slot (0..6)
    friend bool operator==(const ColourTarget&, const ColourTarget&) = default;
};

struct PageContext {
    PageContext(toolkit::PaintManagerUI& manager, ApplyFlags& applyFlags, MousePageHost& mainWindow)
        : pm(manager), flags(applyFlags), host(mainWindow) {}

    toolkit::PaintManagerUI& pm;
    ApplyFlags& flags;
    MousePageHost& host;
    PageDevice device;
    bool loading = false; // set while the page loads: changes made meanwhile request nothing

    [[nodiscard]] bool hasDevice() const {
        return device.config != nullptr && device.feature != nullptr;
    }
    // The profile shown on every page (curporfile of the document), 0..2.
    [[nodiscard]] int profile() const {
        return hasDevice() ? std::clamp(device.config->currentProfile, 0, kProfileCount - 1) : 0;
    }
    [[nodiscard]] ProfileSettings& profileSettings() const {
        return device.config->profiles[static_cast<std::size_t>(profile())];
    }
    // Whether a change the user makes may go into the document now: a device is shown and
    // the apply thread does not own the document.
    [[nodiscard]] bool editable() const { return hasDevice() && !flags.applyBusy.load(); }

    // Opens the colour picker for `target` with `colour` (0xRRGGBB): the focus moves to the
    // hidden button "btn_Mouse_Temp", and the picker runs modally. Its answer goes to the
    // target alone, once (takeColourTarget); a picker closed without one leaves no target.
    void pickColour(const ColourTarget& target, std::uint32_t colour);
    // The target of the open picker, which no longer has one afterwards.
    ColourTarget takeColourTarget() { return std::exchange(colourTarget_, ColourTarget{}); }
    [[nodiscard]] const ColourTarget& colourTarget() const { return colourTarget_; }

    // Asks the main window for a partial apply of `group` for the shown profile, unless the
    // page is loading, an apply runs or a profile switch waits to be written.
    void requestApply(int group) const;

    // The control of that name as a `T`, or nullptr.
    template <class T = toolkit::ControlUI> [[nodiscard]] T* find(const QString& name) const {
        return toolkit::ControlCast<T>(pm.FindControl(name));
    }

private:
    ColourTarget colourTarget_;
};

} // namespace glide::config::pages
