// The lighting-mode table of a mouse model: section LEDUI of its Config/DeviceFeature.ini,
// keys Mode0..Mode13, one per lighting mode the model offers. Each value is a list of
// comma-separated fields (blanks and tabs around a field ignored):
//
//     field 0      the name of the mode's row in the mode list "btn_MouseLed_LedMode"
//     field 1      the text id of that row
//     field 2      1: the row named by field 0 is shown, 0: hidden
//     fields 3..30 1: a parameter control of the lighting page is shown for the mode, 0: hidden
//                  (which control each field stands for is the lighting page's table)
//
//     [LEDUI]
//     Mode0=list_MouseLed_Mode0, LedModeSteady, 1, 1,1,0,0,0,0,0,0, 0,0,0,0,0,0,0, 1,1,1, ...
//
// A mode without a key is not offered. An entry of 30 fields or fewer names its row but
// changes no parameter control. Pure data; no Qt.
#pragma once

#include <array>
#include <bitset>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::settings {
class IniDocument;
} // namespace glide::settings

namespace glide::catalogue {

inline constexpr int kLedModeSlots = 14;      // lighting modes 0..13
inline constexpr int kLedModeFirstFlag = 3;   // field of the first parameter flag
inline constexpr int kLedModeLastFlag = 30;   // field of the last one
inline constexpr int kLedModeFieldCount = 31; // fields an entry needs for its flags
inline constexpr int kLedModeFlagCount = kLedModeLastFlag - kLedModeFirstFlag + 1;

struct LedModeEntry {
    std::string row;       // field 0 ("" names no row)
    std::string textId;    // field 1
    bool rowShown = false; // field 2 non-zero
    bool hasFlags = false; // 31 fields or more: fields 3..30 decide the parameter controls
    std::bitset<kLedModeFlagCount> flags; // bit f - 3: field f non-zero

    // Whether field `field` (3..30) is non-zero; false for other fields and without flags.
    [[nodiscard]] bool shows(int field) const {
        return hasFlags && field >= kLedModeFirstFlag && field <= kLedModeLastFlag &&
               flags.test(static_cast<std::size_t>(field - kLedModeFirstFlag));
    }
    friend bool operator==(const LedModeEntry&, const LedModeEntry&) = default;
};

using LedModeEntries = std::array<std::optional<LedModeEntry>, kLedModeSlots>;

// What could not be read of one entry, for the message that names the file and key.
struct LedModeProblem {
    int mode = 0;        // 0..13
    std::string message; // "field 7 is not a number: \"x\""
};

struct LedModeTable {
    LedModeEntries modes;
    std::vector<LedModeProblem> problems; // in mode order
};

// "Mode<mode>".
std::string ledModeKey(int mode);

// Reads one entry. A field 2..30 that is not a decimal number reads as 0 and is reported in
// `problem` (the first one only), as is an entry of fewer than 31 fields; an empty value is
// no entry.
std::optional<LedModeEntry> parseLedModeEntry(std::string_view value, std::string* problem);

// Reads section LEDUI of a parsed DeviceFeature.ini.
LedModeTable readLedModeTable(const settings::IniDocument& ini);
// The same from the model's device folder (a missing file: no entries).
LedModeTable readLedModeTable(const std::filesystem::path& deviceFolder);

} // namespace glide::catalogue
