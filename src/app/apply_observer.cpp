/*
 * Turns each report of a running apply into a message for the main window, so no control is
 * touched here. Plain reports carry two numbers; selections and shortfalls add a payload. A saved
 * configuration posts nothing, and a failed save is only logged.
 */
#include "app/apply_observer.h"

#include "app/app_messages.h"
#include "app/window_sink.h"
#include "util/log.h"

#include <QString>

namespace glide::app {

namespace {

// The profile travels as the payload: selectDpiLevel(2, 3) posts DpiLevel and 3, with 2 beside
// them.
void postSelect(WindowSink& sink, ApplySelectKind kind, int profile, int value) {
    sink.postWith(WM_ApplySelect, static_cast<int>(kind), value, profile);
}

} // namespace

void WindowApplyObserver::showProgress(config::ProgressForm form) {
    // The second number is 0 for a full write, the reverse of the `full` that ApplyIndicator::busy
    // takes.
    sink_.post(WM_ApplyIndicator, 1, form == config::ProgressForm::Full ? 0 : 1);
}

void WindowApplyObserver::hideProgress(bool changed) {
    sink_.post(WM_ApplyIndicator, 0, changed ? 1 : 0);
}

void WindowApplyObserver::selectLightingMode(int profile, int modeIndex) {
    postSelect(sink_, ApplySelectKind::LightingMode, profile, modeIndex);
}

void WindowApplyObserver::selectDpiLevel(int profile, int level) {
    postSelect(sink_, ApplySelectKind::DpiLevel, profile, level);
}

void WindowApplyObserver::selectReportRate(int profile, int rateIndex) {
    postSelect(sink_, ApplySelectKind::ReportRate, profile, rateIndex);
}

void WindowApplyObserver::firstContact() {
    sink_.post(WM_FirstContact, 0, 0);
}

void WindowApplyObserver::restartPollTimer() {
    sink_.post(WM_PollRestart, 0, 0);
}

void WindowApplyObserver::configurationSaved(const macros::SaveOutcome& outcome) {
    if (!outcome.saved) {
        util::debugLog("MouseConfig.json was not saved: %s\n", outcome.error.c_str());
    }
}

void WindowApplyObserver::applyFailed(const config::ApplyShortfall& shortfall) {
    // The payload type must stay config::ApplyShortfall, because onApplyFailed casts to exactly
    // that and ignores anything else.
    sink_.postWith(WM_ApplyFailed, 0, 0, shortfall);
}

} // namespace glide::app
