// config export|import|reset and macros list|show|export|import|reset: the file operations of
// the mouse configuration and the macro library, and one macro's steps as the macro page shows
// them, on the data folder's documents.
#include "catalogue/feature_profile.h"
#include "cli/commands.h"
#include "config/config_files.h"
#include "config/mouse_config.h"
#include "config/profile_signatures.h"
#include "macros/macro_edit.h"
#include "macros/macro_files.h"
#include "macros/macro_image.h"
#include "macros/macro_library.h"
#include "macros/step_text.h"
#include "platform/xkb_layout.h"
#include "settings/app_settings.h"
#include "util/utf16.h"
#include "util/writer_lock.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace glide::cli {

namespace {

// Runs the config and macros commands: the words are checked first, then the data is looked up,
// then one operation runs and report() turns its FileResult into output and an exit code.
// runConfig works on the mouse that configTarget() picks; an import or a reset takes the writer
// lock first and, once it has succeeded, renews the signatures and recounts the macro bindings
// while the lock is still in scope. runMacros passes send and bind on before it opens anything,
// and loads one MacroLibrary that the listing, showMacro() and the file operations then share. A
// result of OutOfRange counts as a usage error, and whatever is neither that nor Done as a
// failure.
int exitCodeOf(const macros::FileResult& r) {
    switch (r.status) {
    case macros::FileStatus::Done:
        return kExitOk;
    case macros::FileStatus::OutOfRange:
        return kExitUsage;
    default:
        return kExitFailure;
    }
}

// What a file operation did: one line each for people, or one JSON object ("done", "file",
// "keptAside" and "backup", the last two "" when there is none).
int report(CliContext& c, const macros::FileResult& r, const std::string& done,
           const std::string& file) {
    // A failure returns before either form of output, so with JSON asked for no object is printed
    // and the caller has to go by the exit code.
    if (!r.ok()) {
        printError(r.message.empty() ? "the file operation failed" : r.message);
        return exitCodeOf(r);
    }
    if (c.json()) {
        const nlohmann::json out{
            {"done", done}, {"file", file}, {"keptAside", r.keptAside}, {"backup", r.backup}};
        std::printf("%s\n", out.dump(4).c_str());
        return kExitOk;
    }
    std::printf("%s\n", done.c_str());
    if (!r.keptAside.empty()) {
        std::printf("the unreadable file was kept as %s\n", r.keptAside.c_str());
    }
    if (!r.backup.empty()) {
        std::printf("the previous one is kept as %s\n", r.backup.c_str());
    }
    return kExitOk;
}

// The device whose configuration the config commands work on: the catalogue's first mouse
// record (the default model's wired device), whose folder and name identify the document.
struct ConfigTarget {
    // <data root>/res/MouseDock/<devFolder>; the configuration, the signatures and the feature
    // profile are all read from here.
    std::filesystem::path folder;
    // The record's first device name, or its product name when it lists none. Export and import
    // get it, and the recount files this mouse's bindings under it.
    std::string name;
    std::string model; // the product name: the writer lock's
};

// Takes the first record in catalogue order that is a mouse and has a device folder. A record
// without a folder is passed over, as its path would be MouseDock itself. A catalogue that yields
// no entries ends at the same message as one without a mouse, which is why the load error is
// appended to it.
std::optional<ConfigTarget> configTarget(CliContext& c) {
    const auto root = c.dataRoot();
    if (!root) {
        return std::nullopt;
    }
    const auto cat = catalogue::DeviceCatalogue::load(*root / "res");
    for (const auto& e : cat.entries) {
        if (e.devType == catalogue::kDevTypeMouse && !e.devFolder.empty()) {
            return ConfigTarget{*root / "res" / "MouseDock" / e.devFolder,
                                e.devNames.empty() ? e.productName : e.devNames.front(),
                                e.productName};
        }
    }
    printError("the device catalogue names no mouse: " + cat.error);
    return std::nullopt;
}

// After an import or a reset the mouse holds another configuration than the documents: new
// signatures make the next full apply write everything.
void renewSignatures(const std::filesystem::path& folder) {
    config::SignatureDrawer drawer;
    auto feature = catalogue::FeatureProfile::load(folder, 0);
    config::renewAllSignatures(drawer, feature, folder);
}

// After an import or a reset the library's use counts follow the buttons, as the window counts
// them: every button bound to a macro in the configuration of each mouse of the catalogue
// (a folder once, the target under its own name). A library that does not load is left alone.
void recountMacroBindings(CliContext& c, const ConfigTarget& target) {
    // Collects the bindings of all configurations that load into one list and hands it to the
    // library in a single call, so the recount sees the buttons of all these mice together and not
    // one mouse at a time.
    const auto root = c.dataRoot();
    if (!root) {
        return;
    }
    std::vector<macros::ButtonBinding> bindings;
    std::vector<std::string> counted;
    const auto cat = catalogue::DeviceCatalogue::load(*root / "res");
    // Adds one folder's bindings. Folders are told apart by their last path component, so
    // catalogue records that share a folder add its buttons once; without this check a button
    // would be listed once per record.
    const auto count = [&](const std::filesystem::path& folder, const std::string& name) {
        const std::string key = folder.filename().string();
        if (std::find(counted.begin(), counted.end(), key) != counted.end()) {
            return;
        }
        // Noted before the load, so a folder whose configuration cannot be loaded is not tried
        // again for a later record.
        counted.push_back(key);
        config::MouseConfig config;
        // A configuration that does not load adds no bindings, and the recount goes on with the
        // other folders.
        if (config.load(folder).loaded()) {
            const auto more = config::macroBindings(config, name);
            bindings.insert(bindings.end(), more.begin(), more.end());
        }
    };
    // The target goes first because the first name given for a folder wins: its name may be a
    // device name, while the loop below uses product names. When the loop reaches the same folder
    // it finds it already counted.
    count(target.folder, target.name);
    for (const auto& e : cat.entries) {
        if (e.devType == catalogue::kDevTypeMouse && !e.devFolder.empty()) {
            count(*root / "res" / "MouseDock" / e.devFolder, e.productName);
        }
    }
    macros::MacroLibrary library(macros::macroLibraryFiles(*root).library);
    if (!library.Load().loaded()) {
        return;
    }
    // A failed save is printed but does not reach the exit code: the import or reset before it has
    // already been done and is reported on its own.
    const macros::EditResult result = library.RecountBindings(bindings);
    if (!result.save.saved) {
        printError("the macro library's use counts were not saved: " + result.save.error);
    }
}

// A missing library file counts as success, so the commands go on with what the object holds after
// Load(). Any other failure prints the loader's message and gives false; the caller decides
// whether that stops the command.
bool loadLibrary(CliContext& c, macros::MacroLibrary& library) {
    const auto outcome = library.Load();
    if (!outcome.loaded() && outcome.status != macros::LoadStatus::Missing) {
        printError(outcome.error);
        return false;
    }
    (void)c;
    return true;
}

} // namespace

int runConfig(CliContext& c, CommandArgs args) {
    if (args.empty()) {
        printError("config needs export FILE, import FILE or reset");
        return kExitUsage;
    }
    const std::string& verb = args[0];
    // The counts include the verb: export and import are two words, reset is one. "config reset
    // now" has two words and is refused, and the last alternative catches unknown verbs. The uses
    // of args[1] below rely on this check.
    const bool needsFile = verb == "export" || verb == "import";
    if ((needsFile && args.size() != 2) || (verb == "reset" && args.size() != 1) ||
        (!needsFile && verb != "reset")) {
        printError("usage: config export FILE | config import FILE | config reset");
        return kExitUsage;
    }
    const auto target = configTarget(c);
    if (!target) {
        return kExitFailure;
    }
    // Export leaves before the lock is asked for, so it does not wait for another writer.
    if (verb == "export") {
        return report(c, config::exportMouseConfig(target->folder, target->name, args[1]),
                      "exported " + target->name + " to " + args[1], args[1]);
    }
    // An import or a reset changes what the mouse should hold: never in the middle of
    // another program's apply, which would save its document over this one.
    std::string why;
    // Waits as long as writerWait allows and fills `why` when it gets no lock. The variable stays
    // in scope to the end of the function, so the signatures and the use counts are also brought
    // up to date under the lock; a narrower scope would let another writer in between.
    const auto writer = util::WriterLock::acquire(
        util::writerLockPath(c.options().device, target->model), c.options().writerWait, &why);
    if (!writer) {
        printError(why + ": nothing was changed (glidectl --wait SECONDS waits longer)");
        return kExitBusy;
    }
    macros::FileResult result;
    std::string done;
    if (verb == "import") {
        result = config::importMouseConfig(target->folder, target->name, args[1]);
        done = "imported " + args[1] + " for " + target->name;
    } else {
        settings::AppSettings set(c.resRoot() / "Set.ini");
        result = config::resetMouseConfig(target->folder, set); // the profile the file shows
        done = "reset " + target->name + " to its factory configuration";
    }
    // Only after a success: a failed import or reset leaves the signatures and the use counts as
    // they were. Both steps read the folder's documents, so they have to follow the operation that
    // replaces them.
    if (result.ok()) {
        renewSignatures(target->folder);
        recountMacroBindings(c, *target);
    }
    // The JSON "file" is the imported path and stays empty for a reset, which takes no file from
    // the user.
    return report(c, result, done + " (glidectl apply --full writes it to the mouse)",
                  verb == "import" ? args[1] : std::string());
}

// A group by index or name, and a macro of it by index or name.
std::optional<std::size_t> findByName(const auto& items, const std::string& wanted) {
    // Name and index are compared at each position, and the first match wins. With items named
    // "2", "A" and "B", the word "2" gives index 0 by name before index 2 is reached. The index is
    // compared as text, so "02" does not stand for 2.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == wanted || std::to_string(i) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

// Count leaves the switch instead of returning, so a value outside the named modes also reads as
// "count".
const char* loopName(macros::LoopMode mode) {
    switch (mode) {
    case macros::LoopMode::WhileHeld:
        return "while held";
    case macros::LoopMode::UntilClickedAgain:
        return "until pressed again";
    case macros::LoopMode::Count:
        break;
    }
    return "count";
}

// A step's state in words: press or release, the movement's or the scroll's direction.
std::string stateName(std::uint8_t code, std::uint8_t state) {
    static constexpr const char* kMoves[] = {"left-up", "left-down", "right-up", "right-down"};
    static constexpr const char* kScrolls[] = {"up", "down", "left", "right"};
    if (code == macros::kStepMove) {
        // Movement states start at 3: state 3 reads entry 0, "left-up", and state 6 entry 3,
        // "right-down". The range test keeps the subtraction inside the table; other values give
        // "?".
        return state >= 3 && state <= 6 ? kMoves[state - 3] : "?";
    }
    if (code == macros::kStepScroll) {
        // The state is unsigned, so the upper bound alone keeps the index inside the table.
        return state <= 3 ? kScrolls[state] : "?";
    }
    // A DPI step has no state in words; the empty text leaves its column blank.
    if (code == macros::kStepDpi) {
        return "";
    }
    return state == macros::kStatePress     ? "press"
           : state == macros::kStateRelease ? "release"
                                            : "?";
}

// `text` followed by blanks up to `width` characters (UTF-16 units, as the arrows take one).
std::string padded(const std::string& text, std::size_t width) {
    // printf's own width counts bytes, which would push the columns out of line after an arrow:
    // one arrow of three UTF-8 bytes gets 23 blanks here for a width of 24, where %-24s would add
    // 21. The lengths are compared before the subtraction because an unsigned difference would
    // wrap around; longer text is returned whole, not cut.
    const std::size_t length = util::utf16Length(text);
    return text + std::string(length < width ? width - length : 0, ' ');
}

// Indexed by StepRow::tag, from 0 for "key" to 4 for "scroll", so the order has to follow the
// tag's numbering. A negative tag is handled where the table is read.
constexpr const char* kKindNames[] = {"key", "button", "move", "DPI", "scroll"};

// macros show GROUP MACRO: the rows of the macro's steps and its image against the 512 bytes
// of a slot.
int showMacro(CliContext& c, const macros::MacroLibrary& library, const std::string& groupArg,
              const std::string& macroArg) {
    // The group is resolved first because the macro's index or name counts only within it. A word
    // that matches nothing is a usage error, not a failure.
    const auto g = findByName(library.groups(), groupArg);
    if (!g) {
        printError("no macro group " + groupArg + " (glidectl macros list shows them)");
        return kExitUsage;
    }
    const macros::MacroGroup& group = library.groups()[*g];
    const auto m = findByName(group.macros, macroArg);
    if (!m) {
        printError("no macro " + macroArg + " in group " + group.name);
        return kExitUsage;
    }
    const macros::MacroEntry& entry = group.macros[*m];
    // The names of keys in the rows come from this catalogue, which is built on the desktop's
    // keyboard layout.
    keys::KeyCatalogue keys(platform::XkbKeyboardLayout::desktop());
    const std::size_t bytes = macros::macroImageBytes(entry.steps);
    // An image of exactly the limit still fits.
    const bool fits = bytes <= macros::kMaxMacroImage;
    nlohmann::json rows = nlohmann::json::array();
    if (!c.json()) {
        std::printf("%s / %s: %d steps, loop %s", group.name.c_str(), entry.name.c_str(),
                    entry.steps.num, loopName(entry.steps.loopMode()));
        if (entry.steps.loopMode() == macros::LoopMode::Count) {
            std::printf(" x%d", entry.steps.macRpt);
        }
        // With a list of bindings the buttons are counted from it; without one the stored
        // bindCount is all there is to show.
        const int bound = entry.bindings.empty() ? entry.bindCount : macros::boundButtons(entry);
        std::printf(", bound to %d button%s\n", bound, bound == 1 ? "" : "s");
    }
    // The heading above prints the stored step number as it is, but the rows stop at
    // kMaxMacroSteps, so the loop does not index the step arrays past that limit. A count of zero
    // gives no rows.
    const int count = std::min<int>(entry.steps.num, macros::kMaxMacroSteps);
    for (int i = 0; i < count; ++i) {
        const macros::StepRow row = macros::stepRow(entry.steps, i, keys);
        const char* kind = row.tag >= 0 ? kKindNames[row.tag] : "other";
        const auto at = static_cast<std::size_t>(i);
        const std::string state = stateName(entry.steps.macVal[at], entry.steps.macSta[at]);
        // When the key text is only an id, the row says "scroll" instead; the amount goes into a
        // column of its own.
        const std::string text = row.keyTextIsId ? "scroll" : row.keyText;
        // The JSON delay is the stored number, while the text line below prints the row's
        // delayText.
        rows.push_back({{"index", i},
                        {"kind", kind},
                        {"text", text},
                        {"state", state},
                        {"amount", row.scrollText},
                        {"delay", entry.steps.macDly[static_cast<std::size_t>(i)]}});
        if (!c.json()) {
            std::printf("  %3d  %-6s  %s %-10s %5s %9s\n", i, kind, padded(text, 24).c_str(),
                        state.c_str(), row.scrollText.c_str(), row.delayText.c_str());
        }
    }
    if (c.json()) {
        // The bindings are kept per device, each with its keys; here they become one flat list
        // with an object per button, which repeats the device name.
        nlohmann::json bindings = nlohmann::json::array();
        for (const auto& device : entry.bindings) {
            for (const auto& key : device.keys) {
                bindings.push_back(
                    {{"device", device.deviceName}, {"config", key.config}, {"key", key.keyName}});
            }
        }
        const nlohmann::json out{{"group", group.name},
                                 {"macro", entry.name},
                                 {"guid", entry.guid},
                                 {"loop", loopName(entry.steps.loopMode())},
                                 {"repeat", entry.steps.macRpt},
                                 {"steps", rows},
                                 {"bindings", bindings},
                                 {"imageBytes", bytes},
                                 {"imageLimit", macros::kMaxMacroImage},
                                 {"fits", fits}};
        std::printf("%s\n", out.dump(4).c_str());
    } else {
        // A macro that is too long is still shown in full and the command still exits with
        // kExitOk; only this line, or "fits" in the JSON, tells.
        std::printf("image: %zu of %zu bytes%s\n", bytes, macros::kMaxMacroImage,
                    fits ? "" : " - too long for the mouse: it would not be sent");
    }
    return kExitOk;
}

int runMacros(CliContext& c, CommandArgs args) {
    if (args.empty()) {
        printError("macros needs list, show GROUP MACRO, bind N GROUP MACRO, send, "
                   "export GROUP FILE, import FILE or reset");
        return kExitUsage;
    }
    const std::string& verb = args[0];
    // send and bind leave before the word count below, which does not know them. They get the
    // words after the verb and check those themselves.
    if (verb == "send") {
        return runMacrosSend(c, args.subspan(1));
    }
    if (verb == "bind") {
        return runMacrosBind(c, args.subspan(1));
    }
    // The number of words each verb takes, itself included: "export GROUP FILE" is 3. An unknown
    // verb gives 0 and is refused with the same usage text, so args[1] and args[2] exist wherever
    // they are read below.
    const std::size_t want = verb == "list" || verb == "reset"    ? 1
                             : verb == "import"                   ? 2
                             : verb == "export" || verb == "show" ? 3
                                                                  : 0;
    if (want == 0 || args.size() != want) {
        printError("usage: macros list | macros show GROUP MACRO | macros bind N GROUP MACRO | "
                   "macros send | "
                   "macros export GROUP FILE | macros import FILE | macros reset");
        return kExitUsage;
    }
    const auto root = c.dataRoot();
    if (!root) {
        return kExitFailure;
    }
    const auto files = macros::macroLibraryFiles(*root);
    macros::MacroLibrary library(files.library);
    // A library that does not load blocks every macro operation but the reset, which keeps
    // it as the backup.
    if (!loadLibrary(c, library) && verb != "reset") {
        return kExitFailure;
    }
    if (verb == "list") {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t g = 0; g < library.groups().size(); ++g) {
            const auto& group = library.groups()[g];
            nlohmann::json macrosOut = nlohmann::json::array();
            if (!c.json()) {
                // The number printed here is the index that show and export accept in place of the
                // group's name.
                std::printf("%zu  %s%s\n", g, group.name.c_str(),
                            group.forbidView ? "  (protected)" : "");
            }
            for (const auto& m : group.macros) {
                // "bound" is the stored use count, not a count of the binding list as in
                // showMacro().
                macrosOut.push_back({{"name", m.name},
                                     {"guid", m.guid},
                                     {"steps", m.steps.num},
                                     {"bound", m.bindCount}});
                if (!c.json()) {
                    std::printf("     %-24s %3d steps  bound %d  %s\n", m.name.c_str(), m.steps.num,
                                m.bindCount, m.guid.c_str());
                }
            }
            out.push_back({{"index", g},
                           {"name", group.name},
                           {"guid", group.guid},
                           {"protected", group.forbidView},
                           {"macros", macrosOut}});
        }
        if (c.json()) {
            std::printf("%s\n", out.dump(4).c_str());
        }
        return kExitOk;
    }
    if (verb == "show") {
        return showMacro(c, library, args[1], args[2]);
    }
    if (verb == "export") {
        // GROUP is an index or a group name.
        std::optional<std::size_t> group;
        // The same rule as in findByName(): the first group that matches by name or by index is
        // taken.
        for (std::size_t g = 0; g < library.groups().size(); ++g) {
            if (library.groups()[g].name == args[1] || std::to_string(g) == args[1]) {
                group = g;
                break;
            }
        }
        if (!group) {
            printError("no macro group " + args[1] + " (glidectl macros list shows them)");
            return kExitUsage;
        }
        // The sentence is put together whatever the result is, but report() prints it only after a
        // success.
        return report(c, macros::ExportGroup(library, *group, args[2]),
                      "exported group " + library.groups()[*group].name + " to " + args[2],
                      args[2]);
    }
    if (verb == "import") {
        // The number of groups is passed as the position, one past the last index, so the imported
        // group goes to the end.
        return report(c, macros::ImportGroup(library, library.groups().size(), args[1]),
                      "imported " + args[1] + " as a new group", args[1]);
    }
    // The other verbs have returned by now, so this is the reset. It is also reached when the
    // library did not load.
    return report(c, macros::ResetLibrary(library, files.factory, files.backup),
                  "reset the macro library", "");
}

} // namespace glide::cli
