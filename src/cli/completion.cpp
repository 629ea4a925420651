// glidectl complete -- WORDS...: the words that may follow WORDS on a glidectl command line,
// one a line, for the shell completion scripts (packaging/completion/). The commands and their
// verbs, and the values of the mouse in use (or of the catalogue's first model without one):
// its DPI levels, buttons, report rates and lighting effects, the advanced values' names.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "config/button_rules.h"
#include "config/mouse_config.h"
#include "config/pages/advanced_rules.h"
#include "config/rate_rules.h"
#include "settings/ini_file.h"

#include <cstdio>
#include <set>

namespace glide::cli {

namespace {

using Words = std::vector<std::string>;

// The options every command takes before its name, and those that take a value.
const Words kGlobalOptions{"--device", "--data", "--json", "--wait", "--debug", "--help"};
// The word after one of these is its value and must not be taken for the command.
bool takesValue(const std::string& option) {
    return option == "--device" || option == "--data" || option == "--wait";
}

// What the completion knows of the model in use.
struct Model {
    // Together with wired, this decides how many report rates are offered.
    std::string name;
    bool wired = true;
    catalogue::FeatureProfile feature;
    // Mode and direction words come from the English texts, whatever language is in use elsewhere.
    settings::IniDocument english;
};

// The model of the device in use, else the catalogue's first mouse; nullopt without either.
std::optional<Model> modelOf(CliContext& c) {
    std::filesystem::path folder;
    Model m;
    if (c.openDevices()) {
        // The loop ends at the first present record; unlike selectDevice it does not prefer a
        // wired one and sets no write handle.
        for (std::size_t i = 0; i < c.devices().size() && folder.empty(); ++i) {
            const auto& r = c.devices().record(i);
            if (r.present) {
                folder = c.resRoot() / "MouseDock" / r.entry.devFolder;
                m.name = r.entry.productName;
                m.wired = r.isWired();
            }
        }
        // Reached with an empty folder when no record is present. The first mouse entry that names
        // a folder then fills it, which stops later entries from matching; wired keeps its default
        // of true.
        for (const auto& e : c.catalogue().entries) {
            if (folder.empty() && e.devType == catalogue::kDevTypeMouse && !e.devFolder.empty()) {
                folder = c.resRoot() / "MouseDock" / e.devFolder;
                m.name = e.productName;
            }
        }
    }
    // Still empty when openDevices failed or the catalogue has no mouse with a folder.
    if (folder.empty()) {
        return std::nullopt;
    }
    // The mouse is not queried for its sensor here, so the profile is loaded for sensor 0.
    m.feature = catalogue::FeatureProfile::load(folder, 0);
    m.english = settings::loadIni(c.resRoot() / "Language" / "lan_en.ini");
    return m;
}

// A text as one shell word: lower case, blanks as '-'.
std::string word(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values, which bytes of non-ASCII text can be. "Two Way" becomes "two-way".
        out += ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

// Both ends are included: numbers(1, 5) gives "1" to "5". With from above to the list is empty.
Words numbers(int from, int to) {
    Words w;
    for (int n = from; n <= to; ++n) {
        w.push_back(std::to_string(n));
    }
    return w;
}

Words levels() {
    return numbers(1, config::kDpiLevelCount);
}

Words rates(const std::optional<Model>& m) {
    Words w;
    // Each option index is also the code given to rateHz. Without a model the first four codes are
    // offered.
    const int options = m ? config::rateOptionCount(m->name, m->wired) : 4;
    for (int i = 0; i < options; ++i) {
        w.push_back(std::to_string(config::rateHz(i)));
    }
    return w;
}

Words modes(const std::optional<Model>& m) {
    Words w;
    // The test of m sits in the loop condition, so without a model the list is simply empty.
    for (int mode = 0; m && mode < config::kLightingModeCount; ++mode) {
        if (m->feature.listsLedMode(mode)) {
            const auto& entry = m->feature.ledModes[static_cast<std::size_t>(mode)];
            // The text id doubles as the fallback when the English file has no such key, so a
            // listed mode still gets a word.
            w.push_back(word(m->english.readString("MouseUI", entry->textId, entry->textId)));
        }
    }
    return w;
}

Words directions(const std::optional<Model>& m) {
    Words w;
    for (const char* key : {"MouseLed_DirBackward", "MouseLed_DirForward", "MouseLed_DirTwoWay",
                            "MouseLed_DirConverge"}) {
        // Without a model the lower-cased key itself is offered, which keeps the list at four
        // entries in the same order.
        w.push_back(m ? word(m->english.readString("MouseUI", key, key)) : word(key));
    }
    return w;
}

Words buttons(const std::optional<Model>& m) {
    Words w;
    for (const int n : m ? config::modelButtons(m->feature) : std::vector<int>{}) {
        w.push_back(std::to_string(n));
    }
    return w;
}

Words valueNames() {
    Words w;
    for (const auto& s : config::pages::kAdvancedSettings) {
        w.emplace_back(settings::setKeyName(s.key));
    }
    // This name is appended by hand after those taken from the settings table.
    w.emplace_back("firevalue");
    return w;
}

// The candidates after `args` (the command's words so far, the command first).
Words candidates(CliContext& c, const Words& args) {
    const std::string command = args.empty() ? "" : args[0];
    // n is also the position being completed: 1 means the first word after the command, 2 the one
    // after that. The helper at() gives an empty string past the end, so the tests below need no
    // length check.
    const std::size_t n = args.size();
    const std::string last = n > 0 ? args.back() : "";
    const auto at = [&](std::size_t i) { return i < n ? args[i] : std::string(); };
    if (n == 0) {
        Words w;
        std::set<std::string_view> seen;
        for (const Command& cmd : commands()) {
            // A name that occurs more than once in commands() is offered once, at its first place.
            if (seen.insert(cmd.name).second) {
                w.emplace_back(cmd.name);
            }
        }
        w.insert(w.end(), kGlobalOptions.begin(), kGlobalOptions.end());
        return w;
    }
    // Tested before the commands, so a profile number is offered after this option whichever
    // command precedes it.
    if (last == "--profile") {
        return numbers(1, config::kProfileCount);
    }
    const Words editOptions{"--profile", "--no-apply"};
    // A function rather than a value, so that the backend is opened and the devices are scanned
    // only in the branches that need the model; completing "dpi", for instance, does neither.
    const auto model = [&] { return modelOf(c); };
    if (command == "dpi") {
        if (n == 1) {
            Words w{"enable", "disable", "current", "colour"};
            const Words l = levels();
            w.insert(w.end(), l.begin(), l.end());
            return w;
        }
        const bool levelVerb = at(1) == "enable" || at(1) == "disable" || at(1) == "current" ||
                               isColourWord(at(1));
        // "dpi enable" is followed by a level, while "dpi 3" and "dpi enable 2" are already past
        // it and get the edit options.
        return n == 2 && levelVerb ? levels() : editOptions;
    }
    if (command == "rate") {
        return n == 1 ? rates(model()) : editOptions;
    }
    if (command == "profile") {
        return n == 1 ? numbers(1, config::kProfileCount) : Words{"--no-apply"};
    }
    if (command == "lighting") {
        if (n == 1) {
            return {"mode", "brightness", "speed", "direction", "colour", "--table"};
        }
        if (n == 2) {
            if (at(1) == "mode") {
                return modes(model());
            }
            if (at(1) == "brightness" || at(1) == "speed") {
                return numbers(1, 5);
            }
            if (at(1) == "direction") {
                return directions(model());
            }
            if (isColourWord(at(1))) {
                return numbers(1, config::kColourSlotCount);
            }
            return {};
        }
        // "lighting colour 3" may be followed by "off"; other verbs with their value in place go
        // straight to the edit options.
        return n == 3 && isColourWord(at(1)) ? Words{"off"} : editOptions;
    }
    if (command == "button") {
        return n == 1 ? buttons(model()) : n == 2 ? Words{"key", "macro"} : editOptions;
    }
    if (command == "set" || command == "get") {
        // After the value name, set takes both edit options but get, which applies nothing, just
        // the profile.
        return n == 1 ? valueNames() : command == "set" ? editOptions : Words{"--profile"};
    }
    if (command == "macros") {
        if (n == 1) {
            return {"list", "show", "bind", "send", "export", "import", "reset"};
        }
        return at(1) == "bind" && n == 2 ? buttons(model()) : Words{};
    }
    if (command == "config") {
        return n == 1 ? Words{"export", "import", "reset"} : Words{};
    }
    if (command == "apply") {
        // These are offered at each position after the command, whatever was typed before.
        return {"--full", "--group", "--item", "--profile", "--diff"};
    }
    if (command == "readback") {
        return {"--all", "--profile"};
    }
    return {};
}

} // namespace

int runComplete(CliContext& c, CommandArgs args) {
    // The leading "--" separates the words to complete from this command's own arguments, since
    // those words may be options themselves.
    if (args.empty() || args.front() != "--") {
        printError("usage: glidectl complete -- WORDS...");
        return kExitUsage;
    }
    // The words typed so far: the global options first (--device and --data choose the model
    // the values come from), then the command and its words.
    GlobalOptions options = c.options();
    Words words;
    bool inCommand = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& w = args[i];
        // Options count as global only before the command. Once inCommand is set, words such as
        // "--table" or "--profile" are kept for candidates to see.
        if (!inCommand && w.rfind("--", 0) == 0) {
            if (takesValue(w) && i + 1 < args.size()) {
                if (w == "--device") {
                    options.device = args[i + 1];
                } else if (w == "--data") {
                    options.data = args[i + 1];
                }
                // Skips the value. That of --wait is passed over without effect, as it does not
                // change the candidates.
                ++i;
            }
            continue;
        }
        inCommand = true;
        words.push_back(w);
    }
    // Nothing is printed when the line ends in a global option still waiting for its value: "--
    // --device" gives no words, "-- --device hid" gives the commands.
    if (!words.empty() || args.size() == 1 || !takesValue(args.back())) {
        // A separate context is built from the options typed on the line, so the caller's own
        // context is neither opened nor changed.
        CliContext context(options);
        for (const std::string& w : candidates(context, words)) {
            std::printf("%s\n", w.c_str());
        }
    }
    return kExitOk;
}

} // namespace glide::cli
