// readback --all and apply --diff: what the mouse holds read back whole, either taken into
// the documents (so that the mouse counts as holding them) or compared with them.
#include "cli/apply_session.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "config/adopt_reading.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace glide::cli {

namespace {

using nlohmann::json;

// Profiles are counted from 0 here; shownProfile converts them for output. Without a choice all
// three are read.
std::vector<int> profilesOf(std::optional<int> profile) {
    if (profile) {
        return {*profile};
    }
    return {0, 1, 2};
}

// Both commands read through here, so they query the mouse in the same way. The repeat count
// depends on how the mouse is connected.
config::MouseReading readAll(CliContext& c, Session& s, std::optional<int> profile) {
    const std::vector<int> profiles = profilesOf(profile);
    return config::readMouse(c.link(), s.feature, profiles,
                             config::repeatCount(s.device.connection, s.feature));
}

// Starts from an explicit array so that an empty list prints as [] and not as null.
json texts(const std::vector<std::string>& lines) {
    json out = json::array();
    for (const std::string& l : lines) {
        out.push_back(l);
    }
    return out;
}

void printLines(const char* heading, const std::vector<std::string>& lines) {
    if (!lines.empty()) {
        std::printf("%s:\n", heading);
        for (const std::string& l : lines) {
            std::printf("  %s\n", l.c_str());
        }
    }
}

// Both commands return through here before they use anything from the reading, so the documents
// stay as they were when the mouse does not name its current profile.
int unreached() {
    printError("the mouse did not say which profile is current: nothing was read");
    return kExitDeviceError;
}

} // namespace

// Works in a fixed order: read the mouse, merge the reading into the session's documents, save
// them, then write the signatures. The result is printed before the exit code is chosen, so a
// failed save still shows what was read.
int runReadbackAll(CliContext& c, Session& s, std::optional<int> profile) {
    if (const int rc = refuseButtonsWithoutLibrary(s); rc != kExitOk) {
        return rc; // the macros read back go into the library
    }
    const config::MouseReading reading = readAll(c, s, profile);
    if (!reading.reached) {
        return unreached();
    }
    // This is a working copy of the advanced values. The merge below receives it together with the
    // configuration and the library, and saveAdopted is then given both the copy and the settings.
    config::AdvancedValues advanced = config::AdvancedValues::read(*s.settings);
    const config::KeySequences lists = config::KeySequences::from(s.keys);
    std::uint16_t lightingValue = 0;
    const config::AdoptReport r =
        config::adoptReading(reading, {s.feature, s.device.model, s.device.connection, lists},
                             {s.config, advanced, *s.library}, &lightingValue);
    const macros::SaveOutcome saved = config::saveAdopted(s.device, advanced, *s.settings);
    // Only what was saved may count as held by the mouse.
    const bool marked = saved.saved && s.sequence->adoptSignatures(s.device, r.profiles);
    const std::vector<std::string> unanswered = reading.unanswered();

    // Both forms show the same result, but the JSON form always carries every key, with "saved"
    // and "signaturesWritten" telling how far the run got. The text form leaves out empty lists.
    if (c.json()) {
        json profiles = json::array();
        for (const int p : r.profiles) {
            profiles.push_back(shownProfile(p));
        }
        json out{{"profiles", profiles},
                 {"currentProfile", shownProfile(reading.currentProfile)},
                 {"macrosAdded", r.macrosAdded},
                 {"unknownWords", texts(r.unknownWords)},
                 {"kept", texts(r.kept)},
                 {"unanswered", texts(unanswered)},
                 {"saved", saved.saved},
                 {"signaturesWritten", marked}};
        std::printf("%s\n", out.dump(4).c_str());
    } else {
        std::printf("read back from the mouse:");
        for (const int p : r.profiles) {
            std::printf(" profile %d", shownProfile(p));
        }
        std::printf("\n");
        if (r.macrosAdded > 0) {
            std::printf("%d macro%s added to the group \"%s\"\n", r.macrosAdded,
                        r.macrosAdded == 1 ? "" : "s",
                        std::string(config::kFromMouseGroup).c_str());
        }
        printLines("kept as \"Unknown Key\" (no code makes these words)", r.unknownWords);
        printLines("left as the documents had them", r.kept);
        if (marked) {
            std::printf("the mouse now holds these documents\n");
        }
    }
    // The checks run from the gravest outcome down, and the first that applies decides the exit
    // code: an unsaved configuration or library is a failure, while an incomplete reading or
    // missing signatures is a device error.
    if (!saved.saved) {
        printError("the configuration was not saved: " + saved.error);
        return kExitFailure;
    }
    if (!r.libraryError.empty()) {
        printError("the macro library was not saved: " + r.libraryError);
        return kExitFailure;
    }
    // Either condition is enough, so the count can be 0: with every query answered but no
    // signatures written, the message reads "0 queries went unanswered; the signatures were not
    // written".
    if (!unanswered.empty() || !marked) {
        printError(std::to_string(unanswered.size()) + " quer" +
                   (unanswered.size() == 1 ? "y" : "ies") + " went unanswered" +
                   (marked ? "" : "; the signatures were not written"));
        return kExitDeviceError;
    }
    return kExitOk;
}

// Builds the image an apply would send from the current documents and compares it with what the
// mouse returned. Unlike the readback, it has no step that saves documents or writes signatures.
int runApplyDiff(CliContext& c, Session& s, std::optional<int> profile) {
    const config::MouseReading reading = readAll(c, s, profile);
    if (!reading.reached) {
        return unreached();
    }
    const config::AdvancedValues advanced = config::AdvancedValues::read(*s.settings);
    const config::ImageSources docs{
        s.config,       s.feature,           advanced,
        s.device.model, s.device.connection, s.sequence->lightingValue()};
    const config::KeySequences lists = config::KeySequences::from(s.keys);
    const std::vector<config::GroupChange> changes =
        config::diffAgainstMouse(reading, config::buildApplyImage(docs), docs, *s.library, lists);
    // No differences give an empty array here, so a script gets valid JSON in either case; the
    // sentence below is for the text form only.
    if (c.json()) {
        json out = json::array();
        for (const config::GroupChange& g : changes) {
            out.push_back({{"group", g.group}, {"change", g.detail}});
        }
        std::printf("%s\n", out.dump(4).c_str());
    } else if (changes.empty()) {
        std::printf("an apply would change nothing on the mouse\n");
    } else {
        // Changes of one group need not be adjacent, so the names are gathered first and the list
        // is walked once per group. Changes in groups A, B, A print both A lines under one
        // heading, then B.
        std::vector<std::string> groups; // in the order they first appear
        for (const config::GroupChange& g : changes) {
            if (std::find(groups.begin(), groups.end(), g.group) == groups.end()) {
                groups.push_back(g.group);
            }
        }
        for (const std::string& group : groups) {
            std::printf("%s:\n", group.c_str());
            for (const config::GroupChange& g : changes) {
                if (g.group == group) {
                    std::printf("  %s\n", g.detail.c_str());
                }
            }
        }
    }
    // Differences alone do not change the exit code. An unanswered query does, because the
    // comparison then rests on an incomplete reading.
    return reading.unanswered().empty() ? kExitOk : kExitDeviceError;
}

} // namespace glide::cli
