#include "config/config_files.h"

#include "catalogue/feature_profile.h"
#include "config/mouse_config.h"
#include "settings/ini_file.h"
#include "util/atomic_file.h"

#include <string>

namespace glide::config {

namespace fs = std::filesystem;
using macros::FileResult;
using macros::FileStatus;
using macros::JsonFile;
using macros::LoadStatus;

namespace {

FileResult failure(FileStatus status, std::string message) {
    FileResult result;
    result.status = status;
    result.message = std::move(message);
    return result;
}

// Reads a file that must load as a configuration. On failure `result` says why.
JsonFile readConfigFile(const fs::path& path, FileResult& result) {
    JsonFile file = macros::readJsonFile(path);
    if (file.status == LoadStatus::Missing) {
        result = failure(FileStatus::NotFound, path.string() + ": no such file");
    } else if (file.status == LoadStatus::Invalid) {
        result = failure(FileStatus::Invalid, file.error);
    } else {
        MouseConfig probe;
        std::string error;
        if (!probe.fromJson(file.document, &error)) {
            file.status = LoadStatus::Invalid;
            result = failure(FileStatus::Invalid, macros::reportFileError(path, error));
        }
    }
    return file;
}

// Replaces the working file by `bytes`, keeping a working file that does not load aside.
FileResult replaceWorkingFile(const fs::path& deviceFolder, std::string_view bytes) {
    const fs::path working = mouseConfigFile(deviceFolder);
    FileResult probe;
    const JsonFile existing = readConfigFile(working, probe);
    const bool keep = existing.status == LoadStatus::Invalid;
    const macros::SaveOutcome saved = macros::saveDocumentFile(working, bytes, keep);
    FileResult result;
    result.keptAside = saved.keptAside;
    if (!saved.saved) {
        result.status = FileStatus::WriteFailed;
        result.message = saved.error;
    }
    return result;
}

} // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

FileResult exportMouseConfig(const fs::path& deviceFolder, std::string_view mouseName,
                             const fs::path& target) {
    FileResult result;
    JsonFile file = readConfigFile(mouseConfigFile(deviceFolder), result);
    if (file.status != LoadStatus::Loaded) {
        return result;
    }
    file.document[kMouseNameKey] = std::string(mouseName);
    std::string error;
    if (!util::saveFileAtomically(target, macros::dumpJson(file.document), &error)) {
        return failure(FileStatus::WriteFailed, error);
    }
    return result;
}

FileResult importMouseConfig(const fs::path& deviceFolder, std::string_view mouseName,
                             const fs::path& source) {
    JsonFile file = macros::readJsonFile(source);
    if (file.status == LoadStatus::Missing) {
        return failure(FileStatus::NotFound, source.string() + ": no such file");
    }
    if (file.status == LoadStatus::Invalid) {
        return failure(FileStatus::Invalid, file.error);
    }
    std::string name;
    try {
        name = macros::readString(
            macros::requireMember(file.document, kMouseNameKey, macros::JsonPath()),
            macros::JsonPath(macros::JsonPath(), kMouseNameKey));
    } catch (const std::exception& e) {
        return failure(FileStatus::Invalid, macros::reportFileError(source, e.what()));
    }
    if (!sameNameIgnoringCase(name, mouseName)) {
        return failure(FileStatus::NameMismatch, source.string() + ": a configuration of \"" +
                                                     name + "\", not of \"" +
                                                     std::string(mouseName) + "\"");
    }
    MouseConfig probe;
    std::string error;
    if (!probe.fromJson(file.document, &error)) {
        return failure(FileStatus::Invalid, macros::reportFileError(source, error));
    }
    return replaceWorkingFile(deviceFolder, file.bytes);
}

FileResult resetMouseConfig(const fs::path& deviceFolder, settings::AppSettings& settings,
                            std::optional<int> currentProfile) {
    if (!currentProfile) {
        MouseConfig working;
        currentProfile = working.load(deviceFolder).loaded() ? working.currentProfile : 0;
    }
    FileResult result;
    const JsonFile factory = readConfigFile(resetMouseConfigFile(deviceFolder), result);
    if (factory.status != LoadStatus::Loaded) {
        return result;
    }
    // The factory advanced values must be there before anything is replaced: a reset is done
    // whole or not at all.
    std::string readError;
    const auto set = util::readWholeFile(settings.file(), &readError);
    if (!set || !settings::IniDocument::parse(*set).hasSection("Reset")) {
        result.status = FileStatus::Invalid;
        result.message =
            !set ? readError
                 : settings.file().string() + ": has no [Reset] section: nothing was reset";
        return result;
    }
    result = replaceWorkingFile(deviceFolder, factory.bytes);
    if (!result.ok()) {
        return result;
    }
    if (!settings.copyResetToSet()) {
        result.status = FileStatus::WriteFailed;
        result.message = settings.file().string() + ": the advanced values could not be reset";
        return result;
    }
    if (!settings::iniDeleteKey(catalogue::featureFile(deviceFolder), "MacUsed",
                                std::to_string(*currentProfile))) {
        result.status = FileStatus::WriteFailed;
        result.message = catalogue::featureFile(deviceFolder).string() + ": cannot be written";
    }
    return result;
}

} // namespace glide::config
