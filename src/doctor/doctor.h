// `glidectl doctor`: why a mouse is not found or cannot be opened, one finding per check, each
// with the command that mends it. The checks read the machine's file system below a root
// folder ("/" on a live system; a fake sysfs and /dev tree in tests): the catalogue's mice and
// receivers on USB and their hidraw nodes, the udev rule, udevd, other programs holding the
// mouse, the data folder, the input devices a macro recording reads, Bluetooth and the log-on
// entry. No Qt; any thread (a run takes a few milliseconds on a live system plus the Bluetooth
// daemon's answer).
#pragma once

#include "catalogue/device_catalogue.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glide::doctor {

enum class Status { Ok, Problem, Info };

struct Finding {
    Status status = Status::Info;
    std::string check; // short name of the check: "usb", "hidraw", "udev rule", ...
    std::string text;  // what was found, one line
    std::string fix;   // a command a user can paste, or "" when there is nothing to do

    friend bool operator==(const Finding&, const Finding&) = default;
};

// What the Bluetooth daemon says, as the Bluetooth LE layer reads it.
struct BluetoothFacts {
    bool daemon = false;                  // org.bluez has an owner on the system bus
    bool adapter = false;                 // an adapter exists
    bool adapterPowered = false;          // and one is powered
    std::vector<std::string> pairedNames; // names of the paired devices
    std::string error;                    // why the daemon could not be asked, when it could not
};

struct Environment {
    std::filesystem::path root = "/";  // below which /sys, /dev, /proc, /etc, /run are read
    std::filesystem::path dataRoot;    // the data folder (holding res/)
    std::filesystem::path shippedRoot; // the shipped data (holding res/), for the catalogue
    std::filesystem::path autostartFolder;
    // Whether this user may open `path` for reading (and writing when `write`). access(2) by
    // default; tests replace it, since root may open anything.
    std::function<bool(const std::filesystem::path& path, bool write)> mayOpen;
    // The Bluetooth daemon's view; nullopt: Bluetooth is not checked.
    std::function<BluetoothFacts()> bluetooth;
    int ownPid = 0; // this process, which is not "a second program"
};

// `absolute` below the root folder: <root>/sys/class/hidraw for "/sys/class/hidraw".
std::filesystem::path underRoot(const Environment& env, const std::string& absolute);

// Fills `mayOpen`, `ownPid` and the folders left empty with the live system's.
Environment liveEnvironment(Environment base);

// Runs every check. `catalogue` is the one the data folder (or the shipped data) holds; empty
// when it cannot be read, which is itself reported. `bleNames` are the accepted Bluetooth names.
std::vector<Finding> runChecks(const Environment& env, const catalogue::DeviceCatalogue& catalogue,
                               const std::vector<std::string>& bleNames);

// Loads the catalogue and the Bluetooth names of the data folder (else the shipped data), then
// runs every check.
std::vector<Finding> runDoctor(const Environment& env);

// "OK", "PROBLEM" or "INFO".
const char* statusName(Status status);
// One line per finding ("PROBLEM  udev rule: ..."), its fix indented below it.
std::string formatText(const std::vector<Finding>& findings);
// A JSON array of {"status","check","text","fix"}.
std::string formatJson(const std::vector<Finding>& findings);
[[nodiscard]] bool anyProblem(const std::vector<Finding>& findings);

// `text` as one word of a POSIX shell command (quoted unless it is plain).
std::string shellQuote(const std::string& text);

// The command that installs the rule made from the catalogue where udev reads it and applies
// it to the plugged-in mice.
std::string installRuleCommand();

} // namespace glide::doctor
