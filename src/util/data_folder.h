// The writable data folder: the folder holding res/, which Glide reads and writes relative to
// its working directory.
//
// The shipped data (the repository's res/ plus what the build makes) is read-only. On start
// the program seeds the data folder from it: missing files are copied, and a file the user
// never changed is replaced when a newer version ships a different one. A file the user did
// change is kept. A manifest (res/.shipped) records what was copied.
#pragma once

#include <filesystem>
#include <string>

namespace glide::util {

struct DataLocation {
    std::filesystem::path shippedRes; // read-only shipped res/ folder
    std::filesystem::path dataRoot;   // writable folder that holds res/
};

// Where the running program finds its data:
// - shipped res: $GLIDE_SHIPPED_RES, else <exe>/../res (build tree), else
//   <exe>/../share/glide/res (installed);
// - data root: `overrideRoot` when not empty, else $GLIDE_DATA, else <build>/data when the
//   program runs from its build tree, else $XDG_DATA_HOME/glide (~/.local/share/glide).
DataLocation defaultDataLocation(const std::filesystem::path& overrideRoot = {});

// Copies the shipped files into dataRoot/res as described above. Returns false with a
// readable error when the folder cannot be made or a file cannot be copied.
bool seedDataFolder(const std::filesystem::path& shippedRes,
                    const std::filesystem::path& dataRoot, std::string* error = nullptr);

} // namespace glide::util
