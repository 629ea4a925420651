// Start at log-on through an XDG autostart entry, ~/.config/autostart/<name>.desktop.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace glide::platform {

// The folder autostart entries live in: $XDG_CONFIG_HOME/autostart (~/.config/autostart).
std::filesystem::path autostartFolder();

// Whether `name` can name an entry: a plain file name (not empty, no '/', not "." or "..",
// no NUL). Names from settings are checked with this before any file is touched.
bool isPlainEntryName(std::string_view name);

// The Exec= value that starts `program`, with "-silent" when `startHidden` is set, quoted by
// the rules of the desktop entry format.
std::string autostartExec(const std::filesystem::path& program, bool startHidden);

// Creates (enable) or removes (disable) the entry `name`. Returns 1 on success, 0 when the
// folder cannot be made or the name is not a plain file name, -1 when the program path is
// empty or the entry cannot be written or removed. Removing an absent entry succeeds.
int setLogonStart(bool enable, bool startHidden, std::string_view name,
                  const std::filesystem::path& program,
                  const std::filesystem::path& folder = autostartFolder());

} // namespace glide::platform
