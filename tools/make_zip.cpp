// glide-mkzip ARCHIVE FILE...: writes a zip archive holding each FILE under its base name.
// Entries carry a fixed date so the same inputs always give the same archive.
#include "util/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <minizip/zip.h>
#include <string>

// Builds the archive in a neighbouring ".tmp" file and renames it to the requested name only after
// the entries and the closing directory are written, so a failure before that point leaves an
// earlier archive as it was. Each input is read whole, then opened, written and closed as one
// deflated entry. The first failure ends the loop, and the ok flag carries it to the cleanup.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: glide-mkzip ARCHIVE FILE...\n");
        return 2;
    }
    const std::filesystem::path archive = argv[1];
    const std::filesystem::path tmp = archive.string() + ".tmp";
    std::filesystem::create_directories(archive.parent_path());
    zipFile zf = zipOpen64(tmp.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) {
        std::fprintf(stderr, "glide-mkzip: cannot create %s\n", tmp.c_str());
        return 1;
    }
    bool ok = true;
    for (int i = 2; i < argc && ok; ++i) {
        const std::filesystem::path file = argv[i];
        const auto bytes = glide::util::readWholeFile(file);
        if (!bytes) {
            std::fprintf(stderr, "glide-mkzip: cannot read %s\n", file.c_str());
            ok = false;
            break;
        }
        zip_fileinfo info{};
        // The month counts from 0 and the day from 1, so "1, 0, 2026" is the first of January.
        info.tmz_date = {0, 0, 0, 1, 0, 2026}; // 1 January 2026
        const std::string name = file.filename().string();
        ok = zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, 9, 0) == ZIP_OK &&
             zipWriteInFileInZip(zf, bytes->data(), static_cast<unsigned>(bytes->size())) ==
                 ZIP_OK &&
             zipCloseFileInZip(zf) == ZIP_OK;
    }
    // zipClose stands left of && so that it runs even after a failure; with the operands swapped,
    // a false ok would skip it and leave the archive open.
    ok = zipClose(zf, nullptr) == ZIP_OK && ok;
    std::error_code ec;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        std::fprintf(stderr, "glide-mkzip: cannot write %s\n", archive.c_str());
        return 1;
    }
    std::filesystem::rename(tmp, archive, ec);
    return ec ? 1 : 0;
}
