// A disk that takes no more bytes, for this process: while a FullDisk lives, every write that
// would make a file longer fails (EFBIG, "File too large"), as writes to a full disk fail.
// Files can still be made, renamed and removed. Root writes to a full disk as anyone does,
// unlike to a read-only folder, so the window tests can fail saves this way.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace glide::testing {

class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit none = before_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
    void (*signal_)(int) = SIG_DFL;
};

} // namespace glide::testing
