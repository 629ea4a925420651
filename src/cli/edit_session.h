// How a glidectl command changes a setting as a page does: it opens the mouse and its
// documents, changes the document of the device in use through the page's rule, and either
// applies exactly the group the page would request or, with --no-apply, saves the document
// only (marking the profile for the next full apply).
#pragma once

#include "cli/apply_session.h"
#include "cli/arguments.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace glide::cli {

// A change a rule made to the documents.
struct Edit {
    int group = 0;  // the write group the page requests: 2 (profile switch), 3, 4, 5, 6, 7, 9
    int button = 0; // for groups 4 and 5: the button written
    bool profileSwitch = false; // the profile in use changed: the page's switch request
    std::optional<config::DirtyItem> dirty; // an advanced value: the single item written
    bool fireChanged = false;               // the rapid-fire value: its buttons are rewritten
    nlohmann::json fields;      // what the setting is now, for --json
    std::string text;           // the same in one line for people
    std::string note;           // a value the rule clamped: what it took instead, and why
};

// A change the rule refused: the message names the limit; nothing was changed or saved.
struct Refusal {
    std::string message;
    int exitCode = kExitUsage;
};

struct EditResult {
    std::optional<Edit> edit;
    Refusal refusal;
    static EditResult done(Edit e) { return {std::move(e), {}}; }
    static EditResult refused(std::string message, int code = kExitUsage) {
        return {std::nullopt, {std::move(message), code}};
    }
};

// The rule of one command, run on the opened session for `profile` (0..2).
using EditRule = std::function<EditResult(Session& s, int profile)>;

// Runs `rule` on the device's documents and brings the change to the mouse. With --json one
// object: the rule's fields, "profile" (1..3), "clamped" and "note", "saved", and "apply" (the
// apply's report, null with --no-apply). Returns the exit code.
int runEdit(CliContext& c, const EditOptions& options, const EditRule& rule);

} // namespace glide::cli
