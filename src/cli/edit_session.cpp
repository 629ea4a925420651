#include "cli/edit_session.h"

#include <cstdio>

namespace glide::cli {

namespace {

// The request of an applied edit. A change to the profile in use is the page's partial
// apply; a change to another profile is made as the pages make it: they switch to it first,
// and the mouse takes the whole profile in the switch (it writes into the tables of its
// current profile).
void request(Session& s, const Edit& edit, int profile, int current) {
    if (edit.profileSwitch || profile != current) {
        s.config.currentProfile = profile;
        s.flags.setRequest(config::kFullApplyBit | 2, profile);
        s.flags.profileSelected = true;
        s.flags.configReplaced = !edit.profileSwitch;
        return;
    }
    s.flags.setRequest(edit.group, profile);
    s.flags.editedButton = edit.button;
    if (edit.dirty) {
        s.flags.markDirty(*edit.dirty);
    }
    s.flags.fireChanged = edit.fireChanged;
}

} // namespace

int runEdit(CliContext& c, const EditOptions& options, const EditRule& rule) {
    Session s;
    if (const int rc = openSession(c, s); rc != kExitOk) {
        return rc;
    }
    const int current = std::clamp(s.config.currentProfile, 0, config::kProfileCount - 1);
    const int profile = options.profile.value_or(current);
    EditResult result = rule(s, profile);
    if (!result.edit) {
        printError(result.refusal.message);
        return result.refusal.exitCode;
    }
    const Edit& edit = *result.edit;
    nlohmann::json out = edit.fields;
    out["profile"] = shownProfile(profile);
    out["clamped"] = !edit.note.empty();
    out["note"] = edit.note;
    if (!c.json()) {
        std::printf("%s\n", edit.text.c_str());
        if (!edit.note.empty()) {
            std::printf("%s\n", edit.note.c_str());
        }
    }
    if (!options.apply) {
        if (edit.profileSwitch) {
            s.config.currentProfile = profile;
        }
        const macros::SaveOutcome saved = s.sequence->saveUnapplied(s.device, profile);
        out["saved"] = saved.saved;
        out["apply"] = nullptr;
        if (c.json()) {
            std::printf("%s\n", out.dump(4).c_str());
        } else if (saved.saved) {
            std::printf("saved; not applied (glidectl apply --full writes it to the mouse)\n");
        }
        if (!saved.saved) {
            printError("MouseConfig.json was not saved: " + saved.error);
            return kExitFailure;
        }
        return kExitOk;
    }
    request(s, edit, profile, current);
    const config::ApplyReport report = s.sequence->run(s.device);
    out["saved"] = report.saved.saved;
    out["apply"] = applyReportJson(report);
    if (c.json()) {
        std::printf("%s\n", out.dump(4).c_str());
    } else {
        printApplyText(report);
    }
    return applyExitCode(report);
}

} // namespace glide::cli
