// Whole-file reads and atomic saves. A save writes a temporary file in the target's folder,
// flushes it to disk and renames it over the target, so a crash or a full disk leaves either
// the old file or the new one, never a half-written one. Thread-safe.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::util {

// Replaces `path` with `bytes`, creating missing parent folders. A symbolic link is written
// through: the file it leads to is replaced, the link stays. Returns false and sets `error`
// (when given) to a readable message on failure; the old file is then untouched.
bool saveFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                        std::string* error = nullptr);

// Several files replaced with one flush to disk instead of one each: add() writes each into a
// temporary file beside its target, commit() flushes the file system once and renames every
// temporary over its target. A crash leaves each target old or new, never half-written. The
// temporaries of a batch never committed are removed with it. One thread.
class AtomicBatch {
public:
    AtomicBatch() = default;
    ~AtomicBatch();
    AtomicBatch(const AtomicBatch&) = delete;
    AtomicBatch& operator=(const AtomicBatch&) = delete;

    // Stages `bytes` for `path` (missing folders are made). False with `error` set when the
    // temporary cannot be written; the batch goes on without it.
    bool add(const std::filesystem::path& path, std::string_view bytes,
             std::string* error = nullptr);
    // False with `error` set when the flush failed (nothing was replaced) or a rename failed
    // (the others were done). The batch is empty afterwards. Without `flush` the files are
    // renamed at once and reach the disk when the system writes them back (for copies that
    // can be made again: a crash may leave one empty).
    bool commit(std::string* error = nullptr, bool flush = true);
    [[nodiscard]] std::size_t size() const { return staged_.size(); }

private:
    struct Staged {
        std::string temporary;
        std::filesystem::path target;
    };
    std::vector<Staged> staged_;
};

// Flushes the file system holding `path` to disk (one syncfs). False when it cannot.
bool flushFileSystem(const std::filesystem::path& path);

// Whether `name` has the form of a save's temporary file (".<name>.XXXXXX").
bool isSaveTemporary(std::string_view name);
// Removes the temporaries of saves (isSaveTemporary) below `folder` that were last written
// more than `olderThan` ago: what a save cut short by a kill left behind. Returns how many.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           std::chrono::seconds olderThan = std::chrono::seconds(60));

// The whole file, or nullopt when it cannot be read (error set when given).
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::string* error = nullptr);

} // namespace glide::util
