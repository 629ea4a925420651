// dpi, rate and profile as the DPI page, the rate options and the profile list change them:
// a level's DPI, enabling and disabling levels, the current level, a level's colour, the
// report rate by its Hz, and the profile in use.
#include "cli/commands.h"
#include "cli/edit_session.h"
#include "config/dpi_rules.h"
#include "config/rate_rules.h"

#include <cstdio>

namespace glide::cli {

namespace {

// Turns the words of dpi, rate and profile into one change of a session's configuration. Each
// command separates the shared options with takeEditOptions(), checks its words and gives
// runEdit() a function that receives the Session and a profile index. That function changes
// s.config in memory and returns an Edit with the group, the JSON fields and the text line, or a
// refusal that says why. Levels count from 1 in the user's words and in the output, and from 0 in
// between. Without a word, profile edits nothing: showProfile() opens a session itself and asks
// the mouse.
constexpr const char* kDpiUsage =
    "usage: glidectl dpi [LEVEL DPI | enable LEVEL | disable LEVEL | current LEVEL | "
    "colour LEVEL RRGGBB] [--profile P] [--no-apply]";

// These numbers go into Edit::group. A level's DPI, its enabling and the current level share the
// table's group; colours have their own, so a colour edit does not name the DPI table.
constexpr int kDpiTableGroup = 6;
constexpr int kDpiColourGroup = 7;
constexpr int kRateGroup = 3;
constexpr int kProfileGroup = 2;

// A level as the page shows it (1..8) as its index 0..7.
std::optional<int> parseLevel(const std::string& text) {
    // "1" becomes 0 and "8" becomes 7; "0" and "9" are outside the range. The error is printed
    // here, so the caller only has to return the usage code.
    const auto level = parseInt(text, 1, config::kDpiLevelCount);
    if (!level) {
        printError("LEVEL is a level from 1 to 8, not " + text);
        return std::nullopt;
    }
    return *level - 1;
}

config::ProfileSettings& settingsOf(Session& s, int profile) {
    return s.config.profiles[static_cast<std::size_t>(profile)];
}

// The DPI table carries the gears' device values: without the sensor's gears the page writes
// none, and neither does glidectl.
std::optional<EditResult> refuseWithoutGears(const Session& s) {
    // An empty result means go on. Callers ask before they change anything, which is what makes
    // "nothing was changed" true.
    if (s.feature.gearCount() > 0) {
        return std::nullopt;
    }
    return EditResult::refused("the mouse did not report its sensor, so its DPI gears are not "
                               "known: nothing was changed",
                               kExitDeviceError);
}

// "gear" is the stored number and "dpi" that gear's text. Both level numbers are turned back to
// counting from 1, so index 0 is shown as level 1.
nlohmann::json levelFields(const Session& s, int profile, int level) {
    const config::ProfileSettings& ps = s.config.profiles[static_cast<std::size_t>(profile)];
    const config::DpiLevel& l = ps.dpiLevels[static_cast<std::size_t>(level)];
    return {{"level", level + 1},
            {"dpi", s.feature.gearText(l.dpi)},
            {"gear", l.dpi},
            {"enabled", l.enabled != 0},
            {"colour", colourText(l.colour)},
            {"currentLevel", ps.currentDpiLevel + 1}};
}

std::string levelLine(const Session& s, int profile, int level) {
    const config::DpiLevel& l = s.config.profiles[static_cast<std::size_t>(profile)]
                                    .dpiLevels[static_cast<std::size_t>(level)];
    return "profile " + std::to_string(shownProfile(profile)) + " level " +
           std::to_string(level + 1) + ": " + s.feature.gearText(l.dpi) + " dpi, " +
           (l.enabled != 0 ? "enabled" : "disabled") + ", colour " + colourText(l.colour);
}

// Reads the fields and the text from the session, so it has to be called after the change; called
// earlier it would report the old values.
Edit dpiEdit(const Session& s, int profile, int level, int group) {
    Edit e;
    e.group = group;
    e.fields = levelFields(s, profile, level);
    e.text = levelLine(s, profile, level);
    return e;
}

EditResult setLevelDpi(Session& s, int profile, int level, const std::string& typed) {
    if (auto refusal = refuseWithoutGears(s)) {
        return *refusal;
    }
    const auto gear = config::gearForTypedText(s.feature, typed);
    if (!gear) {
        return EditResult::refused("DPI is a number or one of the gears, not " + typed);
    }
    // The level stores the gear's number, not the DPI value the user typed.
    settingsOf(s, profile).dpiLevels[static_cast<std::size_t>(level)].dpi = *gear;
    Edit e = dpiEdit(s, profile, level, kDpiTableGroup);
    const auto& table = s.feature.dpiTable;
    // Gears count from 1 and the table from 0: gear 1 is table[0].
    const catalogue::DpiGear& taken = table[static_cast<std::size_t>(*gear - 1)];
    // No note when the typed word is the gear's text or its value. If "810" ends up at a gear with
    // text "800" and value 800, neither matches and the note tells the user what was taken
    // instead.
    if (taken.text != typed && std::to_string(taken.value) != typed) {
        const std::string range = "gears " + table.front().text + " to " + table.back().text;
        e.note = typed + " is not a gear of this sensor: clamped to " + taken.text +
                 (*gear == 1                       ? ", the lowest gear (" + range + ")"
                  : *gear == s.feature.gearCount() ? ", the highest gear (" + range + ")"
                                                   : ", the nearest gear (" + range + ")");
    }
    return EditResult::done(std::move(e));
}

EditResult enableLevel(Session& s, int profile, int level, bool enable) {
    if (auto refusal = refuseWithoutGears(s)) {
        return *refusal;
    }
    // The rule that one level stays enabled is kept in setLevelEnabled(); this function only puts
    // its answer into words.
    const config::LevelToggle t = config::setLevelEnabled(settingsOf(s, profile), level, enable);
    if (t.refused) {
        return EditResult::refused("level " + std::to_string(level + 1) +
                                   " is the last enabled level: at least one level stays enabled");
    }
    Edit e = dpiEdit(s, profile, level, kDpiTableGroup);
    // The toggle can move the current level to another one, which the user did not ask for, so the
    // text says so. A currentLevel of 2 is printed as level 3.
    if (t.movedCurrent) {
        e.text += "; level " + std::to_string(t.currentLevel + 1) + " is the current level now";
    }
    return EditResult::done(std::move(e));
}

EditResult currentLevel(Session& s, int profile, int level) {
    // Choosing the current level sets no DPI, but it goes out with the DPI table's group, so the
    // gears are needed here too.
    if (auto refusal = refuseWithoutGears(s)) {
        return *refusal;
    }
    if (!config::selectDpiLevel(settingsOf(s, profile), level)) {
        return EditResult::refused("level " + std::to_string(level + 1) +
                                   " is not enabled: only an enabled level can be the current one "
                                   "(glidectl dpi enable " +
                                   std::to_string(level + 1) + ")");
    }
    Edit e = dpiEdit(s, profile, level, kDpiTableGroup);
    e.text += " (current)";
    return EditResult::done(std::move(e));
}

// Does not ask for the gears: a colour has its own group, so it can be changed even when the
// sensor is unknown. A disabled level takes a colour as well.
EditResult levelColour(Session& s, int profile, int level, std::uint32_t colour) {
    settingsOf(s, profile).dpiLevels[static_cast<std::size_t>(level)].colour = colour;
    return EditResult::done(dpiEdit(s, profile, level, kDpiColourGroup));
}

// "1000", "1000Hz" or "1000 Hz" as 1000.
std::optional<int> parseHz(std::string text) {
    // The text is a copy, so the caller's error message still shows the word as typed. The size
    // test leaves a bare "Hz" whole, which is then refused as not being a number.
    for (const char* unit : {"Hz", "hz", "HZ"}) {
        if (text.size() > 2 && text.ends_with(unit)) {
            text.resize(text.size() - 2);
        }
    }
    return parseInt(text, 1, 1'000'000);
}

// Joins the first `options` rates: if they are 125, 250 and 500, the text is "125, 250 and 500
// Hz". The test for the first entry comes before the one for the last, so a single rate gets no
// "and".
std::string hzList(int options) {
    std::string text;
    for (int i = 0; i < options; ++i) {
        text += (i == 0 ? "" : i + 1 == options ? " and " : ", ") + std::to_string(config::rateHz(i));
    }
    return text + " Hz";
}

// The profile in use as the pages show it (the document's) beside the mouse's own.
int showProfile(CliContext& c) {
    Session s;
    if (const int rc = openSession(c, s); rc != kExitOk) {
        return rc;
    }
    // A reference to the link's own request: the question is written into it, and after
    // QueryDevice() the answer is read from it. u8(0) is used only when the query succeeded, as
    // there is no answer to read otherwise.
    auto& rq = c.link().request();
    rq.group = device::kGroupProfile;
    rq.item = 2;
    const bool answered = c.link().QueryDevice() != 0;
    // The document may hold a number that is no profile; it is shown as the nearest valid one.
    const int document = std::clamp(s.config.currentProfile, 0, config::kProfileCount - 1);
    const nlohmann::json mouse = answered ? nlohmann::json(shownProfile(rq.u8(0))) : nullptr;
    if (c.json()) {
        std::printf("%s\n",
                    nlohmann::json{{"profile", shownProfile(document)}, {"mouse", mouse}}
                        .dump(4)
                        .c_str());
    } else {
        std::printf("profile %d (the mouse: %s)\n", shownProfile(document),
                    answered ? std::to_string(shownProfile(rq.u8(0))).c_str() : "no answer");
    }
    // Without an answer the document's profile is still printed, with null or "no answer" for the
    // mouse, and only the exit code reports the failure.
    return answered ? kExitOk : kExitDeviceError;
}

} // namespace

int runDpiEdit(CliContext& c, CommandArgs args) {
    EditOptions options;
    const auto words = takeEditOptions(args, options);
    if (!words) {
        return kExitUsage;
    }
    const std::vector<std::string>& w = *words;
    const std::string verb = w.empty() ? "" : w[0];
    const bool colourVerb = isColourWord(verb);
    const bool levelVerb = verb == "enable" || verb == "disable" || verb == "current";
    // Options are already taken out of the count. "3 800" and "enable 3" are two words, "colour 3
    // FF0000" is three. In the plain form the first word is the level and no verb, so a mistyped
    // verb passes here and is refused by parseLevel().
    if (!((levelVerb && w.size() == 2) || (colourVerb && w.size() == 3) ||
          (!levelVerb && !colourVerb && w.size() == 2))) {
        printError(kDpiUsage);
        return kExitUsage;
    }
    const auto level = parseLevel(levelVerb || colourVerb ? w[1] : w[0]);
    if (!level) {
        return kExitUsage;
    }
    if (colourVerb) {
        const auto colour = parseColour(w[2]);
        if (!colour) {
            printError("a colour is six hexadecimal digits RRGGBB, not " + w[2]);
            return kExitUsage;
        }
        // The functions given to runEdit() capture local variables by reference, so they may be
        // called only while runEdit() is running.
        return runEdit(c, options, [&](Session& s, int p) {
            return levelColour(s, p, *level, *colour);
        });
    }
    if (verb == "enable" || verb == "disable") {
        return runEdit(c, options, [&](Session& s, int p) {
            return enableLevel(s, p, *level, verb == "enable");
        });
    }
    if (verb == "current") {
        return runEdit(c, options, [&](Session& s, int p) { return currentLevel(s, p, *level); });
    }
    // The DPI stays text for now: which gear it means depends on the sensor, which is known only
    // inside the session.
    const std::string typed = w[1];
    return runEdit(c, options,
                   [&](Session& s, int p) { return setLevelDpi(s, p, *level, typed); });
}

int runRateEdit(CliContext& c, CommandArgs args) {
    EditOptions options;
    const auto words = takeEditOptions(args, options);
    if (!words || words->size() != 1) {
        printError("usage: glidectl rate [HZ] [--profile P] [--no-apply]");
        return kExitUsage;
    }
    // Checks only that the word is a number in range. Whether the mouse offers that rate is
    // decided inside the edit, where the record is known.
    const auto hz = parseHz(words->front());
    if (!hz) {
        printError("HZ is a report rate in Hz (125, 250, 500, 1000, ...), not " + words->front());
        return kExitUsage;
    }
    return runEdit(c, options, [&](Session& s, int p) {
        const std::string& model = s.record->entry.productName;
        // The number of rates depends on the model and on whether the record is wired, so a rate
        // can be refused over one connection and accepted over the other.
        const int offered = config::rateOptionCount(model, s.record->isWired());
        const auto index = config::rateIndexForHz(*hz, offered);
        if (!index) {
            return EditResult::refused("the " + model + " offers " + hzList(offered) +
                                       " over the " + (s.record->isWired() ? "cable" : "dongle") +
                                       ", not " + std::to_string(*hz) + " Hz");
        }
        // Stored for the connection in use, so the setting matches the cable or dongle that the
        // text names.
        config::storeRateIndex(settingsOf(s, p), s.device.connection, *index);
        Edit e;
        e.group = kRateGroup;
        e.fields = {{"rate", *hz},
                    {"rateIndex", *index},
                    {"connection", s.record->isWired() ? "cable" : "dongle"}};
        e.text = "profile " + std::to_string(shownProfile(p)) + " report rate over the " +
                 (s.record->isWired() ? "cable" : "dongle") + ": " + std::to_string(*hz) + " Hz";
        return EditResult::done(std::move(e));
    });
}

int runProfile(CliContext& c, CommandArgs args) {
    EditOptions options;
    const auto words = takeEditOptions(args, options);
    // --profile is refused here because P itself names the profile; both together could contradict
    // each other.
    if (!words || words->size() > 1 || options.profile) {
        printError("usage: glidectl profile [P] [--no-apply]");
        return kExitUsage;
    }
    if (words->empty()) {
        return showProfile(c);
    }
    // P takes the place of the --profile option, so runEdit() passes it to the function below as
    // p.
    options.profile = parseProfile(words->front());
    if (!options.profile) {
        printError("P is a profile from 1 to 3, not " + words->front());
        return kExitUsage;
    }
    // Changes no setting in the session: it returns an Edit marked as a profile switch, and the
    // rest is up to runEdit().
    return runEdit(c, options, [](Session& s, int p) {
        (void)s;
        Edit e;
        e.group = kProfileGroup;
        e.profileSwitch = true;
        e.text = "profile " + std::to_string(shownProfile(p)) + " is the profile in use";
        return EditResult::done(std::move(e));
    });
}

} // namespace glide::cli
