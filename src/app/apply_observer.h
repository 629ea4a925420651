// The apply thread's observer in the application: every call becomes a message posted to the
// main window, which shows the progress indicator, selects what the read-back found and
// starts the poll timer again. Called on the apply thread.
#pragma once

#include "config/apply_sequence.h"

namespace glide::app {

class WindowSink;

class WindowApplyObserver final : public config::ApplyObserver {
public:
    explicit WindowApplyObserver(WindowSink& sink) : sink_(sink) {}

    void showProgress(config::ProgressForm form) override;
    void hideProgress(bool changed) override;
    void selectLightingMode(int profile, int modeIndex) override;
    void selectDpiLevel(int profile, int level) override;
    void selectReportRate(int profile, int rateIndex) override;
    void restartPollTimer() override;
    void configurationSaved(const macros::SaveOutcome& outcome) override;
    void applyFailed(const config::ApplyShortfall& shortfall) override;
    void firstContact() override;

private:
    WindowSink& sink_;
};

} // namespace glide::app
