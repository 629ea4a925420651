#include "util/data_folder.h"

#include "util/atomic_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace glide::util {

namespace fs = std::filesystem;

namespace {

constexpr const char* kManifestName = ".shipped";
// Shipped files the program reads where they ship: large and never edited (the fonts).
constexpr std::string_view kShippedOnly = "res/Font/";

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

// What the manifest remembers of one copied file: the hash of what was copied, and the size
// and modification time of the shipped file and of its copy when the manifest was written.
// While both still match, neither file is read again.
struct Seeded {
    std::uint64_t hash = 0;
    FileStamp shipped;
    FileStamp copy;
    friend bool operator==(const Seeded&, const Seeded&) = default;
};
using Manifest = std::map<std::string, Seeded>;

constexpr std::string_view kManifestHeader = "#seed 2";

// Lines "hash path" (the first version), or after the header "hash size mtime size mtime path".
Manifest readManifest(const fs::path& file) {
    Manifest out;
    const auto bytes = readWholeFile(file);
    if (!bytes) {
        return out;
    }
    std::istringstream in(*bytes);
    std::string line;
    const bool stamped = std::getline(in, line) && line == kManifestHeader;
    if (!stamped) {
        in.clear();
        in.seekg(0);
    }
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string hash;
        Seeded s;
        fields >> hash;
        if (stamped) {
            fields >> s.shipped.size >> s.shipped.mtimeNs >> s.copy.size >> s.copy.mtimeNs;
        }
        std::string rel;
        if (!fields || !std::getline(fields >> std::ws, rel) || rel.empty() || hash.empty()) {
            continue;
        }
        s.hash = std::strtoull(hash.c_str(), nullptr, 16);
        out[rel] = s;
    }
    return out;
}

std::string manifestText(const Manifest& manifest) {
    std::string text(kManifestHeader);
    text += '\n';
    for (const auto& [rel, s] : manifest) {
        char fields[128];
        std::snprintf(fields, sizeof fields, "%016llx %llu %lld %llu %lld ",
                      static_cast<unsigned long long>(s.hash),
                      static_cast<unsigned long long>(s.shipped.size),
                      static_cast<long long>(s.shipped.mtimeNs),
                      static_cast<unsigned long long>(s.copy.size),
                      static_cast<long long>(s.copy.mtimeNs));
        text += fields;
        text += rel;
        text += '\n';
    }
    return text;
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

FileStamp FileStamp::of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    return {static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool seedDataFolder(const fs::path& shippedRoot, const fs::path& dataRoot, std::string* error,
                    SeedFlush flush) {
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
    const Manifest before = readManifest(manifestFile);
    Manifest after = before;
    bool ok = true;
    const auto failed = [&](const std::string& why) {
        ok = false;
        if (error != nullptr) {
            *error = why;
        }
    };

    // Every copy goes into one batch: one flush to disk for all of them.
    AtomicBatch copies;
    std::vector<std::pair<std::string, Seeded>> copied;
    for (auto it = fs::recursive_directory_iterator(shippedRoot, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) {
            continue;
        }
        // The walk's paths all start with shippedRoot as given: the relative name is read off
        // them (fs::relative would resolve every folder of both paths on the disk, per file).
        const std::string rel = it->path().lexically_relative(shippedRoot).generic_string();
        if (rel.starts_with(kShippedOnly)) {
            continue;
        }
        const fs::path dest = target / rel;
        const FileStamp shippedStamp = FileStamp::of(it->path());
        const FileStamp destStamp = FileStamp::of(dest);
        const auto known = before.find(rel);
        if (known != before.end() && known->second.shipped == shippedStamp &&
            known->second.copy == destStamp && destStamp.size != 0) {
            continue; // neither changed since the last start
        }
        const auto shipped = readWholeFile(it->path());
        if (!shipped) {
            continue;
        }
        const std::uint64_t shippedHash = contentHash(*shipped);
        const auto present = readWholeFile(dest);
        bool copy = false;
        if (!present) {
            // Only a missing file is made: one the user cannot read, a folder or a dangling
            // link in its place is theirs and stays (only what needs that file fails).
            std::error_code statEc;
            copy = fs::symlink_status(dest, statEc).type() == fs::file_type::not_found;
        } else if (present->empty() && !shipped->empty()) {
            // An empty copy of a file that is not empty is what a crash before the flush leaves.
            copy = true;
        } else {
            const std::uint64_t presentHash = contentHash(*present);
            if (presentHash == shippedHash) {
                after[rel] = {shippedHash, shippedStamp, destStamp};
            } else if (known != before.end() && known->second.hash == presentHash) {
                copy = true; // unchanged by the user since we copied it: take the new version
            }
        }
        if (copy) {
            std::string why;
            if (copies.add(dest, *shipped, &why)) {
                copied.emplace_back(rel, Seeded{shippedHash, shippedStamp, {}});
            } else {
                failed(why);
            }
        }
    }
    std::string why;
    const bool now = flush == SeedFlush::Now;
    if (copies.commit(&why, now)) {
        for (auto& [rel, s] : copied) {
            s.copy = FileStamp::of(target / rel);
            after[rel] = s;
        }
    } else {
        failed(why); // the next start tries again
    }
    if (after != before) {
        AtomicBatch manifest;
        if (manifest.add(manifestFile, manifestText(after), &why)) {
            manifest.commit(&why, now);
        }
    }
    // What saves cut short by a kill left behind.
    removeStaleTemporaries(target);
    return ok;
}

} // namespace glide::util
