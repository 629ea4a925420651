#include "app/update_control.h"

#include "app/app_messages.h"
#include "app/application.h"
#include "update/updater_handover.h"
#include "update/version_files.h"
#include "util/log.h"

#include <unistd.h>

namespace glide::app {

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
        util::debugLog("update: the updater runs already (process %d)\n", static_cast<int>(*running));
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
