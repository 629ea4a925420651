/*
 * Builds the folder path of a model and takes its position files through reading, parsing and
 * applying one at a time. Each file is applied before the next is read, so where two name the same
 * control the later one has the last word, and a bad file does not stop the others.
 */
#include "ui/position_files.h"

#include "ui/position_attributes.h"
#include "util/atomic_file.h"
#include "util/log.h"

#include <nlohmann/json.hpp>

namespace glide::ui {

std::filesystem::path modelSkinFolder(const std::filesystem::path& programFolder,
                                      const QString& skin, const QString& model) {
    return programFolder / skin.toStdString() / "MouseDock" / model.toStdString();
}

std::vector<QString> loadPositionFiles(toolkit::PaintManagerUI& pm,
                                       const std::filesystem::path& modelFolder,
                                       const std::function<void(const std::filesystem::path&)>& warn) {
    std::vector<QString> names;
    for (const char* name : kPositionFiles) {
        const std::filesystem::path file = modelFolder / name;
        const auto bytes = util::readWholeFile(file);
        nlohmann::json doc;
        if (bytes) {
            // With exceptions turned off, a syntax error gives a discarded value, which fails
            // is_object() below just as a top-level array does.
            doc = nlohmann::json::parse(*bytes, nullptr, false);
        }
        if (!bytes || !doc.is_object()) {
            util::debugLog("%s: %s\n", file.string().c_str(),
                           bytes ? "not a JSON object" : "cannot be read");
            if (warn) {
                warn(file);
            }
            continue;
        }
        const ContainerAttributes container = readContainer(doc);
        applyContainer(container, pm);
        for (QString& n : container.ControlNames()) {
            names.push_back(std::move(n));
        }
    }
    return names;
}

} // namespace glide::ui
