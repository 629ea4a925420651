// The file rules every Glide document follows (mouse configuration, macro library, group and
// configuration files):
// - loading is all-or-nothing: a loader parses and checks the whole file into a new record and
//   replaces its record only on success;
// - before a save replaces a file that could not be read, that file is kept beside it under the
//   first free name "<name>.unreadable", "<name>.unreadable.2", ..., so a library is never
//   overwritten by an empty one; the save says so once (SaveOutcome::keptAside);
// - every save is atomic (util/atomic_file.h).
// The results below are shared by the documents and their file operations. Any thread.
#pragma once

#include "macros/json_document.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::macros {

enum class LoadStatus {
    Loaded,  // the record now holds the file's contents
    Missing, // there is no such file
    Invalid, // the file could not be read, is not JSON or does not fit the format; record unchanged
};

struct LoadOutcome {
    LoadStatus status = LoadStatus::Loaded;
    std::string error; // Invalid: "<path>: <reason>", the reader's message included

    [[nodiscard]] bool loaded() const { return status == LoadStatus::Loaded; }
};

struct SaveOutcome {
    bool saved = false;
    std::string error;               // when not saved: why; the old file is then untouched
    std::filesystem::path keptAside; // set on the save that kept an unreadable file aside
    // The file held changes another program saved there since this one read it: the saved
    // file keeps them beside this program's own, and the record must be loaded again to hold
    // what the file holds.
    bool tookOtherChanges = false;

    // The sentence to show the user once, or "" when nothing was kept aside.
    [[nodiscard]] std::string notice() const;
};

// Result of a file operation (export, import, reset) for the pages and the command line.
enum class FileStatus {
    Done,
    NotFound,     // the file to read does not exist
    Invalid,      // the file to read could not be read or does not fit its format
    NameMismatch, // an imported configuration belongs to another device
    OutOfRange,   // no such group
    WriteFailed,  // a file could not be written; see message
};

struct FileResult {
    FileStatus status = FileStatus::Done;
    std::string message;             // one line for the log or the command line; "" when Done
    std::filesystem::path keptAside; // as in SaveOutcome
    std::filesystem::path backup;    // a reset: where the user's file was kept

    [[nodiscard]] bool ok() const { return status == FileStatus::Done; }
};

// A whole file parsed as JSON.
struct JsonFile {
    LoadStatus status = LoadStatus::Loaded;
    Json document;     // when Loaded
    std::string bytes; // when Loaded: the file as read
    std::string error; // when Invalid: "<path>: <reason>"
};
JsonFile readJsonFile(const std::filesystem::path& path);
// The same without parsing: Loaded with `bytes` only, for a reader that parses as it goes.
JsonFile readJsonText(const std::filesystem::path& path);

// Keeps `path` beside itself under the first free "<name>.unreadable[.N]" (a hard link, or a
// copy where links are not possible). Returns the name used, or nullopt with `error` set.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path,
                                               std::string* error = nullptr);

// Replaces `path` with `bytes` atomically. With `keepExisting`, an existing file is first kept
// aside; when that fails nothing is saved.
SaveOutcome saveDocumentFile(const std::filesystem::path& path, std::string_view bytes,
                             bool keepExisting);

// Writes one line to the debug log for each value both programs changed, whose value from this
// program's save was kept (mergeJson's conflicts).
void reportMergeConflicts(const std::filesystem::path& path,
                          const std::vector<std::string>& conflicts);

// "<path>: <message>", also written to the debug log (the channel for reader errors).
std::string reportFileError(const std::filesystem::path& path, std::string_view message);

} // namespace glide::macros
