/*
 * Builds the device catalogue from the zip archive under res/Home/Icons. DeviceCatalogue::load
 * drives it: extractZipEntry reads one entry into memory, parse turns that text into entries, and
 * load then adds each product name from the model's ini file. The JSON helpers report a bad value
 * by throwing and parse catches it, so one number out of range empties the whole catalogue.
 * extractZipEntry reports through its return value and two output arguments instead.
 */
#include "catalogue/device_catalogue.h"

#include "catalogue/zip_entry_name.h"
#include "settings/ini_file.h"
#include "util/atomic_file.h"
#include "util/log.h"
#include "util/text.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <minizip/unzip.h>
#include <nlohmann/json.hpp>

namespace glide::catalogue {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxCatalogueBytes = 4u << 20;
constexpr const char* kCatalogueEntry = "Ndevice.json";

// A missing key reads as empty text. A key that is present but not a string, null included, makes
// get throw, which parse turns into an empty catalogue.
std::string textOf(const json& e, const char* key) {
    return e.contains(key) ? e.at(key).get<std::string>() : std::string();
}

// A JSON number as an int; a number outside the int range is refused like a text would be.
int checkedInt(const json& v, const char* what) {
    // The order of the tests matters: is_number_integer is also true for unsigned values, and a
    // huge one read as int64_t could wrap into range, so unsigned is tested first. 2147483648 is
    // stored as unsigned and refused, while -5 takes the signed branch. A fraction within range
    // passes and get cuts it, 1.9 to 1.
    const bool inRange =
        v.is_number_float() ? v.get<double>() >= std::numeric_limits<int>::min() &&
                                  v.get<double>() <= std::numeric_limits<int>::max()
        : v.is_number_unsigned()
            ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
        : v.is_number_integer() ? v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                      v.get<std::int64_t>() <= std::numeric_limits<int>::max()
                                : true; // not a number: get<int> says so
    if (!inRange) {
        throw std::out_of_range(std::string("\"") + what + "\" is out of range");
    }
    return v.get<int>();
}

int intOf(const json& e, const char* key) {
    return e.contains(key) ? checkedInt(e.at(key), key) : 0;
}

// Closes the archive on each way out of extractZipEntry, early returns included.
struct ZipFile {
    unzFile handle = nullptr;
    ~ZipFile() {
        if (handle != nullptr) {
            unzClose(handle);
        }
    }
};

} // namespace

std::vector<std::string> splitCommaList(std::string_view text) {
    std::vector<std::string> out;
    // Blank text gives an empty list; the loop below would make one empty item of it.
    if (util::trimBlanks(text).empty()) {
        return out;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // After the last comma the count is close to npos, and substr clips it to the end of the
        // text. Empty items keep their place: "a,,b" gives three items and "a," gives two, so
        // parallel lists still pair up.
        out.emplace_back(util::trimBlanks(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return out;
}

std::vector<std::uint16_t> parseHexIdList(std::string_view text) {
    std::vector<std::uint16_t> out;
    for (const std::string& item : splitCommaList(text)) {
        std::string_view digits = item;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            digits.remove_prefix(2);
        }
        unsigned value = 0;
        // Four digits are the most that fit 16 bits, so "12345" becomes 0 instead of losing its
        // top digit. A lone "0x" keeps its prefix, fails on the x and also becomes 0.
        bool ok = !digits.empty() && digits.size() <= 4;
        for (const char c : digits) {
            const int d = util::hexDigitValue(c);
            ok = ok && d >= 0;
            value = value * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
        }
        out.push_back(ok ? static_cast<std::uint16_t>(value) : 0);
    }
    return out;
}

std::optional<std::string> extractZipEntry(const std::filesystem::path& archive,
                                           std::string_view wanted, std::size_t maxBytes,
                                           int& errorCode, std::string& error) {
    ZipFile zip;
    zip.handle = unzOpen64(archive.c_str());
    if (zip.handle == nullptr) {
        errorCode = UNZ_ERRNO;
        error = "cannot open archive " + archive.string();
        return std::nullopt;
    }
    int rc = unzGoToFirstFile(zip.handle);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        rc = unzGetCurrentFileInfo64(zip.handle, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (rc != UNZ_OK) {
            break;
        }
        // The first call only fetched the length of the name; the second fills a buffer of exactly
        // that size. minizip then writes no terminator, and none is needed because the string
        // knows its length.
        std::string name(info.size_filename, '\0');
        rc = unzGetCurrentFileInfo64(zip.handle, &info, name.data(),
                                     static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
        if (rc != UNZ_OK) {
            break;
        }
        if (!isSafeEntryName(name)) {
            util::debugLog("catalogue: refused archive entry \"%s\"\n", name.c_str());
        } else if (name == wanted) {
            if ((info.flag & 1U) != 0) {
                errorCode = UNZ_BADZIPFILE;
                error = "archive entry " + name + " is encrypted";
                return std::nullopt;
            }
            if (info.uncompressed_size > maxBytes) {
                errorCode = UNZ_BADZIPFILE;
                error = "archive entry " + name + " is too large";
                return std::nullopt;
            }
            rc = unzOpenCurrentFile(zip.handle);
            if (rc != UNZ_OK) {
                break;
            }
            std::string bytes;
            char chunk[16384];
            int n = 0;
            while ((n = unzReadCurrentFile(zip.handle, chunk, sizeof chunk)) > 0) {
                // The size checked above is only what the archive declares, so the bytes really
                // unpacked are counted too, before each chunk is appended.
                if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
                    unzCloseCurrentFile(zip.handle);
                    errorCode = UNZ_BADZIPFILE;
                    error = "archive entry " + name + " is too large";
                    return std::nullopt;
                }
                bytes.append(chunk, static_cast<std::size_t>(n));
            }
            // Closing is where minizip compares the checksum of an entry read to its end, so its
            // result counts as much as the read's. A read error wins when both fail.
            const int closeRc = unzCloseCurrentFile(zip.handle);
            if (n < 0 || closeRc != UNZ_OK) {
                errorCode = n < 0 ? n : closeRc;
                error = "archive entry " + name + " is damaged";
                return std::nullopt;
            }
            return bytes;
        }
        rc = unzGoToNextFile(zip.handle);
    }
    // rc tells why the walk ended: the end-of-list code means no entry matched, another code means
    // an entry could not be read or opened.
    errorCode = rc == UNZ_END_OF_LIST_OF_FILE ? UNZ_END_OF_LIST_OF_FILE : rc;
    error = rc == UNZ_END_OF_LIST_OF_FILE
                ? "archive " + archive.string() + " holds no " + std::string(wanted)
                : "archive " + archive.string() + " is damaged";
    return std::nullopt;
}

DeviceCatalogue DeviceCatalogue::parse(std::string_view text) {
    DeviceCatalogue cat;
    try {
        const json doc = json::parse(text);
        const json& list = doc.at("NDevice");
        if (!list.is_array()) {
            throw std::runtime_error("\"NDevice\" is not an array");
        }
        for (const json& e : list) {
            CatalogueEntry entry;
            entry.devType = intOf(e, "DevType");
            entry.productIds = parseHexIdList(textOf(e, "Pid"));
            entry.vendorIds = parseHexIdList(textOf(e, "Vid"));
            entry.productStrings = splitCommaList(textOf(e, "Ser"));
            entry.isUsb = intOf(e, "isUSB");
            entry.devNames = splitCommaList(textOf(e, "DevName"));
            entry.normalImage = textOf(e, "NormalImage");
            entry.hotImage = textOf(e, "HotImage");
            entry.pushedImage = textOf(e, "PushedImage");
            entry.devFolder = textOf(e, "DevFolder");
            // The folder name comes from the archive: an entry whose folder would lie outside
            // the device folders (absolute, or climbing out) is left out as a whole.
            if (!entry.devFolder.empty() && !isSafeEntryName(entry.devFolder)) {
                util::debugLog("catalogue entry with DevFolder \"%s\" left out\n",
                               entry.devFolder.c_str());
                continue;
            }
            entry.devTypeString = textOf(e, "DevTypeString");
            entry.width = intOf(e, "Width");
            entry.height = intOf(e, "Height");
            if (e.contains("Padding")) {
                const json& pad = e.at("Padding");
                // A shorter array leaves the remaining values 0 and elements past the fourth are
                // ignored: [3, 5] gives 3, 5, 0, 0. A plain number has size 1, but at then throws
                // and the whole parse fails.
                for (std::size_t i = 0; i < 4 && i < pad.size(); ++i) {
                    entry.padding[i] = checkedInt(pad.at(i), "Padding");
                }
            }
            entry.devCmpStr = intOf(e, "DevCmpStr");
            entry.devNo = intOf(e, "DevNO");
            cat.entries.push_back(std::move(entry));
        }
    } catch (const std::exception& ex) {
        cat.entries.clear();
        cat.error = ex.what();
    }
    return cat;
}

DeviceCatalogue DeviceCatalogue::load(const std::filesystem::path& resRoot) {
    const std::filesystem::path icons = resRoot / "Home" / "Icons";
    util::debugLog("Start Unzip...\n");
    int code = 0;
    std::string error;
    const auto text =
        extractZipEntry(icons / "Ndevice.zip", kCatalogueEntry, kMaxCatalogueBytes, code, error);
    if (!text) {
        util::debugLog("Unzip failed!err=%d\n", code);
        char line[48];
        std::snprintf(line, sizeof line, "[1] ERROR:%d\n", code);
        util::saveFileAtomically(resRoot / "file_error.txt", line);
        DeviceCatalogue empty;
        empty.error = error;
        return empty;
    }
    // The copy on disk is a by-product: parsing uses the text in memory, so a failed save changes
    // nothing here. It is written before parsing, hence also for a text that does not parse.
    util::saveFileAtomically(icons / kCatalogueEntry, *text);
    DeviceCatalogue cat = parse(*text);
    if (!cat.error.empty()) {
        util::debugLog("%s\n", cat.error.c_str());
        return cat;
    }
    for (CatalogueEntry& entry : cat.entries) {
        // Joining an absolute folder would discard resRoot, and one climbing out would leave it;
        // parse has dropped both kinds. An entry without a folder keeps an empty product name.
        if (!entry.devFolder.empty()) {
            entry.productName = settings::iniReadString(resRoot / "MouseDock" / entry.devFolder /
                                                            "Config" / "DeviceFeature.ini",
                                                        "Init", "PRODUCTNAME");
        }
    }
    return cat;
}

} // namespace glide::catalogue
