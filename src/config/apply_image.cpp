/*
 * Turns stored settings into the bytes the mouse takes, then lays those bytes out as requests.
 * buildApplyImage clamps and encodes each value once, into a fresh ApplyImage; fillRequest later
 * copies parts of that image into a request block, so the fillers do almost no encoding. The table
 * kGroups joins each write group to its address and its filler, and is indexed by the enum value,
 * which is why compile-time checks guard its order. The reverse functions, rateIndexFromCode and
 * dpiGearOf, turn what the mouse reports back into document values.
 */
#include "config/apply_image.h"

#include "config/pages/advanced_rules.h"
#include "settings/ini_file.h"
#include "util/log.h"

#include <algorithm>
#include <limits>

namespace glide::config {

namespace {

using settings::SetKey;

// Report-rate codes by rate index.
using RateCodes = std::array<std::uint8_t, kRateIndexCount>;
constexpr RateCodes kFastModelRates = {64, 32, 16, 8, 4, 2, 1};
// Code 8 stands at indexes 0, 4, 5 and 6, so a code read back does not always give the index that
// was sent.
constexpr RateCodes kDefaultRates = {8, 4, 2, 1, 8, 8, 8};

struct ModelRates {
    std::string_view model;
    // A reference, not a copy: it may only name a table of static lifetime, since rateCodesOf
    // hands it on to its callers.
    const RateCodes& codes;
};
constexpr ModelRates kModelRates[] = {
    {"R210", kFastModelRates},
    {"R260", kFastModelRates},
};

const RateCodes& rateCodesOf(std::string_view model) {
    for (const ModelRates& m : kModelRates) {
        // The whole name must match, case included; any other model falls through to the default
        // table.
        if (m.model == model) {
            return m.codes;
        }
    }
    return kDefaultRates;
}

// The advanced values and their keys in section Set.
struct AdvancedKey {
    SetKey key;
    // A pointer to member lets read and write share one table, so a key cannot be read into one
    // field and written from another.
    int AdvancedValues::*value;
};
constexpr AdvancedKey kAdvancedKeys[] = {
    {SetKey::SavePowerSelect, &AdvancedValues::savePower},
    {SetKey::SleepTime, &AdvancedValues::sleepTime},
    {SetKey::PDTime, &AdvancedValues::pdTime},
    {SetKey::StraightLineCorrectEn, &AdvancedValues::straightLine},
    {SetKey::RippleCtrlEn, &AdvancedValues::rippleCtrl},
    {SetKey::SmoothLineEn, &AdvancedValues::smoothLine},
    {SetKey::JitterCorrectEn, &AdvancedValues::jitter},
    {SetKey::LODHeight, &AdvancedValues::lodHeight},
    {SetKey::MoveWakeEn, &AdvancedValues::moveWake},
    {SetKey::DpiAdjustEn, &AdvancedValues::dpiAdjust},
    {SetKey::AcpanEn, &AdvancedValues::acpan},
    {SetKey::FastWheelEn, &AdvancedValues::fastWheel},
    {SetKey::FastWheelCount, &AdvancedValues::fastWheelCount},
    {SetKey::ShortPress, &AdvancedValues::shortPress},
};
// Changes to the table must change this count too. A field of AdvancedValues without a row is
// neither read nor written.
static_assert(std::size(kAdvancedKeys) == 14);

constexpr std::uint8_t byteOf(int v) {
    // Clamps instead of wrapping: 300 becomes 255, where a bare cast would give 44, and -5 becomes
    // 0.
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}
constexpr std::uint8_t bit(int v) {
    // Any non-zero value counts as 1, so a stored 2 cannot spill into the neighbouring bit when
    // motionOptionByte shifts it.
    return v != 0 ? 1 : 0;
}
// Minutes as the 16-bit seconds of the sleep timers; clamped before the multiply, so that a
// value near INT_MAX from Set.ini cannot overflow.
constexpr std::uint16_t secondsOf(int minutes) {
    constexpr int kMaxSeconds = std::numeric_limits<std::uint16_t>::max();
    // 65535 / 60 is 1092, so the longest time is 1092 minutes or 65520 seconds, and negative
    // minutes give 0.
    return static_cast<std::uint16_t>(std::clamp(minutes, 0, kMaxSeconds / 60) * 60);
}

ImageButton imageButton(const ButtonAssignment& a, int button, bool bleAltCodes) {
    ImageButton b{button, a.code, a.groupGuid, a.macroGuid, a.deviceWord};
    if (bleAltCodes && a.code >= kMacroCodeFirst && a.code <= kMacroCodeLast) {
        // Only the code is swapped; the GUIDs and the device word stay those of the assignment.
        b.code = a.altCode;
    }
    return b;
}

// The macro slots of the wheel: the highest slots no device key of the model uses.
std::array<std::uint8_t, kWheelEntries> wheelSlots(const catalogue::FeatureProfile& feature) {
    std::array<bool, kDeviceKeyCount> used{};
    for (int n = 1; n <= feature.keyCount; ++n) {
        const int key = deviceKeyOf(feature, n);
        // Wheel buttons and buttons without a key give -1 here and so reserve no slot.
        if (key >= 0) {
            used[static_cast<std::size_t>(key)] = true;
        }
    }
    std::array<std::uint8_t, kWheelEntries> slots{0, 1}; // when no slot is free
    std::size_t next = 0;
    // Runs from the top down: on a model that uses keys 0 to 5, the wheel gets slots 15 and 14.
    for (int s = kDeviceKeyCount - 1; s >= 0 && next < slots.size(); --s) {
        if (!used[static_cast<std::size_t>(s)]) {
            slots[next++] = static_cast<std::uint8_t>(s);
        }
    }
    return slots;
}

void buildDpi(const ProfileSettings& ps, const catalogue::FeatureProfile& feature,
              ProfileImage& out) {
    // The document counts levels from 0 and the mouse from 1, so a stored 2 is sent as 3.
    out.dpiCurrentLevel = static_cast<std::uint8_t>(std::clamp(ps.currentDpiLevel, 0, 7) + 1);
    for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
        const DpiLevel& level = ps.dpiLevels[k];
        if (level.enabled != 0) {
            // The bits are only added, never cleared, so `out` must come in with a zero mask. The
            // same holds for the range codes below.
            out.dpiEnableMask = static_cast<std::uint8_t>(out.dpiEnableMask | (1U << k));
        }
        // level.dpi is a gear number, not a resolution. Disabled levels are encoded as well; only
        // their mask bit stays 0.
        const DpiGearCode gear = dpiGearCode(feature, level.dpi);
        out.dpiValues[k] = gear.deviceValue;
        // Two bits per level: range code 2 at level 3 becomes 2 << 6, or 0x80.
        out.dpiRangeCodes =
            static_cast<std::uint16_t>(out.dpiRangeCodes | ((gear.rangeCode & 3U) << (2 * k)));
        out.dpiColours[k] = deviceColour(level.colour);
    }
}

void buildLighting(const std::array<LightingModeSettings, kLightingModeCount>& modes,
                   const catalogue::FeatureProfile& feature, bool powerSaving, ProfileImage& out) {
    // The selection is read from entry 0 whichever mode is selected; the other entries'
    // selectedMode is not looked at.
    int mode = modes[0].selectedMode;
    if (mode < 0 || mode >= kLightingModeCount) {
        mode = 0;
    }
    const LightingModeSettings& m = modes[static_cast<std::size_t>(mode)];
    const int code = feature.ledModeMap[static_cast<std::size_t>(mode)];
    // Mode code 5 with power saving on gives 0x45.
    out.lightingMode =
        static_cast<std::uint8_t>(byteOf(code) | (powerSaving ? kPowerSavingBit : 0));
    out.lightingSpeed = byteOf(m.speed);
    out.lightingDirection = byteOf(m.direction);
    out.lightingBrightness = brightnessByte(m.brightness);
    for (std::size_t k = 0; k < m.colours.size(); ++k) {
        if (m.colours[k].enabled != 0) {
            out.lightingColourMask = static_cast<std::uint8_t>(out.lightingColourMask | (1U << k));
        }
        out.lightingColours[k] = deviceColour(m.colours[k].colour);
    }
}

int rateIndexOf(const ProfileSettings& ps, Connection connection) {
    // There is no default case, so a compiler that checks enum switches can point here when
    // Connection gains a value.
    switch (connection) {
    case Connection::Cable:
        return ps.usbRateIndex;
    case Connection::Dongle:
        return ps.dongleRateIndex;
    case Connection::Bluetooth:
        break;
    }
    return 0; // over Bluetooth LE the rate index is always 0
}

// --- request fillers, one per write group ---

using device::DeviceRequest;
using Fill = void (*)(const ApplyImage&, int, DeviceRequest&);

struct GroupRow {
    WriteGroup id{};
    GroupItem at;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
    // comes in as arguments.
    Fill fill = nullptr;
};

const ProfileImage& profileOf(const ApplyImage& image, int profile) {
    // A profile number outside the range reads as the nearest valid profile.
    return image.profiles[static_cast<std::size_t>(std::clamp(profile, 0, kProfileCount - 1))];
}

constexpr GroupRow kGroups[] = {
    {WriteGroup::Signature,
     {2, 1},
     [](const ApplyImage& im, int p, DeviceRequest& r) {
         const int slot = std::clamp(p, 0, kSignatureSlots - 1);
         r.setU8(0, static_cast<std::uint8_t>(slot));
         // Each signature request carries every slot, not just the one named in byte 0.
         // ApplyRun::sendSignature therefore stores its value in the image before it sends.
         for (std::size_t k = 0; k < im.signatures.size(); ++k) {
             r.setU16(2 + 2 * k, im.signatures[k]);
         }
     }},
    {WriteGroup::CurrentProfile,
     {2, 2},
     [](const ApplyImage&, int p, DeviceRequest& r) {
         r.setU8(0, static_cast<std::uint8_t>(std::clamp(p, 0, kProfileCount - 1)));
     }},
    {WriteGroup::SleepTime,
     {2, 3},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         // The group 2 settings keep to separate bytes: sleep time 10 and 11, PdTime 12 and 13,
         // motion options 14, lift-off 15.
         r.setU16(10, im.sleepSeconds);
     }},
    {WriteGroup::PdTime,
     {2, 4},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         // ApplyRun::send returns before it reaches this filler, because hasWrite is false for
         // PdTime. The row must stay all the same, to keep the later rows at their enum positions.
         r.setU16(12, im.pdSeconds);
     }},
    {WriteGroup::MotionOptions,
     {2, 5},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         r.setU8(14, im.motionOptions);
     }},
    {WriteGroup::LiftOff,
     {2, 6},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         r.setU8(15, im.liftOff);
     }},
    {WriteGroup::ReportRate,
     {3, 0},
     [](const ApplyImage& im, int p, DeviceRequest& r) {
         r.setU8(0, profileOf(im, p).reportRate);
     }},
    {WriteGroup::DpiTable,
     {6, 0},
     [](const ApplyImage& im, int p, DeviceRequest& r) {
         const ProfileImage& pi = profileOf(im, p);
         r.setU8(0, pi.dpiEnableMask);
         r.setU8(36, pi.dpiCurrentLevel);
         for (std::size_t k = 0; k < pi.dpiValues.size(); ++k) {
             // Level 7 fills bytes 32 to 35, right before the current level at 36.
             r.setI32(4 + 4 * k, pi.dpiValues[k]);
         }
         r.setI32(40, pi.dpiRangeCodes);
     }},
    {WriteGroup::DpiColours,
     {7, 0},
     [](const ApplyImage& im, int p, DeviceRequest& r) {
         const ProfileImage& pi = profileOf(im, p);
         for (std::size_t k = 0; k < pi.dpiColours.size(); ++k) {
             // deviceColour leaves the top byte 0, so the cast cannot turn a colour negative.
             r.setI32(4 * k, static_cast<std::int32_t>(pi.dpiColours[k]));
         }
     }},
    {WriteGroup::Lighting,
     {9, 0},
     [](const ApplyImage& im, int p, DeviceRequest& r) {
         const ProfileImage& pi = profileOf(im, p);
         r.setU8(0, pi.lightingMode);
         r.setU8(2, pi.lightingSpeed);
         r.setU8(3, pi.lightingDirection);
         r.setU8(4, pi.lightingBrightness);
         r.setU8(5, pi.lightingColourMask);
         // Taken from the image, not the profile: it is the same value for all profiles.
         r.setU16(6, im.lightingValue);
         for (std::size_t k = 0; k < pi.lightingColours.size(); ++k) {
             r.setI32(8 + 4 * k, static_cast<std::int32_t>(pi.lightingColours[k]));
         }
     }},
    {WriteGroup::ShortPress,
     {10, 2},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         r.setU8(1, im.shortPress);
     }},
    {WriteGroup::MoveWake,
     {10, 6},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         r.setU8(5, im.moveWake);
     }},
    {WriteGroup::DpiAdjust,
     {10, 10},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         r.setU8(6, im.dpiAdjust);
     }},
    {WriteGroup::Acpan,
     {10, 11},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         r.setU8(7, im.acpan);
     }},
    {WriteGroup::FastWheel,
     {10, 12},
     [](const ApplyImage& im, int, DeviceRequest& r) {
         r.setU8(8, im.fastWheel);
         // Switch and count travel in one request, so a change to either writes both.
         r.setU8(9, im.fastWheelCount);
     }},
};

constexpr bool groupsInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kGroups); ++i) {
        if (static_cast<std::size_t>(kGroups[i].id) != i) {
            return false;
        }
    }
    return true;
}
// groupItemOf and fillRequest index the table without searching, so two swapped rows would send
// one group's values under another's address. Here they stop the build instead.
static_assert(groupsInEnumOrder());

// Indexed by DirtyItem, so the order must follow kDirtyItems; dirtyGroupsMatch compares the
// addresses one by one.
constexpr WriteGroup kDirtyGroups[] = {
    WriteGroup::SleepTime, WriteGroup::PdTime,     WriteGroup::MotionOptions,
    WriteGroup::LiftOff,   WriteGroup::ShortPress, WriteGroup::MoveWake,
    WriteGroup::DpiAdjust, WriteGroup::Acpan,      WriteGroup::FastWheel,
};
static_assert(std::size(kDirtyGroups) == kDirtyItemCount);

constexpr bool dirtyGroupsMatch() {
    for (std::size_t i = 0; i < kDirtyItemCount; ++i) {
        if (!(kGroups[static_cast<std::size_t>(kDirtyGroups[i])].at == kDirtyItems[i])) {
            return false;
        }
    }
    return true;
}
static_assert(dirtyGroupsMatch());

bool hasItems(std::uint8_t group) {
    // In these two groups the item tells the writes apart; the rows of the other groups all have
    // item 0.
    return group == 2 || group == 10;
}

} // namespace

std::uint8_t reportRateCode(std::string_view model, int rateIndex) {
    const RateCodes& codes = rateCodesOf(model);
    // Index 3 gives code 8 on "R210" but code 1 on a model with the default table.
    return rateIndex >= 0 && rateIndex < kRateIndexCount
               ? codes[static_cast<std::size_t>(rateIndex)]
               : codes[0];
}

int rateIndexFromCode(std::string_view model, int code) {
    const RateCodes& codes = rateCodesOf(model);
    // The codes are compared as int, so a code below 0 or above 255 matches nothing and gives
    // index 0. With the default table, code 8 also gives 0, the first of its four places.
    const auto* it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? 0 : static_cast<int>(it - codes.begin());
}

std::uint8_t liftOffCode(int chip, int lodHeight) {
    return pages::sensorChip(chip).liftOffCodes[lodHeight != 0 ? 1 : 0];
}

std::uint8_t brightnessByte(int brightness) {
    // Step 2 is sent as 4. A step above 6 would go negative and is clamped to 0.
    return byteOf(kMaxBrightness - brightness);
}

std::uint8_t motionOptionByte(int chip, const AdvancedValues& v) {
    const int correction = chip == kJitterChip ? v.jitter : v.rippleCtrl;
    // With all options on, the byte is 1 | 2 | 128, or 0x83. On chip 12 with only jitter off it is
    // 0x81, whatever ripple control says.
    return static_cast<std::uint8_t>(bit(v.straightLine) | (bit(correction) << 1) |
                                     (bit(v.smoothLine) << 7));
}

std::optional<int> dpiGearOf(const catalogue::FeatureProfile& feature, DpiGearCode code) {
    const auto& table = feature.dpiTable;
    const auto find = [&](auto&& same) -> std::optional<int> {
        const auto it = std::find_if(table.begin(), table.end(), same);
        return it != table.end() ? std::optional<int>(static_cast<int>(it - table.begin()) + 1)
                                 : std::nullopt;
    };
    if (auto exact = find([&](const catalogue::DpiGear& g) {
            // The table's range code is masked just as dpiGearCode masks it, so a code built there
            // is found again here.
            return g.deviceCode == code.deviceValue && (g.rangeCode & 3) == code.rangeCode;
        })) {
        return exact;
    }
    return find([&](const catalogue::DpiGear& g) { return g.deviceCode == code.deviceValue; });
}

DpiGearCode dpiGearCode(const catalogue::FeatureProfile& feature, int gear) {
    if (feature.dpiTable.empty()) {
        return {};
    }
    // std::clamp is undefined when the upper bound is below the lower one, so the empty table has
    // to return before this.
    const int n = std::clamp(gear, 1, feature.gearCount());
    const catalogue::DpiGear& g = feature.dpiTable[static_cast<std::size_t>(n - 1)];
    return {static_cast<std::uint16_t>(std::clamp(g.deviceCode, 0, 0xFFFF)),
            static_cast<std::uint8_t>(g.rangeCode & 3)};
}

AdvancedValues AdvancedValues::read(const settings::AppSettings& settings) {
    const settings::IniDocument ini = settings::loadIni(settings.file());
    AdvancedValues v;
    for (const AdvancedKey& k : kAdvancedKeys) {
        v.*k.value = ini.readInt("Set", settings::setKeyName(k.key));
    }
    return v;
}

bool AdvancedValues::write(const settings::AppSettings& settings) const {
    try {
        // All values go into one modification of the file. An exception from it is logged and
        // becomes false, so callers have only the result to check.
        return settings::iniModify(settings.file(), [this](settings::IniDocument& ini) {
            for (const AdvancedKey& k : kAdvancedKeys) {
                ini.writeInt("Set", settings::setKeyName(k.key), this->*k.value);
            }
            return true;
        });
    } catch (const std::exception& e) {
        util::debugLog("%s: %s\n", settings.file().string().c_str(), e.what());
        return false;
    }
}

int deviceKeyOf(const catalogue::FeatureProfile& feature, int button) {
    // keyMap may be shorter than keyCount says, so both bounds are tested before it is indexed.
    if (button < 1 || button > feature.keyCount ||
        button > static_cast<int>(feature.keyMap.size()) || button == kWheelUpButton ||
        button == kWheelDownButton) {
        return -1;
    }
    // The map counts keys from 1: an entry of 0 becomes -1, and 17 becomes 16, which is past the
    // last key and also gives -1.
    const int key = feature.keyMap[static_cast<std::size_t>(button - 1)] - 1;
    return key >= 0 && key < kDeviceKeyCount ? key : -1;
}

ApplyImage buildApplyImage(const ImageSources& s) {
    const AdvancedValues& a = s.advanced;
    const int chip = s.feature.sensorCode;
    // Starts from the defaults on each call; buildDpi and buildLighting rely on the zero masks.
    ApplyImage im;
    im.signatures = s.feature.signatures;
    im.sleepSeconds = secondsOf(a.sleepTime);
    im.pdSeconds = secondsOf(a.pdTime);
    im.motionOptions = motionOptionByte(chip, a);
    im.liftOff = liftOffCode(chip, a.lodHeight);
    im.shortPress = byteOf(a.shortPress);
    im.moveWake = byteOf(a.moveWake);
    im.dpiAdjust = byteOf(a.dpiAdjust);
    im.acpan = byteOf(a.acpan);
    im.fastWheel = bit(a.fastWheel);
    im.fastWheelCount = byteOf(a.fastWheelCount);
    im.lightingValue = s.lightingValue;
    im.wheelSlots = wheelSlots(s.feature);

    for (std::size_t p = 0; p < im.profiles.size(); ++p) {
        ProfileImage& out = im.profiles[p];
        const ProfileSettings& ps = s.config.profiles[p];
        const ButtonTable& table = s.config.buttonTables[p];
        for (int n = 0; n < kButtonCount; ++n) {
            const ButtonAssignment& entry = table[static_cast<std::size_t>(n)];
            if (n == kWheelUpButton || n == kWheelDownButton) {
                out.wheel[static_cast<std::size_t>(n - kWheelUpButton)] =
                    imageButton(entry, n, s.bleAltCodes);
            } else if (const int key = deviceKeyOf(s.feature, n); key >= 0) {
                // Keys that no button maps to keep button = -1, which makes ApplyRun::sendButtonTo
                // skip them. If two buttons map to one key, the later one stays.
                out.keys[static_cast<std::size_t>(key)] = imageButton(entry, n, s.bleAltCodes);
            }
        }
        out.reportRate = reportRateCode(s.model, rateIndexOf(ps, s.connection));
        buildDpi(ps, s.feature, out);
        buildLighting(s.config.lighting[p], s.feature, a.savePower != 0, out);
    }
    return im;
}

GroupItem groupItemOf(WriteGroup group) {
    return kGroups[static_cast<std::size_t>(group)].at;
}

std::optional<WriteGroup> writeGroupFor(GroupItem at) {
    if (!hasItems(at.group)) {
        // `at` is a copy, so the caller's value is untouched. (3, 7) is looked up as (3, 0) and
        // gives ReportRate, while (2, 0) stays as it is and finds nothing.
        at.item = 0;
    }
    for (const GroupRow& r : kGroups) {
        if (r.at == at) {
            return r.id;
        }
    }
    return std::nullopt;
}

WriteGroup writeGroupOf(DirtyItem item) {
    return kDirtyGroups[static_cast<std::size_t>(item)];
}

void fillRequest(const ApplyImage& image, int profile, WriteGroup group,
                 device::DeviceRequest& request) {
    const GroupRow& r = kGroups[static_cast<std::size_t>(group)];
    request.group = r.at.group;
    request.item = r.at.item;
    // Must come before the filler, which sets only its own bytes. ApplyRun uses the link's one
    // request block for queries too, so an earlier answer could otherwise be sent along.
    request.payload.fill(0);
    r.fill(image, profile, request);
}

} // namespace glide::config
