// What the commands that write to the mouse share: the selected device with its documents as
// the device page loads them (feature profile of the sensor the mouse reports, configuration
// with its second codes, settings, macro library, key catalogue) and the apply sequence over
// them, and the printout of an apply.
#pragma once

#include "cli/cli_context.h"
#include "config/apply_sequence.h"
#include "util/writer_lock.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace glide::cli {

struct Session {
    catalogue::DeviceRecord* record = nullptr;
    catalogue::FeatureProfile feature;
    config::MouseConfig config;
    std::unique_ptr<settings::AppSettings> settings;
    std::unique_ptr<macros::MacroLibrary> library;
    keys::KeyCatalogue keys;
    config::ApplyFlags flags;
    config::QuietApplyObserver observer;
    std::unique_ptr<config::ApplySequence> sequence;
    config::ApplyDevice device;
    std::optional<util::WriterLock> writer; // held from the first query to the end
    std::string libraryError; // the macro library did not load: no button may be written
};

// Opens the device and loads its documents into `s`. Returns kExitOk, or the exit code of the
// failure (its message printed).
int openSession(CliContext& c, Session& s);

// When the macro library did not load: prints why and returns kExitFailure, for a command that
// would write buttons (their macros come from the library). Else kExitOk.
int refuseButtonsWithoutLibrary(const Session& s);

// What an apply wrote: as one JSON object (profiles counted from 1), as lines for people, and
// the exit code it stands for (the failure printed on stderr).
nlohmann::json applyReportJson(const config::ApplyReport& report);
void printApplyText(const config::ApplyReport& report);
int applyExitCode(const config::ApplyReport& report);
// readback --all: every profile (or `profile`) read from the mouse into the documents, which
// are saved; then the mouse gets their signatures. apply --diff: what a full apply would change
// on the mouse, group by group; nothing is written but the read's profile switches, undone
// (adopt_commands.cpp).
int runReadbackAll(CliContext& c, Session& s, std::optional<int> profile);
int runApplyDiff(CliContext& c, Session& s, std::optional<int> profile);

// Prints what an apply wrote (as JSON with --json) and returns the exit code it stands for.
int printApplyReport(CliContext& c, const config::ApplyReport& report);

} // namespace glide::cli
