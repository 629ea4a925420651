// The rules of button assignment, apart from any control, shared by the button page and
// glidectl: the buttons a model shows, the text of an assignment, storing a choice into the
// current profile's table (with the left-click rule and the macro use counters), the codes
// of a recorded keyboard key, the second code (altCode) every button falls back to, and
// what a button bound to a macro that no longer exists becomes.
//
// Functions on the documents; no Qt. The caller owns the documents at the time (the UI
// thread while no apply runs; an apply owns the configuration while it runs).
#pragma once

#include "catalogue/feature_profile.h"
#include "config/function_texts.h"
#include "config/mouse_config.h"
#include "keys/key_catalogue.h"
#include "macros/macro_library.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::config {

// The buttons the model shows, in page order: 1..KeyNum (at most 15), then the wheel's 16
// and 17.
std::vector<int> modelButtons(const catalogue::FeatureProfile& feature);

// The write group of a button's apply: 5 for buttons 16..19, 4 for every other.
int buttonWriteGroup(int button);

// What the text of an assignment is made from.
struct TextSources {
    const FunctionTexts& functions;
    const macros::MacroLibrary& library;
    const keys::KeyCatalogue& keys;
};

// The display text of an assignment: "M:" and the macro's name for 120..259 (the code's own
// text when the macro is not found), the keyboard key's name for 260 and above, otherwise the
// code's text ("Unknown Key" when there is none).
std::string assignmentText(const ButtonAssignment& entry, const TextSources& sources);

// The code of a keyboard key given by its scan code: 256 + its HID usage, or nullopt for a
// key without a usage.
std::optional<int> keyCodeForScan(std::uint32_t scan);
// The scan code of the key whose name (as KeyName shows it, letter case ignored) is `name`;
// nullopt when no key has that name.
std::optional<std::uint32_t> scanForKeyName(const keys::KeyCatalogue& keys, std::string_view name);

// The default code of a button: its K%d_DEF (buttons 1..KeyNum, then 16..19); 0 for others.
int defaultCode(const catalogue::FeatureProfile& feature, int button);
// Gives every entry of every table its button's default code as altCode (in memory only: the
// document never stores it). Called wherever a document is loaded.
void fillAltCodes(MouseConfig& config, const catalogue::FeatureProfile& feature);

// Entries bound to a macro (120..259) whose macro the library no longer has take their
// altCode and its text. Returns the number of entries changed.
int releaseMissingMacros(MouseConfig& config, const TextSources& sources);
// Every entry of table `profile` gets its display text.
void refreshTexts(MouseConfig& config, int profile, const TextSources& sources);

// A choice of the panel (or of glidectl): the code, and for 120 the macro's GUIDs.
struct ButtonChoice {
    int code = 0;
    std::string groupGuid;
    std::string macroGuid;

    static ButtonChoice macro(std::string group, std::string macroGuid) {
        return {kMacroCodeFirst, std::move(group), std::move(macroGuid)};
    }
};

enum class AssignStatus {
    Stored,    // the entry holds the choice (and its text)
    NoButton,  // no such button in the table: nothing changed
    NoMacro,   // a macro code whose macro the library does not have: nothing changed
    NoKey,     // a keyboard key code without a key: nothing changed
    LeftClick, // the choice would leave no button of the profile on left click: refused
};

struct AssignResult {
    AssignStatus status = AssignStatus::Stored;
    std::string text;     // Stored: the entry's new text
    bool changed = false; // Stored: the entry differs from before
};

// Stores `choice` for `button` (0..19) of table `profile`. Refused, with nothing changed, for
// a macro the library lacks, a key code without a key, and a choice that would take away the
// profile's last left click (among the model's buttons, or every entry when the model shows
// none). The use counters of the library change only when the binding does: the old macro
// loses one, the new one gains one (each saved by the library).
AssignResult assignButton(MouseConfig& config, int profile, int button, const ButtonChoice& choice,
                          macros::MacroLibrary& library, const catalogue::FeatureProfile& feature,
                          const TextSources& texts);

} // namespace glide::config
