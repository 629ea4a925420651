// buttons and button: what each button of the shown profile is assigned in the configuration
// beside what the mouse holds for it, and an assignment made through the rules of the button
// page (the left-click rule, the macro use counters), then written to the mouse.
#include "cli/apply_session.h"
#include "cli/commands.h"
#include "cli/edit_session.h"
#include "config/apply_image.h"
#include "config/button_rules.h"
#include "settings/ini_file.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace glide::cli {

namespace {

using nlohmann::json;

// The texts of the function codes: English, then the function table.
config::FunctionTexts functionTexts(CliContext& c) {
    config::FunctionTexts texts;
    const settings::IniDocument english =
        settings::loadIni(c.resRoot() / "Language" / "lan_en.ini");
    texts.setLanguage(english.sectionEntries("MouseFunction"));
    const macros::LoadOutcome table = texts.loadTable(config::functionTableFile(c.resRoot()));
    // A missing table is accepted silently. Any other failure is printed, yet the texts are still
    // returned, so the command goes on with what was loaded.
    if (!table.loaded() && table.status != macros::LoadStatus::Missing) {
        printError(table.error);
    }
    return texts;
}

std::string buttonLabel(int button) {
    if (button == config::kWheelUpButton) {
        return "wheel up";
    }
    if (button == config::kWheelDownButton) {
        return "wheel down";
    }
    return "button " + std::to_string(button);
}

// Two digits a byte, separated by spaces: {1, 0, 255, 10} gives "01 00 FF 0A". The mask keeps a
// value to two digits, so they fit in part with the terminating zero.
std::string hexWord(const std::vector<int>& word) {
    std::string text;
    for (const int b : word) {
        char part[4];
        std::snprintf(part, sizeof part, "%02X", b & 0xFF);
        text += (text.empty() ? "" : " ") + std::string(part);
    }
    return text;
}

// The word the mouse holds for `button` (query 4 for its key entry, 5 for the wheel), or
// nullopt when the model has no entry for it or the mouse does not answer.
std::optional<std::vector<int>> heldWord(CliContext& c, const catalogue::FeatureProfile& feature,
                                         int button) {
    // This is the link's own request, which carries the question out and the answer back. Group,
    // item and index therefore have to be set before QueryDevice, and the word has to be read
    // before the next query reuses it.
    auto& rq = c.link().request();
    const bool wheel = button == config::kWheelUpButton || button == config::kWheelDownButton;
    // Wheel entries are counted from wheel up, which is entry 0. Other buttons go through the
    // model's key table, where a negative result means no entry, and the function then returns
    // without querying the mouse.
    const int index =
        wheel ? button - config::kWheelUpButton : config::deviceKeyOf(feature, button);
    if (index < 0) {
        return std::nullopt;
    }
    rq.group = wheel ? device::kGroupKeyFunction2 : device::kGroupKeyFunction;
    rq.item = 0;
    rq.setU8(0, static_cast<std::uint8_t>(index));
    if (c.link().QueryDevice() == 0) {
        return std::nullopt;
    }
    // Byte 0 carries the index that was asked for, so the four bytes of the word start at 1.
    return std::vector<int>{rq.u8(1), rq.u8(2), rq.u8(3), rq.u8(4)};
}

// The macro named (or with the GUID) `macroName` in the group named (or with the GUID)
// `groupName`, as a choice; nullopt when the library has none.
std::optional<config::ButtonChoice> macroChoice(const macros::MacroLibrary& library,
                                                const std::string& groupName,
                                                const std::string& macroName) {
    // The search goes on when a matching group lacks the macro, so a second group of the same name
    // still gets its turn; the first full match wins. The choice carries GUIDs even when names
    // were given.
    for (const macros::MacroGroup& g : library.groups()) {
        if (g.name != groupName && g.guid != groupName) {
            continue;
        }
        for (const macros::MacroEntry& m : g.macros) {
            if (m.name == macroName || m.guid == macroName) {
                return config::ButtonChoice::macro(g.guid, m.guid);
            }
        }
    }
    return std::nullopt;
}

// One parsed command. kind tells which fields count: code for Code, key for Key, group and macro
// for Macro. The others keep their defaults.
struct ButtonRequest {
    int button = 0;
    enum class Kind { Code, Key, Macro } kind = Kind::Code;
    int code = 0;
    std::string key;
    std::string group;
    std::string macro;
    EditOptions options;
};

constexpr const char* kButtonUsage =
    "button N CODE|key NAME|macro GROUP MACRO [--profile P] [--no-apply]";

// The words after `button` (or after `macros bind`, as "N macro GROUP MACRO").
std::optional<ButtonRequest> parseButton(CommandArgs args) {
    ButtonRequest r;
    // Takes the options out first, so they may stand anywhere among the words and the word counts
    // below see only the button and its assignment.
    const auto taken = takeEditOptions(args, r.options);
    if (!taken) {
        return std::nullopt;
    }
    const std::vector<std::string>& words = *taken;
    const auto button =
        words.empty() ? std::nullopt : parseInt(words[0], 0, config::kButtonCount - 1);
    if (!button || words.size() < 2) {
        printError(std::string("usage: glidectl ") + kButtonUsage);
        return std::nullopt;
    }
    r.button = *button;
    // Each form needs its exact number of words. "3 key" without a name fails here, then fails
    // again as a number in the last test, and ends in the usage line. A plain code such as "3 12"
    // leaves kind at its default, Code.
    if (words[1] == "key" && words.size() == 3) {
        r.kind = ButtonRequest::Kind::Key;
        r.key = words[2];
    } else if (words[1] == "macro" && words.size() == 4) {
        r.kind = ButtonRequest::Kind::Macro;
        r.group = words[2];
        r.macro = words[3];
    } else if (const auto code = parseInt(words[1], 0, 0xFFFF); code && words.size() == 2) {
        r.code = *code;
    } else {
        printError(std::string("usage: glidectl ") + kButtonUsage);
        return std::nullopt;
    }
    return r;
}

// assign asks for a text only when the status is not Stored, so the empty string merely completes
// the switch.
const char* refusal(config::AssignStatus status) {
    switch (status) {
    case config::AssignStatus::NoButton:
        return "the configuration has no such button";
    case config::AssignStatus::NoMacro:
        return "the macro library has no such macro";
    case config::AssignStatus::NoKey:
        return "that code names no keyboard key";
    case config::AssignStatus::LeftClick:
        return "at least one button must keep the left click";
    case config::AssignStatus::Stored:
        break;
    }
    return "";
}

} // namespace

int runButtons(CliContext& c, CommandArgs args) {
    if (!args.empty()) {
        printError("unexpected argument: " + args.front());
        return kExitUsage;
    }
    Session s;
    if (const int rc = openSession(c, s); rc != kExitOk) {
        return rc;
    }
    const config::FunctionTexts texts = functionTexts(c);
    const config::TextSources sources{texts, *s.library, s.keys};
    // The profile comes from the loaded configuration and is used as an index into buttonTables,
    // so it is brought into range first: with three profiles, 7 becomes 2 and -1 becomes 0.
    const int profile = std::clamp(s.config.currentProfile, 0, config::kProfileCount - 1);
    int unanswered = 0;
    json out = json::array();
    // In text mode the heading comes first and each button's line follows its query. The JSON has
    // to wait until the loop has filled the whole array.
    if (!c.json()) {
        std::printf("profile %d of %s:\n", shownProfile(profile), s.record->matchedName.c_str());
    }
    for (const int n : config::modelButtons(s.feature)) {
        const config::ButtonAssignment& entry =
            s.config.buttonTables[static_cast<std::size_t>(profile)][static_cast<std::size_t>(n)];
        const std::string text = config::assignmentText(entry, sources);
        // A button without an entry on the model and one the mouse did not answer for both come
        // back as nullopt, so both show as "no answer" and count as unanswered.
        const auto word = heldWord(c, s.feature, n);
        unanswered += word ? 0 : 1;
        out.push_back({{"button", n},
                       {"code", entry.code},
                       {"text", text},
                       {"mouse", word ? json(*word) : json(nullptr)}});
        if (!c.json()) {
            std::printf("  %-11s %4d  %-22s %s\n", buttonLabel(n).c_str(), entry.code, text.c_str(),
                        word ? hexWord(*word).c_str() : "no answer");
        }
    }
    if (c.json()) {
        std::printf("%s\n", json{{"profile", shownProfile(profile)}, {"buttons", out}}.dump(4).c_str());
    }
    // Reported after the whole list, so one silent button does not keep the others from being
    // shown, though the command still ends with a device error.
    if (unanswered > 0) {
        printError(std::to_string(unanswered) + " button" + (unanswered == 1 ? "" : "s") +
                   " went unanswered by the mouse");
        return kExitDeviceError;
    }
    return kExitOk;
}

namespace {

// The assignment of one button through the button page's rules.
EditResult assign(CliContext& c, Session& s, const ButtonRequest& request, int profile) {
    // Checked before the configuration is touched, for plain codes and keys as well as macros. The
    // reason has been printed by then, and rc is passed on as the exit code.
    if (const int rc = refuseButtonsWithoutLibrary(s); rc != kExitOk) {
        return EditResult::refused("the macro library cannot be read", rc);
    }
    // parseButton only checked the number against the overall button count. A model may have
    // fewer, so the refusal lists the ones it has.
    const std::vector<int> buttons = config::modelButtons(s.feature);
    if (std::find(buttons.begin(), buttons.end(), request.button) == buttons.end()) {
        std::string shown;
        for (const int n : buttons) {
            shown += (shown.empty() ? "" : ", ") + std::to_string(n);
        }
        return EditResult::refused("the " + s.record->entry.productName + " has no button " +
                                   std::to_string(request.button) + " (its buttons: " + shown +
                                   ")");
    }
    // Starts as a plain code with no macro attached. A key replaces the code alone, while a macro
    // replaces the whole choice.
    config::ButtonChoice choice{request.code, {}, {}};
    if (request.kind == ButtonRequest::Kind::Key) {
        // A name is resolved in two steps, from name to scan and from scan to code. Failure of
        // either gives the same refusal, as the user can only change the name.
        const auto scan = config::scanForKeyName(s.keys, request.key);
        const auto code = scan ? config::keyCodeForScan(*scan) : std::nullopt;
        if (!code) {
            return EditResult::refused("no keyboard key is named " + request.key);
        }
        choice.code = *code;
    } else if (request.kind == ButtonRequest::Kind::Macro) {
        const auto macro = macroChoice(*s.library, request.group, request.macro);
        if (!macro) {
            return EditResult::refused("the macro library has no macro " + request.macro +
                                       " in group " + request.group);
        }
        choice = *macro;
    }
    const config::FunctionTexts texts = functionTexts(c);
    // Works on the configuration in memory. The left-click rule and the use counters are applied
    // in there, so setting the table entry directly would bypass them.
    const config::AssignResult result =
        config::assignButton(s.config, profile, request.button, choice, *s.library, s.feature,
                             {texts, *s.library, s.keys});
    if (result.status != config::AssignStatus::Stored) {
        return EditResult::refused(refusal(result.status));
    }
    // Read after assignButton, so the fields and the text below describe what was stored and not
    // what was asked for.
    const config::ButtonAssignment& entry =
        s.config.buttonTables[static_cast<std::size_t>(profile)]
                             [static_cast<std::size_t>(request.button)];
    Edit e;
    e.group = config::buttonWriteGroup(request.button);
    e.button = request.button;
    e.fields = {{"button", request.button},
                {"code", entry.code},
                {"text", result.text},
                {"macroGuid", entry.macroGuid},
                {"groupGuid", entry.groupGuid}};
    e.text = buttonLabel(request.button) + " of profile " + std::to_string(shownProfile(profile)) +
             ": " + std::to_string(entry.code) + " " + result.text;
    return EditResult::done(std::move(e));
}

// runEdit receives the options and hands the lambda an open session and a profile index. assign
// therefore works with that profile and does not look at request.options.
int runAssign(CliContext& c, const ButtonRequest& request) {
    return runEdit(c, request.options,
                   [&](Session& s, int profile) { return assign(c, s, request, profile); });
}

} // namespace

int runButton(CliContext& c, CommandArgs args) {
    const auto request = parseButton(args);
    return request ? runAssign(c, *request) : kExitUsage;
}

int runMacrosBind(CliContext& c, CommandArgs args) {
    // macros bind N GROUP MACRO [options]: the button N takes the macro.
    std::vector<std::string> words(args.begin(), args.end());
    // The rfind test is true for words that start with "--". Names before the options are counted
    // by position, so a group or macro name with that start would be taken for an option.
    const auto firstOption = std::find_if(words.begin(), words.end(),
                                          [](const std::string& w) { return w.rfind("--", 0) == 0; });
    // Exactly three words have to come before the first option, which also makes the insertion at
    // the second position valid.
    if (std::distance(words.begin(), firstOption) != 3) {
        printError("usage: glidectl macros bind N GROUP MACRO [--profile P] [--no-apply]");
        return kExitUsage;
    }
    // Rewrites the words into the form parseButton knows: "5 Games Jump --profile 2" becomes "5
    // macro Games Jump --profile 2". Stray words after the options are then refused by its count
    // of four.
    words.insert(words.begin() + 1, "macro");
    const auto request = parseButton(words);
    return request ? runAssign(c, *request) : kExitUsage;
}

} // namespace glide::cli
