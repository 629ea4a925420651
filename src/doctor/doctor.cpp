/*
 * Runs the health checks over an Environment and renders their findings as text or JSON.
 * runDoctor() loads the catalogue and the Bluetooth names, then runChecks() calls the check
 * families in a fixed order, each appending to one list. liveEnvironment() fills in the real
 * system's access test, process id, autostart folder and Bluetooth query beforehand; the run
 * itself does not call it.
 */
#include "doctor/doctor.h"

#include "catalogue/ble_device_list.h"
#include "doctor/checks.h"
#include "platform/autostart.h"
#include "platform/bluez_bus.h"
#include "platform/bluez_objects.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace glide::doctor {

namespace fs = std::filesystem;

namespace {

// The Bluetooth daemon's answer through the Bluetooth LE layer's bus calls.
BluetoothFacts askBluez() {
    BluetoothFacts facts;
    platform::BluezBus bus;
    if (!bus.open("", &facts.error)) {
        return facts;
    }
    facts.daemon = !bus.nameOwner(platform::kBluezService).empty();
    if (!facts.daemon) {
        return facts;
    }
    platform::BluezObjects objects;
    if (!bus.listObjects(objects, &facts.error)) {
        // A daemon that owns its name but does not list its objects counts as absent, with the
        // reason left in facts.error.
        facts.daemon = false;
        return facts;
    }
    facts.adapter = !objects.adapters.empty();
    facts.adapterPowered = objects.anyPowered();
    for (const auto& [path, d] : objects.devices) {
        if (d.paired) {
            facts.pairedNames.push_back(d.shownName());
        }
    }
    return facts;
}

} // namespace

// Joining an absolute path would discard env.root, so the leading slash is dropped first: root
// "/tmp/t" and "/dev/x" give "/tmp/t/dev/x".
fs::path underRoot(const Environment& env, const std::string& absolute) {
    return env.root / fs::path(absolute).relative_path();
}

// Text made only of harmless characters stays as it is. Empty text is quoted too, as it would
// otherwise vanish from the command line.
std::string shellQuote(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/._-+:=@%,").find(c) != std::string_view::npos;
    });
    if (plain) {
        return text;
    }
    std::string out = "'";
    for (const char c : text) {
        // A single quote cannot stand inside single quotes, so the string is closed, an escaped
        // quote added and the string reopened: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The rule is written by tee under sudo because a plain redirection would be opened by the user's
// own shell, without root rights.
std::string installRuleCommand() {
    return "glidectl doctor --rule | sudo tee /etc/udev/rules.d/70-glide.rules >/dev/null && "
           "sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw";
}

// Only fields left unset are filled, so a caller's own substitutes, such as a test's, survive.
Environment liveEnvironment(Environment env) {
    if (!env.mayOpen) {
        env.mayOpen = [](const fs::path& path, bool write) {
            return ::access(path.c_str(), write ? R_OK | W_OK : R_OK) == 0;
        };
    }
    if (env.ownPid == 0) {
        env.ownPid = static_cast<int>(::getpid());
    }
    if (env.autostartFolder.empty()) {
        env.autostartFolder = platform::autostartFolder();
    }
    if (!env.bluetooth) {
        // Stored, not called: the bus is opened only when the function is invoked.
        env.bluetooth = askBluez;
    }
    return env;
}

std::vector<Finding> runChecks(const Environment& env, const catalogue::DeviceCatalogue& catalogue,
                               const std::vector<std::string>& bleNames) {
    Findings out;
    // An empty catalogue is reported but does not end the run; the other checks still follow.
    if (catalogue.entries.empty()) {
        const fs::path zip = env.dataRoot / "res" / "Home" / "Icons" / "Ndevice.zip";
        out.push_back({Status::Problem, "catalogue",
                       "the list of supported mice cannot be read (" + catalogue.error + ")",
                       "mv " + shellQuote(zip.string()) + " " +
                           shellQuote(zip.string() + ".broken") +
                           "  # the next start copies it again"});
    }
    // The nodes found here feed the holder and Bluetooth checks, so this one comes first.
    const std::vector<CatalogueNode> nodes = checkUsb(env, catalogue, out);
    checkHolders(env, nodes, out);
    checkUdev(env, catalogue, out);
    checkDataFolder(env, catalogue, out);
    checkInput(env, out);
    checkBluetooth(env, bleNames, nodes, out);
    checkAutostart(env, out);
    return out;
}

std::vector<Finding> runDoctor(const Environment& env) {
    std::error_code ec;
    // With ec an error does not throw but counts as "no folder", and the shipped resources are
    // used.
    const fs::path res =
        fs::is_directory(env.dataRoot / "res", ec) ? env.dataRoot / "res" : env.shippedRoot / "res";
    const catalogue::DeviceCatalogue catalogue = catalogue::DeviceCatalogue::load(res);
    const std::vector<std::string> names = platform::splitNames(catalogue::LoadBleNames(res));
    return runChecks(env, catalogue, names);
}

const char* statusName(Status status) {
    switch (status) {
    case Status::Ok:
        return "OK";
    case Status::Problem:
        return "PROBLEM";
    case Status::Info:
        return "INFO";
    }
    return "INFO";
}

std::string formatText(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) {
        std::string status = statusName(f.status);
        // Eight columns fit the longest name, "PROBLEM", and one space; the fix line below is
        // indented by the same eight.
        status.resize(8, ' ');
        out += status + f.check + ": " + f.text + "\n";
        if (!f.fix.empty()) {
            out += "        fix: " + f.fix + "\n";
        }
    }
    return out;
}

// Each object carries all four keys, with "fix" empty when there is none, where the text form
// leaves the line out. No findings give an empty array.
std::string formatJson(const std::vector<Finding>& findings) {
    nlohmann::json a = nlohmann::json::array();
    for (const Finding& f : findings) {
        a.push_back({{"status", statusName(f.status)},
                     {"check", f.check},
                     {"text", f.text},
                     {"fix", f.fix}});
    }
    return a.dump(2) + "\n";
}

bool anyProblem(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.status == Status::Problem; });
}

} // namespace glide::doctor
