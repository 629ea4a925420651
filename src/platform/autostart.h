// Start at log-on through an XDG autostart entry, ~/.config/autostart/<name>.desktop.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace glide::platform {

// The folder autostart entries live in: $XDG_CONFIG_HOME/autostart (~/.config/autostart).
std::filesystem::path autostartFolder();

// Whether `name` can name an entry: a plain file name (not empty, no '/', not "." or "..",
// no NUL and no other control character, which would end the entry's Name= line and start
// keys of its own). Names from settings are checked with this before any file is touched.
bool isPlainEntryName(std::string_view name);

// What the entry starts: the program, "--data DIR" when the instance runs on a data folder
// given on its command line, then "-silent" when it is to start hidden.
struct LogonCommand {
    std::filesystem::path program;
    std::filesystem::path dataFolder; // empty: none given
    bool startHidden = false;
};

// The Exec= value of `command`, every argument quoted by the rules of the desktop entry
// format.
std::string autostartExec(const LogonCommand& command);

// Creates or rewrites (enable) or removes (disable) the entry `name`. Returns 1 on success, 0
// when the folder cannot be made or the name is not a plain file name, -1 when the program
// path is empty or the entry cannot be written or removed. Removing an absent entry succeeds.
int setLogonStart(bool enable, std::string_view name, const LogonCommand& command,
                  const std::filesystem::path& folder = autostartFolder());

} // namespace glide::platform
