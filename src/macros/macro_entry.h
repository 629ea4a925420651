// One macro as the library, the group files and the key-sequence lists store it, and its JSON
// form: a macro object with "MacroGuid", "MacroName" (UTF-16 code units), "macData" (the
// steps) and the optional "ForbidView", "BindKeys" and "BindKeysInfo". Pure functions; any
// thread. The readers throw JsonError (json_document.h).
#pragma once

#include "macros/json_document.h"
#include "macros/macro_steps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glide::macros {

// One button that uses a macro, as texts for display.
struct KeyBinding {
    std::string config;  // "Config": which configuration (profile) of the device
    std::string keyName; // "KeyName": which button
    friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

// The buttons of one device that use a macro ("BindKeysInfo" element).
struct DeviceBindings {
    std::string deviceName;
    std::vector<KeyBinding> keys;
    friend bool operator==(const DeviceBindings&, const DeviceBindings&) = default;
};

struct MacroEntry {
    std::string guid;                     // "MacroGuid"
    std::string name;                     // "MacroName", UTF-8 here
    MacroSteps steps;                     // "macData"
    std::int32_t bindCount = 0;           // "BindKeys": buttons using the macro (false reads 0)
    std::vector<DeviceBindings> bindings; // "BindKeysInfo", in file order
    bool forbidView = false;              // "ForbidView": protected, cannot be renamed
    friend bool operator==(const MacroEntry&, const MacroEntry&) = default;
};

// The member names of the macro object.
inline constexpr std::string_view kMacroGuidKey = "MacroGuid";
inline constexpr std::string_view kMacroNameKey = "MacroName";
inline constexpr std::string_view kForbidViewKey = "ForbidView";
inline constexpr std::string_view kBindKeysKey = "BindKeys";
inline constexpr std::string_view kBindKeysInfoKey = "BindKeysInfo";
inline constexpr std::string_view kMacDataKey = "macData";

// Reads a macro object; `at` names it in error messages.
MacroEntry readMacroEntry(const Json& object, const JsonPath& at);
// Reads a "macData" object: ten scalars and the four arrays of 500 steps ("extVal" holds pairs).
// "num" above 500 is an error.
MacroSteps readMacroSteps(const Json& object, const JsonPath& at);

Json macroStepsJson(const MacroSteps& steps);
Json bindingsJson(const std::vector<DeviceBindings>& bindings);
// The whole macro object: ForbidView, BindKeys (false when 0), BindKeysInfo only when there are
// bindings.
Json macroEntryJson(const MacroEntry& entry);

} // namespace glide::macros
