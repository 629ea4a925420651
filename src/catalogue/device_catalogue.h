// The supported devices, read from the archive res/Home/Icons/Ndevice.zip, which holds
// Ndevice.json. Each entry names the ids and product strings of one device and the folder of
// its model under res/MouseDock/.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::catalogue {

inline constexpr int kDevTypeMouse = 1;

struct CatalogueEntry {
    int devType = 0;                       // 1 = mouse
    std::vector<std::uint16_t> productIds; // position k pairs with vendorIds[k]
    std::vector<std::uint16_t> vendorIds;
    std::vector<std::string> productStrings; // "Ser"
    int isUsb = 0;                           // 1 wired, 0 dongle
    std::vector<std::string> devNames;       // position k names productIds[k]
    std::string normalImage, hotImage, pushedImage;
    std::string devFolder; // below res/MouseDock/
    std::string devTypeString;
    int width = 0, height = 0;
    std::array<int, 4> padding{};
    int devCmpStr = 0; // 1: the product string must be one of productStrings
    int devNo = 0;
    std::string productName; // Init/PRODUCTNAME of the model's DeviceFeature.ini

    friend bool operator==(const CatalogueEntry&, const CatalogueEntry&) = default;
};

struct DeviceCatalogue {
    std::vector<CatalogueEntry> entries;
    std::string error; // why the catalogue is empty, when it is

    // Reads <resRoot>/Home/Icons/Ndevice.zip (resRoot is the res/ folder): extracts
    // Ndevice.json beside it, parses it and reads each entry's PRODUCTNAME from
    // <resRoot>/MouseDock/<DevFolder>/Config/DeviceFeature.ini. On failure the catalogue is
    // empty, `error` says why, and "[1] ERROR:<code>" is written to <resRoot>/file_error.txt.
    static DeviceCatalogue load(const std::filesystem::path& resRoot);

    // Parses the text of Ndevice.json. All or nothing: a text that does not parse or has a
    // member of the wrong type gives an empty catalogue with the reader's error.
    static DeviceCatalogue parse(std::string_view json);
};

// The bytes of the entry `wanted` of a zip archive. Every entry name is checked with
// isSafeEntryName first; unsafe names are never extracted. Encrypted entries, entries larger
// than `maxBytes` and entries failing their checksum are refused. On failure returns nullopt
// and sets `errorCode` to the reader's code (negative) and `error` to a readable text.
std::optional<std::string> extractZipEntry(const std::filesystem::path& archive,
                                           std::string_view wanted, std::size_t maxBytes,
                                           int& errorCode, std::string& error);

// Parses a comma-separated list of hexadecimal ids ("5A10, 0x5a11"); an id that does not parse
// stays in its position as 0 so that the lists keep pairing up.
std::vector<std::uint16_t> parseHexIdList(std::string_view text);
// Splits at commas, trimming blanks.
std::vector<std::string> splitCommaList(std::string_view text);

} // namespace glide::catalogue
