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
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

namespace {

// One argument of Exec=: quoted when it holds a reserved character; inside quotes '"', '`',
// '$' and '\' get a backslash. Then the string escape of the file format doubles every
// backslash and writes line breaks, carriage returns and tabs as \n, \r and \t, and '%' becomes
// "%%" (field codes).
std::string quoteArgument(std::string_view arg) {
    constexpr std::string_view reserved = " \t\n\r\"'\\><~|&;$*?#()`";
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
        } else if (c == '\n') {
            out += "\\n"; // a line break would end the line and start keys of its own
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '%') {
            out += "%%";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string autostartExec(const LogonCommand& command) {
    const std::string path = command.program.string();
    // A '%' in the program path itself is refused by some launchers: start it through env.
    std::string exec =
        path.find('%') != std::string::npos ? "env " + quoteArgument(path) : quoteArgument(path);
    if (!command.dataFolder.empty()) {
        exec += " --data " + quoteArgument(command.dataFolder.string());
    }
    if (command.startHidden) {
        exec += " -silent";
    }
    return exec;
}

int setLogonStart(bool enable, std::string_view name, const LogonCommand& command,
                  const fs::path& folder) {
    if (command.program.empty()) {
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
                             "\nExec=" + autostartExec(command) +
                             "\nX-GNOME-Autostart-enabled=true\nTerminal=false\n";
    return util::saveFileAtomically(entry, text) ? 1 : -1;
}

} // namespace glide::platform
