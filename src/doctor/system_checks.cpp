/*
 * Tests everything but the USB bus: the udev rule and daemon, the data folder and its documents,
 * the input devices, Bluetooth and the log-on entries. The checks share no state; each looks at
 * the machine through the Environment and appends its findings to the caller's vector, so the
 * order of calls only sets the order of the report. checkBluetooth also needs a list of hidraw
 * nodes such as checkUsb returns. System paths go through underRoot, while the data and autostart
 * folders are used as given.
 */
#include "catalogue/udev_rule.h"
#include "config/mouse_config.h"
#include "doctor/checks.h"
#include "macros/macro_files.h"
#include "macros/macro_library.h"
#include "util/atomic_file.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace glide::doctor {

namespace fs = std::filesystem;

namespace {

// Where udev reads rules, in its order of precedence.
constexpr const char* kRuleFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                        "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
// Where `cmake --install` puts the rule with its default prefix, which udev does not read.
constexpr const char* kUnreadFolder = "/usr/local/lib/udev/rules.d";

std::string ruleName() {
    return std::string(catalogue::kUdevRuleName);
}

} // namespace

// Adds two findings on every path, one for the rule and one for the daemon. The rule counts as
// current only when its text equals, byte for byte, what udevRuleText makes of this catalogue, so
// an edited comment line is reported just like a missing mouse.
void checkUdev(const Environment& env, const catalogue::DeviceCatalogue& catalogue, Findings& out) {
    const std::string wanted = catalogue::udevRuleText(catalogue);
    std::optional<std::string> found;
    // An outdated copy in /etc/udev/rules.d is reported even when a correct one lies in /usr/lib,
    // because the search ends at the first file it can read.
    for (const char* folder : kRuleFolders) {
        const std::string path = (fs::path(folder) / catalogue::kUdevRuleName).string();
        if (const auto text = util::readWholeFile(underRoot(env, path))) {
            found = path;
            if (*text == wanted) {
                out.push_back({Status::Ok, "udev rule",
                               path + " covers the catalogue's " +
                                   std::to_string(catalogue::usbIds(catalogue).size()) +
                                   " mice and receivers",
                               ""});
            } else {
                out.push_back({Status::Problem, "udev rule",
                               path + " is not the rule of this catalogue (an older Glide's?): "
                                      "a mouse it does not list stays closed",
                               installRuleCommand()});
            }
            break; // the first one is the one udev uses
        }
    }
    // The unread folder is looked at only to word the finding; the command is the same whether the
    // rule is misplaced or absent.
    if (!found) {
        const std::string unread = (fs::path(kUnreadFolder) / catalogue::kUdevRuleName).string();
        const bool misplaced = fs::exists(underRoot(env, unread));
        out.push_back({Status::Problem, "udev rule",
                       misplaced ? unread + " is installed where udev does not read it"
                                 : "the udev rule " + ruleName() +
                                       " is not installed: only root may open the mice",
                       installRuleCommand()});
    }
    // With the error code, a path that cannot be examined counts as "udev does not run" instead of
    // throwing.
    std::error_code ec;
    if (fs::exists(underRoot(env, "/run/udev/control"), ec)) {
        out.push_back({Status::Ok, "udevd", "udev runs: Glide sees mice come and go at once", ""});
    } else {
        out.push_back({Status::Info, "udevd",
                       "udev does not run here (no /run/udev/control): Glide looks for mice "
                       "twice a second instead, and the rule gives no access until it runs",
                       ""});
    }
}

// Reports access, documents and leftovers, in that order. When res/ is absent it stops after one
// Info, since there are no documents to load yet.
void checkDataFolder(const Environment& env, const catalogue::DeviceCatalogue& catalogue,
                     Findings& out) {
    const fs::path& data = env.dataRoot;
    std::error_code ec;
    if (!fs::is_directory(data / "res", ec)) {
        out.push_back({Status::Info, "data folder",
                       data.string() + " holds no res/ yet: Glide fills it at its first start",
                       ""});
        return;
    }
    // Both folders are asked for, as the right to write in one says nothing about the other: a
    // writable data folder with a res/ owned by root is still a Problem.
    if (env.mayOpen(data, true) && env.mayOpen(data / "res", true)) {
        out.push_back({Status::Ok, "data folder", data.string() + " is writable", ""});
    } else {
        // The colon after the user name makes chown set the user's login group too, and -R reaches
        // the files inside, which the test above does not look at.
        out.push_back({Status::Problem, "data folder",
                       data.string() + " is not writable: settings and macros cannot be saved",
                       "sudo chown -R \"$(id -un)\": " + shellQuote(data.string())});
    }

    // The documents: each model's mouse configuration and the macro library.
    std::vector<std::string> broken;
    // Entries can name the same devFolder; without this list a broken file would be loaded and
    // reported once per entry.
    std::vector<std::string> seen;
    for (const catalogue::CatalogueEntry& e : catalogue.entries) {
        if (e.devFolder.empty() || std::find(seen.begin(), seen.end(), e.devFolder) != seen.end()) {
            continue;
        }
        seen.push_back(e.devFolder);
        config::MouseConfig doc;
        const macros::LoadOutcome r = doc.load(data / "res" / "MouseDock" / e.devFolder);
        // Only Invalid counts as broken. Any other outcome passes without a finding, here and for
        // the macro library below.
        if (r.status == macros::LoadStatus::Invalid) {
            broken.push_back(
                config::mouseConfigFile(data / "res" / "MouseDock" / e.devFolder).string());
        }
    }
    macros::MacroLibrary library(macros::macroLibraryFiles(data).library);
    if (library.Load().status == macros::LoadStatus::Invalid) {
        broken.push_back(library.file().string());
    }
    for (const std::string& file : broken) {
        // Set aside, a shipped file comes back from the shipped data at the next start.
        out.push_back({Status::Problem, "documents", file + " does not load",
                       "mv " + shellQuote(file) + " " + shellQuote(file + ".broken")});
    }
    if (broken.empty()) {
        out.push_back(
            {Status::Ok, "documents", "the mouse configurations and the macro library load", ""});
    }

    // Temporaries of saves cut short (older than a minute: a save in progress is not stale).
    std::string stale;
    int count = 0;
    // Taken once before the walk, so a file written during it has a negative age and is left
    // alone. A temporary 90 seconds old counts, one 20 seconds old does not.
    const auto now = fs::file_time_type::clock::now();
    // A range-for would throw when advancing fails; increment(ec) reports the error instead, and
    // the loop ends with what it has gathered so far.
    for (auto it = fs::recursive_directory_iterator(data, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code tEc;
        const auto written = fs::last_write_time(it->path(), tEc);
        if (it->is_regular_file(tEc) && util::isSaveTemporary(it->path().filename().string()) &&
            !tEc && now - written > std::chrono::minutes(1)) {
            // Each path brings its own leading space, so two files give "rm -- /d/a /d/b". The --
            // keeps rm from reading a path as an option.
            stale += " " + shellQuote(it->path().string());
            ++count;
        }
    }
    if (count > 0) {
        out.push_back({Status::Info, "temporaries",
                       std::to_string(count) + " temporary file(s) of saves cut short",
                       "rm --" + stale});
    }
}

// Counts the event nodes and those this user may read, then picks one of three outcomes. A missing
// /dev/input leaves the total at 0, and one readable device out of twelve is already Ok.
void checkInput(const Environment& env, Findings& out) {
    int total = 0;
    int readable = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(underRoot(env, "/dev/input"), ec)) {
        // Searching backwards from position 0 makes this a prefix test: event7 passes, while mice,
        // mouse0 and the by-id folder do not.
        if (e.path().filename().string().rfind("event", 0) != 0) {
            continue;
        }
        ++total;
        readable += env.mayOpen(e.path(), false) ? 1 : 0;
    }
    if (total == 0) {
        out.push_back({Status::Info, "input",
                       "no input devices: a macro recording takes the window's keys only", ""});
    } else if (readable == 0) {
        out.push_back({Status::Info, "input",
                       "none of the " + std::to_string(total) +
                           " input devices is readable: a macro recording takes the window's "
                           "keys only (the input group reads every keyboard, passwords too; "
                           "log out and in after joining it)",
                       "sudo usermod -aG input \"$(id -un)\""});
    } else {
        out.push_back({Status::Ok, "input",
                       std::to_string(readable) + " of " + std::to_string(total) +
                           " input devices readable: a macro recording reads the keyboards",
                       ""});
    }
}

// Follows the chain a Bluetooth mouse depends on: daemon, powered adapter, paired name, hidraw
// node, right to open it. The first broken link gives the single finding, because nothing behind
// it can be judged. When the environment has no bluetooth function, nothing is reported.
void checkBluetooth(const Environment& env, const std::vector<std::string>& bleNames,
                    const std::vector<CatalogueNode>& nodes, Findings& out) {
    if (!env.bluetooth) {
        return;
    }
    const BluetoothFacts facts = env.bluetooth();
    if (!facts.daemon) {
        out.push_back({Status::Info, "bluetooth",
                       "the Bluetooth daemon does not run" +
                           (facts.error.empty() ? std::string() : " (" + facts.error + ")") +
                           ": no mouse over Bluetooth LE",
                       "sudo systemctl start bluetooth"});
        return;
    }
    // adapterPowered is false both for an adapter switched off and for none at all. facts.adapter
    // tells the two apart, and only the first has a command to offer.
    if (!facts.adapterPowered) {
        out.push_back({Status::Info, "bluetooth",
                       facts.adapter ? "the Bluetooth adapter is off" : "no Bluetooth adapter",
                       facts.adapter ? "bluetoothctl power on" : ""});
        return;
    }
    // The iterator points into facts.pairedNames, so facts must stay alive and unchanged until the
    // last message is built. A name has to match in full, and the first accepted one is reported.
    const auto accepted = std::find_if(
        facts.pairedNames.begin(), facts.pairedNames.end(), [&](const std::string& name) {
            return std::find(bleNames.begin(), bleNames.end(), name) != bleNames.end();
        });
    if (accepted == facts.pairedNames.end()) {
        out.push_back({Status::Info, "bluetooth",
                       "the adapter is on; no paired device has the name of a mouse Glide "
                       "accepts",
                       "bluetoothctl scan le"});
        return;
    }
    std::string closed;
    bool any = false;
    // The flag and the list together separate three cases: no Bluetooth node, some that may not be
    // opened, all open. One closed node among several is enough for a Problem.
    for (const CatalogueNode& n : nodes) {
        if (n.bluetooth) {
            any = true;
            if (!env.mayOpen(underRoot(env, n.node), true)) {
                closed += (closed.empty() ? "" : ", ") + n.node;
            }
        }
    }
    if (!any) {
        out.push_back({Status::Info, "bluetooth",
                       *accepted + " is paired but has no hidraw node: it is not connected",
                       "bluetoothctl connect ADDRESS"});
    } else if (!closed.empty()) {
        out.push_back({Status::Problem, "bluetooth",
                       *accepted + " is connected, but you may not open " + closed,
                       installRuleCommand()});
    } else {
        out.push_back({Status::Ok, "bluetooth", *accepted + " is connected and open to you", ""});
    }
}

// Judges each .desktop entry whose program is named glide, with one finding per entry. A folder
// that does not exist gives an empty loop and so the closing Info.
void checkAutostart(const Environment& env, Findings& out) {
    std::error_code ec;
    bool any = false;
    for (const auto& e : fs::directory_iterator(env.autostartFolder, ec)) {
        if (e.path().extension() != ".desktop") {
            continue;
        }
        const auto text = util::readWholeFile(e.path());
        if (!text) {
            continue;
        }
        // The program of the Exec line: its first word, unquoted.
        const std::size_t at = text->find("\nExec=");
        // The newline in the search text keeps a TryExec= line from matching. Only the first Exec=
        // line of the file is looked at.
        if (at == std::string::npos) {
            continue;
        }
        // 6 is the length of "\nExec=". On a last line without a newline find returns npos, and
        // substr cuts the huge count that remains to the end of the text.
        std::string exec = text->substr(at + 6, text->find('\n', at + 6) - at - 6);
        std::string program;
        if (!exec.empty() && exec[0] == '"') {
            // A backslash makes the next character literal. The value "/opt/my apps/glide" --x
            // gives /opt/my apps/glide, its space kept; without a closing quote the word runs to
            // the end of the line.
            for (std::size_t i = 1; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size()) {
                    ++i;
                }
                program += exec[i];
            }
        } else {
            program = exec.substr(0, exec.find(' '));
        }
        const std::string base = fs::path(program).filename().string();
        if (base != "glide") {
            continue; // another program's entry
        }
        // Set before the program is tested, so a broken entry yields its Problem without the
        // closing Info as well.
        any = true;
        // The status of a missing file carries perms::unknown, in which the owner_exec bit is set,
        // so that bit means something only together with the other two tests.
        const auto perms = fs::status(program, ec).permissions();
        const bool runs = !ec && fs::is_regular_file(program, ec) &&
                          (perms & fs::perms::owner_exec) != fs::perms::none;
        if (runs) {
            out.push_back({Status::Ok, "autostart", e.path().string() + " starts " + program, ""});
        } else {
            out.push_back({Status::Problem, "autostart",
                           e.path().string() + " starts " + program + ", which does not exist",
                           "rm " + shellQuote(e.path().string()) +
                               "  # then switch the log-on start on again in Glide's settings"});
        }
    }
    if (!any) {
        out.push_back({Status::Info, "autostart", "Glide does not start at log-on", ""});
    }
}

} // namespace glide::doctor
