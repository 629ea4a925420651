// A system library opened by its soname when a feature first needs it, instead of being linked
// into every program: what a library costs in start-up time and memory is then paid only by
// the runs that use it. The library stays loaded until the process ends. Thread-safe.
#pragma once

#include <string>

namespace glide::util {

class SharedLibrary {
public:
    // Opens `soname` ("libcurl.so.4"); when it cannot be, ok() is false and error() says why.
    explicit SharedLibrary(const char* soname);
    ~SharedLibrary() = default; // never closed: pointers into it may outlive any owner
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    [[nodiscard]] bool ok() const { return handle_ != nullptr && error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

    // Looks `name` up as a function of type F and stores it in `*to` (nullptr when missing).
    // A missing symbol makes ok() false and names the symbol in error().
    template <typename F> void bind(F*& to, const char* name) {
        to = reinterpret_cast<F*>(address(name));
    }

private:
    void* address(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

} // namespace glide::util
