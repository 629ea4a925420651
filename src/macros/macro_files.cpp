/*
 * Moves single groups and the whole library between files and memory, reporting each outcome as a
 * FileResult. Checks come before changes: input is read and validated first, then a needed backup
 * is written, and only after that is the library touched. ResetLibrary ends with a reload, because
 * it replaces the file underneath the library held in memory.
 */
#include "macros/macro_files.h"

#include "util/atomic_file.h"

#include <ctime>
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

// Keeps `bytes` (the user's library) as a backup: at `backup`, unless that holds another
// library already, which is never overwritten; then beside it, dated
// ("<backup>.YYYYMMDD-HHMMSS", "-2", "-3", ... when taken). The result's backup names it.
FileResult writeBackup(const fs::path& backup, std::string_view bytes) {
    fs::path target = backup;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a missing file still counts as taken. A
    // backup that already has the same bytes is simply written again under the same name.
    if (fs::symlink_status(backup, ec).type() != fs::file_type::not_found) {
        const auto present = util::readWholeFile(backup);
        // A file that cannot be read counts as a different library and is kept.
        if (!present || *present != bytes) {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, ".%Y%m%d-%H%M%S", &local);
            for (int n = 1;; ++n) {
                // Each round starts again from the plain name, so that "-3" does not end up behind
                // "-2".
                target = backup;
                target += stamp;
                if (n > 1) {
                    target += "-" + std::to_string(n);
                }
                if (fs::symlink_status(target, ec).type() == fs::file_type::not_found) {
                    break;
                }
            }
        }
    }
    FileResult result = write(target, bytes);
    if (result.ok()) {
        result.backup = target;
    }
    return result;
}

FileResult reload(MacroLibrary& library) {
    const LoadOutcome loaded = library.Load();
    // A missing file is no failure here; only Invalid is.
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
    // Taken from the document rather than from groups(), which would lose members the structs do
    // not know. It is a copy, so clearing the bindings below leaves the library alone.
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
    // insertGroupObject gets only the JSON, so the source file is brought into the message here.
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
        const FileResult kept = writeBackup(backup, dumpJson(library.document()));
        // The library is emptied only once its backup has been written.
        if (!kept.ok()) {
            return kept;
        }
        const EditResult emptied = library.removeAllGroups();
        if (!emptied.save.saved) {
            FileResult result = failure(FileStatus::WriteFailed, emptied.save.error);
            result.keptAside = emptied.save.keptAside;
            return result;
        }
        FileResult result = reload(library);
        result.keptAside = emptied.save.keptAside;
        result.backup = kept.backup;
        return result;
    }
    // Being valid JSON is not enough: readMacroLibrary throws when the document is no library. Its
    // result is dropped, since the reload at the end reads the file anyway.
    try {
        (void)readMacroLibrary(set.document);
    } catch (const std::exception& e) {
        return failure(FileStatus::Invalid, reportFileError(factory, e.what()));
    }
    // The user's library goes to a backup first (none is needed for the factory set itself);
    // without a backup nothing is replaced.
    std::error_code ec;
    fs::path kept;
    // Without a library file there is nothing to back up, and `kept` stays empty.
    if (fs::symlink_status(library.file(), ec).type() != fs::file_type::not_found) {
        std::string error;
        const auto bytes = util::readWholeFile(library.file(), &error);
        if (!bytes) {
            return failure(FileStatus::WriteFailed, "no backup made: " + error);
        }
        if (*bytes != set.bytes) {
            const FileResult saved = writeBackup(backup, *bytes);
            if (!saved.ok()) {
                return saved;
            }
            kept = saved.backup;
        }
    }
    // The factory file's own bytes are written, not a fresh dump, so that a second reset with no
    // edits in between finds an equal file and makes no backup.
    if (FileResult saved = write(library.file(), set.bytes); !saved.ok()) {
        return saved;
    }
    FileResult result = reload(library);
    result.backup = kept;
    return result;
}

} // namespace glide::macros
