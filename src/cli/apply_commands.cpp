// apply and readback: the apply sequence of the mouse pages run on the data folder's
// documents, printing what went to the mouse.
#include "cli/apply_session.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "config/apply_sequence.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace glide::cli {

namespace {

using nlohmann::json;

std::string groupName(config::GroupItem at) {
    return config::writeGroupName(at);
}

// Group leaves the switch for the return below it, so a value outside the enumerators also reads
// as "group" and the function has a string for each input.
const char* pathName(config::ApplyPath path) {
    switch (path) {
    case config::ApplyPath::FullWrite:
        return "full write";
    case config::ApplyPath::AlreadyHeld:
        return "already held";
    case config::ApplyPath::RapidFire:
        return "rapid-fire buttons";
    case config::ApplyPath::DirtyItem:
        return "advanced item";
    case config::ApplyPath::FirstContact:
        return "not written: the mouse was set up elsewhere";
    case config::ApplyPath::Group:
        break;
    }
    return "group";
}

const char* connectionName(config::Connection c) {
    switch (c) {
    case config::Connection::Cable:
        return "cable";
    case config::Connection::Dongle:
        return "dongle";
    case config::Connection::Bluetooth:
        break;
    }
    return "bluetooth";
}

// full, group, item and diff belong to apply, all belongs to readback, and profile to both.
// parseOptions refuses a flag given to the wrong command, so that field keeps its default. The
// profile is held as an index from 0, unlike the number typed.
struct ApplyOptions {
    bool full = false;
    bool diff = false; // apply --diff
    bool all = false;  // readback --all
    std::optional<int> group;
    std::optional<int> item;
    std::optional<int> profile;
};

// The group numbers --group accepts. Note the gap at 8. The error text in parseOptions spells out
// the same list, so the two have to change together.
constexpr int kPartialGroups[] = {2, 3, 4, 5, 6, 7, 9, 10};

// Parses the arguments of apply (all of them) or readback (only --profile). Prints the error.
std::optional<ApplyOptions> parseOptions(CommandArgs args, bool applyOptions) {
    ApplyOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option and moves i onto it, so the loop does not read the value
        // as an argument of its own. It prints its own error, which is why the callers below
        // return without a message.
        const auto value = [&](int low, int high) -> std::optional<int> {
            if (i + 1 >= args.size()) {
                printError(a + " needs a value");
                return std::nullopt;
            }
            const auto v = parseInt(args[++i], low, high);
            if (!v) {
                printError(a + " takes a number from " + std::to_string(low) + " to " +
                           std::to_string(high) + ", not " + args[i]);
            }
            return v;
        };
        if (a == "--profile") {
            // The condition tests whether the optional holds a number, not the number itself. The
            // typed profile is then turned into an index: "--profile 1" gives 0.
            if (!(o.profile = value(1, config::kProfileCount))) {
                return std::nullopt;
            }
            *o.profile -= 1;
        } else if (applyOptions && a == "--full") {
            o.full = true;
        } else if (applyOptions && a == "--diff") {
            o.diff = true;
        } else if (!applyOptions && a == "--all") {
            o.all = true;
        } else if (applyOptions && a == "--group") {
            // This range only bounds the number, and kPartialGroups decides further down: 8 parses
            // here and is refused there. As the test is for presence, "--group 0" also gets as far
            // as that check.
            if (!(o.group = value(0, 127))) {
                return std::nullopt;
            }
        } else if (applyOptions && a == "--item") {
            if (!(o.item = value(0, 255))) {
                return std::nullopt;
            }
        } else {
            printError("unexpected argument: " + a);
            return std::nullopt;
        }
    }
    // The remaining checks concern apply alone. For readback both --profile and --all may be
    // absent, and runReadback then takes the current profile.
    if (!applyOptions) {
        return o;
    }
    // Handled before the check for --full or --group, since --diff stands in place of both and
    // would otherwise be refused for lacking them.
    if (o.diff) {
        if (o.full || o.group || o.item) {
            printError("apply --diff takes --profile P only");
            return std::nullopt;
        }
        return o;
    }
    if (!o.full && !o.group) {
        printError("apply needs --full, --group G or --diff");
        return std::nullopt;
    }
    if (o.group && std::find(std::begin(kPartialGroups), std::end(kPartialGroups), *o.group) ==
                       std::end(kPartialGroups)) {
        printError("--group takes 2, 3, 4, 5, 6, 7, 9 or 10");
        return std::nullopt;
    }
    // An item is accepted on one of two grounds: it is a button number of group 4 or 5, or
    // dirtyItemFor knows the pair. With "--group 4 --item 7" the first holds; with "--group 2
    // --item 3" the second has to. The casts lose nothing, because the ranges above stop at 127
    // and 255. runApply relies on this check when it chooses between the two cases.
    if (o.item) {
        const int g = o.group.value_or(0);
        const bool button = (g == 4 || g == 5) && *o.item < config::kButtonCount;
        const bool dirty =
            config::dirtyItemFor({static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(*o.item)})
                .has_value();
        if (!button && !dirty) {
            printError("--item needs --group 2 with item 3..6, --group 10 with item 2, 6, 10, 11 "
                       "or 12, or --group 4 or 5 with a button 0..19");
            return std::nullopt;
        }
    }
    return o;
}

// A value the mouse did not give becomes null instead of being left out, so a reader of the JSON
// finds all three keys each time.
json readBackJson(const config::ReadBack& rb) {
    const auto field = [](const std::optional<int>& v) {
        return v ? json(*v) : json(nullptr);
    };
    return {{"ledMode", field(rb.ledMode)},
            {"dpiLevel", field(rb.dpiLevel)},
            {"rateIndex", field(rb.rateIndex)}};
}

void printReadBack(const config::ReadBack& rb) {
    const auto line = [](const char* what, const std::optional<int>& v) {
        if (v) {
            std::printf("  %s: %d\n", what, *v);
        } else {
            std::printf("  %s: no answer\n", what);
        }
    };
    line("lighting mode", rb.ledMode);
    line("DPI level", rb.dpiLevel);
    line("rate index", rb.rateIndex);
}

// A negative button or slot means that the write has none. The tests are >= 0 because 0 is a real
// button and a real slot: button 0 adds " 0" to the group's name.
std::string sentName(const config::SentGroup& g) {
    std::string what = groupName(g.at);
    if (g.button >= 0) {
        what += " " + std::to_string(g.button);
    }
    if (g.slot >= 0) {
        what += " " + std::to_string(g.slot);
    }
    return what;
}

} // namespace

json applyReportJson(const config::ApplyReport& r) {
    json sent = json::array();
    for (const config::SentGroup& g : r.sent) {
        json entry{{"name", groupName(g.at)}, {"group", g.at.group}, {"item", g.at.item},
                   {"times", g.times},        {"result", g.result},  {"reached", g.reached()}};
        // The two keys are present only for writes that concern a button or a slot. The slot goes
        // out as the report holds it, without the shift by one that the profile numbers get.
        if (g.button >= 0) {
            entry["button"] = g.button;
        }
        if (g.slot >= 0) {
            entry["profileSlot"] = g.slot;
        }
        sent.push_back(std::move(entry));
    }
    json skipped = json::array();
    for (const config::GroupItem& g : r.skipped) {
        skipped.push_back(groupName(g));
    }
    json signatures = json::array();
    for (const auto& [profile, value] : r.newSignatures) {
        signatures.push_back({{"profile", shownProfile(profile)}, {"value", value}});
    }
    // When the mouse was not reached, "path" says so in place of the path the report holds. New
    // signatures are listed whether or not they were written, and signaturesWritten tells the two
    // cases apart.
    json out{{"profile", shownProfile(r.profile)},
             {"connection", connectionName(r.connection)},
             {"repeat", r.repeat},
             {"path", r.unreached ? "not reached" : pathName(r.path)},
             {"queryFailed", r.queryFailed},
             {"reached", !r.unreached},
             {"sent", sent},
             {"skipped", skipped},
             {"newSignatures", signatures},
             {"signaturesWritten", r.signaturesWritten},
             {"busy", !r.busy.empty()},
             {"saved", r.saved.saved}};
    // Left out altogether when the report has no read-back, while a read-back that went unanswered
    // appears with null values.
    if (r.readBack) {
        out["readBack"] = readBackJson(*r.readBack);
    }
    return out;
}

void printApplyText(const config::ApplyReport& r) {
    std::printf("profile %d over the %s, each group %d time%s: %s%s\n", shownProfile(r.profile),
                connectionName(r.connection), r.repeat, r.repeat == 1 ? "" : "s",
                r.unreached ? "not reached" : pathName(r.path),
                r.queryFailed ? " (a query went unanswered)" : "");
    for (const config::SentGroup& g : r.sent) {
        std::printf("  %-18s x%d%s\n", sentName(g).c_str(), g.times,
                    g.reached() ? "" : "  failed");
    }
    // Tests the list of attempted writes, not their success: a report whose writes all failed
    // prints them as failed and does not get this line.
    if (r.sent.empty()) {
        std::printf("  nothing written\n");
    }
    for (const config::GroupItem& g : r.skipped) {
        std::printf("  %-18s skipped\n", groupName(g).c_str());
    }
    for (const auto& [profile, value] : r.newSignatures) {
        std::printf("new signature of profile %d: %u%s\n", shownProfile(profile),
                    static_cast<unsigned>(value),
                    r.signaturesWritten ? "" : " (kept for the next full write)");
    }
    if (r.readBack) {
        std::printf("read back:\n");
        printReadBack(*r.readBack);
    }
}

// A failed save outranks the rest, and an unreached mouse comes next; both end the function, so
// their message stands alone. Skipped groups and failed writes can occur together, so both are
// reported before the shared device error is returned.
int applyExitCode(const config::ApplyReport& r) {
    if (!r.saved.saved) {
        printError("MouseConfig.json was not saved: " + r.saved.error);
        return kExitFailure;
    }
    if (r.unreached) {
        printError("the mouse is out of the receiver's reach: nothing was written");
        return kExitDeviceError;
    }
    int code = kExitOk;
    if (!r.skipped.empty()) {
        printError("the mouse did not report its sensor: " + std::to_string(r.skipped.size()) +
                   " group" + (r.skipped.size() == 1 ? "" : "s") +
                   " that depend on it were not written");
        code = kExitDeviceError;
    }
    // Counts entries of the sent list, not repeats: a group written three times without reaching
    // the mouse counts as one failed write.
    const auto failed = std::count_if(r.sent.begin(), r.sent.end(),
                                      [](const config::SentGroup& g) { return !g.reached(); });
    if (failed > 0) {
        printError(std::to_string(failed) + " write" + (failed == 1 ? "" : "s") +
                   " did not reach the mouse");
        code = kExitDeviceError;
    }
    return code;
}

// The report is printed before the exit code is worked out, so the user sees what was sent even
// when the apply ends in an error.
int printApplyReport(CliContext& c, const config::ApplyReport& report) {
    if (c.json()) {
        std::printf("%s\n", applyReportJson(report).dump(4).c_str());
    } else {
        printApplyText(report);
    }
    return applyExitCode(report);
}

int runApply(CliContext& c, CommandArgs args) {
    // Parsed before the session is opened, so a mistyped command neither waits for the writer lock
    // nor sends a query to the mouse.
    const auto options = parseOptions(args, true);
    if (!options) {
        return kExitUsage;
    }
    Session s;
    if (const int rc = openSession(c, s); rc != kExitOk) {
        return rc;
    }
    // Leaves before any flag is set, so the comparison starts from the flags as openSession left
    // them.
    if (options->diff) {
        return runApplyDiff(c, s, options->profile);
    }
    const int profile = options->profile.value_or(s.config.currentProfile);
    // Without --group, which parseOptions allows only along with --full here, the request is built
    // on group 2, as in runMacrosSend.
    const int group = options->group.value_or(2);
    // Only a full apply and groups 4 and 5 write buttons. The other groups go ahead even when the
    // macro library could not be read.
    if (options->full || group == 4 || group == 5) {
        if (const int rc = refuseButtonsWithoutLibrary(s); rc != kExitOk) {
            return rc;
        }
    }
    s.flags.setRequest(group | (options->full ? config::kFullApplyBit : 0), profile);
    // Needs both options. A partial apply with --profile names the profile in its request only and
    // leaves the configuration's current profile as it was.
    if (options->full && options->profile) {
        // A profile chosen as on the pages: the mouse switches to it first.
        s.config.currentProfile = profile;
        s.flags.profileSelected = true;
    }
    if (options->item) {
        const config::GroupItem at{static_cast<std::uint8_t>(group),
                                   static_cast<std::uint8_t>(*options->item)};
        // dirtyItemFor is asked first. When it knows nothing of the pair, parseOptions has already
        // made sure that the item is a button of group 4 or 5, so the number can be used as the
        // edited button.
        if (const auto dirty = config::dirtyItemFor(at)) {
            s.flags.markDirty(*dirty);
        } else {
            s.flags.editedButton = *options->item;
        }
    }
    return printApplyReport(c, s.sequence->run(s.device));
}

int runMacrosSend(CliContext& c, CommandArgs args) {
    if (!args.empty()) {
        printError("usage: macros send");
        return kExitUsage;
    }
    Session s;
    if (const int rc = openSession(c, s); rc != kExitOk) {
        return rc;
    }
    // Asked without condition, unlike in runApply, because this command exists to write buttons.
    // It comes before the flags are set and the sequence runs, so a refusal sends no button.
    if (const int rc = refuseButtonsWithoutLibrary(s); rc != kExitOk) {
        return rc;
    }
    // As the macro page's download: a full apply that writes the buttons only, each with its
    // macro's image.
    s.flags.keysOnly = true;
    s.flags.setRequest(2 | config::kFullApplyBit, s.config.currentProfile);
    return printApplyReport(c, s.sequence->run(s.device));
}

int runReadback(CliContext& c, CommandArgs args) {
    const auto options = parseOptions(args, false);
    if (!options) {
        return kExitUsage;
    }
    Session s;
    if (const int rc = openSession(c, s); rc != kExitOk) {
        return rc;
    }
    if (options->all) {
        return runReadbackAll(c, s, options->profile);
    }
    const int profile = options->profile.value_or(s.config.currentProfile);
    const config::ReadBack rb = s.sequence->readBack(s.device, profile);
    // s.device points at s.config, so the save has to follow the read for anything the read puts
    // into the configuration to reach the file.
    const macros::SaveOutcome saved = s.config.save(config::mouseConfigFile(s.device.folder));
    if (c.json()) {
        json out = readBackJson(rb);
        out["profile"] = shownProfile(profile);
        out["saved"] = saved.saved;
        std::printf("%s\n", out.dump(4).c_str());
    } else {
        std::printf("profile %d read back from the mouse:\n", shownProfile(profile));
        printReadBack(rb);
    }
    // Checked after the values are printed, so a failed save does not hide what the mouse
    // answered. It also takes precedence over missing answers in the exit code.
    if (!saved.saved) {
        printError("MouseConfig.json was not saved: " + saved.error);
        return kExitFailure;
    }
    // One answer out of three is enough for success. The missing ones show as null or "no answer"
    // in the output above.
    if (!rb.ledMode && !rb.dpiLevel && !rb.rateIndex) {
        printError("the mouse answered none of the read-back queries");
        return kExitDeviceError;
    }
    return kExitOk;
}

} // namespace glide::cli
