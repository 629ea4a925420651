// The apply image: exactly the values the write groups send, for each of the three profiles,
// built from the configuration document, the advanced values of Set.ini and the feature
// profile of the model. It is rebuilt before every burst of writes. The encodings of those
// values (report-rate codes per model, lift-off per sensor chip, the motion option byte,
// brightness, device colour order, DPI gears) live here as tables and small functions, and
// the request block of each write group is filled from the image here.
//
// Everything here is pure and may run on any thread.
#pragma once

#include "catalogue/feature_profile.h"
#include "config/apply_flags.h"
#include "config/mouse_config.h"
#include "device/device_request.h"
#include "settings/app_settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glide::config {

// How the mouse is reached.
enum class Connection : std::uint8_t { Cable, Dongle, Bluetooth };

inline constexpr int kRateIndexCount = 7;
inline constexpr int kDeviceKeyCount = 16; // entries of the mouse's key table (and macro slots)
inline constexpr int kWheelEntries = 2;    // second key table entries 0 (up) and 1 (down)
inline constexpr int kSignatureSlots = 4;
inline constexpr int kMaxBrightness = 6; // the device takes 6 - brightness
// The bit of the lighting mode byte that asks for power saving; the mode is in the bits below.
inline constexpr std::uint8_t kPowerSavingBit = 0x40;

// --- encodings ---------------------------------------------------------------------------

// The report-rate code of `rateIndex` on `model`. Models "R210" and "R260" have codes of
// their own; an index outside 0..6 reads as 0.
std::uint8_t reportRateCode(std::string_view model, int rateIndex);
// The rate index of `code` read from the mouse: the first index with that code, else 0.
int rateIndexFromCode(std::string_view model, int code);
// The lift-off code of `lodHeight` (0 or 1) on sensor chip `chip`.
std::uint8_t liftOffCode(int chip, int lodHeight);
// The sensor chip whose motion option bit 1 is jitter correction (ripple control elsewhere).
inline constexpr int kJitterChip = 12;
// 0xRRGGBB (top byte ignored) as 0x00BBGGRR.
constexpr std::uint32_t deviceColour(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
// The brightness byte the mouse takes for brightness step `brightness`.
std::uint8_t brightnessByte(int brightness);

struct DpiGearCode {
    std::uint16_t deviceValue = 0;
    std::uint8_t rangeCode = 0; // 0..3
};
// The device value and range code of gear `gear` (counted from 1; 0 and below read as 1,
// beyond the table as its last gear). An empty table gives 0, 0.
DpiGearCode dpiGearCode(const catalogue::FeatureProfile& feature, int gear);
// The gear (from 1) the mouse means by `code`: the first with its device value and range code,
// else the first with its device value; nullopt when the table has none.
std::optional<int> dpiGearOf(const catalogue::FeatureProfile& feature, DpiGearCode code);

// The advanced values of section Set of Set.ini.
struct AdvancedValues {
    int savePower = 0;    // SavePowerSelect
    int sleepTime = 0;    // SleepTime, minutes
    int pdTime = 0;       // PDTime, minutes
    int straightLine = 0; // StraightLineCorrectEn
    int rippleCtrl = 0;   // RippleCtrlEn
    int smoothLine = 0;   // SmoothLineEn
    int jitter = 0;       // JitterCorrectEn
    int lodHeight = 0;    // LODHeight
    int moveWake = 0;     // MoveWakeEn
    int dpiAdjust = 0;    // DpiAdjustEn
    int acpan = 0;        // AcpanEn
    int fastWheel = 0;    // FastWheelEn
    int fastWheelCount = 0;
    int shortPress = 0;

    // Reads them with one read of the file.
    static AdvancedValues read(const settings::AppSettings& settings);
    // Writes them with one save of the file; false when it could not be written.
    bool write(const settings::AppSettings& settings) const;
    friend bool operator==(const AdvancedValues&, const AdvancedValues&) = default;
};

// The motion option byte: straight-line correction in bit 0, jitter correction (chip 12) or
// ripple control (other chips) in bit 1, smoothing in bit 7.
std::uint8_t motionOptionByte(int chip, const AdvancedValues& values);

// --- the image ---------------------------------------------------------------------------

// One button as the key-function write needs it.
struct ImageButton {
    int button = -1; // button number 0..19 in the document; -1: no button sits here
    int code = 0;
    std::string groupGuid;
    std::string macroGuid;
    std::uint32_t deviceWord = 0; // code kDeviceWordCode: the word written as it is
};

struct ProfileImage {
    std::uint8_t reportRate = 0;
    std::array<ImageButton, kDeviceKeyCount> keys{}; // by device key index
    std::array<ImageButton, kWheelEntries> wheel{};
    std::uint8_t dpiEnableMask = 0;   // bit k = level k
    std::uint8_t dpiCurrentLevel = 1; // counted from 1
    std::array<std::uint16_t, kDpiLevelCount> dpiValues{};
    std::uint16_t dpiRangeCodes = 0;                        // level k at bits 2k..2k+1
    std::array<std::uint32_t, kDpiLevelCount> dpiColours{}; // device order
    std::uint8_t lightingMode = 0; // device mode code, bit 6 = power saving
    std::uint8_t lightingSpeed = 0;
    std::uint8_t lightingDirection = 0;
    std::uint8_t lightingBrightness = 0;                           // 6 - brightness
    std::uint8_t lightingColourMask = 0;                           // bit k = slot k
    std::array<std::uint32_t, kColourSlotCount> lightingColours{}; // device order
};

struct ApplyImage {
    std::array<std::uint16_t, kSignatureSlots> signatures{};
    std::uint16_t sleepSeconds = 0;
    std::uint16_t pdSeconds = 0; // prepared; the mouse has no write for it
    std::uint8_t motionOptions = 0;
    std::uint8_t liftOff = 0;
    std::uint8_t shortPress = 0;
    std::uint8_t moveWake = 0;
    std::uint8_t dpiAdjust = 0;
    std::uint8_t acpan = 0;
    std::uint8_t fastWheel = 0;
    std::uint8_t fastWheelCount = 0;
    std::uint16_t lightingValue = 0;
    // The macro slots of the wheel's two entries: the highest slots no button of the model
    // uses, so that a wheel macro never overwrites a button's macro.
    std::array<std::uint8_t, kWheelEntries> wheelSlots{0, 1};
    std::array<ProfileImage, kProfileCount> profiles{};
};

struct ImageSources {
    const MouseConfig& config;
    const catalogue::FeatureProfile& feature; // its sensorCode is the sensor chip number
    const AdvancedValues& advanced;
    std::string_view model; // "GM-1", "R210", "R260", ...
    Connection connection;
    std::uint16_t lightingValue = 0; // the lighting value the mouse last reported
    // Over Bluetooth LE after a signature mismatch: macro codes 120..259 give way to altCode.
    bool bleAltCodes = false;
};

ApplyImage buildApplyImage(const ImageSources& sources);

// The device key index (0..15) of button `button` on the model, or -1 when the model has no
// such button in its key table. Buttons 16 and 17 are the wheel's and give -1.
int deviceKeyOf(const catalogue::FeatureProfile& feature, int button);

// --- write groups ------------------------------------------------------------------------

// The groups written from the image, except the buttons (groups 4 and 5).
enum class WriteGroup : std::uint8_t {
    Signature,      // 2, 1
    CurrentProfile, // 2, 2
    SleepTime,      // 2, 3
    PdTime,         // 2, 4 (the link has no write for it: nothing is sent)
    MotionOptions,  // 2, 5
    LiftOff,        // 2, 6
    ReportRate,     // 3
    DpiTable,       // 6
    DpiColours,     // 7
    Lighting,       // 9
    ShortPress,     // 10, 2
    MoveWake,       // 10, 6
    DpiAdjust,      // 10, 10
    Acpan,          // 10, 11
    FastWheel,      // 10, 12
};

GroupItem groupItemOf(WriteGroup group);
// Whether the device link has a write for the group (PdTime has none).
constexpr bool hasWrite(WriteGroup group) {
    return group != WriteGroup::PdTime;
}
// The write group sent as (group, item); item is ignored outside groups 2 and 10. Nullopt for
// the buttons and for pairs without a write group.
std::optional<WriteGroup> writeGroupFor(GroupItem at);
// The write group of a dirty item.
WriteGroup writeGroupOf(DirtyItem item);

// Sets group and item of the request block and fills its payload (cleared first) with the
// values of `group` for `profile` (Signature: the signature of slot `profile`).
void fillRequest(const ApplyImage& image, int profile, WriteGroup group,
                 device::DeviceRequest& request);

} // namespace glide::config
