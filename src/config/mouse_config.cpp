/*
 * Converts the mouse configuration between its record and MouseConfig.json, and reconciles it with
 * changes others made to that file. Reading fills a copy of the record, which replaces the
 * original only when the whole document fits. `base` remembers the file and the document last
 * agreed with it; save and takeChangesFrom compare the file with it to detect outside changes, and
 * merge from it as the common starting point. Every document compared this way has gone through
 * toJson, so differences in the file's form do not count as changes.
 */
#include "config/mouse_config.h"

#include "macros/json_merge.h"

#include <algorithm>

namespace glide::config {

namespace fs = std::filesystem;
using macros::Json;
using macros::JsonPath;
using macros::readNumber;
using macros::requireArray;
using macros::requireMember;
using macros::requireObject;

namespace {

// The position in the table is the level's index, and reading and writing share it, so reordering
// the names would move levels in existing files.
constexpr std::array<std::string_view, kDpiLevelCount> kDpiKeys = {
    "ctrl_MouseAdv_Dpi0", "ctrl_MouseAdv_Dpi1", "ctrl_MouseAdv_Dpi2", "ctrl_MouseAdv_Dpi3",
    "ctrl_MouseAdv_Dpi4", "ctrl_MouseAdv_Dpi5", "ctrl_MouseAdv_Dpi6", "ctrl_MouseAdv_Dpi7"};
constexpr std::array<std::string_view, kColourSlotCount> kColourKeys = {
    "ctrl_MouseLed_Col0", "ctrl_MouseLed_Col1", "ctrl_MouseLed_Col2", "ctrl_MouseLed_Col3",
    "ctrl_MouseLed_Col4", "ctrl_MouseLed_Col5", "ctrl_MouseLed_Col6"};

// The same counts as std::size_t, since std::min needs both arguments of one type.
constexpr std::size_t kTables = kButtonTableCount;
constexpr std::size_t kProfiles = kProfileCount;
constexpr std::size_t kModes = kLightingModeCount;

// Arrays run by button table: element t belongs to table t. A shorter array leaves the remaining
// tables at the defaults set by readDocument, and elements beyond the last table are ignored.
void readButtonCodes(MouseConfig& c, const Json& mousekey, const JsonPath& at) {
    requireObject(mousekey, at);
    for (const auto& [name, codes] : mousekey.items()) {
        const std::optional<int> button = buttonIndex(name);
        if (!button) {
            continue; // not one of the 20 buttons
        }
        const JsonPath codesAt(at, name);
        requireArray(codes, codesAt);
        for (std::size_t t = 0; t < std::min(codes.size(), kTables); ++t) {
            c.buttonTables[t][*button].code = readNumber<int>(codes[t], JsonPath(codesAt, t));
        }
    }
}

void readButtonMacros(MouseConfig& c, const Json& mousekeyMacro, const JsonPath& at) {
    requireObject(mousekeyMacro, at);
    for (const auto& [name, pairs] : mousekeyMacro.items()) {
        const std::optional<int> button = buttonIndex(name);
        if (!button) {
            continue;
        }
        const JsonPath pairsAt(at, name);
        requireArray(pairs, pairsAt);
        for (std::size_t t = 0; t < std::min(pairs.size(), kTables); ++t) {
            const JsonPath pairAt(pairsAt, t);
            ButtonAssignment& b = c.buttonTables[t][*button];
            // Both members must be present in each pair that is read, or the whole document is
            // refused. A button without a macro has an empty macGuid, which macroBindings skips.
            b.groupGuid = macros::readString(requireMember(pairs[t], "grpGuid", pairAt),
                                             JsonPath(pairAt, "grpGuid"));
            b.macroGuid = macros::readString(requireMember(pairs[t], "macGuid", pairAt),
                                             JsonPath(pairAt, "macGuid"));
        }
    }
}

// "mousekeyWord" (optional): the words kept for buttons of code kDeviceWordCode.
void readButtonWords(MouseConfig& c, const Json& words, const JsonPath& at) {
    requireObject(words, at);
    for (const auto& [name, values] : words.items()) {
        const std::optional<int> button = buttonIndex(name);
        if (!button) {
            continue;
        }
        const JsonPath valuesAt(at, name);
        requireArray(values, valuesAt);
        for (std::size_t t = 0; t < std::min(values.size(), kTables); ++t) {
            // The word is taken whatever code the button has; toJson writes it back only for
            // kDeviceWordCode.
            c.buttonTables[t][*button].deviceWord =
                readNumber<std::uint32_t>(values[t], JsonPath(valuesAt, t));
        }
    }
}

void readProfile(ProfileSettings& p, const Json& object, const JsonPath& at) {
    p.currentDpiLevel = readNumber<int>(object, "cruseldpi", at);
    p.fireValue = readNumber<int>(object, "firevalue", at);
    p.usbRateIndex = readNumber<int>(object, "rateusbvalue", at);
    // The dongle and BLE rates may be absent. The profile then keeps the value it had, as
    // readDocument works on a copy of the record; the members read above are required.
    if (const Json* dongle = macros::findMember(object, "ratedonglevalue", at)) {
        p.dongleRateIndex = readNumber<int>(*dongle, JsonPath(at, "ratedonglevalue"));
    }
    if (const Json* ble = macros::findMember(object, "rateblevalue", at)) {
        p.bleRateIndex = readNumber<int>(*ble, JsonPath(at, "rateblevalue"));
    }
    for (std::size_t k = 0; k < kDpiKeys.size(); ++k) {
        const JsonPath levelAt(at, kDpiKeys[k]);
        // Each level is an array of enabled flag, DPI value and colour, in the order toJson writes
        // them.
        const Json& level = requireArray(requireMember(object, kDpiKeys[k], at), levelAt, 3);
        p.dpiLevels[k].enabled = readNumber<int>(level[0], JsonPath(levelAt, std::size_t{0}));
        p.dpiLevels[k].dpi = readNumber<int>(level[1], JsonPath(levelAt, std::size_t{1}));
        p.dpiLevels[k].colour =
            readNumber<std::uint32_t>(level[2], JsonPath(levelAt, std::size_t{2}));
    }
}

void readLightingMode(LightingModeSettings& m, const Json& object, const JsonPath& at) {
    for (std::size_t k = 0; k < kColourKeys.size(); ++k) {
        const JsonPath slotAt(at, kColourKeys[k]);
        const Json& slot = requireArray(requireMember(object, kColourKeys[k], at), slotAt, 2);
        m.colours[k].enabled = readNumber<int>(slot[0], JsonPath(slotAt, std::size_t{0}));
        m.colours[k].colour = readNumber<std::uint32_t>(slot[1], JsonPath(slotAt, std::size_t{1}));
    }
    m.brightness = readNumber<int>(object, "brightnessvalue", at);
    // Read for each mode, although only entry 0 carries the profile's selection, so that toJson
    // gives the other entries back unchanged.
    m.selectedMode = readNumber<int>(object, "curselmode", at);
    m.direction = readNumber<int>(object, "directionsel", at);
    m.speed = readNumber<int>(object, "frequencyvalue", at);
}

// Reads the whole document into `c` (a copy of the record). Throws macros::JsonError.
void readDocument(MouseConfig& c, const Json& document) {
    const JsonPath root;
    requireObject(document, root);
    const JsonPath configAt(root, "mouseconfig");
    const Json& config = requireObject(requireMember(document, "mouseconfig", root), configAt);

    // Buttons missing from the document must not keep their old assignment, so the tables start
    // from defaults. This also resets what the document does not hold, such as text and altCode.
    c.buttonTables = {};
    readButtonCodes(c, requireMember(config, "mousekey", configAt), JsonPath(configAt, "mousekey"));
    readButtonMacros(c, requireMember(config, "mousekeyMacro", configAt),
                     JsonPath(configAt, "mousekeyMacro"));
    // Looked up without being required, because toJson leaves the member out when no button keeps
    // a word.
    if (const Json* words = macros::findMember(config, "mousekeyWord", configAt)) {
        readButtonWords(c, *words, JsonPath(configAt, "mousekeyWord"));
    }

    const JsonPath advAt(configAt, "mouseadv");
    // The profiles are not reset first: readProfile overwrites them field by field, which is what
    // lets the optional rates survive.
    const Json& adv = requireArray(requireMember(config, "mouseadv", configAt), advAt, kProfiles);
    for (std::size_t p = 0; p < kProfiles; ++p) {
        const JsonPath profileAt(advAt, p);
        readProfile(c.profiles[p], requireObject(adv[p], profileAt), profileAt);
    }

    const JsonPath ledAt(configAt, "mouseled");
    const Json& led = requireArray(requireMember(config, "mouseled", configAt), ledAt, kProfiles);
    for (std::size_t p = 0; p < kProfiles; ++p) {
        const JsonPath profileAt(ledAt, p);
        const Json& modes = requireArray(led[p], profileAt, kModes);
        for (std::size_t m = 0; m < kModes; ++m) {
            const JsonPath modeAt(profileAt, m);
            readLightingMode(c.lighting[p][m], requireObject(modes[m], modeAt), modeAt);
        }
    }

    const JsonPath mainAt(configAt, "mousemain");
    const Json& main = requireObject(requireMember(config, "mousemain", configAt), mainAt);
    c.version = readNumber<int>(main, "ver", mainAt);
    c.currentProfile = readNumber<int>(main, "curporfile", mainAt);
    // The number is used as an index into the per-profile arrays. A value out of range, such as
    // -1, falls back to the first profile instead of failing the whole document.
    if (c.currentProfile < 0 || c.currentProfile >= kProfileCount) {
        c.currentProfile = 0;
    }
}

// The wheel directions are buttons too, but a number would tell the user nothing about them.
std::string keyLabel(int button) {
    if (button == kWheelUpButton) {
        return "Wheel Up";
    }
    if (button == kWheelDownButton) {
        return "Wheel Down";
    }
    return "Key " + std::to_string(button);
}

} // namespace

std::string buttonName(int button) {
    return std::string(kButtonNamePrefix) + std::to_string(button);
}

// Accepts exactly the names buttonName makes, so a button has one name only. After the prefix "7"
// and "17" pass; "07", "123", "20" and an empty rest do not.
std::optional<int> buttonIndex(std::string_view name) {
    if (!name.starts_with(kButtonNamePrefix)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(kButtonNamePrefix.size());
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0') ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    // The digits are checked by now, so the arithmetic cannot go wrong: "17" gives 1 * 10 + 7.
    const int n = digits.size() == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + (digits[1] - '0');
    if (n >= kButtonCount) {
        return std::nullopt;
    }
    return n;
}

fs::path mouseConfigFile(const fs::path& deviceFolder) {
    return deviceFolder / "Config" / "MouseConfig.json";
}

fs::path resetMouseConfigFile(const fs::path& deviceFolder) {
    return deviceFolder / "Config" / "ResetMouseConfig.json";
}

bool MouseConfig::fromJson(const Json& document, std::string* error) {
    try {
        // Starts from the current record so that absent optional members keep their values and
        // `base` is carried over. If reading throws, only this copy is lost.
        MouseConfig next = *this;
        readDocument(next, document);
        *this = std::move(next);
        // Catches more than JsonError, so that other standard exceptions raised while reading also
        // end as false with a message.
        return true;
    } catch (const std::exception& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return false;
    }
}

Json MouseConfig::toJson() const {
    Json mousekey = Json::object();
    Json mousekeyMacro = Json::object();
    Json mousekeyWord = Json::object(); // only buttons that keep a word
    for (int n = 0; n < kButtonCount; ++n) {
        Json codes = Json::array();
        Json pairs = Json::array();
        Json words = Json::array();
        bool keepsWord = false;
        // One element per table, pushed in table order, since readers tell the tables apart by
        // position alone.
        for (const ButtonTable& table : buttonTables) {
            codes.push_back(table[n].code);
            pairs.push_back(Json{{"grpGuid", table[n].groupGuid}, {"macGuid", table[n].macroGuid}});
            const bool kept = table[n].code == kDeviceWordCode;
            // Tables whose code is not kDeviceWordCode get a 0 to hold their place. With the word
            // in the second table only, the array begins 0, word.
            words.push_back(kept ? table[n].deviceWord : 0U);
            keepsWord = keepsWord || kept;
        }
        mousekey[buttonName(n)] = std::move(codes);
        mousekeyMacro[buttonName(n)] = std::move(pairs);
        // A button without a word in any table is left out entirely.
        if (keepsWord) {
            mousekeyWord[buttonName(n)] = std::move(words);
        }
    }

    Json adv = Json::array();
    for (const ProfileSettings& p : profiles) {
        Json object = {{"cruseldpi", p.currentDpiLevel},
                       {"firevalue", p.fireValue},
                       {"rateusbvalue", p.usbRateIndex},
                       {"ratedonglevalue", p.dongleRateIndex},
                       {"rateblevalue", p.bleRateIndex}};
        // The level names sit beside the scalar members in the same object, not in an array of
        // their own.
        for (std::size_t k = 0; k < kDpiKeys.size(); ++k) {
            const DpiLevel& level = p.dpiLevels[k];
            // Gear 0 is no gear: it is written as the first one.
            object[kDpiKeys[k]] =
                Json::array({level.enabled, level.dpi == 0 ? 1 : level.dpi, level.colour});
        }
        adv.push_back(std::move(object));
    }

    Json led = Json::array();
    for (const auto& modes : lighting) {
        Json list = Json::array();
        for (const LightingModeSettings& m : modes) {
            Json object = {{"curselmode", m.selectedMode},
                           {"brightnessvalue", m.brightness},
                           {"frequencyvalue", m.speed},
                           {"directionsel", m.direction}};
            for (std::size_t k = 0; k < kColourKeys.size(); ++k) {
                object[kColourKeys[k]] = Json::array({m.colours[k].enabled, m.colours[k].colour});
            }
            list.push_back(std::move(object));
        }
        led.push_back(std::move(list));
    }

    Json document = {{"mouseconfig",
                      {{"mousekey", std::move(mousekey)},
                       {"mousekeyMacro", std::move(mousekeyMacro)},
                       {"mouseadv", std::move(adv)},
                       {"mouseled", std::move(led)},
                       {"mousemain", {{"ver", version}, {"curporfile", currentProfile}}}}}};
    // Added only when needed, so a configuration without words gives the same document as one read
    // from a file that lacks the member.
    if (!mousekeyWord.empty()) {
        document["mouseconfig"]["mousekeyWord"] = std::move(mousekeyWord);
    }
    return document;
}

namespace {

// The working file as a configuration document (normalised as a record writes it), or null
// when it is missing or does not load; `invalid` says whether it exists but does not load.
Json fileDocument(const macros::JsonFile& file, bool* invalid) {
    *invalid = file.status == macros::LoadStatus::Invalid;
    if (file.status != macros::LoadStatus::Loaded) {
        return nullptr;
    }
    // Reading into a fresh record and writing it out again drops members the record does not know
    // and applies the writer's own adjustments, such as a DPI of 0 becoming 1. The result can then
    // be compared directly with base.document.
    MouseConfig probe;
    if (!probe.fromJson(file.document)) {
        *invalid = true;
        return nullptr;
    }
    return probe.toJson();
}

} // namespace

macros::LoadOutcome MouseConfig::load(const fs::path& deviceFolder) {
    const fs::path file = mouseConfigFile(deviceFolder);
    macros::JsonFile read = macros::readJsonFile(file);
    if (read.status != macros::LoadStatus::Loaded) {
        // A missing or unreadable file leaves both the record and `base` as they were.
        return {read.status, read.error};
    }
    std::string error;
    if (!fromJson(read.document, &error)) {
        return {macros::LoadStatus::Invalid, macros::reportFileError(file, error)};
    }
    // Takes toJson() and not the document just read, because fileDocument normalises the same way.
    // With the raw document, a file nobody touched could look changed at the next save.
    base = {file, toJson()};
    return {};
}

// Writes the record to `path`, first merging in what changed there since `base`. A merge goes to
// the file and to `base` but not into the record's own fields; tookOtherChanges tells the caller
// that the file now holds something they do not.
macros::SaveOutcome MouseConfig::save(const fs::path& path) {
    // A file there that does not load as a configuration is kept aside, never overwritten.
    bool invalid = false;
    const Json theirs = fileDocument(macros::readJsonFile(path), &invalid);
    Json document = toJson();
    bool merged = false;
    // A merge needs a common starting point: a base for this very path, and a file that has moved
    // away from it. Without one, as for a record never loaded from there, the record's document is
    // written as it is.
    if (!theirs.is_null() && !base.document.is_null() && base.file == path &&
        theirs != base.document) {
        std::vector<std::string> conflicts;
        // If base and record differ in firevalue and base and file differ in rateusbvalue, the two
        // changes do not meet and both can be kept. Members changed on both sides are reported as
        // conflicts.
        document = macros::mergeJson(base.document, document, theirs, {}, &conflicts);
        // True only if the merge brought something in; when the others made the same change as
        // this record, it stays false.
        merged = document != toJson();
        macros::reportMergeConflicts(path, conflicts);
    }
    if (!invalid && !theirs.is_null() && theirs == document) {
        // The file holds it already: nothing to write (and nothing to fail on a full disk).
        macros::SaveOutcome held;
        held.saved = true;
        held.tookOtherChanges = merged;
        // Moves on even though nothing was written: file and document agree now, and the next save
        // has to measure changes from here.
        base = {path, std::move(document)};
        return held;
    }
    macros::SaveOutcome outcome =
        macros::saveDocumentFile(path, macros::dumpJson(document), invalid);
    // After a failed write `base` still describes the earlier state, so a retry sees the same
    // outside changes and merges them again.
    if (outcome.saved) {
        base = {path, std::move(document)};
        outcome.tookOtherChanges = merged;
    }
    return outcome;
}

// Brings outside changes of the working file into the record without writing the file. Returns
// true only when the record changed, so a caller can tell whether anything has to be refreshed.
bool MouseConfig::takeChangesFrom(const fs::path& deviceFolder) {
    const fs::path file = mouseConfigFile(deviceFolder);
    bool invalid = false;
    Json theirs = fileDocument(macros::readJsonFile(file), &invalid);
    // Nothing to take when the file does not load, when there is no base for it, or when it still
    // equals the base.
    if (theirs.is_null() || base.document.is_null() || base.file != file ||
        theirs == base.document) {
        return false;
    }
    const Json ours = toJson();
    std::vector<std::string> conflicts;
    const Json merged = macros::mergeJson(base.document, ours, theirs, {}, &conflicts);
    macros::reportMergeConflicts(file, conflicts);
    // Done even if the record turns out unchanged, because these changes are now accounted for.
    // Edits not yet saved remain as the difference between `base` and the record, and the next
    // save writes them.
    base.document = std::move(theirs);
    if (merged == ours) {
        return false;
    }
    // fromJson leaves the new `base` alone. It does rebuild the button tables, so text and altCode
    // are back at their defaults afterwards.
    return fromJson(merged);
}

// Lists which buttons use which library macro, profile by profile and then by button, under the
// names shown to the user.
std::vector<macros::ButtonBinding> macroBindings(const MouseConfig& config,
                                                 std::string_view deviceName) {
    std::vector<macros::ButtonBinding> bindings;
    for (int p = 0; p < kProfileCount; ++p) {
        for (int n = 0; n < kButtonCount; ++n) {
            const ButtonAssignment& b = config.buttonTables[p][n];
            // Both conditions are needed: a code in the macro range without a macro GUID points to
            // nothing in the library. The group GUID is not checked and may be passed on empty.
            if (b.code < kMacroCodeFirst || b.code > kMacroCodeLast || b.macroGuid.empty()) {
                continue;
            }
            // Profiles are counted from 1 for display, so index 0 becomes "Profile 1"; button
            // numbers stay as they are.
            bindings.push_back({std::string(deviceName), "Profile " + std::to_string(p + 1),
                                keyLabel(n), b.groupGuid, b.macroGuid});
        }
    }
    return bindings;
}

} // namespace glide::config
