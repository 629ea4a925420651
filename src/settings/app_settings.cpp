/*
 * Gives typed access to the preferences in one ini file. A table ties each SetKey to its name in
 * the file and to a flag saying whether section Reset holds a factory value for it; the name
 * lookups and the reset copy work from that table. The accessors keep no values themselves: each
 * one hands the path, section and key to the ini functions, which load the file for a read and
 * rewrite it for a change.
 */
#include "settings/app_settings.h"

#include "settings/ini_file.h"

#include <algorithm>
#include <array>

namespace glide::settings {

namespace {

struct KeyInfo {
    SetKey key;
    std::string_view name;
    bool inReset;
};

// A new SetKey needs a row here, or info() will not find it. The flag alone decides whether
// copyResetToSet touches the key.
constexpr std::array kKeys{
    KeyInfo{SetKey::Language, "Language", false},
    KeyInfo{SetKey::DpiPopEn, "DpiPopEn", false},
    KeyInfo{SetKey::AutomaticallyOpenEn, "AutomaticallyOpenEn", false},
    KeyInfo{SetKey::AutomaticallyHideEn, "AutomaticallyHideEn", false},
    KeyInfo{SetKey::OverallLightControlEn, "OverallLightControlEn", false},
    KeyInfo{SetKey::OnlyOnePageVersion, "OnlyOnePageVersion", false},
    KeyInfo{SetKey::SavePowerSelect, "SavePowerSelect", false},
    KeyInfo{SetKey::SleepTime, "SleepTime", true},
    KeyInfo{SetKey::PDTime, "PDTime", true},
    KeyInfo{SetKey::StraightLineCorrectEn, "StraightLineCorrectEn", true},
    KeyInfo{SetKey::RippleCtrlEn, "RippleCtrlEn", true},
    KeyInfo{SetKey::LODHeight, "LODHeight", true},
    KeyInfo{SetKey::SmoothLineEn, "SmoothLineEn", true},
    KeyInfo{SetKey::MoveWakeEn, "MoveWakeEn", true},
    KeyInfo{SetKey::JitterCorrectEn, "JitterCorrectEn", true},
    KeyInfo{SetKey::DpiAdjustEn, "DpiAdjustEn", true},
    KeyInfo{SetKey::AcpanEn, "AcpanEn", true},
    KeyInfo{SetKey::FastWheelEn, "FastWheelEn", true},
    KeyInfo{SetKey::FastWheelCount, "FastWheelCount", true},
    KeyInfo{SetKey::ShortPress, "ShortPress", true},
};

const KeyInfo& info(SetKey key) {
    for (const KeyInfo& k : kKeys) {
        if (k.key == key) {
            return k;
        }
    }
    // Keeps the returned reference valid for a value without a row; such a value is treated as the
    // first row, Language.
    return kKeys.front();
}

constexpr std::string_view kSet = "Set";
constexpr std::string_view kReset = "Reset";
constexpr std::string_view kCloseConfig = "CloseConfig";

} // namespace

std::string_view setKeyName(SetKey key) {
    return info(key).name;
}

bool isResetKey(SetKey key) {
    return info(key).inReset;
}

std::optional<SetKey> setKeyFromName(std::string_view name) {
    for (const KeyInfo& k : kKeys) {
        if (k.name.size() == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i) {
                // Setting bit 0x20 folds case: 'D' (0x44) and 'd' (0x64) both give 0x64. This is
                // exact only because the table's names consist of ASCII letters; a digit or '_' in
                // a name would also match other characters.
                same = (k.name[i] | 0x20) == (name[i] | 0x20);
            }
            if (same) {
                return k.key;
            }
        }
    }
    return std::nullopt;
}

int AppSettings::value(SetKey key) const {
    return iniReadInt(file_, kSet, setKeyName(key));
}

bool AppSettings::setValue(SetKey key, int value, std::string* error) {
    return iniWriteInt(file_, kSet, setKeyName(key), value, error);
}

int AppSettings::lowBatteryNotice() const {
    constexpr int kDefaultPercent = 15;
    // The file can be edited by hand, so the range is enforced on reading too: 250 reads as 100.
    // Text without a number reads as 0, not as the default, which is for a missing key.
    return std::clamp(iniReadInt(file_, kSet, "LowBatteryNotice", kDefaultPercent), 0, 100);
}

bool AppSettings::setLowBatteryNotice(int percent) {
    return iniWriteInt(file_, kSet, "LowBatteryNotice", std::clamp(percent, 0, 100));
}

int AppSettings::resetValue(SetKey key) const {
    return iniReadInt(file_, kReset, setKeyName(key));
}

// All keys are copied in one iniModify call, so the file is saved once and no other writer of this
// process gets in between. If Reset holds none of them, the file is left alone and the result is
// still true.
bool AppSettings::copyResetToSet() {
    return iniModify(file_, [](IniDocument& doc) {
        bool changed = false;
        for (const KeyInfo& k : kKeys) {
            if (!k.inReset) {
                continue;
            }
            // A key missing from Reset keeps its present value in Set.
            if (const auto v = doc.value(kReset, k.name)) {
                doc.write(kSet, k.name, *v); // the text as it stands
                changed = true;
            }
        }
        return changed;
    });
}

std::string AppSettings::softName() const {
    return iniReadString(file_, kSet, "SoftName");
}

std::string AppSettings::softKeyboard() const {
    // The fallback is for a missing key only; "SoftKeyboard=" gives an empty command.
    return iniReadString(file_, kSet, "SoftKeyboard", "onboard");
}

std::vector<std::string> AppSettings::mouseSettingsCommands() const {
    // Loaded once for the whole loop, so that all numbers come from the same state of the file.
    const IniDocument ini = loadIni(file_);
    std::vector<std::string> commands;
    for (int n = 1;; ++n) {
        // Keys 1, 2 and 4 give two commands, since the gap at 3 ends the list. A key with an empty
        // value is no gap and adds an empty command.
        const auto command = ini.value("MouseSettings", std::to_string(n));
        if (!command) {
            return commands;
        }
        commands.push_back(*command);
    }
}

std::string AppSettings::linkAddress(std::string_view name) const {
    return iniReadString(file_, kSet, name);
}

int AppSettings::closeOption() const {
    // A missing key reads as 0, the choice that hides to the tray.
    return iniReadInt(file_, kCloseConfig, "CloseOption");
}

bool AppSettings::setCloseOption(int option) {
    return iniWriteInt(file_, kCloseConfig, "CloseOption", option);
}

int AppSettings::remind() const {
    return iniReadInt(file_, kCloseConfig, "Remind");
}

bool AppSettings::setRemind(int remind) {
    return iniWriteInt(file_, kCloseConfig, "Remind", remind);
}

} // namespace glide::settings
