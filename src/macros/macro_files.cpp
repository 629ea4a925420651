#include "macros/macro_files.h"

#include "util/atomic_file.h"

#include <system_error>

namespace glide::macros {

namespace fs = std::filesystem;

namespace {

FileResult failure(FileStatus status, std::string message) {
    FileResult result;
    result.status = status;
    result.message = std::move(message);
    return result;
}

FileResult write(const fs::path& path, std::string_view bytes) {
    std::string error;
    if (!util::saveFileAtomically(path, bytes, &error)) {
        return failure(FileStatus::WriteFailed, error);
    }
    return {};
}

FileResult reload(MacroLibrary& library) {
    const LoadOutcome loaded = library.Load();
    if (loaded.status == LoadStatus::Invalid) {
        return failure(FileStatus::Invalid, loaded.error);
    }
    return {};
}

} // namespace

MacroLibraryFiles macroLibraryFiles(const fs::path& dataRoot) {
    const fs::path dock = dataRoot / "res" / "MacroDock";
    return {dock / "MacroData" / "macroConfig.json",
            dock / "MacroDataReset" / "macroConfigReset.json",
            dock / "MacroData" / "macroConfig.json.bak"};
}

FileResult ExportGroup(const MacroLibrary& library, std::size_t group, const fs::path& target) {
    if (group >= library.groups().size()) {
        return failure(FileStatus::OutOfRange, "no group " + std::to_string(group));
    }
    Json copy = library.document().at("MacroGrpInfo").at(group);
    for (Json& macro : copy["MacroInfo"]) {
        macro[kBindKeysKey] = false;
        macro.erase(kBindKeysInfoKey);
    }
    return write(target, dumpJson(copy));
}

FileResult ImportGroup(MacroLibrary& library, std::size_t position, const fs::path& source) {
    JsonFile file = readJsonFile(source);
    if (file.status == LoadStatus::Missing) {
        return failure(FileStatus::NotFound, source.string() + ": no such file");
    }
    if (file.status == LoadStatus::Invalid) {
        return failure(FileStatus::Invalid, file.error);
    }
    FileResult result = library.insertGroupObject(position, std::move(file.document));
    if (result.status == FileStatus::Invalid) {
        result.message = reportFileError(source, result.message);
    }
    return result;
}

FileResult ResetLibrary(MacroLibrary& library, const fs::path& factory, const fs::path& backup) {
    JsonFile set = readJsonFile(factory);
    if (set.status == LoadStatus::Invalid) {
        return failure(FileStatus::Invalid, set.error);
    }
    if (set.status == LoadStatus::Missing) {
        // No factory set: keep the library in the backup and empty it.
        if (FileResult saved = write(backup, dumpJson(library.document())); !saved.ok()) {
            return saved;
        }
        const EditResult emptied = library.removeAllGroups();
        if (!emptied.save.saved) {
            FileResult result = failure(FileStatus::WriteFailed, emptied.save.error);
            result.keptAside = emptied.save.keptAside;
            return result;
        }
        FileResult result = reload(library);
        result.keptAside = emptied.save.keptAside;
        return result;
    }
    try {
        (void)readMacroLibrary(set.document);
    } catch (const std::exception& e) {
        return failure(FileStatus::Invalid, reportFileError(factory, e.what()));
    }
    // The user's library goes to the backup first; without a backup nothing is replaced.
    std::error_code ec;
    if (fs::symlink_status(library.file(), ec).type() != fs::file_type::not_found) {
        std::string error;
        const auto bytes = util::readWholeFile(library.file(), &error);
        if (!bytes) {
            return failure(FileStatus::WriteFailed, "no backup made: " + error);
        }
        if (FileResult saved = write(backup, *bytes); !saved.ok()) {
            return saved;
        }
    }
    if (FileResult saved = write(library.file(), set.bytes); !saved.ok()) {
        return saved;
    }
    return reload(library);
}

} // namespace glide::macros
