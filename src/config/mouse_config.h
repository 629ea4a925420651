// The per-device configuration document: button assignments of four tables (profiles 0..2 use
// tables 0..2; table 3 is kept and written back), and per profile the DPI levels, rapid-fire
// value, report rates and the lighting of 14 modes; the file <device folder>/Config/
// MouseConfig.json.
//
// Loading is all-or-nothing: a file that does not parse, lacks a required member or has a
// value of the wrong type or range leaves the record exactly as it was (the reader's error goes
// to the debug log). A save keeps a file that cannot be loaded aside before replacing it, and
// is atomic (macros/document_file.h). Two programs may hold one working file (the window and
// glidectl): a save never writes over what the other saved since this record loaded the file;
// it writes this record's own changes over the file as it is now (macros/json_merge.h).
//
// Thread: the UI thread, or the apply thread while it runs (the apply-busy flag keeps the two
// apart); no lock.
#pragma once

#include "macros/document_file.h"
#include "macros/macro_library.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::config {

inline constexpr int kProfileCount = 3;
inline constexpr int kButtonTableCount = 4;
inline constexpr int kButtonCount = 20;
inline constexpr int kWheelUpButton = 16;
inline constexpr int kWheelDownButton = 17;
inline constexpr int kDpiLevelCount = 8;
inline constexpr int kLightingModeCount = 14;
inline constexpr int kColourSlotCount = 7;
inline constexpr int kMacroCodeFirst = 120; // codes 120..259 bind a macro of the library
inline constexpr int kMacroCodeLast = 259;

inline constexpr std::string_view kButtonNamePrefix = "btn_MouseKey_Click";
// The code of a button that keeps a function word read from a mouse which no code makes; the
// word itself is in ButtonAssignment::deviceWord and is written back as it is.
inline constexpr int kDeviceWordCode = -1;

// "btn_MouseKey_Click<n>" for n = 0..19.
std::string buttonName(int button);
// n for "btn_MouseKey_Click<n>" (n = 0..19, plain decimal), else nullopt.
std::optional<int> buttonIndex(std::string_view name);

struct ButtonAssignment {
    int altCode = 0;               // used over Bluetooth instead of a macro code; not stored
    int code = 0;                  // assignment code
    std::string text = "InitNull"; // display text, made by the pages; not stored
    std::string macroGuid;         // bound macro, "" when none
    std::string groupGuid;         // its group, "" when none
    // With code kDeviceWordCode: the four bytes of the word, byte 0 lowest ("mousekeyWord").
    std::uint32_t deviceWord = 0;
    friend bool operator==(const ButtonAssignment&, const ButtonAssignment&) = default;
};

struct DpiLevel {
    int enabled = 0;          // 0 or 1
    int dpi = 0;              // gear number of the feature profile's DPI table (from 1)
    std::uint32_t colour = 0; // 0xRRGGBB; the top byte is carried along
    friend bool operator==(const DpiLevel&, const DpiLevel&) = default;
};

struct ColourSlot {
    int enabled = 0;
    std::uint32_t colour = 0;
    friend bool operator==(const ColourSlot&, const ColourSlot&) = default;
};

struct ProfileSettings {
    std::array<DpiLevel, kDpiLevelCount> dpiLevels{}; // ctrl_MouseAdv_Dpi0..7
    int fireValue = 0;                                // firevalue
    int usbRateIndex = 0;                             // rateusbvalue
    int dongleRateIndex = 0;                          // ratedonglevalue (optional in the file)
    int bleRateIndex = 0;                             // rateblevalue (optional in the file)
    int currentDpiLevel = 0;                          // cruseldpi
    friend bool operator==(const ProfileSettings&, const ProfileSettings&) = default;
};

struct LightingModeSettings {
    int selectedMode = 0; // curselmode: meaningful in the record of mode 0 only
    int brightness = 0;   // brightnessvalue
    int speed = 0;        // frequencyvalue
    int direction = 0;    // directionsel
    std::array<ColourSlot, kColourSlotCount> colours{}; // ctrl_MouseLed_Col0..6
    friend bool operator==(const LightingModeSettings&, const LightingModeSettings&) = default;
};

using ButtonTable = std::array<ButtonAssignment, kButtonCount>; // index = n of the button name

// The working file and the factory copy of a device folder.
std::filesystem::path mouseConfigFile(const std::filesystem::path& deviceFolder);
std::filesystem::path resetMouseConfigFile(const std::filesystem::path& deviceFolder);

// The document a working file held when a record last loaded it or saved it: what a later save
// compares the file with to find another program's changes. Not part of a record's value.
struct FileBase {
    std::filesystem::path file;
    macros::Json document; // null: never loaded or saved
    friend bool operator==(const FileBase&, const FileBase&) { return true; }
};

struct MouseConfig {
    int version = 0;                                         // ver: carried, never interpreted
    int currentProfile = 0;                                  // curporfile: 0..2
    std::array<ButtonTable, kButtonTableCount> buttonTables; // every entry at its initial values
    std::array<ProfileSettings, kProfileCount> profiles{};
    std::array<std::array<LightingModeSettings, kLightingModeCount>, kProfileCount> lighting{};

    FileBase base;

    // Reads <deviceFolder>/Config/MouseConfig.json. Missing or Invalid: record unchanged.
    macros::LoadOutcome load(const std::filesystem::path& deviceFolder);
    // Writes the document to `path`. A file there that cannot be loaded is kept aside first.
    // When the file holds another program's changes since this record loaded or saved it,
    // what is written is this record's changes merged over the file, and the outcome says
    // so (tookOtherChanges: load the record again). Only `base` of the record changes, so
    // other threads may read the rest meanwhile.
    macros::SaveOutcome save(const std::filesystem::path& path);
    // Takes in what another program saved to the working file of `deviceFolder` since this
    // record loaded or saved it, keeping the record's own changes over it. Returns whether
    // the record changed (its altCode values are then to be filled again). A missing file,
    // one that does not load, or a record never loaded from there: nothing changes.
    bool takeChangesFrom(const std::filesystem::path& deviceFolder);

    // The document. DPI gear 0 is written as 1; texts and altCode are not written.
    [[nodiscard]] macros::Json toJson() const;
    // Replaces the record by `document` when it fits the format; otherwise leaves it unchanged
    // and returns false with the reason in `error`. Button tables start from their initial
    // values; a missing ratedonglevalue or rateblevalue keeps the value in the record; a
    // curporfile outside 0..2 reads as 0; unknown button names are ignored.
    bool fromJson(const macros::Json& document, std::string* error = nullptr);

    friend bool operator==(const MouseConfig&, const MouseConfig&) = default;
};

// Every button of tables 0..2 bound to a macro (code 120..259 with a macro GUID), as bindings
// of the device `deviceName` for MacroLibrary::RecountBindings. Config text "Profile <p + 1>",
// key text "Key <n>", "Wheel Up" or "Wheel Down".
std::vector<macros::ButtonBinding> macroBindings(const MouseConfig& config,
                                                 std::string_view deviceName);

} // namespace glide::config
