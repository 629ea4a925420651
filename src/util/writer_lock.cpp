/*
 * Turns a mouse's backend and model into a lock file path, and holds an exclusive flock on that
 * file for the lifetime of a WriterLock. Programs exclude each other only if they compute the same
 * path, so a change to the key, the hash or the folder splits them from programs still using the
 * old one. Ownership is the descriptor in fd_, where -1 means none. The file itself stays on disk
 * after release; only the lock on it comes and goes.
 */
#include "util/writer_lock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace glide::util {

namespace fs = std::filesystem;

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

fs::path lockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty variable counts as unset; otherwise the path would become the relative "glide".
    if (runtime != nullptr && *runtime != '\0') {
        return fs::path(runtime) / "glide";
    }
    return fs::temp_directory_path() / ("glide-" + std::to_string(::getuid()));
}

// The key as a file name: the safe characters kept, the rest as '_', and a hash of the whole
// key so that keys differing only in unsafe characters stay apart.
std::string fileNameOf(std::string_view key) {
    std::uint64_t h = 14695981039346656037ull;
    std::string name;
    for (const char c : key) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.';
        // Only the readable part is cut at 64 characters; the hash still runs over the whole key,
        // so long keys with the same start get different names.
        if (name.size() < 64) {
            name += safe ? c : '_';
        }
    }
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
    return "writer-" + name + "-" + hash + ".lock";
}

} // namespace

fs::path writerLockPath(std::string_view backendSpec, std::string_view model) {
    std::string key;
    // Resolving the socket path gives one key for different spellings: "virtual:/tmp/a/../m" and
    // "virtual:/tmp/m" match, if a is a plain folder.
    if (backendSpec.rfind("virtual:", 0) == 0) {
        std::error_code ec;
        const fs::path socket(backendSpec.substr(8));
        const fs::path canonical = fs::weakly_canonical(fs::absolute(socket, ec), ec);
        key = "virtual:" + (ec ? socket.string() : canonical.string());
    } else if (backendSpec.rfind("inprocess", 0) == 0) {
        key = "inprocess:" + std::to_string(::getpid());
    } else {
        key = "hid";
    }
    key += "/";
    key += model;
    return lockFolder() / fileNameOf(key);
}

std::optional<WriterLock> WriterLock::acquire(const fs::path& path, std::chrono::milliseconds wait,
                                              std::string* error) {
    const auto fail = [&](const std::string& message) -> std::optional<WriterLock> {
        if (error != nullptr) {
            *error = message;
        }
        return std::nullopt;
    };
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    ::chmod(path.parent_path().c_str(), 0700);
    // Each call opens the file anew, so flock also excludes two threads of one process. O_CLOEXEC
    // keeps an exec'd child from inheriting the descriptor and holding the lock on.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return fail("cannot open the lock file " + path.string() + ": " + std::strerror(errno));
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return WriterLock(fd);
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // Saved first, since close may overwrite errno.
            const int e = errno;
            ::close(fd);
            return fail("cannot lock " + path.string() + ": " + std::strerror(e));
        }
        // Checked after the attempt, so a wait of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return fail("another program is writing to this mouse");
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // The source is left at -1, so its destructor closes nothing.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

WriterLock::~WriterLock() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the last descriptor of the open file releases the lock
    }
}

} // namespace glide::util
