// buttons and button: what each button of the shown profile is assigned in the configuration
// beside what the mouse holds for it, and an assignment made through the rules of the button
// page (the left-click rule, the macro use counters), then written to the mouse.
#include "cli/apply_session.h"
#include "cli/commands.h"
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
    auto& rq = c.link().request();
    const bool wheel = button == config::kWheelUpButton || button == config::kWheelDownButton;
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
    return std::vector<int>{rq.u8(1), rq.u8(2), rq.u8(3), rq.u8(4)};
}

std::optional<int> number(const std::string& text, int low, int high) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) {
        return std::nullopt;
    }
    return v;
}

// The macro named (or with the GUID) `macroName` in the group named (or with the GUID)
// `groupName`, as a choice; nullopt when the library has none.
std::optional<config::ButtonChoice> macroChoice(const macros::MacroLibrary& library,
                                                const std::string& groupName,
                                                const std::string& macroName) {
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

struct ButtonRequest {
    int button = 0;
    enum class Kind { Code, Key, Macro } kind = Kind::Code;
    int code = 0;
    std::string key;
    std::string group;
    std::string macro;
    std::optional<int> profile;
};

constexpr const char* kButtonUsage = "button N CODE|key NAME|macro GROUP MACRO [--profile P]";

std::optional<ButtonRequest> parseButton(CommandArgs args) {
    ButtonRequest r;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--profile") {
            const auto p = i + 1 < args.size() ? number(args[i + 1], 0, config::kProfileCount - 1)
                                               : std::nullopt;
            if (!p) {
                printError("--profile takes 0, 1 or 2");
                return std::nullopt;
            }
            r.profile = p;
            ++i;
        } else {
            words.push_back(args[i]);
        }
    }
    const auto button =
        words.empty() ? std::nullopt : number(words[0], 0, config::kButtonCount - 1);
    if (!button || words.size() < 2) {
        printError(std::string("usage: glidectl ") + kButtonUsage);
        return std::nullopt;
    }
    r.button = *button;
    if (words[1] == "key" && words.size() == 3) {
        r.kind = ButtonRequest::Kind::Key;
        r.key = words[2];
    } else if (words[1] == "macro" && words.size() == 4) {
        r.kind = ButtonRequest::Kind::Macro;
        r.group = words[2];
        r.macro = words[3];
    } else if (const auto code = number(words[1], 0, 0xFFFF); code && words.size() == 2) {
        r.code = *code;
    } else {
        printError(std::string("usage: glidectl ") + kButtonUsage);
        return std::nullopt;
    }
    return r;
}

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
    const int profile = std::clamp(s.config.currentProfile, 0, config::kProfileCount - 1);
    int unanswered = 0;
    json out = json::array();
    if (!c.json()) {
        std::printf("profile %d of %s:\n", profile, s.record->matchedName.c_str());
    }
    for (const int n : config::modelButtons(s.feature)) {
        const config::ButtonAssignment& entry =
            s.config.buttonTables[static_cast<std::size_t>(profile)][static_cast<std::size_t>(n)];
        const std::string text = config::assignmentText(entry, sources);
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
        std::printf("%s\n", json{{"profile", profile}, {"buttons", out}}.dump(4).c_str());
    }
    if (unanswered > 0) {
        printError(std::to_string(unanswered) + " button" + (unanswered == 1 ? "" : "s") +
                   " went unanswered by the mouse");
        return kExitDeviceError;
    }
    return kExitOk;
}

int runButton(CliContext& c, CommandArgs args) {
    const auto request = parseButton(args);
    if (!request) {
        return kExitUsage;
    }
    Session s;
    if (const int rc = openSession(c, s); rc != kExitOk) {
        return rc;
    }
    if (const int rc = refuseButtonsWithoutLibrary(s); rc != kExitOk) {
        return rc;
    }
    const std::vector<int> buttons = config::modelButtons(s.feature);
    if (std::find(buttons.begin(), buttons.end(), request->button) == buttons.end()) {
        printError("the model has no button " + std::to_string(request->button));
        return kExitUsage;
    }
    config::ButtonChoice choice{request->code, {}, {}};
    if (request->kind == ButtonRequest::Kind::Key) {
        const auto scan = config::scanForKeyName(s.keys, request->key);
        const auto code = scan ? config::keyCodeForScan(*scan) : std::nullopt;
        if (!code) {
            printError("no keyboard key is named " + request->key);
            return kExitFailure;
        }
        choice.code = *code;
    } else if (request->kind == ButtonRequest::Kind::Macro) {
        const auto macro = macroChoice(*s.library, request->group, request->macro);
        if (!macro) {
            printError("the macro library has no macro " + request->macro + " in group " +
                       request->group);
            return kExitFailure;
        }
        choice = *macro;
    }

    const config::FunctionTexts texts = functionTexts(c);
    const int current = std::clamp(s.config.currentProfile, 0, config::kProfileCount - 1);
    const int profile = request->profile.value_or(current);
    const config::AssignResult result =
        config::assignButton(s.config, profile, request->button, choice, *s.library, s.feature,
                             {texts, *s.library, s.keys});
    if (result.status != config::AssignStatus::Stored) {
        printError(refusal(result.status));
        return kExitFailure;
    }
    if (!c.json()) {
        std::printf("%s of profile %d: %d %s\n", buttonLabel(request->button).c_str(), profile,
                    choice.code, result.text.c_str());
    }
    if (profile == current) {
        s.flags.setRequest(config::buttonWriteGroup(request->button), profile);
        s.flags.editedButton = request->button;
    } else {
        // The mouse writes into the table of its current profile: it switches to the profile
        // and takes all of it.
        s.config.currentProfile = profile;
        s.flags.setRequest(config::kFullApplyBit | 2, profile);
        s.flags.profileSelected = true;
        s.flags.configReplaced = true;
    }
    return printApplyReport(c, s.sequence->run(s.device));
}

} // namespace glide::cli
