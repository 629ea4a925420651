/*
 * Turns a model's DeviceFeature.ini into a FeatureProfile and writes single signatures back.
 * FeatureProfile::load reads the file once and fills the profile section by section, taking each
 * count before the numbered keys it governs. Values with protocol limits go through bounded, which
 * replaces a bad one and keeps the first complaint in the profile, so a bad value does not stop
 * the load. readSignatures serves both load and reloadSignatures, while writeSignature touches
 * only the file.
 */
#include "catalogue/feature_profile.h"

#include "settings/ini_file.h"
#include "util/log.h"
#include "util/text.h"
#include "util/utf16.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

namespace glide::catalogue {

namespace {

using settings::IniDocument;

std::string numbered(const char* pattern, int n) {
    char key[32];
    std::snprintf(key, sizeof key, pattern, n);
    return key;
}

// "400,\t4" -> {"400", 400, 4}.
DpiGear parseGear(std::string_view entry) {
    std::string clean;
    for (const char c : entry) {
        if (c != '\t') {
            clean += c;
        }
    }
    DpiGear gear;
    const std::string_view all(clean);
    // Without a comma the whole entry is the text and deviceCode stays 0. Later fields are
    // ignored: "800, 8, 1" gives value 800 and code 8.
    const std::size_t comma = all.find(',');
    gear.text = std::string(util::trimBlanks(all.substr(0, comma)));
    gear.value = settings::profileAtoi(gear.text);
    if (comma != std::string_view::npos) {
        const std::string_view rest = all.substr(comma + 1);
        gear.deviceCode = settings::profileAtoi(util::trimBlanks(rest.substr(0, rest.find(','))));
    }
    return gear;
}

// The protocol's limits on the counts and indices of the file.
constexpr int kMaxKeys = 20;       // buttons of a profile
constexpr int kMaxKeyTable = 16;   // entries of the mouse's key table
constexpr int kMaxWriteTimes = 10; // repeats of one group over the dongle
constexpr int kMaxDpiLevels = 8;   // DPI levels of a profile
constexpr int kMaxListedGears = 1000;

// Reads an integer that must lie in low..high. A value outside is refused: the first one is
// named in `error` with file and key, and `fallback` is used.
int bounded(const IniDocument& ini, const std::filesystem::path& file, std::string_view section,
            std::string_view key, int low, int high, int fallback, std::string& error) {
    // A missing key comes back as the fallback and passes like a value from the file. Only the
    // first refusal is recorded and logged.
    const int v = ini.readInt(section, key, fallback);
    if (v >= low && v <= high) {
        return v;
    }
    if (error.empty()) {
        error = file.string() + ": [" + std::string(section) + "] " + std::string(key) + "=" +
                std::to_string(v) + " is outside " + std::to_string(low) + ".." +
                std::to_string(high);
        util::debugLog("%s\n", error.c_str());
    }
    return fallback;
}

} // namespace

std::filesystem::path featureFile(const std::filesystem::path& deviceFolder) {
    return deviceFolder / "Config" / "DeviceFeature.ini";
}

void extendDpiTable(std::vector<DpiGear>& table, int step, int max) {
    if (table.empty() || max <= 0) {
        return;
    }
    // The loop appends to table, so it walks a copy: growth would invalidate the iteration, and
    // made gears must not be multiplied again. With 400, 800, 1600, step 50 and max 6400 it adds
    // 3200, 4800 and 6400, all from 1600, because the smaller products do not clear the last gear.
    const std::vector<DpiGear> listed = table;
    int last = table.back().value;
    for (int multiplier = 2; multiplier <= 4; ++multiplier) {
        // At least 1 even for a zero or negative step, so a product equal to the last gear is not
        // added. The wide type keeps the products from overflowing before they are compared with
        // max.
        const long long minAdvance = std::max(1LL, static_cast<long long>(step) * multiplier);
        for (const DpiGear& base : listed) {
            const long long product = static_cast<long long>(base.value) * multiplier;
            if (base.value <= 0 || product > max || product < last + minAdvance) {
                continue;
            }
            DpiGear gear;
            gear.value = static_cast<int>(product);
            gear.text = std::to_string(gear.value);
            // A made gear keeps the device code of its base; the range code, 1 for ×2 up to 3 for
            // ×4, tells the two apart.
            gear.deviceCode = base.deviceCode;
            gear.rangeCode = multiplier - 1;
            table.push_back(std::move(gear));
            last = static_cast<int>(product);
        }
    }
}

namespace {

void readSignatures(const IniDocument& ini, FeatureProfile& p) {
    for (int i = 0; i < kProfileSignatures; ++i) {
        p.signatures[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(ini.readInt("RANDOM", numbered("Profile%d", i)));
        p.pending[static_cast<std::size_t>(i)] =
            ini.readInt("RANDOM", numbered("Pending%d", i)) != 0;
    }
}

} // namespace

FeatureProfile FeatureProfile::load(const std::filesystem::path& deviceFolder, int sensorCode) {
    const IniDocument ini = settings::loadIni(featureFile(deviceFolder));
    FeatureProfile p;
    p.sensorCode = sensorCode;

    const std::filesystem::path file = featureFile(deviceFolder);
    p.keyCount = bounded(ini, file, "KEYMAP", "KeyNum", 0, kMaxKeys, 0, p.error);
    p.maxKeyCount = bounded(ini, file, "KEYMAP", "MaxKeyNum", 0, kMaxKeyTable, 0, p.error);
    for (int n = 1; n <= p.keyCount; ++n) {
        p.keyMap.push_back(
            bounded(ini, file, "KEYMAP", numbered("K%d_MAP", n), 0, kMaxKeyTable, 0, p.error));
        p.keyDefaults.push_back(ini.readInt("KEYMAP", numbered("K%d_DEF", n)));
    }
    // These defaults follow directly after those of the buttons, so their place depends on
    // keyCount: with 6 buttons K16_DEF lands at index 6 and K19_DEF at 9.
    for (int n = 16; n < 16 + kFixedExtraButtons; ++n) {
        p.keyDefaults.push_back(ini.readInt("KEYMAP", numbered("K%d_DEF", n)));
    }

    for (int i = 0; i < kLedModeSlots; ++i) {
        const int code = ini.readInt("LEDMAP", numbered("LED%d_MAP", i));
        p.ledModeMap[static_cast<std::size_t>(i)] = code;
        // Code 5 sets bit 4. A code beyond 256 stays in ledModeMap but sets no bit, so
        // offersLedCode denies it.
        if (code >= 1 && code <= 256) {
            p.ledModeMask.set(static_cast<std::size_t>(code - 1));
        }
    }

    LedModeTable ledTable = readLedModeTable(ini);
    p.ledModes = std::move(ledTable.modes);
    for (const LedModeProblem& problem : ledTable.problems) {
        util::debugLog("%s: [LEDUI] %s %s\n", featureFile(deviceFolder).string().c_str(),
                       ledModeKey(problem.mode).c_str(), problem.message.c_str());
    }

    p.ledModeSwitch = ini.readInt("Config", "LED_MODE_SW_EN");
    p.keySelLedVisible = ini.readInt("Config", "KeySelLedVis", 1) != 0;
    // The low limit is INT_MIN so that only values above 10 count as errors: 12 is refused with an
    // error and gives 4, while 0 or a negative value becomes 4 without one.
    p.writeTimes = bounded(ini, file, "Config", "WriteTimes", INT_MIN, kMaxWriteTimes, 4, p.error);
    if (p.writeTimes < 1) {
        p.writeTimes = 4;
    }
    p.uiDpiLevels = bounded(ini, file, "Config", "UI_DPI_GEAR_NUM", 0, kMaxDpiLevels, 0, p.error);
    p.versions = {util::truncateUtf16(ini.readString("Config", "RemoteFirmWareVersion"), 8),
                  util::truncateUtf16(ini.readString("Config", "RemoteCustomVersion"), 8),
                  util::truncateUtf16(ini.readString("Config", "DongleFirmWareVersion"), 8)};

    const std::string chip = numbered("Chip%d", sensorCode);
    const int listed = bounded(ini, file, chip, "DPI_GEAR_NUM", 0, kMaxListedGears, 0, p.error);
    p.dpiMax = ini.readInt(chip, "GEAR_MAX_VALUE");
    p.dpiStep = ini.readInt(chip, "GEAR_STEP");
    for (int n = 1; n <= listed; ++n) {
        p.dpiTable.push_back(parseGear(ini.readString(chip, std::to_string(n))));
    }
    // Needs the listed gears, the step and the maximum, so it runs after them. A missing
    // GEAR_MAX_VALUE reads as 0 and leaves the table as listed.
    extendDpiTable(p.dpiTable, p.dpiStep, p.dpiMax);

    readSignatures(ini, p);
    return p;
}

void reloadSignatures(const std::filesystem::path& deviceFolder, FeatureProfile& feature) {
    readSignatures(settings::loadIni(featureFile(deviceFolder)), feature);
}

std::string FeatureProfile::gearText(int gear) const {
    // An empty table still gives "Null" for gear 0, since gear 1 is then beyond the count.
    if (gear == 0) {
        gear = 1;
    }
    if (gear < 1 || gear > gearCount()) {
        return "Null";
    }
    return dpiTable[static_cast<std::size_t>(gear - 1)].text;
}

// Changes the file only: a loaded FeatureProfile keeps its old signature until it is reloaded or
// set by the caller.
bool writeSignature(const std::filesystem::path& deviceFolder, int profile, std::uint16_t value) {
    return settings::iniWriteInt(featureFile(deviceFolder), "RANDOM",
                                 numbered("Profile%d", profile), value);
}

} // namespace glide::catalogue
