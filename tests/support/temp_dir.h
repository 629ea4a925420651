// Test helpers: a temporary folder removed at the end of the test, and the shipped data.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace glide::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(std::string_view name) const {
        return path_ / name;
    }
    // Writes `bytes` to the file `name` below the folder (parents created) and returns its path.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

// The whole file as bytes ("" when missing).
std::string readFile(const std::filesystem::path& path);

// The repository's res/ folder (the shipped data as committed).
std::filesystem::path sourceResDir();
// The staged shipped data of the build tree: the folder holding res/ and res_black/ as the
// program ships them (committed files plus files made at build time).
std::filesystem::path shippedRoot();

// A copy of the shipped res/ folder below `dir`, for tests whose code writes beside the files
// it reads (the catalogue extracts Ndevice.json next to its archive). Returns its path.
std::filesystem::path copyShippedRes(const TempDir& dir);

} // namespace glide::testing
