#include "util/data_folder.h"

#include "util/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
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

// Writes `bytes` into `path`, which must not exist yet; the stamp of what was written.
std::optional<FileStamp> writeNewFile(const fs::path& path, std::string_view bytes,
                                      std::string* error) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    const auto fail = [&](const char* what) -> std::optional<FileStamp> {
        *error = std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return std::nullopt;
    };
    if (fd < 0) {
        return fail("create");
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail("write");
        }
        done += static_cast<std::size_t>(n);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return fail("look at");
    }
    if (::close(fd) != 0) {
        fd = -1;
        return fail("write");
    }
    return FileStamp{static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                         st.st_mtim.tv_nsec};
}

// Runs work(0) ... work(count - 1) on up to four threads (this one among them).
void forEachOnThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
    constexpr std::size_t kFilesPerThread = 32;
    const std::size_t threads =
        std::clamp<std::size_t>(count / kFilesPerThread, 1,
                                std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4));
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        helpers.emplace_back(run);
    }
    run();
}

// The prefix of the folders a first start builds the data folder in, beside it.
std::string buildingPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".seed-";
}

// Removes what first starts cut short by a kill left beside `target`: building folders last
// changed more than a minute ago (one that another start builds now is younger).
void removeStaleBuildingFolders(const fs::path& parent, const fs::path& target) {
    const std::string prefix = buildingPrefix(target);
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (auto it = fs::directory_iterator(parent, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code entryEc;
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0 &&
            it->is_directory(entryEc) && !it->is_symlink(entryEc) &&
            now - it->last_write_time(entryEc) > std::chrono::minutes(1) && !entryEc) {
            fs::remove_all(it->path(), entryEc);
        }
    }
}

enum class NewFolder : std::uint8_t { Made, Failed, Taken };

// A data folder that does not exist yet is built beside its place and renamed into it once
// complete: one write per file instead of a temporary and a rename each, and a start cut short
// leaves no half-made data folder. Taken: another start made `target` meanwhile.
NewFolder seedNewFolder(const fs::path& shippedRoot, const fs::path& target, std::string* error,
                        SeedFlush flush) {
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
        *error = "cannot create " + parent.string() + ": " + ec.message();
        return NewFolder::Failed;
    }
    removeStaleBuildingFolders(parent, target);
    std::string name = (parent / (buildingPrefix(target) + "XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) {
        *error = "cannot create a folder in " + parent.string() + ": " + std::strerror(errno);
        return NewFolder::Failed;
    }
    const fs::path building(name);
    // mkdtemp makes it private; the data folder gets the mode any new folder would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(building.c_str(), 0777 & ~mask);
    const auto abandon = [&](NewFolder outcome) {
        std::error_code removeEc;
        fs::remove_all(building, removeEc);
        return outcome;
    };

    // The walk makes the folders and lists the files; the files are copied on a few threads.
    std::vector<std::pair<fs::path, std::string>> files; // shipped file, its relative name
    for (auto it = fs::recursive_directory_iterator(shippedRoot, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string rel = it->path().lexically_relative(shippedRoot).generic_string();
        if ((rel + '/').starts_with(kShippedOnly)) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code entryEc;
        if (it->is_directory(entryEc) && !it->is_symlink(entryEc)) {
            if (::mkdir((building / rel).c_str(), 0777) != 0 && errno != EEXIST) {
                *error = "cannot create " + (target / rel).string() + ": " + std::strerror(errno);
                return abandon(NewFolder::Failed);
            }
        } else if (it->is_regular_file(entryEc)) {
            files.emplace_back(it->path(), std::move(rel));
        }
    }
    if (ec) {
        *error = "cannot read " + shippedRoot.string() + ": " + ec.message();
        return abandon(NewFolder::Failed);
    }
    std::vector<std::optional<Seeded>> copied(files.size());
    std::mutex failure;
    std::string firstError;
    forEachOnThreads(files.size(), [&](std::size_t i) {
        const auto shipped = readWholeFile(files[i].first);
        if (!shipped) {
            return; // unreadable: not copied, as on any start
        }
        std::string why;
        const auto copy = writeNewFile(building / files[i].second, *shipped, &why);
        if (!copy) {
            const std::lock_guard lock(failure);
            if (firstError.empty()) {
                firstError = why;
            }
            return;
        }
        copied[i] = Seeded{contentHash(*shipped), FileStamp::of(files[i].first), *copy};
    });
    if (!firstError.empty()) {
        *error = firstError;
        return abandon(NewFolder::Failed);
    }
    Manifest manifest;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (copied[i]) {
            manifest[files[i].second] = *copied[i];
        }
    }
    if (!writeNewFile(building / kManifestName, manifestText(manifest), error)) {
        return abandon(NewFolder::Failed);
    }
    if (::rename(building.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST || errno == ENOTEMPTY) {
            return abandon(NewFolder::Taken);
        }
        *error = "cannot rename " + building.string() + " to " + target.string() + ": " +
                 std::strerror(errno);
        return abandon(NewFolder::Failed);
    }
    // One flush for the whole folder; without it, a copy a crash leaves empty is made again.
    if (flush == SeedFlush::Now && !flushFileSystem(target)) {
        *error = "cannot flush " + target.string() + ": " + std::strerror(errno);
        return NewFolder::Failed;
    }
    return NewFolder::Made;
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

std::optional<fs::path> existingDataFolder(const fs::path& explicitRoot) {
    std::error_code ec;
    if (explicitRoot.empty() || !fs::is_directory(explicitRoot / "res", ec)) {
        return std::nullopt;
    }
    removeStaleTemporaries(explicitRoot);
    return explicitRoot;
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
    if (fs::symlink_status(target, ec).type() == fs::file_type::not_found) {
        std::string why;
        switch (seedNewFolder(shippedRoot, target, &why, flush)) {
        case NewFolder::Made:
            return true;
        case NewFolder::Failed:
            if (error != nullptr) {
                *error = why;
            }
            return false;
        case NewFolder::Taken:
            break; // another start made it: seeded below like any folder
        }
    }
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
