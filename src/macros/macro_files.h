// The file operations of the macro page on whole groups of the library: export of a group to
// a ".Macro.Config" file without its bindings, import of such a file as a new group, and reset
// of the library to the factory set with a backup of the user's library. The dialogs are the
// caller's; these functions take the chosen paths. UI thread (they change the library).
#pragma once

#include "macros/macro_library.h"

#include <cstddef>
#include <filesystem>

namespace glide::macros {

// The files of the library below the data folder (the folder holding res/).
struct MacroLibraryFiles {
    std::filesystem::path library; // res/MacroDock/MacroData/macroConfig.json
    std::filesystem::path factory; // res/MacroDock/MacroDataReset/macroConfigReset.json
    std::filesystem::path backup;  // res/MacroDock/MacroData/macroConfig.json.bak
};
MacroLibraryFiles macroLibraryFiles(const std::filesystem::path& dataRoot);

// Writes group `group` (its JSON object, unknown members included) to `target` with every
// macro's "BindKeys" false and no "BindKeysInfo". OutOfRange for no such group, WriteFailed.
FileResult ExportGroup(const MacroLibrary& library, std::size_t group,
                       const std::filesystem::path& target);

// Reads a group file and inserts it at `position` (the end when past the last group) with a new
// group GUID; name and macros stay as in the file. NotFound; Invalid when the file is not JSON,
// not an object or not a group (the page shows "ImportErr"; `message` is the reader's text for
// the log); WriteFailed. On any failure the library is unchanged.
FileResult ImportGroup(MacroLibrary& library, std::size_t position,
                       const std::filesystem::path& source);

// With a factory set: keeps the library file as a backup (at `backup`, or beside it dated
// when `backup` holds another library: no backup is ever overwritten by a different one; the
// result's backup names it; none when the library is the factory set), copies the factory
// set over the library file and reloads. Without one (no such file): writes the current
// library to `backup` and empties the library. A factory set that cannot be read or is not a
// library (Invalid), or a backup that cannot be written (WriteFailed), changes nothing.
FileResult ResetLibrary(MacroLibrary& library, const std::filesystem::path& factory,
                        const std::filesystem::path& backup);

} // namespace glide::macros
