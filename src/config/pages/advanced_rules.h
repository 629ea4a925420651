// The rules of the advanced page, apart from any control: which Set key each option and slider
// writes and which option message tells the main window about it, the sliders' ranges, what a
// typed number becomes, the rows each sensor chip offers with the lift-off texts and codes,
// the models without power saving, and the rapid-fire value.
//
// Plain data and pure functions, no Qt; built into the core so that the command line sets the
// same values the same way. Any thread.
#pragma once

#include "device/window_messages.h"
#include "settings/app_settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace glide::config::pages {

// A range of values, both ends included.
struct ValueRange {
    int min = 0;
    int max = 1;
    [[nodiscard]] constexpr int clamp(int v) const { return v < min ? min : (v > max ? max : v); }
    [[nodiscard]] constexpr bool contains(int v) const { return v >= min && v <= max; }
};

inline constexpr ValueRange kSwitchRange{0, 1};

// One advanced value of section Set: its range and the option message the main window
// receives once the key is written (the message's wParam is the value).
struct AdvancedSetting {
    settings::SetKey key;
    std::uint32_t message;
    ValueRange range = kSwitchRange;
    bool slider = false; // set by a slider (its range is the skin's; the one here is the same)
};

// Every advanced value of section Set: those of the advanced page, and the power-down time
// PDTime, which only the settings window's slider sets (its range is that slider's). The
// motion options (straight line, ripple control, smooth line, jitter correction) share
// WM_SetRippleCtrl, sent with (0, 0).
inline constexpr std::array<AdvancedSetting, 14> kAdvancedSettings{{
    {settings::SetKey::SavePowerSelect, device::msg::WM_SetSavePower},
    {settings::SetKey::SleepTime, device::msg::WM_SetSleepTime, {1, 60}, true},
    {settings::SetKey::PDTime, device::msg::WM_SetPdTime, {1, 120}, true},
    {settings::SetKey::ShortPress, device::msg::WM_SetShortPress, {0, 30}, true},
    {settings::SetKey::StraightLineCorrectEn, device::msg::WM_SetRippleCtrl},
    {settings::SetKey::RippleCtrlEn, device::msg::WM_SetRippleCtrl},
    {settings::SetKey::SmoothLineEn, device::msg::WM_SetRippleCtrl},
    {settings::SetKey::JitterCorrectEn, device::msg::WM_SetRippleCtrl},
    {settings::SetKey::MoveWakeEn, device::msg::WM_SetMoveWake},
    {settings::SetKey::LODHeight, device::msg::WM_SetLodHeight},
    {settings::SetKey::DpiAdjustEn, device::msg::WM_SetDpiAdjust},
    {settings::SetKey::AcpanEn, device::msg::WM_SetAcpan},
    {settings::SetKey::FastWheelEn, device::msg::WM_SetFastWheel},
    {settings::SetKey::FastWheelCount, device::msg::WM_SetFastWheel, {1, 10}, true},
}};

// The setting of `key`, or nullptr when the advanced page does not set it.
const AdvancedSetting* advancedSetting(settings::SetKey key);

// The message the main window receives after `key` was written to `value`: its id and
// parameters. The motion options send (0, 0); every other value goes as wParam.
struct OptionMessage {
    std::uint32_t id = 0;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
    friend bool operator==(const OptionMessage&, const OptionMessage&) = default;
};
OptionMessage optionMessage(const AdvancedSetting& setting, int value);

// The value the page shows, keeps and sends for what Set.ini holds: a slider's value clamped
// into its range, a switch 1 for any nonzero value (as the mouse receives it). When it differs
// from `stored` the page writes it back, so that Set.ini holds what is shown.
int normalValue(const AdvancedSetting& setting, int stored, ValueRange range);

// The check rows of the page: the option control and its key (selected = 1).
struct OptionControl {
    std::string_view control;
    settings::SetKey key;
};
inline constexpr std::array<OptionControl, 9> kOptionControls{{
    {"intell_save_power", settings::SetKey::SavePowerSelect},
    {"StraightLineCorrection", settings::SetKey::StraightLineCorrectEn},
    {"RippleControlEn", settings::SetKey::RippleCtrlEn},
    {"SmoothLineOption", settings::SetKey::SmoothLineEn},
    {"JitterCorrectEn", settings::SetKey::JitterCorrectEn},
    {"MoveWakeOption", settings::SetKey::MoveWakeEn},
    {"DpiAdjustOption", settings::SetKey::DpiAdjustEn},
    {"AcpanOption", settings::SetKey::AcpanEn},
    {"FastWheelOption", settings::SetKey::FastWheelEn},
}};

// The lift-off options of the group "LODHeight": the option for LODHeight 0 and for 1.
inline constexpr std::array<std::string_view, 2> kLiftOffOptions{"LODHeight1", "LODHeight2"};

// A slider with its edit and its value label, and the key it writes.
struct SliderControl {
    std::string_view slider;
    std::string_view edit;
    std::string_view label;
    settings::SetKey key;
};
inline constexpr std::array<SliderControl, 3> kSliderControls{{
    {"Slider_Sleep_Time", "Edit_Sleep_Time", "Value_Sleep_Time", settings::SetKey::SleepTime},
    {"Slider_ShortPress_Time", "Edit_ShortPress_Time", "Value_ShortPress_Time",
     settings::SetKey::ShortPress},
    {"Slider_FastWheelCount", "Edit_FastWheelCount", "Value_FastWheelCount",
     settings::SetKey::FastWheelCount},
}};

// The value a typed text stands for, clamped into `range`: the decimal number it holds
// (blanks around it ignored, an optional minus sign), or nullopt when it holds none; the
// value shown then stays.
std::optional<int> typedValue(std::string_view text, ValueRange range);

// --- sensor chips ------------------------------------------------------------------------

// The option rows a chip shows or hides; Skin: the row keeps the visibility the skin gives it.
enum class RowShown : std::uint8_t { Hidden, Shown, Skin };

// The rows in this order: StraightLine_Ver, RippleCtrl_Ver, LODHeight_Ver, JitterCorrect_Ver,
// SmoothLineVer.
inline constexpr std::array<std::string_view, 5> kSensorRows{
    "StraightLine_Ver", "RippleCtrl_Ver", "LODHeight_Ver", "JitterCorrect_Ver", "SmoothLineVer"};

struct SensorChip {
    int chip = 0;
    std::array<RowShown, 5> rows{};
    // The texts of the two lift-off options; empty: the skin's texts stay.
    std::array<std::string_view, 2> liftOffTexts{};
    // The lift-off code sent for LODHeight 0 and 1 (config::liftOffCode).
    std::array<std::uint8_t, 2> liftOffCodes{0, 0};
};

namespace chip_rows {
inline constexpr auto H = RowShown::Hidden;
inline constexpr auto S = RowShown::Shown;
inline constexpr auto K = RowShown::Skin;
} // namespace chip_rows

inline constexpr std::array<SensorChip, 12> kSensorChips{{
    {0, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H}},
    {1, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H}},
    {2, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H}},
    {11, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H}},
    {9, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::S}},
    {10, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::S}},
    {3, {chip_rows::S, chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::H}},
    {4, {chip_rows::S, chip_rows::S, chip_rows::S, chip_rows::H, chip_rows::H}},
    {6, {chip_rows::S, chip_rows::S, chip_rows::S, chip_rows::H, chip_rows::H}, {"1mm", "2mm"},
     {0, 2}},
    {7, {chip_rows::S, chip_rows::S, chip_rows::S, chip_rows::H, chip_rows::H}, {"2mm", "3mm"},
     {2, 3}},
    {8, {chip_rows::S, chip_rows::S, chip_rows::H, chip_rows::H, chip_rows::H}},
    {12, {chip_rows::H, chip_rows::H, chip_rows::S, chip_rows::S, chip_rows::H}, {"1mm", "2mm"},
     {0, 2}},
}};

// A chip the table lacks: the four option rows as the skin has them, no smooth line.
inline constexpr SensorChip kUnknownChip{
    -1, {chip_rows::K, chip_rows::K, chip_rows::K, chip_rows::K, chip_rows::H}};

// The row of `chip` (kUnknownChip when the table lacks it).
const SensorChip& sensorChip(int chip);

// The settings window's rows by sensor code: StraightLine_Ver, RippleCtrl_Ver and
// LODHeight_Ver (it has neither jitter correction nor smooth line). A code this table lacks,
// 12 among them, leaves every row as the skin has it (hidden in setting.xml).
inline constexpr std::array<SensorChip, 9> kSettingSensorChips{{
    {0, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::K, chip_rows::K}},
    {1, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::K, chip_rows::K}},
    {2, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::K, chip_rows::K}},
    {9, {chip_rows::H, chip_rows::H, chip_rows::H, chip_rows::K, chip_rows::K}},
    {3, {chip_rows::S, chip_rows::H, chip_rows::H, chip_rows::K, chip_rows::K}},
    {4, {chip_rows::S, chip_rows::S, chip_rows::S, chip_rows::K, chip_rows::K}},
    {6, {chip_rows::S, chip_rows::S, chip_rows::S, chip_rows::K, chip_rows::K}, {"1mm", "2mm"}},
    {7, {chip_rows::S, chip_rows::S, chip_rows::S, chip_rows::K, chip_rows::K}, {"2mm", "3mm"}},
    {8, {chip_rows::S, chip_rows::S, chip_rows::H, chip_rows::K, chip_rows::K}},
}};
inline constexpr SensorChip kSkinRows{
    -1, {chip_rows::K, chip_rows::K, chip_rows::K, chip_rows::K, chip_rows::K}};

// The row of `chip` in `table`, `unknown` when the table lacks it.
const SensorChip& sensorChip(int chip, std::span<const SensorChip> table,
                             const SensorChip& unknown);

// Whether the model offers power saving (the row IntellSavePower_Ver).
bool showsPowerSaving(std::string_view model);

// The sensor row (index into kSensorRows) that holds the option of `key`; nullopt for a value
// every chip offers.
std::optional<std::size_t> sensorRowOf(settings::SetKey key);
// Whether the page offers the value of `key` on a mouse of `model` with sensor `chip`: its row
// is not hidden for the chip (power saving: not on the models without it).
bool offersSetting(settings::SetKey key, int chip, std::string_view model);

// --- rapid fire --------------------------------------------------------------------------

// The range of the rapid-fire slider btn_MouseAdv_FireCtrl (the skin's).
inline constexpr ValueRange kRapidFireRange{2, 30};
// The profile's firevalue for a slider value: 0 becomes 2, anything else is kept in range.
int rapidFireValue(int value);

} // namespace glide::config::pages
