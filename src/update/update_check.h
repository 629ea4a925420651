// Whether the update server offers a newer version of this installation. No Qt; blocking, so
// it runs on the update worker.
#pragma once

#include "update/http_transfer.h"

#include <filesystem>
#include <string>

namespace glide::update {

struct CheckResult {
    bool update = false; // the server reports at least one newer version
    bool asked = false;  // a request was made (false: no VersionInfo.json, nothing to ask)
    std::string reason;  // why there is no update, for the debug log
};

// Reads VersionInfo.json below `dataFolder`; without it (a plain installation) no request is
// made. Otherwise one GET of updateRequestAddress(); an update when the status is 200 and the
// answer offers one (answerOffersUpdate).
CheckResult CheckForUpdate(const std::filesystem::path& dataFolder, const TransferLimits& limits);

} // namespace glide::update
