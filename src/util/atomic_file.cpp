#include "util/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace glide::util {

namespace fs = std::filesystem;

namespace {

bool fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

namespace {

// The file a save of `path` replaces: `path` itself, or the file its symbolic links lead to
// (a link is written through, never replaced by a plain file). Nullopt with `error` set for a
// chain of links that does not end.
std::optional<fs::path> saveTarget(const fs::path& path, std::string* error) {
    constexpr int kMaxLinks = 40;
    fs::path target = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) {
            return target;
        }
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    fail(error, "cannot save " + path.string() + ": its symbolic links do not end in a file");
    return std::nullopt;
}

// Writes `bytes` into a new temporary file beside `path` with the mode `path` has (or the
// usual 0666 & ~umask), flushed to disk when `flush` is set. Returns its name.
std::optional<std::string> writeTemporary(const fs::path& path, std::string_view bytes, bool flush,
                                          std::string* error) {
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    if (ec) {
        fail(error, "cannot create folder " + folder.string() + ": " + ec.message());
        return std::nullopt;
    }
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    std::string tmpl = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        fail(error, "cannot create a temporary file beside " + path.string() + ": " +
                        std::strerror(errno));
        return std::nullopt;
    }
    const bool written = writeAll(fd, bytes) && (!flush || ::fsync(fd) == 0);
    const int writeErrno = errno;
    if (written) {
        if (st.st_mode != 0) {
            ::fchmod(fd, mode);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, mode & ~mask);
        }
    }
    if (::close(fd) != 0 || !written) {
        ::unlink(tmpl.c_str());
        fail(error, "cannot write " + path.string() + ": " + std::strerror(writeErrno));
        return std::nullopt;
    }
    return tmpl;
}

bool renameOver(const std::string& temporary, const fs::path& path, std::string* error) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temporary.c_str());
        return fail(error, "cannot replace " + path.string() + ": " + std::strerror(renameErrno));
    }
    return true;
}

void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool saveFileAtomically(const fs::path& link, std::string_view bytes, std::string* error) {
    const auto path = saveTarget(link, error);
    if (!path) {
        return false;
    }
    const auto temporary = writeTemporary(*path, bytes, true, error);
    if (!temporary || !renameOver(*temporary, *path, error)) {
        return false;
    }
    // Make the rename itself durable.
    flushFolder(path->has_parent_path() ? path->parent_path() : fs::path("."));
    return true;
}

AtomicBatch::~AtomicBatch() {
    for (const Staged& s : staged_) {
        ::unlink(s.temporary.c_str());
    }
}

bool AtomicBatch::add(const fs::path& link, std::string_view bytes, std::string* error) {
    const auto path = saveTarget(link, error);
    if (!path) {
        return false;
    }
    const auto temporary = writeTemporary(*path, bytes, false, error);
    if (!temporary) {
        return false;
    }
    staged_.push_back({*temporary, *path});
    return true;
}

bool flushFileSystem(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::syncfs(fd) == 0;
    const int flushErrno = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    errno = flushErrno;
    return flushed;
}

bool AtomicBatch::commit(std::string* error, bool flush) {
    if (staged_.empty()) {
        return true;
    }
    // One flush of the file system for every file of the batch.
    const fs::path first = staged_.front().target.parent_path();
    if (flush && !flushFileSystem(first)) {
        return fail(error, "cannot flush " + first.string() + ": " + std::strerror(errno));
    }
    bool ok = true;
    std::vector<Staged> staged = std::move(staged_);
    staged_.clear();
    for (const Staged& s : staged) {
        ok = renameOver(s.temporary, s.target, ok ? error : nullptr) && ok;
    }
    if (flush) {
        flushFolder(first);
    }
    return ok;
}

std::optional<std::string> readWholeFile(const fs::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error != nullptr) {
            *error = "cannot open " + path.string() + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int readErrno = errno;
            ::close(fd);
            if (error != nullptr) {
                *error = "cannot read " + path.string() + ": " + std::strerror(readErrno);
            }
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool isSaveTemporary(std::string_view name) {
    // ".<target>.XXXXXX": mkstemp's six letters and digits after the target's name.
    constexpr std::size_t kSuffix = 7; // ".XXXXXX"
    if (name.size() < 1 + 1 + kSuffix || name.front() != '.' ||
        name[name.size() - kSuffix] != '.') {
        return false;
    }
    for (const char c : name.substr(name.size() - kSuffix + 1)) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

int removeStaleTemporaries(const fs::path& folder, std::chrono::seconds olderThan) {
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc) ||
            !isSaveTemporary(it->path().filename().string())) {
            continue;
        }
        const auto written = it->last_write_time(fileEc);
        if (!fileEc && now - written > olderThan && fs::remove(it->path(), fileEc)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace glide::util
