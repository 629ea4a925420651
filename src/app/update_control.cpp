#include "app/update_control.h"

#include "app/app_messages.h"
#include "app/application.h"
#include "platform/x11_window_raise.h"
#include "update/updater_handover.h"
#include "update/version_files.h"
#include "util/log.h"

#include <unistd.h>

namespace glide::app {

namespace {

// The title of the updater's main window.
constexpr std::string_view kUpdaterTitle = "AutoUpdate";

} // namespace

UpdateControl::UpdateControl(Application& app)
    : app_(app), raise_([](pid_t pid, std::string_view title) {
          return platform::raiseWindowOfInBackground(pid, std::string(title));
      }) {}

bool UpdateControl::check() {
    WindowSink& sink = app_.sink();
    const std::filesystem::path folder = app_.programFolder();
    return worker_.post([&sink, folder](const std::atomic<bool>& cancel) {
        update::TransferLimits limits;
        limits.cancel = &cancel;
        const update::CheckResult result = update::CheckForUpdate(folder, limits);
        if (!result.update) {
            util::debugLog("update: %s\n", result.reason.c_str());
        }
        sink.post(WM_UpdateChecked, result.update ? 1 : 0, 0);
    });
}

QString UpdateControl::startUpdater() {
    if (const auto running = update::findRunningUpdater(::getuid())) {
        // One updater at a time: the running one is shown instead (nothing when its window
        // cannot be found, as on a desktop without X11).
        const bool asked = raise_(*running, kUpdaterTitle);
        util::debugLog("update: the updater runs already (process %d)%s\n",
                       static_cast<int>(*running), asked ? ": its window is asked forward" : "");
        return {};
    }
    const update::UpdaterCall updater = update::updaterCall(app_.programFolder(), update::kUpdaterPath);
    if (!updater.call) {
        util::debugLog("update: %s\n", updater.error.c_str());
        return QStringLiteral("UpdaterMissing");
    }
    if (!app_.startProgram(*updater.call)) {
        util::debugLog("update: %s did not start\n", updater.call->program.c_str());
        return QStringLiteral("UpdaterMissing");
    }
    return {};
}

} // namespace glide::app
