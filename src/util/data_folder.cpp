#include "util/data_folder.h"

#include "util/atomic_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unistd.h>

namespace glide::util {

namespace fs = std::filesystem;

namespace {

constexpr const char* kManifestName = ".shipped";

fs::path executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path envPath(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && *v != '\0') ? fs::path(v) : fs::path();
}

// FNV-1a: tells whether a file changed since it was copied; not a security check.
std::uint64_t contentHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::map<std::string, std::uint64_t> readManifest(const fs::path& file) {
    std::map<std::string, std::uint64_t> out;
    const auto bytes = readWholeFile(file);
    if (!bytes) {
        return out;
    }
    std::istringstream in(*bytes);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || space == 0) {
            continue;
        }
        out[line.substr(space + 1)] = std::strtoull(line.substr(0, space).c_str(), nullptr, 16);
    }
    return out;
}

} // namespace

DataLocation defaultDataLocation(const fs::path& overrideRoot) {
    DataLocation loc;
    const fs::path exeDir = executableDir();
    const fs::path buildRoot = exeDir.parent_path();
    const bool inBuildTree = fs::exists(buildRoot / "CMakeCache.txt");

    loc.shippedRoot = envPath("GLIDE_SHIPPED");
    if (loc.shippedRoot.empty()) {
        loc.shippedRoot = inBuildTree ? buildRoot / "shipped" : buildRoot / "share" / "glide";
    }

    loc.dataRoot = overrideRoot;
    if (loc.dataRoot.empty()) {
        loc.dataRoot = envPath("GLIDE_DATA");
    }
    if (loc.dataRoot.empty() && inBuildTree) {
        loc.dataRoot = buildRoot / "data";
    }
    if (loc.dataRoot.empty()) {
        fs::path xdg = envPath("XDG_DATA_HOME");
        if (xdg.empty()) {
            xdg = envPath("HOME") / ".local" / "share";
        }
        loc.dataRoot = xdg / "glide";
    }
    return loc;
}

bool seedDataFolder(const fs::path& shippedRoot, const fs::path& dataRoot, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(shippedRoot, ec)) {
        if (error != nullptr) {
            *error = "shipped data not found: " + shippedRoot.string();
        }
        return false;
    }
    const fs::path& target = dataRoot;
    fs::create_directories(target, ec);
    if (ec) {
        if (error != nullptr) {
            *error = "cannot create " + target.string() + ": " + ec.message();
        }
        return false;
    }
    const fs::path manifestFile = target / kManifestName;
    const auto before = readManifest(manifestFile);
    auto after = before;
    bool ok = true;

    for (auto it = fs::recursive_directory_iterator(shippedRoot, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) {
            continue;
        }
        const std::string rel = fs::relative(it->path(), shippedRoot).generic_string();
        const auto shipped = readWholeFile(it->path());
        if (!shipped) {
            continue;
        }
        const std::uint64_t shippedHash = contentHash(*shipped);
        const fs::path dest = target / rel;
        const auto present = readWholeFile(dest);
        bool copy = false;
        if (!present) {
            copy = true;
        } else {
            const std::uint64_t presentHash = contentHash(*present);
            const auto known = before.find(rel);
            if (presentHash == shippedHash) {
                after[rel] = shippedHash;
            } else if (known != before.end() && known->second == presentHash) {
                copy = true; // unchanged by the user since we copied it: take the new version
            }
        }
        if (copy) {
            std::string why;
            if (saveFileAtomically(dest, *shipped, &why)) {
                after[rel] = shippedHash;
            } else {
                ok = false;
                if (error != nullptr) {
                    *error = why;
                }
            }
        }
    }
    if (after != before) {
        std::string text;
        for (const auto& [rel, hash] : after) {
            char hex[20];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
            text += hex;
            text += ' ';
            text += rel;
            text += '\n';
        }
        saveFileAtomically(manifestFile, text);
    }
    return ok;
}

} // namespace glide::util
