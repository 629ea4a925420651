#include "macros/document_file.h"

#include "util/atomic_file.h"
#include "util/log.h"

#include <system_error>

namespace glide::macros {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxKeptCopies = 1000;

fs::path keptName(const fs::path& path, int n) {
    fs::path name = path;
    name += n == 1 ? ".unreadable" : ".unreadable." + std::to_string(n);
    return name;
}

} // namespace

std::string SaveOutcome::notice() const {
    if (keptAside.empty()) {
        return {};
    }
    return "A file that could not be read was kept as " + keptAside.string() +
           " before it was replaced.";
}

void reportMergeConflicts(const fs::path& path, const std::vector<std::string>& conflicts) {
    for (const std::string& at : conflicts) {
        util::debugLog("%s: %s was changed by another program too; this save's value is kept\n",
                       path.string().c_str(), at.c_str());
    }
}

std::string reportFileError(const fs::path& path, std::string_view message) {
    std::string text = path.string();
    text += ": ";
    text += message;
    util::debugLog("%s\n", text.c_str());
    return text;
}

JsonFile readJsonText(const fs::path& path) {
    JsonFile file;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) {
        file.status = LoadStatus::Missing;
        return file;
    }
    std::string error;
    std::optional<std::string> bytes;
    if (st.type() == fs::file_type::directory) {
        error = "is a folder";
    } else {
        bytes = util::readWholeFile(path, &error);
    }
    if (!bytes) {
        file.status = LoadStatus::Invalid;
        file.error = reportFileError(path, error.empty() ? "cannot be read" : error);
        return file;
    }
    file.bytes = std::move(*bytes);
    return file;
}

JsonFile readJsonFile(const fs::path& path) {
    JsonFile file = readJsonText(path);
    if (file.status != LoadStatus::Loaded) {
        return file;
    }
    try {
        file.document = parseJson(file.bytes);
    } catch (const std::exception& e) {
        file.status = LoadStatus::Invalid;
        file.error = reportFileError(path, e.what());
        file.bytes.clear();
    }
    return file;
}

std::optional<fs::path> keepAside(const fs::path& path, std::string* error) {
    std::error_code ec;
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        const fs::path candidate = keptName(path, n);
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) {
            continue;
        }
        // A hard link keeps the very bytes without reading them.
        fs::create_hard_link(path, candidate, ec);
        if (!ec) {
            return candidate;
        }
        if (ec == std::errc::file_exists) {
            continue;
        }
        if (auto bytes = util::readWholeFile(path)) {
            if (util::saveFileAtomically(candidate, *bytes, error)) {
                return candidate;
            }
            return std::nullopt;
        }
        // Neither linked nor readable: move it, the save that follows takes its place.
        fs::rename(path, candidate, ec);
        if (!ec) {
            return candidate;
        }
        if (error != nullptr) {
            *error = "cannot keep " + path.string() + " aside: " + ec.message();
        }
        return std::nullopt;
    }
    if (error != nullptr) {
        *error = "cannot keep " + path.string() + " aside: too many kept copies";
    }
    return std::nullopt;
}

SaveOutcome saveDocumentFile(const fs::path& path, std::string_view bytes, bool keepExisting) {
    SaveOutcome outcome;
    std::error_code ec;
    if (keepExisting && fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
        auto kept = keepAside(path, &outcome.error);
        if (!kept) {
            outcome.error += "; not saved";
            util::debugLog("%s\n", outcome.error.c_str());
            return outcome;
        }
        outcome.keptAside = *kept;
        util::debugLog("%s\n", outcome.notice().c_str());
    }
    if (!util::saveFileAtomically(path, bytes, &outcome.error)) {
        util::debugLog("%s\n", outcome.error.c_str());
        return outcome;
    }
    outcome.saved = true;
    return outcome;
}

} // namespace glide::macros
