/*
 * Asks the update server once and turns the answer into a CheckResult: the installation's version
 * file gives the request address, httpGetText fetches the body, and answerOffersUpdate judges it.
 */
#include "update/update_check.h"

#include "update/version_files.h"

#include <algorithm>

namespace glide::update {

CheckResult CheckForUpdate(const std::filesystem::path& dataFolder, const TransferLimits& limits) {
    CheckResult result;
    const auto info = readVersionInfo(dataFolder);
    if (!info) {
        result.reason = "no readable " + std::string(kVersionInfoPath);
        return result;
    }
    TransferLimits capped = limits;
    // Can lower the caller's limit but not raise it.
    capped.maxBytes = std::min(limits.maxBytes, kMaxVersionFileBytes);
    std::string body;
    result.asked = true;
    const TransferResult transfer = httpGetText(updateRequestAddress(*info), capped, &body);
    // An error page also counts as complete, so the status is tested separately before the body is
    // judged.
    if (!transfer.complete) {
        result.reason = transfer.error;
    } else if (transfer.status != 200) {
        result.reason = "the server answered " + std::to_string(transfer.status);
    } else {
        result.update = answerOffersUpdate(body);
        if (!result.update) {
            result.reason = "the server offers no newer version";
        }
    }
    return result;
}

} // namespace glide::update
