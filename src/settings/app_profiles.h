// The profile per application: section AppProfiles of Set.ini, one key per window class
// ("XTerm=2"), its value a profile from 1 to 3 or "default" (the profile in use where no
// application asks for one). Nothing is cached: every read reads the file and every change
// writes it at once, atomically. Any thread may call.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::settings {

inline constexpr std::string_view kAppProfilesSection = "AppProfiles";
// The rule's profile for "default": the window gets the profile that no rule chose.
inline constexpr int kDefaultAppProfile = -1;
inline constexpr int kAppProfileCount = 3;

struct AppProfileRule {
    std::string windowClass;
    int profile = kDefaultAppProfile; // 0..2, or kDefaultAppProfile
    bool operator==(const AppProfileRule&) const = default;
};

// "1".."3" give 0..2, "default" (any letter case) kDefaultAppProfile; anything else nullopt.
std::optional<int> parseAppProfile(std::string_view text);
// The value written for a profile: "1".."3" or "default".
std::string appProfileText(int profile);
// Whether `windowClass` can be a key of the section: not empty, at most 255 bytes, printable,
// without '=', without blanks at either end, and not starting with '[', ';' or '#' (which the
// file would read as a section or a comment).
bool isStorableWindowClass(std::string_view windowClass);

class AppProfiles {
public:
    // `file` is Set.ini.
    explicit AppProfiles(std::filesystem::path file) : file_(std::move(file)) {}

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // The rules in file order. Lines whose value is not a profile are left out (and stay in
    // the file as they are).
    [[nodiscard]] std::vector<AppProfileRule> rules() const;
    // The rule of `windowClass` (letter case ignored in ASCII, as every key of the file), or
    // nullopt when the class has none.
    [[nodiscard]] std::optional<int> ruleFor(std::string_view windowClass) const;
    // Adds or changes the rule of a class. False when the class cannot be stored, the profile
    // is out of range or the file cannot be written (the file is then unchanged).
    bool setRule(std::string_view windowClass, int profile);
    // Removes the rule of a class; false when it had none or the file cannot be written.
    bool removeRule(std::string_view windowClass);

private:
    std::filesystem::path file_;
};

} // namespace glide::settings
