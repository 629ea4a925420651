// What Glide keeps of the Bluetooth daemon's objects on D-Bus: its adapters (powered or not)
// and its devices (names, address, pairing, connection, resolved services, battery level),
// read from the daemon's object manager answer and kept up to date from its signals. The
// readers take an sd-bus message positioned at the part they read and leave it behind it;
// unknown interfaces and properties are skipped. No I/O; one thread at a time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sd_bus_message;

namespace glide::platform {

inline constexpr std::string_view kBluezService = "org.bluez";
inline constexpr std::string_view kBluezAdapter = "org.bluez.Adapter1";
inline constexpr std::string_view kBluezDevice = "org.bluez.Device1";
inline constexpr std::string_view kBluezBattery = "org.bluez.Battery1";

struct BluezAdapter {
    bool powered = false;
};

struct BluezDevice {
    std::optional<std::string> name; // the name the device reported, when it did
    std::string alias;
    std::string address; // "C0:FF:EE:00:00:01"
    std::string adapter; // the adapter's object path
    bool paired = false;
    bool connected = false;
    bool servicesResolved = false;
    std::optional<int> battery; // Battery1.Percentage, while the device has one

    // The name the accepted names are compared with: Name, else Alias.
    [[nodiscard]] const std::string& shownName() const { return name ? *name : alias; }
};

class BluezObjects {
public:
    std::map<std::string, BluezAdapter> adapters; // by object path
    std::map<std::string, BluezDevice> devices;   // by object path

    void clear();
    // The answer of ObjectManager.GetManagedObjects, a{oa{sa{sv}}}: replaces what is kept.
    // Returns a negative errno when the message is not of that form.
    int readManagedObjects(sd_bus_message* m);
    // The arguments of ObjectManager.InterfacesAdded (oa{sa{sv}}). `path` receives the
    // object's path.
    int readInterfacesAdded(sd_bus_message* m, std::string* path);
    // The arguments of ObjectManager.InterfacesRemoved (oas).
    int readInterfacesRemoved(sd_bus_message* m, std::string* path);
    // The arguments of Properties.PropertiesChanged (sa{sv}as) sent by the object at `path`.
    // Changes of objects not kept are ignored.
    int readPropertiesChanged(sd_bus_message* m, const std::string& path);

    // Whether some adapter is powered.
    [[nodiscard]] bool anyPowered() const;
    // The path of the first paired device on a powered adapter whose shown name is one of
    // `names` (exactly), or nullopt.
    [[nodiscard]] std::optional<std::string>
    findAccepted(const std::vector<std::string>& names) const;
    // Whether the device at `path` is kept, paired, and its shown name is one of `names`.
    [[nodiscard]] bool accepted(const std::string& path,
                                const std::vector<std::string>& names) const;

private:
    int readInterfaces(sd_bus_message* m, const std::string& path);
};

// The accepted names of a joined list: split at ",", empty names dropped.
std::vector<std::string> splitNames(std::string_view joined);

} // namespace glide::platform
