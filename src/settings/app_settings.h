// Set.ini, the application's own preferences, with its sections Set, CloseConfig and Reset.
// Nothing is cached: every read reads the file and every write writes it at once, so all
// readers see the latest value. Missing keys read as 0 (texts as empty). Any thread may call.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::settings {

// The integer keys of section Set. The advanced keys (SleepTime .. LODHeight) also exist in
// section Reset, holding the factory values a reset copies into Set.
enum class SetKey {
    Language,
    DpiPopEn,
    AutomaticallyOpenEn,
    AutomaticallyHideEn,
    OverallLightControlEn,
    OnlyOnePageVersion,
    SavePowerSelect,
    SleepTime,
    PDTime,
    StraightLineCorrectEn,
    RippleCtrlEn,
    LODHeight,
    SmoothLineEn,
    MoveWakeEn,
    JitterCorrectEn,
    DpiAdjustEn,
    AcpanEn,
    FastWheelEn,
    FastWheelCount,
    ShortPress,
};

// The key's name in the file ("DpiPopEn" for SetKey::DpiPopEn).
std::string_view setKeyName(SetKey key);
// Whether the key is one of the advanced options kept in section Reset too.
bool isResetKey(SetKey key);
// The key for a name (ASCII case ignored), or nullopt.
std::optional<SetKey> setKeyFromName(std::string_view name);

class AppSettings {
public:
    // `file` is the path of Set.ini (res/Set.ini below the data folder).
    explicit AppSettings(std::filesystem::path file) : file_(std::move(file)) {}

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    [[nodiscard]] int value(SetKey key) const;
    // Returns false when Set.ini could not be written (why in `error` when given).
    bool setValue(SetKey key, int value, std::string* error = nullptr);
    // The factory value of an advanced key from section Reset.
    [[nodiscard]] int resetValue(SetKey key) const;
    // Copies every advanced key present in section Reset into section Set. Returns false when
    // the file could not be written.
    bool copyResetToSet();

    // Set/SoftName: the name of the log-on start entry (not written by the application).
    [[nodiscard]] std::string softName() const;
    // Set/SoftKeyboard: the on-screen keyboard's command (a program and its arguments);
    // "onboard" when the key is missing.
    [[nodiscard]] std::string softKeyboard() const;
    // Section MouseSettings, keys 1, 2, ... up to the first one missing: commands (a program
    // and its arguments) that open the desktop's mouse settings, in the order to try them.
    [[nodiscard]] std::vector<std::string> mouseSettingsCommands() const;
    // Set/<name> for the "link_" keys: an address opened when a control of that name is clicked.
    [[nodiscard]] std::string linkAddress(std::string_view name) const;

    // Set/LowBatteryNotice: the battery level (%) below which a discharging mouse is worth a
    // desktop notice; 0 turns the notices off. 15 when missing; 0..100.
    [[nodiscard]] int lowBatteryNotice() const;
    bool setLowBatteryNotice(int percent);

    // CloseConfig/CloseOption: 0 hides to the tray, 1 exits.
    [[nodiscard]] int closeOption() const;
    bool setCloseOption(int option);
    // CloseConfig/Remind: 1 asks with the close popup each time.
    [[nodiscard]] int remind() const;
    bool setRemind(int remind);

private:
    std::filesystem::path file_;
};

} // namespace glide::settings
