// set NAME VALUE and get [NAME]: the advanced and power values as the advanced page and the
// settings window set them (the keys of section Set, spelt as Set.ini spells them, and the
// profile's rapid-fire value firevalue), with their ranges, their clamps and the rows each
// sensor chip offers.
#include "cli/commands.h"
#include "cli/edit_session.h"
#include "config/apply_image.h"
#include "config/option_requests.h"
#include "config/pages/advanced_rules.h"

#include <cstdio>

namespace glide::cli {

namespace {

namespace adv = config::pages;
using settings::SetKey;

constexpr std::string_view kFireValue = "firevalue";
constexpr int kRapidFireGroup = 4;

// Lower case, for names compared without regard to case.
std::string lower(std::string text) {
    for (char& ch : text) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}

// One value set: the advanced setting of a Set key, or the rapid-fire value (setting null).
struct Named {
    const adv::AdvancedSetting* setting = nullptr;
    [[nodiscard]] std::string name() const {
        return setting != nullptr ? std::string(settings::setKeyName(setting->key))
                                  : std::string(kFireValue);
    }
    [[nodiscard]] adv::ValueRange range() const {
        return setting != nullptr ? setting->range : adv::kRapidFireRange;
    }
    [[nodiscard]] bool isSwitch() const { return setting != nullptr && !setting->slider; }
};

std::optional<Named> findNamed(const std::string& name) {
    if (lower(name) == kFireValue) {
        return Named{};
    }
    const auto key = settings::setKeyFromName(name);
    const adv::AdvancedSetting* setting = key ? adv::advancedSetting(*key) : nullptr;
    if (setting == nullptr) {
        return std::nullopt;
    }
    return Named{setting};
}

std::string allNames() {
    std::string text;
    for (const adv::AdvancedSetting& s : adv::kAdvancedSettings) {
        text += std::string(settings::setKeyName(s.key)) + ", ";
    }
    return text + std::string(kFireValue);
}

std::string rangeText(const adv::ValueRange& r) {
    return std::to_string(r.min) + " to " + std::to_string(r.max);
}

// The value the page shows for `n` now.
int shownValue(const Session& s, const Named& n, int profile) {
    if (n.setting == nullptr) {
        return adv::rapidFireValue(s.config.profiles[static_cast<std::size_t>(profile)].fireValue);
    }
    return adv::normalValue(*n.setting, s.settings->value(n.setting->key), n.setting->range);
}

bool offered(const Session& s, const Named& n) {
    return n.setting == nullptr ||
           adv::offersSetting(n.setting->key, s.feature.sensorCode, s.record->entry.productName);
}

nlohmann::json valueJson(const Session& s, const Named& n, int profile) {
    const adv::ValueRange r = n.range();
    nlohmann::json out{{"name", n.name()},
                       {"value", shownValue(s, n, profile)},
                       {"min", r.min},
                       {"max", r.max},
                       {"offered", offered(s, n)}};
    if (n.setting == nullptr) {
        out["profile"] = shownProfile(profile);
    }
    return out;
}

// A switch takes 0 or 1 (on or off); a slider any number, clamped into its range as the page
// clamps a typed number.
EditResult setValue(Session& s, const Named& n, int profile, const std::string& word) {
    if (!offered(s, n)) {
        return EditResult::refused("the " + s.record->entry.productName + " with sensor " +
                                   std::to_string(s.feature.sensorCode) + " has no " + n.name());
    }
    const adv::ValueRange range = n.range();
    std::optional<int> value;
    std::string note;
    if (n.isSwitch()) {
        const std::string w = lower(word);
        value = w == "on" ? std::optional<int>(1)
                : w == "off" ? std::optional<int>(0)
                             : parseInt(word, range.min, range.max);
        if (!value) {
            return EditResult::refused(n.name() + " takes 0 or 1 (off or on), not " + word);
        }
    } else {
        value = adv::typedValue(word, range);
        if (!value) {
            return EditResult::refused(n.name() + " takes a number from " + rangeText(range) +
                                       ", not " + word);
        }
        if (std::to_string(*value) != word) {
            note = n.name() + " " + word + " is out of range: clamped to " +
                   std::to_string(*value) + " (" + rangeText(range) + ")";
        }
    }
    Edit e;
    if (n.setting == nullptr) {
        // The rapid-fire slider: every rapid-fire button of the profile is rewritten.
        s.config.profiles[static_cast<std::size_t>(profile)].fireValue =
            adv::rapidFireValue(*value);
        e.group = kRapidFireGroup;
        e.fireChanged = true;
    } else {
        if (!s.settings->setValue(n.setting->key, *value)) {
            return EditResult::refused("cannot write " + s.settings->file().string(),
                                       kExitFailure);
        }
        // What the main window does with the option message the page sends.
        const adv::OptionMessage message = adv::optionMessage(*n.setting, *value);
        const config::OptionRequest* request = config::optionRequest(message.id);
        e.group = request != nullptr ? request->kind : 0;
        e.dirty = request != nullptr ? request->dirty : std::nullopt;
    }
    e.fields = valueJson(s, n, profile);
    e.text = n.name() + " = " + std::to_string(shownValue(s, n, profile));
    if (e.dirty && !config::hasWrite(config::writeGroupOf(*e.dirty))) {
        // Prepared for the mouse like the others, but it takes no write of it.
        e.text += " (kept in Set.ini: the mouse has no write for it)";
    }
    e.note = note;
    return EditResult::done(std::move(e));
}

} // namespace

int runSet(CliContext& c, CommandArgs args) {
    EditOptions options;
    const auto words = takeEditOptions(args, options);
    if (!words || words->size() != 2) {
        printError("usage: glidectl set NAME VALUE [--profile P] [--no-apply]");
        return kExitUsage;
    }
    const auto named = findNamed(words->at(0));
    if (!named) {
        printError("no value " + words->at(0) + " (" + allNames() + ")");
        return kExitUsage;
    }
    if (named->setting != nullptr && options.profile) {
        printError(named->name() + " is the same for every profile: it takes no --profile");
        return kExitUsage;
    }
    const std::string value = words->at(1);
    return runEdit(c, options,
                   [&](Session& s, int profile) { return setValue(s, *named, profile, value); });
}

int runGet(CliContext& c, CommandArgs args) {
    EditOptions options;
    const auto words = takeEditOptions(args, options);
    if (!words || words->size() > 1 || !options.apply) {
        printError("usage: glidectl get [NAME] [--profile P]");
        return kExitUsage;
    }
    std::vector<Named> wanted;
    if (words->empty()) {
        for (const adv::AdvancedSetting& setting : adv::kAdvancedSettings) {
            wanted.push_back({&setting});
        }
        wanted.push_back({});
    } else if (const auto named = findNamed(words->front())) {
        wanted.push_back(*named);
    } else {
        printError("no value " + words->front() + " (" + allNames() + ")");
        return kExitUsage;
    }
    Session s;
    if (const int rc = openSession(c, s); rc != kExitOk) {
        return rc;
    }
    const int profile = options.profile.value_or(
        std::clamp(s.config.currentProfile, 0, config::kProfileCount - 1));
    nlohmann::json out = nlohmann::json::array();
    for (const Named& n : wanted) {
        out.push_back(valueJson(s, n, profile));
        if (!c.json()) {
            std::printf("%-22s %5d   (%s)%s\n", n.name().c_str(), shownValue(s, n, profile),
                        rangeText(n.range()).c_str(),
                        offered(s, n) ? "" : "  not offered by this sensor or model");
        }
    }
    if (c.json()) {
        std::printf("%s\n", (wanted.size() == 1 ? out.front() : out).dump(4).c_str());
    }
    return kExitOk;
}

} // namespace glide::cli
