// The main window's side of the update: the server check on the update worker, whose answer
// comes back as WM_UpdateChecked, and the hand-over to the updater below the data folder.
// The worker's transfers never block the UI thread; destroying this cancels a running one and
// joins the worker. UI thread.
#pragma once

#include "update/update_worker.h"

#include <QString>

namespace glide::app {

class Application;

class UpdateControl {
public:
    explicit UpdateControl(Application& app) : app_(app) {}

    // Asks the update server on the worker (a plain installation, without VersionInfo.json,
    // asks nothing). False when a check or download already runs.
    bool check();
    // Starts the updater unless one of this user's runs already. The language key of the box
    // to show when it cannot be started ("UpdaterMissing"), or an empty text.
    QString startUpdater();

private:
    Application& app_;
    update::UpdateWorker worker_;
};

} // namespace glide::app
