// The writable data folder: the folder holding res/ (and the second skin res_black/), which
// Glide reads and writes relative to its working directory.
//
// The shipped data (the repository's res/ and res_black/ plus what the build makes) is
// read-only. On start the program seeds the data folder from it: missing files are copied,
// and a file the user never changed is replaced when a newer version ships a different one.
// A file the user did change is kept, and so is anything in a file's place that cannot be
// read (no permission, a folder, a dangling link): only what needs that file fails. A
// symbolic link is written through. Stale temporaries of saves cut short are removed. A manifest
// (.shipped) records what was copied, with the size and modification time of both files, so that a
// later start reads only what changed. The copies of one start reach the disk with a single flush.
// The fonts (res/Font) are not copied: the program reads them in the shipped folder.
// A data folder that does not exist yet is built complete in a folder beside it
// (".<name>.seed-XXXXXX") and renamed into place, so a start cut short leaves none half made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace glide::util {

struct DataLocation {
    std::filesystem::path shippedRoot; // read-only folder holding the shipped res/
    std::filesystem::path dataRoot;    // writable folder holding res/; the working directory
};

// Where the running program finds its data:
// - shipped root: $GLIDE_SHIPPED, else <build>/shipped when the program runs from its build
//   tree (<exe>/../CMakeCache.txt exists), else <exe>/../share/glide (installed);
// - data root: `overrideRoot` when not empty, else $GLIDE_DATA, else <build>/data when the
//   program runs from its build tree, else $XDG_DATA_HOME/glide (~/.local/share/glide).
DataLocation defaultDataLocation(const std::filesystem::path& overrideRoot = {});

// `explicitRoot` (a --data folder) when it already holds data (res/): it is used as it is,
// not seeded, and the stale temporaries of saves cut short are removed from it as seeding
// removes them. nullopt when it is empty or holds no res/.
std::optional<std::filesystem::path> existingDataFolder(const std::filesystem::path& explicitRoot);

// The size and modification time of a regular file (zero when there is none).
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    static FileStamp of(const std::filesystem::path& path);
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

enum class SeedFlush : std::uint8_t {
    Now,   // the copies are on disk when seeding returns (one flush)
    Later, // the caller flushes the file system later (flushFileSystem), off its start
};

// Copies the shipped files below shippedRoot into dataRoot as described above. Returns false with a
// readable error when the folder cannot be made or a file cannot be copied. A copy left empty
// by a crash before its flush is made again.
bool seedDataFolder(const std::filesystem::path& shippedRoot, const std::filesystem::path& dataRoot,
                    std::string* error = nullptr, SeedFlush flush = SeedFlush::Now);

} // namespace glide::util
