#include "keys/key_catalogue.h"

#include "keys/linux_key_codes.h"
#include "macros/document_file.h"
#include "util/log.h"

#include <algorithm>
#include <array>

namespace glide::keys {

namespace fs = std::filesystem;

namespace {

struct ScanUsage {
    std::uint32_t scan;
    std::uint8_t usage;
};

// Scan code to HID usage, ascending by scan code. Scan 0x45 is Pause and 0xE045 Num Lock, as the
// recorder stores them; Right Shift is only 0xE036.
constexpr std::array<ScanUsage, 112> kScanUsage = {{
    {0x01, 0x29},   {0x02, 0x1E},   {0x03, 0x1F},   {0x04, 0x20},   {0x05, 0x21},   {0x06, 0x22},
    {0x07, 0x23},   {0x08, 0x24},   {0x09, 0x25},   {0x0A, 0x26},   {0x0B, 0x27},   {0x0C, 0x2D},
    {0x0D, 0x2E},   {0x0E, 0x2A},   {0x0F, 0x2B},   {0x10, 0x14},   {0x11, 0x1A},   {0x12, 0x08},
    {0x13, 0x15},   {0x14, 0x17},   {0x15, 0x1C},   {0x16, 0x18},   {0x17, 0x0C},   {0x18, 0x12},
    {0x19, 0x13},   {0x1A, 0x2F},   {0x1B, 0x30},   {0x1C, 0x28},   {0x1D, 0xE0},   {0x1E, 0x04},
    {0x1F, 0x16},   {0x20, 0x07},   {0x21, 0x09},   {0x22, 0x0A},   {0x23, 0x0B},   {0x24, 0x0D},
    {0x25, 0x0E},   {0x26, 0x0F},   {0x27, 0x33},   {0x28, 0x34},   {0x29, 0x35},   {0x2A, 0xE1},
    {0x2B, 0x31},   {0x2C, 0x1D},   {0x2D, 0x1B},   {0x2E, 0x06},   {0x2F, 0x19},   {0x30, 0x05},
    {0x31, 0x11},   {0x32, 0x10},   {0x33, 0x36},   {0x34, 0x37},   {0x35, 0x38},   {0x37, 0x55},
    {0x38, 0xE2},   {0x39, 0x2C},   {0x3A, 0x39},   {0x3B, 0x3A},   {0x3C, 0x3B},   {0x3D, 0x3C},
    {0x3E, 0x3D},   {0x3F, 0x3E},   {0x40, 0x3F},   {0x41, 0x40},   {0x42, 0x41},   {0x43, 0x42},
    {0x44, 0x43},   {0x45, 0x48},   {0x46, 0x47},   {0x47, 0x5F},   {0x48, 0x60},   {0x49, 0x61},
    {0x4A, 0x56},   {0x4B, 0x5C},   {0x4C, 0x5D},   {0x4D, 0x5E},   {0x4E, 0x57},   {0x4F, 0x59},
    {0x50, 0x5A},   {0x51, 0x5B},   {0x52, 0x62},   {0x53, 0x63},   {0x56, 0x64},   {0x57, 0x44},
    {0x58, 0x45},   {0x73, 0x87},   {0x7E, 0x85},   {0xF0, 0xF1},   {0xF1, 0xF3},   {0xF2, 0xF2},
    {0xF3, 0xF4},   {0xF4, 0xF5},   {0xE01C, 0x58}, {0xE01D, 0xE4}, {0xE035, 0x54}, {0xE036, 0xE5},
    {0xE037, 0x46}, {0xE038, 0xE6}, {0xE045, 0x53}, {0xE047, 0x4A}, {0xE048, 0x52}, {0xE049, 0x4B},
    {0xE04B, 0x50}, {0xE04D, 0x4F}, {0xE04F, 0x4D}, {0xE050, 0x51}, {0xE051, 0x4E}, {0xE052, 0x49},
    {0xE053, 0x4C}, {0xE05B, 0xE3}, {0xE05C, 0xE7}, {0xE05D, 0x65},
}};

struct ScanName {
    std::uint32_t scan;
    std::string_view name;
};

constexpr std::array<ScanName, 64> kFixedNames = {{
    {0x01, "Escape"},
    {0x0E, "BackSpace"},
    {0x0F, "Tab"},
    {0x1C, "Enter"},
    {0x1D, "L-Ctrl"},
    {0x2A, "L-Shift"},
    {0x35, "/"},
    {0x37, "Num *"},
    {0x38, "L-Alt"},
    {0x39, "Space"},
    {0x3A, "Caps Lock"},
    {0x3B, "F1"},
    {0x3C, "F2"},
    {0x3D, "F3"},
    {0x3E, "F4"},
    {0x3F, "F5"},
    {0x40, "F6"},
    {0x41, "F7"},
    {0x42, "F8"},
    {0x43, "F9"},
    {0x44, "F10"},
    {0x45, "Pause"},
    {0x46, "Scroll Lock"},
    {0x47, "Num 7"},
    {0x48, "Num 8"},
    {0x49, "Num 9"},
    {0x4A, "Num -"},
    {0x4B, "Num 4"},
    {0x4C, "Num 5"},
    {0x4D, "Num 6"},
    {0x4E, "Num +"},
    {0x4F, "Num 1"},
    {0x50, "Num 2"},
    {0x51, "Num 3"},
    {0x52, "Num 0"},
    {0x53, "Num ."},
    {0x57, "F11"},
    {0x58, "F12"},
    {0x7E, "Num ."},
    {0xF0, "Left Click"},
    {0xF1, "Right Click"},
    {0xF2, "Middle Click"},
    {0xF3, "K4"},
    {0xF4, "K5"},
    {0xE01C, "Num Enter"},
    {0xE01D, "R-Ctrl"},
    {0xE035, "Num /"},
    {0xE036, "R-Shift"},
    {0xE037, "Print Screen"},
    {0xE038, "R-Alt"},
    {0xE045, "Num Lock"},
    {0xE047, "Home"},
    {0xE048, "\u2191"},
    {0xE049, "Page Up"},
    {0xE04B, "\u2190"},
    {0xE04D, "\u2192"},
    {0xE04F, "End"},
    {0xE050, "\u2193"},
    {0xE051, "Page Down"},
    {0xE052, "Insert"},
    {0xE053, "Delete"},
    {0xE05B, "L-Win"},
    {0xE05C, "R-Win"},
    {0xE05D, "App"},
}};

// Keys that type a character but always show their fixed name.
constexpr std::array<std::uint32_t, 10> kAlwaysFixed = {0x4E, 0x37, 0x4A, 0x0F, 0x1C,
                                                        0x01, 0x39, 0x0E, 0x46, 0xE037};

template <class T, std::size_t N> constexpr bool ascendingByScan(const std::array<T, N>& table) {
    for (std::size_t i = 1; i < N; ++i) {
        if (!(table[i - 1].scan < table[i].scan)) {
            return false;
        }
    }
    return true;
}
static_assert(ascendingByScan(kScanUsage), "scan-to-usage table must ascend by scan code");

constexpr bool usagesUnique() {
    for (std::size_t i = 0; i < kScanUsage.size(); ++i) {
        for (std::size_t j = i + 1; j < kScanUsage.size(); ++j) {
            if (kScanUsage[i].usage == kScanUsage[j].usage) {
                return false;
            }
        }
    }
    return true;
}
static_assert(usagesUnique(), "each usage comes from one scan code");

// A character that is a control code (Enter gives "\r", Delete "\x7f") names no key.
bool isPrintable(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const auto first = static_cast<unsigned char>(text[0]);
    return !(first < 0x20 || first == 0x7F);
}

} // namespace

std::optional<std::string_view> fixedKeyName(std::uint32_t scan) {
    for (const ScanName& entry : kFixedNames) {
        if (entry.scan == scan) {
            return entry.name;
        }
    }
    return std::nullopt;
}

std::uint8_t KeyCatalogue::ScanToUsage(std::uint32_t scan) {
    const auto it =
        std::lower_bound(kScanUsage.begin(), kScanUsage.end(), scan,
                         [](const ScanUsage& e, std::uint32_t s) { return e.scan < s; });
    return it != kScanUsage.end() && it->scan == scan ? it->usage : kNoUsage;
}

std::uint32_t KeyCatalogue::UsageToScan(std::uint32_t usage) {
    const auto low = static_cast<std::uint8_t>(usage & 0xFF);
    if (low == 0x32) {
        return 0x2B; // the non-US hash key sits where the backslash key is
    }
    for (const ScanUsage& entry : kScanUsage) {
        if (entry.usage == low) {
            return entry.scan;
        }
    }
    return kNoScan;
}

std::string KeyCatalogue::KeyName(std::uint32_t scan) const {
    std::string character;
    if (layout_) {
        if (const std::optional<int> code = linuxKeyFromScan(scan)) {
            character = layout_->keyCharacter(*code);
        }
    }
    const bool alwaysFixed =
        std::find(kAlwaysFixed.begin(), kAlwaysFixed.end(), scan) != kAlwaysFixed.end();
    if (isPrintable(character) && !alwaysFixed) {
        return character;
    }
    return std::string(fixedKeyName(scan).value_or(kUnknownKeyName));
}

std::vector<macros::MacroEntry> readKeySequenceList(std::string_view text) {
    const macros::JsonPath root;
    const macros::JsonPath listAt(root, "MacroInfo");
    std::vector<macros::MacroEntry> entries;
    const macros::Json rest =
        macros::parseJsonList(text, "MacroInfo", [&](const macros::Json& entry, std::size_t i) {
            entries.push_back(macros::readMacroEntry(entry, macros::JsonPath(listAt, i)));
        });
    macros::requireArray(macros::requireMember(rest, "MacroInfo", root), listAt);
    return entries;
}

std::vector<macros::MacroEntry> KeyCatalogue::LoadKeySequenceList(const fs::path& file,
                                                                  std::string* error) {
    const auto fail = [&](std::string message) {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return std::vector<macros::MacroEntry>{};
    };
    const macros::JsonFile read = macros::readJsonText(file);
    if (read.status == macros::LoadStatus::Missing) {
        return fail(file.string() + ": no such file");
    }
    if (read.status == macros::LoadStatus::Invalid) {
        return fail(read.error);
    }
    try {
        return readKeySequenceList(read.bytes);
    } catch (const std::exception& e) {
        return fail(macros::reportFileError(file, e.what()));
    }
}

bool KeyCatalogue::loadKeySequenceLists(const fs::path& dataRoot, std::string* error) {
    const fs::path dock = dataRoot / "res" / "MouseDock";
    std::string errors;
    const auto load = [&](const char* name, std::vector<macros::MacroEntry>& list) {
        std::string why;
        std::vector<macros::MacroEntry> loaded = LoadKeySequenceList(dock / name, &why);
        if (!why.empty()) {
            errors += errors.empty() ? why : "\n" + why;
            return;
        }
        list = std::move(loaded);
    };
    load("ShortCutMac.json", shortcuts_);
    load("OtherKeyMac.json", otherKeys_);
    if (error != nullptr) {
        *error = errors;
    }
    return errors.empty();
}

} // namespace glide::keys
