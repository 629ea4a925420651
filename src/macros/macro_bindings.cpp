// The library's record of which buttons use each macro: the use counter a binding changes and
// the recount of every binding from the buttons of all devices.
#include "macros/macro_library.h"

#include <algorithm>
#include <limits>

namespace glide::macros {

// FindMacro gives only a pointer, while macroObject needs the group and macro indexes, so the
// loops look for the entry with that same address. Comparing addresses rather than GUIDs keeps the
// change on the macro FindMacro chose even if another entry has an equal GUID.
EditResult MacroLibrary::adjustBindCount(std::string_view groupGuid, std::string_view macroGuid,
                                         int delta) {
    const MacroEntry* found = FindMacro(groupGuid, macroGuid);
    if (found == nullptr) {
        return refused(EditStatus::OutOfRange);
    }
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        for (std::size_t m = 0; m < groups_[g].macros.size(); ++m) {
            MacroEntry& entry = groups_[g].macros[m];
            if (&entry != found) {
                continue;
            }
            // Adding in 64 bits keeps a count near the 32-bit maximum from overflowing before the
            // clamp; a count of 0 with delta -1 gives -1 and is stored as 0.
            const std::int64_t next = std::int64_t{entry.bindCount} + delta;
            entry.bindCount = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(next, 0, std::numeric_limits<std::int32_t>::max()));
            macroObject(g, m)[kBindKeysKey] = entry.bindCount;
            return saved(m);
        }
    }
    return refused(EditStatus::OutOfRange);
}

// Each macro's count and list are rebuilt from nothing, so `bindings` must cover all devices: a
// button left out is taken as unbound.
EditResult MacroLibrary::RecountBindings(std::span<const ButtonBinding> bindings) {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        for (std::size_t m = 0; m < groups_[g].macros.size(); ++m) {
            MacroEntry& entry = groups_[g].macros[m];
            std::vector<DeviceBindings> devices;
            std::int32_t count = 0;
            for (const ButtonBinding& b : bindings) {
                if (b.groupGuid != groups_[g].guid || b.macroGuid != entry.guid) {
                    continue;
                }
                auto device = std::find_if(devices.begin(), devices.end(), [&](const auto& d) {
                    return d.deviceName == b.deviceName;
                });
                if (device == devices.end()) {
                    devices.push_back({b.deviceName, {}});
                    // push_back may have moved the elements, so the iterator is taken again.
                    device = devices.end() - 1;
                }
                device->keys.push_back({b.config, b.keyName});
                ++count;
            }
            entry.bindCount = count;
            entry.bindings = std::move(devices);
            Json& object = macroObject(g, m);
            object[kBindKeysKey] = count;
            // `devices` was moved from above, so the test reads entry.bindings.
            if (entry.bindings.empty()) {
                object.erase(kBindKeysInfoKey);
            } else {
                object[kBindKeysInfoKey] = bindingsJson(entry.bindings);
            }
        }
    }
    return saved();
}

} // namespace glide::macros
