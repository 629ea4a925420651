// Group files as the macro page imports them: any bytes are either imported as one new group
// that is on disk, or refused with the library unchanged.
#include "macros/macro_files.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// On Linux /dev/shm is held in memory, which spares the disk the files written for every input.
// The process number keeps fuzzers running side by side apart.
std::filesystem::path scratch() {
    const std::filesystem::path shm = "/dev/shm";
    const auto base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return base / ("glide-fuzz-group-" + std::to_string(::getpid()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::macros;
    static const std::filesystem::path folder = scratch();
    // Every input starts from an empty folder, so no library file of an earlier input can affect
    // the result.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto source = folder / "in.Macro.Config";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before ImportGroup reads it.
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    MacroLibrary library(folder / "macroConfig.json");
    // One group exists beforehand, so a refusal has something to leave unchanged and a success
    // must give 1 + 1 = 2 groups.
    library.AddGroup("Group");
    const auto before = library.groups();
    const FileResult result = ImportGroup(library, 0, source);
    if (!result.ok()) {
        if (library.groups() != before || result.message.empty()) {
            std::abort();
        }
        return 0;
    }
    // A second library reads the file afresh, so a group that was added only in memory is caught.
    MacroLibrary onDisk(folder / "macroConfig.json");
    if (!onDisk.Load().loaded() || onDisk.groups() != library.groups() ||
        library.groups().size() != 2) {
        std::abort();
    }
    return 0;
}
