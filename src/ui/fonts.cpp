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

int PrivateFonts::load(const std::filesystem::path& exFontFile) {
    int added = 0;
    for (const auto& [name, path] : readFontList(exFontFile)) {
        if (installed_.count(name) != 0) {
            continue;
        }
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            continue;
        }
        installed_.emplace(name, path);
        ids_.emplace(name, id);
        ++added;
    }
    return added;
}

void PrivateFonts::removeAll() {
    for (const auto& [name, id] : ids_) {
        QFontDatabase::removeApplicationFont(id);
    }
    ids_.clear();
    installed_.clear();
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
