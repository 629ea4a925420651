// The update's files below the data folder and the update server's answer. Readers return
// nullopt for a file that is missing, unreadable, not JSON, or JSON of another shape: the
// check then cannot go on, and no update is assumed. No Qt; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glide::update {

// Where the update's files lie, relative to the data folder.
inline constexpr std::string_view kVersionInfoPath = "AutoUpdate/res/version/VersionInfo.json";
inline constexpr std::string_view kLocalVersionPath = "Version/LocalVersion.json";
inline constexpr std::string_view kServerVersionPath = "SeverVersion.json";
inline constexpr std::string_view kUpdaterPath = "AutoUpdate/AutoUpdate";
inline constexpr std::string_view kUpgradePath = "Upgrade";
inline constexpr std::string_view kInstallerFolder = "123";

// Files and answers larger than this are refused: they are a few hundred bytes.
inline constexpr std::size_t kMaxVersionFileBytes = 1 << 20;

// The installed product's identity for the update server (written by the updater).
struct VersionInfo {
    std::string productName; // "product_name"
    std::string version;     // "version"
    std::string updateUrl;   // "update_url"
};

// The installed version as shown to the user, and where the server's version file lies.
struct LocalVersion {
    std::string curVersion;     // "CurVersion"
    std::string severCenterUrl; // "SeverCenterURL"
    std::string installerUrl;   // "InstallerURL": the installer behind "btn_TempBtn"; may be empty
    std::size_t installerMaxMiB = 0; // "InstallerMaxMiB": the installer's size cap; 0 when not set
};

std::optional<VersionInfo> parseVersionInfo(std::string_view json);
std::optional<LocalVersion> parseLocalVersion(std::string_view json);
// `SeverVersion`.`MaxVersion`: the newest version the server offers.
std::optional<std::string> parseServerVersion(std::string_view json);

// The same, read from their files below `dataFolder`.
std::optional<VersionInfo> readVersionInfo(const std::filesystem::path& dataFolder);
std::optional<LocalVersion> readLocalVersion(const std::filesystem::path& dataFolder);
std::optional<std::string> readServerVersion(const std::filesystem::path& dataFolder);

// The request of the check: `update_url` directly followed by the product name, "/" and the
// version, each percent-encoded as a path segment (letters, digits and "-._~" stay as they are,
// so that plain values give the plain address).
std::string updateRequestAddress(const VersionInfo& info);

// Whether the server's answer offers an update: valid JSON with `code` 200 and `data`.`total`
// an integer of 1 or more. Anything else (not JSON, an array, `total` a string) is no update.
bool answerOffersUpdate(std::string_view body);

// `text` with every byte outside letters, digits and "-._~" written as %XX.
std::string percentEncodeSegment(std::string_view text);

} // namespace glide::update
