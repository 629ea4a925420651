// One writer per mouse: an advisory lock file per mouse, held for a whole apply, that keeps two
// programs (or two threads) from interleaving their frames to one device. The lock is flock(2)
// on a file under $XDG_RUNTIME_DIR/glide (else /tmp/glide-<uid>), so it ends with the process
// that held it, whatever the way it ended. Thread-safe.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace glide::util {

// The lock file of the mouse of model `model` reached through backend `backendSpec` (the
// --device value: "hid", "virtual:PATH", "inprocess..."). Every program that reaches one mouse
// the same way gets the same file; an in-process mouse is its process's own.
std::filesystem::path writerLockPath(std::string_view backendSpec, std::string_view model);

class WriterLock {
public:
    // Takes the lock of `path`, waiting up to `wait` while another writer holds it. Nullopt
    // with `error` set ("another program is writing to this mouse", or why the file could not
    // be opened) when it could not be taken.
    static std::optional<WriterLock> acquire(const std::filesystem::path& path,
                                             std::chrono::milliseconds wait,
                                             std::string* error = nullptr);

    WriterLock(WriterLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    WriterLock& operator=(WriterLock&& other) noexcept;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock(); // releases the lock

private:
    explicit WriterLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace glide::util
