// lighting mode|brightness|speed|direction|colour as the lighting page changes them: the mode
// of the profile, and the brightness, speed, direction and colour slots of that mode, each
// offered only where the mode's table entry shows its control.
#include "cli/commands.h"
#include "cli/edit_session.h"
#include "config/lighting_rules.h"
#include "config/rate_rules.h"
#include "settings/ini_file.h"

#include <algorithm>
#include <cctype>

namespace glide::cli {

namespace {

constexpr const char* kLightingUsage =
    "usage: glidectl lighting [mode NAME|INDEX | brightness N | speed N | direction NAME|INDEX "
    "| colour SLOT RRGGBB|off] [--profile P] [--no-apply]";

// Every lighting edit carries this group, whichever parameter changed; runEdit requests it when
// the profile is the one in use.
constexpr int kLightingGroup = 9;
// Here n counts from 0: the slot typed as 3 is n = 2, and its box is field 13.
constexpr int kSlotBoxField = 11; // the enable box of slot n is field 11 + n

// The English texts of the lighting page (mode names, direction names).
struct LightingTexts {
    // Loaded once per command. Names are matched against these texts and printed from them, so a
    // name shown in a message can be typed back.
    settings::IniDocument english;
    [[nodiscard]] std::string text(const std::string& key) const {
        return english.readString("MouseUI", key, key);
    }
};

// The directions in option order, by the key of their text.
constexpr const char* kDirectionTexts[] = {"MouseLed_DirBackward", "MouseLed_DirForward",
                                           "MouseLed_DirTwoWay", "MouseLed_DirConverge"};

// Lower case without blanks, '-' and '_': "Both ways", "both-ways" and "BothWays" are one.
std::string folded(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        if (ch != ' ' && ch != '-' && ch != '_') {
            // The cast is needed because std::tolower is undefined for a negative char, which a
            // byte of a non-ASCII name can be.
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
    }
    return out;
}

// Takes the mode counted from 0. A mode without a table entry or a text gets its number from 1
// instead, so mode 4 reads "mode 5".
std::string modeName(const catalogue::FeatureProfile& f, const LightingTexts& t, int mode) {
    const auto& entry = f.ledModes[static_cast<std::size_t>(mode)];
    return entry && !entry->textId.empty() ? t.text(entry->textId)
                                           : "mode " + std::to_string(mode + 1);
}

// Modes are numbered from 1 as the mouse numbers its effects (and as the list orders them).
std::optional<int> findMode(const catalogue::FeatureProfile& f, const LightingTexts& t,
                            const std::string& word) {
    // A number wins over a name and is checked for range only: "3" gives mode 2 even if this model
    // does not list it. Whether the mode may be selected is left to selectLightingMode in the
    // caller.
    if (const auto index = parseInt(word, 1, config::kLightingModeCount)) {
        return *index - 1;
    }
    // Names match only among the modes the model lists, and the first match in table order is
    // taken.
    for (int mode = 0; mode < config::kLightingModeCount; ++mode) {
        if (f.listsLedMode(mode) && folded(modeName(f, t, mode)) == folded(word)) {
            return mode;
        }
    }
    return std::nullopt;
}

// The list for the refusal message. Unlisted modes are skipped without renumbering the others, so
// each number shown is one that findMode accepts.
std::string listedModes(const catalogue::FeatureProfile& f, const LightingTexts& t) {
    std::string text;
    for (int mode = 0; mode < config::kLightingModeCount; ++mode) {
        if (f.listsLedMode(mode)) {
            text += (text.empty() ? "" : ", ") + std::to_string(mode + 1) + " " +
                    modeName(f, t, mode);
        }
    }
    return text.empty() ? "none" : text;
}

// The settings are a reference into the session's configuration: writing through it changes the
// document that is saved or applied, and it must not outlive the session.
struct Shown {
    int mode;
    config::LightingModeSettings& settings;
};

// The mode the page shows and edits for `profile`.
Shown shownMode(Session& s, int profile) {
    // The selected mode of a profile is read from the profile's first element only; the
    // brightness, speed, direction and colours come from the element of the mode that results.
    auto& modes = s.config.lighting[static_cast<std::size_t>(profile)];
    const int mode = config::shownLightingMode(s.feature, modes[0].selectedMode);
    return {mode, modes[static_cast<std::size_t>(mode)]};
}

// Describes the settings as they are now, so the setters call it after they have written their
// change; called earlier, it would report the old values. The fields and the text are built from
// the same state.
Edit lightingEdit(Session& s, const LightingTexts& t, int profile) {
    const Shown m = shownMode(s, profile);
    nlohmann::json colours = nlohmann::json::array();
    std::string slots;
    for (int n = 0; n < config::kColourSlotCount; ++n) {
        const config::ColourSlot& slot = m.settings.colours[static_cast<std::size_t>(n)];
        colours.push_back({{"slot", n + 1},
                           {"colour", colourText(slot.colour)},
                           {"enabled", slot.enabled != 0}});
        // The JSON lists every slot, but the line for people names only those whose button the
        // mode offers.
        if (config::modeOffers(s.feature, m.mode, config::kSlotButtonField + n)) {
            slots += " " + (slot.enabled != 0 ? colourText(slot.colour) : std::string("off"));
        }
    }
    const int direction = m.settings.direction;
    // The stored direction is used as an index into four texts. Outside 0 to 3 the JSON gets an
    // empty name and the text leaves the direction out, which keeps the lookup inside the array.
    const bool namedDirection = direction >= 0 && direction < 4;
    Edit e;
    e.group = kLightingGroup;
    e.fields = {{"mode", m.mode + 1},
                {"modeName", modeName(s.feature, t, m.mode)},
                {"brightness", m.settings.brightness},
                {"speed", m.settings.speed},
                {"direction", direction + 1},
                {"directionName",
                 namedDirection ? t.text(kDirectionTexts[direction]) : std::string()},
                {"colours", colours}};
    e.text = "profile " + std::to_string(shownProfile(profile)) + " lighting: " +
             modeName(s.feature, t, m.mode) + ", brightness " +
             std::to_string(m.settings.brightness) + ", speed " +
             std::to_string(m.settings.speed) +
             (namedDirection ? ", direction " + t.text(kDirectionTexts[direction]) : "") +
             (slots.empty() ? "" : ", colours" + slots);
    return e;
}

// Refuses a parameter the shown mode does not offer (the page hides its control).
std::optional<EditResult> refuseHidden(Session& s, const LightingTexts& t, int profile,
                                       int field, const std::string& what) {
    // An empty result means the parameter is offered and the caller goes on. The setters ask
    // before they write, so a refusal leaves the document as it was.
    const int mode = shownMode(s, profile).mode;
    if (config::modeOffers(s.feature, mode, field)) {
        return std::nullopt;
    }
    return EditResult::refused("the " + modeName(s.feature, t, mode) + " effect has no " + what);
}

EditResult setStep(Session& s, const LightingTexts& t, int profile, bool brightness,
                   const std::string& word) {
    const char* what = brightness ? "brightness" : "speed";
    if (auto r = refuseHidden(s, t, profile,
                              brightness ? config::kBrightnessField : config::kSpeedField, what)) {
        return *r;
    }
    // The range is far wider than the steps on purpose: a number such as 9 must get through to be
    // clamped with a note, while a word that is no number is refused.
    const auto value = parseInt(word, -1'000'000, 1'000'000);
    if (!value) {
        return EditResult::refused(std::string(what) + " is a number from 1 to 5, not " + word);
    }
    const int step = config::lightingStep(*value);
    Shown m = shownMode(s, profile);
    (brightness ? m.settings.brightness : m.settings.speed) = step;
    Edit e = lightingEdit(s, t, profile);
    // Only a value that was changed gets a note; runEdit reports "clamped" as true exactly when
    // the note is not empty.
    if (step != *value) {
        e.note = std::string(what) + " " + word + " is out of range: clamped to " +
                 std::to_string(step) + " (" + std::to_string(config::kLightingStepMin) + " to " +
                 std::to_string(config::kLightingStepMax) + ")";
    }
    return EditResult::done(std::move(e));
}

EditResult setDirection(Session& s, const LightingTexts& t, int profile, const std::string& word) {
    std::optional<int> direction;
    if (const auto index = parseInt(word, 1, 4)) {
        direction = *index - 1;
    }
    // The loop runs through all four names even when a number was given, because the refusal below
    // lists them. A direction already found is not replaced.
    std::string names;
    for (int d = 0; d < 4; ++d) {
        const std::string name = t.text(kDirectionTexts[d]);
        names += (d == 0 ? "" : ", ") + std::to_string(d + 1) + " " + name;
        if (!direction && folded(name) == folded(word)) {
            direction = d;
        }
    }
    if (!direction) {
        return EditResult::refused("no direction " + word + " (" + names + ")");
    }
    // Each direction has a field of its own, so a mode may offer some and not others: "3" becomes
    // direction 2 and asks for kDirectionField + 2.
    if (auto r = refuseHidden(s, t, profile, config::kDirectionField + *direction,
                              "direction " + t.text(kDirectionTexts[*direction]))) {
        return *r;
    }
    shownMode(s, profile).settings.direction = *direction;
    return EditResult::done(lightingEdit(s, t, profile));
}

// Here the slot counts from 0, and an empty colour means "off". The two cases ask for different
// controls: a colour needs the slot's button, switching off needs its enable box.
EditResult setSlot(Session& s, const LightingTexts& t, int profile, int slot,
                   const std::optional<std::uint32_t>& colour) {
    const int field = colour ? config::kSlotButtonField + slot : kSlotBoxField + slot;
    if (auto r = refuseHidden(s, t, profile, field, "colour slot " + std::to_string(slot + 1))) {
        return *r;
    }
    Shown m = shownMode(s, profile);
    if (!colour) {
        // The rule that one colour stays on lives in setSlotEnabled; its refusal is passed on as a
        // refused edit, so runEdit ends before saving or applying.
        if (config::setSlotEnabled(m.settings, slot, false).refused) {
            return EditResult::refused("colour slot " + std::to_string(slot + 1) +
                                       " is the last one on: at least one colour stays on");
        }
    } else {
        // A colour given is a colour shown: its slot goes on.
        m.settings.colours[static_cast<std::size_t>(slot)].colour = *colour;
        config::setSlotEnabled(m.settings, slot, true);
    }
    return EditResult::done(lightingEdit(s, t, profile));
}

} // namespace

// Checks the words before runEdit opens the session, so a usage error never touches the mouse.
// What depends on the model or the stored settings is decided in the rule passed to runEdit.
int runLightingEdit(CliContext& c, CommandArgs args) {
    EditOptions options;
    const auto words = takeEditOptions(args, options);
    if (!words) {
        return kExitUsage;
    }
    const std::vector<std::string>& w = *words;
    const std::string verb = w.empty() ? "" : w[0];
    const bool colourVerb = isColourWord(verb);
    const bool oneValue =
        verb == "mode" || verb == "brightness" || verb == "speed" || verb == "direction";
    // The count includes the verb: "speed 3" is two words, "colour 2 FF0000" is three.
    if (!((oneValue && w.size() == 2) || (colourVerb && w.size() == 3))) {
        printError(kLightingUsage);
        return kExitUsage;
    }
    std::optional<int> slot;
    std::optional<std::uint32_t> colour;
    if (colourVerb) {
        slot = parseInt(w[1], 1, config::kColourSlotCount);
        colour = parseColour(w[2]);
        // Past this check an empty colour can only mean "off", which is how setSlot reads it.
        if (!slot || (!colour && w[2] != "off")) {
            printError("lighting colour takes a slot from 1 to 7 and RRGGBB or off");
            return kExitUsage;
        }
        *slot -= 1;
    }
    LightingTexts texts{settings::loadIni(c.resRoot() / "Language" / "lan_en.ini")};
    // Capturing by reference is sound because runEdit calls the rule before it returns, while the
    // words, texts, slot and colour still exist.
    return runEdit(c, options, [&](Session& s, int p) -> EditResult {
        // Comes first, so that a model without lighting is refused with that reason and not with a
        // list of effects or a missing parameter.
        if (!config::offersLighting(s.record->entry.productName)) {
            return EditResult::refused("the " + s.record->entry.productName +
                                       " has no lighting");
        }
        if (verb == "mode") {
            const auto mode = findMode(s.feature, texts, w[1]);
            // selectLightingMode both judges and makes the change. It also catches a number that
            // findMode let through, and then the message lists the modes the model does have.
            if (!mode || !config::selectLightingMode(s.config, p, s.feature, *mode)) {
                return EditResult::refused("no lighting effect " + w[1] + " on the " +
                                           s.record->entry.productName + " (" +
                                           listedModes(s.feature, texts) + ")");
            }
            return EditResult::done(lightingEdit(s, texts, p));
        }
        if (verb == "brightness" || verb == "speed") {
            return setStep(s, texts, p, verb == "brightness", w[1]);
        }
        if (verb == "direction") {
            return setDirection(s, texts, p, w[1]);
        }
        // Only the colour verb is left here, and its slot was checked and shifted to count from 0
        // above, so it holds a value.
        return setSlot(s, texts, p, *slot, colour);
    });
}

} // namespace glide::cli
