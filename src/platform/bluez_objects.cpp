/*
 * Decodes the daemon's D-Bus messages into two maps keyed by object path and answers which device
 * may be used. A full listing clears the maps and fills them; added, removed and changed signals
 * then edit them in place, all through the same property readers. These readers share the
 * message's cursor, so each must consume exactly its own part, even for values it does not want,
 * or the next read starts in the wrong place. Negative results travel up unchanged and end the
 * walk, leaving what was already stored.
 */
#include "platform/bluez_objects.h"

#include <algorithm>
#include <string>
#include <systemd/sd-bus.h>

namespace glide::platform {

namespace {

// Reads the variant at the cursor into `out` when it holds a value of `type` (one of the
// basic types "b", "s", "o", "y") and returns 1; skips it otherwise and returns 0. A negative
// errno when the message ends or is malformed.
int readVariant(sd_bus_message* m, char type, void* out) {
    // Peeking shows the type inside the variant without moving the cursor, so an unexpected type
    // can be skipped as a whole. With type "b", a variant holding "s" or "ab" is passed over and
    // `out` keeps its old value. A peek result of 0 means there is no value where one has to be,
    // hence -EBADMSG.
    char kind = 0;
    const char* contents = nullptr;
    int r = sd_bus_message_peek_type(m, &kind, &contents);
    if (r <= 0) {
        return r < 0 ? r : -EBADMSG;
    }
    if (kind != SD_BUS_TYPE_VARIANT || contents == nullptr || contents[0] != type ||
        contents[1] != '\0') {
        r = sd_bus_message_skip(m, "v");
        return r < 0 ? r : 0;
    }
    r = sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, contents);
    if (r < 0) {
        return r;
    }
    r = sd_bus_message_read_basic(m, type, out);
    if (r < 0) {
        return r;
    }
    r = sd_bus_message_exit_container(m);
    return r < 0 ? r : 1;
}

int readBool(sd_bus_message* m, bool* out) {
    // sd-bus stores a boolean as an int, so reading straight into a bool would write past it.
    int value = 0;
    const int r = readVariant(m, SD_BUS_TYPE_BOOLEAN, &value);
    if (r > 0) {
        *out = value != 0;
    }
    return r;
}

int readString(sd_bus_message* m, char type, std::string* out) {
    // The pointer refers to memory inside the message, so the text is copied into `out` while the
    // message is still there.
    const char* value = nullptr;
    const int r = readVariant(m, type, static_cast<void*>(&value));
    if (r > 0 && value != nullptr) {
        *out = value;
    }
    return r;
}

// Walks a dictionary a{KV} whose entries have the signature `entry` ("sv", "sa{sv}", ...):
// reads each key (of basic type entry[0]) and hands it to `read`, which reads or skips the
// value behind it. A negative errno when the message is malformed or `read` fails.
template <class Read> int forEachEntry(sd_bus_message* m, const char* entry, Read read) {
    // Entering an array takes its element signature: entry "sv" gives "{sv}".
    const std::string array = "{" + std::string(entry) + "}";
    int r = sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, array.c_str());
    if (r < 0) {
        return r;
    }
    // Entering returns 0 after the last entry, which ends the loop normally. Leaving an entry
    // fails if `read` did not consume the whole value, so a callback that ignores a key must still
    // skip what follows it.
    while ((r = sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, entry)) > 0) {
        const char* key = nullptr;
        r = sd_bus_message_read_basic(m, entry[0], static_cast<void*>(&key));
        if (r < 0) {
            return r;
        }
        r = read(key);
        if (r < 0) {
            return r;
        }
        r = sd_bus_message_exit_container(m);
        if (r < 0) {
            return r;
        }
    }
    if (r < 0) {
        return r;
    }
    return sd_bus_message_exit_container(m);
}

// Reads a property dictionary a{sv}, handing each name to `read`, which reads or skips the
// variant behind it.
template <class Read> int readProperties(sd_bus_message* m, Read read) {
    return forEachEntry(m, "sv", [&](const char* name) { return read(std::string_view(name)); });
}

// Only properties present in the message are written, so the same reader serves both a full
// listing and a partial change.
int readAdapter(sd_bus_message* m, BluezAdapter& a) {
    return readProperties(m, [&](std::string_view name) {
        return name == "Powered" ? readBool(m, &a.powered) : sd_bus_message_skip(m, "v");
    });
}

int readDevice(sd_bus_message* m, BluezDevice& d) {
    return readProperties(m, [&](std::string_view name) {
        if (name == "Name") {
            // Read into a local first so that `name` is set only when a string really arrived. An
            // engaged but empty name would stop shownName() from falling back to the alias.
            std::string value;
            const int r = readString(m, SD_BUS_TYPE_STRING, &value);
            if (r > 0) {
                d.name = std::move(value);
            }
            return r;
        }
        if (name == "Alias") {
            return readString(m, SD_BUS_TYPE_STRING, &d.alias);
        }
        if (name == "Address") {
            return readString(m, SD_BUS_TYPE_STRING, &d.address);
        }
        if (name == "Adapter") {
            return readString(m, SD_BUS_TYPE_OBJECT_PATH, &d.adapter);
        }
        if (name == "Paired") {
            return readBool(m, &d.paired);
        }
        if (name == "Connected") {
            return readBool(m, &d.connected);
        }
        if (name == "ServicesResolved") {
            return readBool(m, &d.servicesResolved);
        }
        return sd_bus_message_skip(m, "v");
    });
}

int readBattery(sd_bus_message* m, BluezDevice& d) {
    return readProperties(m, [&](std::string_view name) {
        if (name != "Percentage") {
            return sd_bus_message_skip(m, "v");
        }
        std::uint8_t level = 0;
        const int r = readVariant(m, SD_BUS_TYPE_BYTE, &level);
        if (r > 0) {
            // A byte can hold up to 255; a level of 130 is kept as 100.
            d.battery = std::min<int>(level, 100);
        }
        return r;
    });
}

} // namespace

void BluezObjects::clear() {
    adapters.clear();
    devices.clear();
}

// operator[] creates the entry on first sight and reuses it afterwards, so Device1 and Battery1 of
// one object fill the same BluezDevice in either order. An entry made by Battery1 alone stays
// unpaired and is therefore not accepted.
int BluezObjects::readInterfaces(sd_bus_message* m, const std::string& path) {
    return forEachEntry(m, "sa{sv}", [&](const char* name) {
        const std::string_view interface(name);
        if (interface == kBluezAdapter) {
            return readAdapter(m, adapters[path]);
        }
        if (interface == kBluezDevice) {
            return readDevice(m, devices[path]);
        }
        if (interface == kBluezBattery) {
            return readBattery(m, devices[path]);
        }
        return sd_bus_message_skip(m, "a{sv}");
    });
}

int BluezObjects::readManagedObjects(sd_bus_message* m) {
    clear();
    return forEachEntry(m, "oa{sa{sv}}", [&](const char* path) { return readInterfaces(m, path); });
}

int BluezObjects::readInterfacesAdded(sd_bus_message* m, std::string* path) {
    const char* object = nullptr;
    const int r =
        sd_bus_message_read_basic(m, SD_BUS_TYPE_OBJECT_PATH, static_cast<void*>(&object));
    if (r < 0) {
        return r;
    }
    *path = object;
    return readInterfaces(m, *path);
}

int BluezObjects::readInterfacesRemoved(sd_bus_message* m, std::string* path) {
    const char* object = nullptr;
    int r = sd_bus_message_read_basic(m, SD_BUS_TYPE_OBJECT_PATH, static_cast<void*>(&object));
    if (r < 0) {
        return r;
    }
    *path = object;
    // One object can lose several interfaces at once. Losing Battery1 alone only clears the level
    // and keeps the device; if Device1 was listed before it, the entry is already erased and the
    // find() guard skips it.
    r = sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "s");
    if (r < 0) {
        return r;
    }
    const char* name = nullptr;
    while ((r = sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, static_cast<void*>(&name))) > 0) {
        const std::string_view interface(name);
        if (interface == kBluezAdapter) {
            adapters.erase(*path);
        } else if (interface == kBluezDevice) {
            devices.erase(*path);
        } else if (interface == kBluezBattery) {
            if (auto it = devices.find(*path); it != devices.end()) {
                it->second.battery.reset();
            }
        }
    }
    if (r < 0) {
        return r;
    }
    return sd_bus_message_exit_container(m);
}

int BluezObjects::readPropertiesChanged(sd_bus_message* m, const std::string& path) {
    const char* name = nullptr;
    const int r = sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, static_cast<void*>(&name));
    if (r < 0) {
        return r;
    }
    const std::string_view interface(name);
    if (interface == kBluezAdapter) {
        // Uses find(), not operator[], so that a change for an unknown path does not create a
        // half-filled entry. Unknown paths and interfaces fall through to the skip at the end,
        // which still moves the cursor past the dictionary.
        if (auto it = adapters.find(path); it != adapters.end()) {
            return readAdapter(m, it->second);
        }
    } else if (auto it = devices.find(path); it != devices.end()) {
        if (interface == kBluezDevice) {
            return readDevice(m, it->second);
        }
        if (interface == kBluezBattery) {
            return readBattery(m, it->second);
        }
    }
    return sd_bus_message_skip(m, "a{sv}");
}

bool BluezObjects::anyPowered() const {
    return std::ranges::any_of(adapters, [](const auto& a) { return a.second.powered; });
}

// Does not look at the adapter's power; findAccepted() adds that condition.
bool BluezObjects::accepted(const std::string& path, const std::vector<std::string>& names) const {
    const auto it = devices.find(path);
    return it != devices.end() && it->second.paired &&
           std::ranges::find(names, it->second.shownName()) != names.end();
}

std::optional<std::string> BluezObjects::findAccepted(const std::vector<std::string>& names) const {
    // The map is ordered by path, so with several matches the lowest path wins, whatever the order
    // of `names`. A device whose adapter is not kept is passed over.
    for (const auto& [path, d] : devices) {
        const auto adapter = adapters.find(d.adapter);
        if (adapter != adapters.end() && adapter->second.powered && accepted(path, names)) {
            return path;
        }
    }
    return std::nullopt;
}

std::vector<std::string> splitNames(std::string_view joined) {
    std::vector<std::string> names;
    while (true) {
        const std::size_t comma = joined.find(',');
        // Without a comma, substr(0, npos) takes the whole rest, so the last name needs no special
        // case. "A,,B" gives "A", then an empty piece that is dropped, then "B". Spaces are kept
        // as part of a name, and an empty list gives no names, which accepts no device.
        if (const auto name = joined.substr(0, comma); !name.empty()) {
            names.emplace_back(name);
        }
        if (comma == std::string_view::npos) {
            return names;
        }
        joined.remove_prefix(comma + 1);
    }
}

} // namespace glide::platform
