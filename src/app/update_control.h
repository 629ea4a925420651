// The main window's side of the update: the server check on the update worker, whose answer
// comes back as WM_UpdateChecked, the hand-over to the updater below the data folder (or its
// running window brought forward), and the version window's downloads on the same worker.
// The worker's transfers never block the UI thread; destroying this cancels a running one and
// joins the worker. UI thread.
#pragma once

#include "update/update_worker.h"

#include <functional>
#include <string_view>
#include <sys/types.h>

#include <QString>

namespace glide::app {

class Application;

class UpdateControl {
public:
    // Asks for the window of process `pid` titled `title` to be brought forward and returns
    // at once; whether the request was made.
    using WindowRaiser = std::function<bool(pid_t pid, std::string_view title)>;

    explicit UpdateControl(Application& app);

    // Asks the update server on the worker (a plain installation, without VersionInfo.json,
    // asks nothing). False when a check or download already runs.
    bool check();
    // Starts the updater, or brings the window of this user's running one forward. The
    // language key of the box to show when it cannot be started ("UpdaterMissing"), or an
    // empty text.
    QString startUpdater();

    // Runs a download of the version window on the worker; false while another job runs.
    bool runTransfer(std::function<void(const std::atomic<bool>& cancel)> job) {
        return worker_.post(std::move(job));
    }
    void cancelTransfer() { worker_.cancel(); }

    // Where a running updater's window is brought forward (X11 on a thread of its own by
    // default, so that a display that does not answer never holds the UI thread; tests record).
    void setWindowRaiser(WindowRaiser raiser) { raise_ = std::move(raiser); }

private:
    Application& app_;
    WindowRaiser raise_;
    update::UpdateWorker worker_;
};

} // namespace glide::app
