/*
 * Converts macros between their JSON objects and the structs, with a reader and a writer for each
 * level: step arrays, steps, bindings and the whole macro. The readers go down member by member
 * and carry a JsonPath along, so that an error can name the place of the bad value. A bad value
 * ends the read by an exception, and no half-filled entry is returned. A reader and its writer
 * must be changed together, or a saved macro cannot be read back.
 */
#include "macros/macro_entry.h"

namespace glide::macros {

namespace {

// Reads all N elements, not just the first num, so values after the last step are kept as the file
// had them. Passing N to requireArray is what allows indexing up to N without a further check.
template <class T, std::size_t N>
void readStepArray(const Json& object, std::string_view key, const JsonPath& at,
                   std::array<T, N>& out) {
    const JsonPath arrayAt(at, key);
    const Json& array = requireArray(requireMember(object, key, at), arrayAt, N);
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = readNumber<T>(array[i], JsonPath(arrayAt, i));
    }
}

// Writes the full N elements however few steps are in use, because readStepArray asks for that
// length.
template <class T, std::size_t N> Json stepArrayJson(const std::array<T, N>& values) {
    Json array = Json::array();
    for (const T value : values) {
        array.push_back(value);
    }
    return array;
}

// Devices and keys keep the file's order, and two elements with one device name stay two entries.
// Every member read here is required.
std::vector<DeviceBindings> readBindings(const Json& value, const JsonPath& at) {
    std::vector<DeviceBindings> devices;
    requireArray(value, at);
    for (std::size_t d = 0; d < value.size(); ++d) {
        const JsonPath deviceAt(at, d);
        const Json& device = value[d];
        DeviceBindings entry;
        entry.deviceName = readCodeUnitName(requireMember(device, "BindDeviceName", deviceAt),
                                            JsonPath(deviceAt, "BindDeviceName"));
        const JsonPath keysAt(deviceAt, "BindKeysData");
        const Json& keys = requireArray(requireMember(device, "BindKeysData", deviceAt), keysAt);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const JsonPath keyAt(keysAt, k);
            KeyBinding key;
            key.keyName =
                readString(requireMember(keys[k], "KeyName", keyAt), JsonPath(keyAt, "KeyName"));
            key.config =
                readString(requireMember(keys[k], "Config", keyAt), JsonPath(keyAt, "Config"));
            entry.keys.push_back(std::move(key));
        }
        devices.push_back(std::move(entry));
    }
    return devices;
}

} // namespace

MacroSteps readMacroSteps(const Json& object, const JsonPath& at) {
    requireObject(object, at);
    MacroSteps s;
    s.rptType = readNumber<std::uint8_t>(object, "rptType", at);
    s.macRpt = readNumber<std::uint16_t>(object, "macRpt", at);
    s.num = readNumber<std::uint16_t>(object, "num", at);
    // 500 steps pass and 501 fail. Without this limit a loop up to num could run past the step
    // arrays.
    if (s.num > kMaxMacroSteps) {
        failAt(JsonPath(at, "num"), std::to_string(s.num) + " steps, at most " +
                                        std::to_string(kMaxMacroSteps) + " allowed");
    }
    // These counts are taken as stored; they are not compared with num or with the steps
    // themselves.
    s.numXY = readNumber<std::uint16_t>(object, "numXY", at);
    s.numWhl = readNumber<std::uint16_t>(object, "numWhl", at);
    s.numCpi = readNumber<std::uint16_t>(object, "numCpi", at);
    s.numMedia = readNumber<std::uint16_t>(object, "numMedia", at);
    s.numLed = readNumber<std::uint8_t>(object, "numLed", at);
    s.YStepEn = readNumber<std::uint8_t>(object, "YStepEn", at);
    s.YStep = readNumber<std::uint8_t>(object, "YStep", at);
    readStepArray(object, "macSta", at, s.macSta);
    readStepArray(object, "macVal", at, s.macVal);
    readStepArray(object, "macDly", at, s.macDly);

    const JsonPath extAt(at, "extVal");
    const Json& ext = requireArray(requireMember(object, "extVal", at), extAt, kMaxMacroSteps);
    for (std::size_t i = 0; i < kMaxMacroSteps; ++i) {
        const JsonPath pairAt(extAt, i);
        const Json& pair = requireArray(ext[i], pairAt, 2);
        s.extVal[i][0] = readNumber<std::int16_t>(pair[0], JsonPath(pairAt, std::size_t{0}));
        s.extVal[i][1] = readNumber<std::int16_t>(pair[1], JsonPath(pairAt, std::size_t{1}));
    }
    return s;
}

MacroEntry readMacroEntry(const Json& object, const JsonPath& at) {
    requireObject(object, at);
    MacroEntry entry;
    entry.guid = readString(requireMember(object, kMacroGuidKey, at), JsonPath(at, kMacroGuidKey));
    entry.name =
        readCodeUnitName(requireMember(object, kMacroNameKey, at), JsonPath(at, kMacroNameKey));
    // The three optional members leave the struct's defaults when absent: not protected, count 0,
    // no bindings.
    if (const Json* forbid = findMember(object, kForbidViewKey, at)) {
        entry.forbidView = readBool(*forbid, JsonPath(at, kForbidViewKey));
    }
    if (const Json* count = findMember(object, kBindKeysKey, at)) {
        // The count is not compared with the bindings read below, so the two may disagree until
        // RecountBindings sets both.
        entry.bindCount = readNumber<std::int32_t>(*count, JsonPath(at, kBindKeysKey));
    }
    if (const Json* info = findMember(object, kBindKeysInfoKey, at)) {
        entry.bindings = readBindings(*info, JsonPath(at, kBindKeysInfoKey));
    }
    entry.steps = readMacroSteps(requireMember(object, kMacDataKey, at), JsonPath(at, kMacDataKey));
    return entry;
}

Json macroStepsJson(const MacroSteps& s) {
    Json object = Json::object();
    object["rptType"] = s.rptType;
    object["macRpt"] = s.macRpt;
    object["num"] = s.num;
    object["numXY"] = s.numXY;
    object["numWhl"] = s.numWhl;
    object["numCpi"] = s.numCpi;
    object["numMedia"] = s.numMedia;
    object["numLed"] = s.numLed;
    object["YStepEn"] = s.YStepEn;
    object["YStep"] = s.YStep;
    object["macSta"] = stepArrayJson(s.macSta);
    object["macVal"] = stepArrayJson(s.macVal);
    object["macDly"] = stepArrayJson(s.macDly);
    Json ext = Json::array();
    for (const auto& pair : s.extVal) {
        ext.push_back(Json::array({pair[0], pair[1]}));
    }
    object["extVal"] = std::move(ext);
    return object;
}

Json bindingsJson(const std::vector<DeviceBindings>& bindings) {
    Json devices = Json::array();
    for (const DeviceBindings& device : bindings) {
        Json keys = Json::array();
        for (const KeyBinding& key : device.keys) {
            // A brace list whose elements are all pairs starting with a string makes a JSON
            // object, not an array.
            keys.push_back(Json{{"KeyName", key.keyName}, {"Config", key.config}});
        }
        devices.push_back(Json{{"BindDeviceName", codeUnitName(device.deviceName)},
                               {"BindKeysData", std::move(keys)}});
    }
    return devices;
}

// Builds the object from the entry alone, so members a file had beyond these are not in it. To
// change one member of a stored macro, edit its object in place as RecountBindings does.
Json macroEntryJson(const MacroEntry& entry) {
    Json object = Json::object();
    object[kMacroGuidKey] = entry.guid;
    object[kMacroNameKey] = codeUnitName(entry.name);
    object[kForbidViewKey] = entry.forbidView;
    if (entry.bindCount == 0) {
        object[kBindKeysKey] = false;
    } else {
        object[kBindKeysKey] = entry.bindCount;
    }
    // An absent member reads back as an empty list, so nothing is lost by leaving it out.
    if (!entry.bindings.empty()) {
        object[kBindKeysInfoKey] = bindingsJson(entry.bindings);
    }
    object[kMacDataKey] = macroStepsJson(entry.steps);
    return object;
}

} // namespace glide::macros
