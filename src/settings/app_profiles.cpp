/*
 * Keeps one rule per window class as a line of an ini section and translates between the profile
 * index used in code and the text in the file. Reads go through the ini loader each time; changes
 * go through iniModify, which reads, edits and saves under one lock. The text form counts from 1
 * and the index from 0, and parseAppProfile and appProfileText are the two places that convert.
 */
#include "settings/app_profiles.h"

#include "settings/ini_file.h"

#include <algorithm>
#include <cctype>

namespace glide::settings {

namespace {

constexpr std::size_t kMaxClassBytes = 255;

// The casts matter: std::tolower is undefined for negative values, which UTF-8 bytes can be where
// char is signed.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::optional<int> parseAppProfile(std::string_view text) {
    if (equalsNoCase(text, "default")) {
        return kDefaultAppProfile;
    }
    // "3" gives 2, while "0", "4" and "12" are refused.
    if (text.size() == 1 && text[0] >= '1' && text[0] < '1' + kAppProfileCount) {
        return text[0] - '1';
    }
    return std::nullopt;
}

std::string appProfileText(int profile) {
    return profile == kDefaultAppProfile ? std::string("default") : std::to_string(profile + 1);
}

bool isStorableWindowClass(std::string_view c) {
    if (c.empty() || c.size() > kMaxClassBytes || c.front() == '[' || c.front() == ';' ||
        c.front() == '#' || c.front() == ' ' || c.back() == ' ') {
        return false;
    }
    // Bytes from 0x80 up are UTF-8 and pass; control characters and '=' would change what the
    // line means.
    return std::ranges::none_of(c, [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u < 0x20 || u == 0x7F || ch == '=';
    });
}

std::vector<AppProfileRule> AppProfiles::rules() const {
    std::vector<AppProfileRule> out;
    for (const auto& [key, value] : iniReadSection(file_, kAppProfilesSection)) {
        const std::optional<int> profile = parseAppProfile(value);
        // Of "XTerm=2" followed by "xterm=3" only the first is listed, with profile 1; ruleFor
        // finds that same line.
        const bool seen = std::ranges::any_of(
            out, [&k = key](const AppProfileRule& r) { return equalsNoCase(r.windowClass, k); });
        if (profile && !key.empty() && !seen) {
            out.push_back({key, *profile});
        }
    }
    return out;
}

std::optional<int> AppProfiles::ruleFor(std::string_view windowClass) const {
    if (windowClass.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> value =
        loadIni(file_).value(kAppProfilesSection, windowClass);
    // A stored "default" gives kDefaultAppProfile, which is a rule and not the same as nullopt.
    return value ? parseAppProfile(*value) : std::nullopt;
}

bool AppProfiles::setRule(std::string_view windowClass, int profile) {
    if (!isStorableWindowClass(windowClass) ||
        (profile != kDefaultAppProfile && (profile < 0 || profile >= kAppProfileCount))) {
        return false;
    }
    return iniWriteString(file_, kAppProfilesSection, windowClass, appProfileText(profile));
}

bool AppProfiles::removeRule(std::string_view windowClass) {
    bool found = false;
    const bool saved = iniModify(file_, [&](IniDocument& ini) {
        found = ini.removeKey(kAppProfilesSection, windowClass);
        return found;
    });
    // iniModify also reports success when nothing had to be written, so `found` is what tells a
    // missing rule from a removed one.
    return found && saved;
}

} // namespace glide::settings
