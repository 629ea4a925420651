#include "update/updater_handover.h"

#include "util/atomic_file.h"

#include <charconv>
#include <sys/stat.h>
#include <unistd.h>

namespace glide::update {

namespace {

constexpr std::string_view kUpdaterName = "AutoUpdate";

std::optional<pid_t> pidOf(const std::string& name) {
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

} // namespace

std::optional<pid_t> findRunningUpdater(uid_t uid, const std::filesystem::path& procRoot) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(procRoot, ec)) {
        const auto pid = pidOf(entry.path().filename().string());
        struct stat st {};
        if (!pid || ::stat(entry.path().c_str(), &st) != 0 || st.st_uid != uid) {
            continue;
        }
        auto comm = util::readWholeFile(entry.path() / "comm");
        if (!comm) {
            continue; // the process ended meanwhile
        }
        if (!comm->empty() && comm->back() == '\n') {
            comm->pop_back();
        }
        if (*comm == kUpdaterName) {
            return pid;
        }
    }
    return std::nullopt;
}

UpdaterCall updaterCall(const std::filesystem::path& dataFolder, std::string_view relative) {
    UpdaterCall result;
    const std::filesystem::path program = std::filesystem::absolute(dataFolder / relative);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec)) {
        result.error = program.string() + " is missing";
    } else if (::access(program.c_str(), X_OK) != 0) {
        result.error = program.string() + " cannot be run";
    } else {
        result.call = util::ProgramCall{program, {}};
    }
    return result;
}

} // namespace glide::update
