#include "update/version_files.h"

#include "util/atomic_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace glide::update {

namespace {

using nlohmann::json;

// The document as an object, or nullopt when it is not JSON or not an object.
std::optional<json> parseObject(std::string_view text) {
    if (text.size() > kMaxVersionFileBytes) {
        return std::nullopt;
    }
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        return std::nullopt;
    }
    return doc;
}

// The string member `key` of `object`, or nullopt when it is missing or not a string.
std::optional<std::string> stringMember(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The object member `key` of `object`, or nullptr.
const json* objectMember(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxVersionFileBytes) {
        return std::nullopt;
    }
    return util::readWholeFile(path);
}

} // namespace

std::optional<VersionInfo> parseVersionInfo(std::string_view text) {
    const auto doc = parseObject(text);
    if (!doc) {
        return std::nullopt;
    }
    auto product = stringMember(*doc, "product_name");
    auto version = stringMember(*doc, "version");
    auto url = stringMember(*doc, "update_url");
    if (!product || !version || !url) {
        return std::nullopt;
    }
    return VersionInfo{std::move(*product), std::move(*version), std::move(*url)};
}

std::optional<LocalVersion> parseLocalVersion(std::string_view text) {
    const auto doc = parseObject(text);
    const json* local = doc ? objectMember(*doc, "LocalVersion") : nullptr;
    if (local == nullptr) {
        return std::nullopt;
    }
    auto current = stringMember(*local, "CurVersion");
    auto address = stringMember(*local, "SeverCenterURL");
    if (!current || !address) {
        return std::nullopt;
    }
    LocalVersion result{std::move(*current), std::move(*address),
                        stringMember(*local, "InstallerURL").value_or(""), 0};
    // A cap that is not a positive whole number is no cap of its own: the default holds.
    if (const auto cap = local->find("InstallerMaxMiB");
        cap != local->end() && cap->is_number_unsigned()) {
        result.installerMaxMiB = std::min<std::uint64_t>(cap->get<std::uint64_t>(), 1 << 20);
    }
    return result;
}

std::optional<std::string> parseServerVersion(std::string_view text) {
    const auto doc = parseObject(text);
    const json* server = doc ? objectMember(*doc, "SeverVersion") : nullptr;
    return server != nullptr ? stringMember(*server, "MaxVersion") : std::nullopt;
}

std::optional<VersionInfo> readVersionInfo(const std::filesystem::path& dataFolder) {
    const auto text = readSmallFile(dataFolder / kVersionInfoPath);
    return text ? parseVersionInfo(*text) : std::nullopt;
}

std::optional<LocalVersion> readLocalVersion(const std::filesystem::path& dataFolder) {
    const auto text = readSmallFile(dataFolder / kLocalVersionPath);
    return text ? parseLocalVersion(*text) : std::nullopt;
}

std::optional<std::string> readServerVersion(const std::filesystem::path& dataFolder) {
    const auto text = readSmallFile(dataFolder / kServerVersionPath);
    return text ? parseServerVersion(*text) : std::nullopt;
}

std::string percentEncodeSegment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string updateRequestAddress(const VersionInfo& info) {
    return info.updateUrl + percentEncodeSegment(info.productName) + "/" +
           percentEncodeSegment(info.version);
}

bool answerOffersUpdate(std::string_view body) {
    const auto doc = parseObject(body);
    if (!doc) {
        return false;
    }
    const auto code = doc->find("code");
    if (code == doc->end() || !code->is_number_integer() || code->get<std::int64_t>() != 200) {
        return false;
    }
    const json* data = objectMember(*doc, "data");
    if (data == nullptr) {
        return false;
    }
    const auto total = data->find("total");
    return total != data->end() && total->is_number_integer() && total->get<std::int64_t>() >= 1;
}

} // namespace glide::update
