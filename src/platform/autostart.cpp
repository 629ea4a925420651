#include "platform/autostart.h"

#include "util/atomic_file.h"

#include <cstdlib>

namespace glide::platform {

namespace fs = std::filesystem;

fs::path autostartFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg == '/') {
        return fs::path(xdg) / "autostart";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "") / ".config" / "autostart";
}

bool isPlainEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

// One argument of Exec=: quoted when it holds a reserved character; inside quotes '"', '`',
// '$' and '\' get a backslash. Then the string escape of the file format doubles every
// backslash, and '%' becomes "%%" (field codes).
std::string quoteArgument(std::string_view arg) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    if (arg.find_first_of(reserved) == std::string_view::npos && !arg.empty()) {
        quoted = arg;
    } else {
        quoted = "\"";
        for (const char c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        quoted += '"';
    }
    std::string out;
    for (const char c : quoted) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '%') {
            out += "%%";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string autostartExec(const fs::path& program, bool startHidden) {
    const std::string path = program.string();
    // A '%' in the program path itself is refused by some launchers: start it through env.
    std::string exec =
        path.find('%') != std::string::npos ? "env " + quoteArgument(path) : quoteArgument(path);
    if (startHidden) {
        exec += " -silent";
    }
    return exec;
}

int setLogonStart(bool enable, bool startHidden, std::string_view name, const fs::path& program,
                  const fs::path& folder) {
    if (program.empty()) {
        return -1;
    }
    if (!isPlainEntryName(name)) {
        return 0;
    }
    const fs::path entry = folder / (std::string(name) + ".desktop");
    std::error_code ec;
    if (!enable) {
        fs::remove(entry, ec);
        return ec ? -1 : 1;
    }
    fs::create_directories(folder, ec);
    if (ec) {
        return 0;
    }
    const std::string text = "[Desktop Entry]\nType=Application\nName=" + std::string(name) +
                             "\nExec=" + autostartExec(program, startHidden) +
                             "\nX-GNOME-Autostart-enabled=true\nTerminal=false\n";
    return util::saveFileAtomically(entry, text) ? 1 : -1;
}

} // namespace glide::platform
