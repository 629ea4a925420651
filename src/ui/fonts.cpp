#include "ui/fonts.h"

#include "toolkit/paint_manager.h"
#include "util/atomic_file.h"
#include "util/log.h"

#include <nlohmann/json.hpp>

#include <QFontDatabase>

namespace glide::ui {

namespace {

constexpr int kFontSlots = 100;

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A relative font path below the first folder that holds it, else as it is.
QString resolveFontPath(const QString& path, const std::vector<std::filesystem::path>& folders) {
    const std::filesystem::path file(path.toStdString());
    if (file.is_relative()) {
        std::error_code ec;
        for (const auto& folder : folders) {
            if (!folder.empty() && std::filesystem::is_regular_file(folder / file, ec)) {
                return QString::fromStdString((folder / file).string());
            }
        }
    }
    return path;
}

} // namespace

std::map<QString, QString> readFontList(const std::filesystem::path& file, std::string* error) {
    std::map<QString, QString> fonts;
    const auto bytes = util::readWholeFile(file);
    if (!bytes) {
        return fonts; // no file: no private fonts
    }
    const auto fail = [&](const std::string& why) {
        util::debugLog("%s: %s\n", file.string().c_str(), why.c_str());
        if (error != nullptr) {
            *error = why;
        }
    };
    try {
        const nlohmann::json doc = nlohmann::json::parse(*bytes);
        for (const auto& entry : doc.at("Font")) {
            const QString name = fromUtf8(entry.at("FontName").get<std::string>());
            const QString path = fromUtf8(entry.at("FontPath").get<std::string>());
            fonts.emplace(name, path);
        }
    } catch (const nlohmann::json::exception& e) {
        fail(e.what());
    }
    return fonts;
}

int PrivateFonts::load(const std::filesystem::path& exFontFile,
                       const std::vector<std::filesystem::path>& folders) {
    int added = 0;
    for (const auto& [name, path] : readFontList(exFontFile)) {
        if (installed_.count(name) != 0) {
            continue;
        }
        const QString full = resolveFontPath(path, folders);
        if (ids_.count(full) == 0) {
            const int id = QFontDatabase::addApplicationFont(full);
            if (id < 0) {
                util::debugLog("%s: cannot add the font %s\n", exFontFile.string().c_str(),
                               full.toUtf8().constData());
                continue;
            }
            ids_.emplace(full, id);
        }
        installed_.emplace(name, full);
        ++added;
    }
    return added;
}

void PrivateFonts::removeAll() {
    for (const auto& [file, id] : ids_) {
        QFontDatabase::removeApplicationFont(id);
    }
    ids_.clear();
    installed_.clear();
}

QStringList PrivateFonts::families() const {
    QStringList out;
    for (const auto& [file, id] : ids_) {
        out << QFontDatabase::applicationFontFamilies(id);
    }
    out.removeDuplicates();
    return out;
}

void setFontFace(toolkit::PaintManagerUI& pm, const QString& face) {
    if (face.isEmpty()) {
        return;
    }
    for (const int id : pm.GetFontIds()) {
        const toolkit::FontInfo* info = id >= 0 && id < kFontSlots ? pm.GetFontInfo(id) : nullptr;
        if (info != nullptr && info->face != face) {
            toolkit::FontInfo changed = *info;
            changed.face = face;
            pm.RebuildFont(id, changed);
        }
    }
}

} // namespace glide::ui
