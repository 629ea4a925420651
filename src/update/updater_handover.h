// Handing the update over to the updater installed below the data folder: whether it already
// runs (a process of this user whose executable name is exactly "AutoUpdate"), and the call
// that starts it (an argument list, never a shell). No Qt; any thread.
#pragma once

#include "util/program_path.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace glide::update {

// The id of a running process of user `uid` whose executable name (/proc/PID/comm) is exactly
// "AutoUpdate", below `procRoot` (/proc; tests give a folder of their own). nullopt when none.
std::optional<pid_t> findRunningUpdater(uid_t uid, const std::filesystem::path& procRoot = "/proc");

struct UpdaterCall {
    std::optional<util::ProgramCall> call; // the program to start, when it can be started
    std::string error;                      // otherwise why not (missing, not executable)
};

// The call that starts `relative` (kUpdaterPath or kUpgradePath) below `dataFolder`, with no
// arguments: the program's path is absolute, so spaces, quotes or "$" in it mean nothing.
UpdaterCall updaterCall(const std::filesystem::path& dataFolder, std::string_view relative);

} // namespace glide::update
