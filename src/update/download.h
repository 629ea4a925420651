// Downloads into a folder under the name the address ends with. The body goes to a temporary
// file in the folder, renamed over the target only after a complete 2xx transfer; a failure
// removes the temporary and leaves an existing file as it was. Files are made 0644 and are
// never run. Blocking: call on a worker. No Qt.
#pragma once

#include "update/http_transfer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glide::update {

// The file name an address ends with: the last segment of its path (without query or
// fragment), percent-decoded. nullopt when it is empty, "." or "..", holds "/", "\", NUL or a
// control character after decoding, or is longer than 255 bytes.
std::optional<std::string> downloadFileName(std::string_view url);

struct DownloadResult {
    std::filesystem::path path; // the file written, when error is empty
    std::string error;          // a readable reason otherwise
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Downloads `url` to `target` (its folder must exist): through a temporary beside it, renamed
// over it only after a complete 2xx transfer. The address is checked before any I/O.
DownloadResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                              const TransferLimits& limits);

// Downloads `url` into `folder` (made when missing, one level) under downloadFileName(url).
// The address and the name are checked before any I/O.
DownloadResult DownloadToFolder(const std::string& url, const std::filesystem::path& folder,
                                const TransferLimits& limits);

} // namespace glide::update
