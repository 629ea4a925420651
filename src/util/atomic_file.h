// Whole-file reads and atomic saves. A save writes a temporary file in the target's folder,
// flushes it to disk and renames it over the target, so a crash or a full disk leaves either
// the old file or the new one, never a half-written one. Thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glide::util {

// Replaces `path` with `bytes`, creating missing parent folders. Returns false and sets
// `error` (when given) to a readable message on failure; the old file is then untouched.
bool saveFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                        std::string* error = nullptr);

// The whole file, or nullopt when it cannot be read (error set when given).
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::string* error = nullptr);

} // namespace glide::util
