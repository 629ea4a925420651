/*
 * Gives tests a folder of their own, removed with the object, and finds the program's data files.
 * Environment variables take precedence over the paths compiled in, so the same test binary can be
 * run against data kept elsewhere.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace glide::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = base / ("glide-test-" + std::to_string(rd()));
        std::error_code ec;
        // This returns false without an error when the folder already exists, so another run's
        // folder is never taken over; the loop tries a new random name instead.
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, as an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(std::string_view name, std::string_view bytes) const {
    const fs::path p = path_ / name;
    fs::create_directories(p.parent_path());
    // Binary mode keeps line ends as given. The stream closes on return, so the caller can read
    // the file at once.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path sourceResDir() {
    const char* src = std::getenv("GLIDE_SOURCE_DIR");
    return fs::path(src != nullptr ? src : GLIDE_TEST_SOURCE_DIR) / "res";
}

fs::path shippedRoot() {
    const char* root = std::getenv("GLIDE_SHIPPED");
    return root != nullptr ? fs::path(root) : fs::path(GLIDE_TEST_BINARY_DIR) / "shipped";
}

fs::path copyShippedRes(const TempDir& dir) {
    const fs::path target = dir / "res";
    // Without the recursive option, subfolders of res would be left out.
    fs::copy(shippedRoot() / "res", target, fs::copy_options::recursive);
    return target;
}

} // namespace glide::testing
