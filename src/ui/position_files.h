// The position files of a mouse model in a skin: five files below the model's folder of the
// skin, each the overrides of one mouse picture (the button page's top and side pictures,
// the advanced page's, the lighting page's and the overview's), loaded in that order when a
// device page opens. UI thread only.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include <QString>

namespace glide::toolkit {
class PaintManagerUI;
} // namespace glide::toolkit

namespace glide::ui {

// The files below <skin>/MouseDock/<model>/, in the order they are loaded.
inline constexpr std::array<const char*, 5> kPositionFiles{
    "Position/mousekey.json", "Position/mousekey2.json", "Position/mouseadv.json",
    "Position/mouselight.json", "Position/mousemain.json"};

// The folder of a model's files in a skin: <program>/<skin>/MouseDock/<model>.
[[nodiscard]] std::filesystem::path modelSkinFolder(const std::filesystem::path& programFolder,
                                                    const QString& skin, const QString& model);

// Loads the five files of `modelFolder` in order and applies each to `pm`. A file that cannot
// be read or is not JSON contributes nothing: `warn` is called for it (and returns before
// the next file is read) and the reason goes to the debug log. Returns the control names of
// every file read, in the order of the files.
std::vector<QString> loadPositionFiles(toolkit::PaintManagerUI& pm,
                                       const std::filesystem::path& modelFolder,
                                       const std::function<void(const std::filesystem::path&)>& warn);

} // namespace glide::ui
