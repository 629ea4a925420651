// Skins: the folders below the program folder that hold the skin files and pictures ("res"
// and "res_black"), which one is active (Config/ResPath of the default model's feature
// profile file), the switch between the two offered, and the per-language width corrections
// applied to a window's controls. UI thread only.
#pragma once

#include "ui/language.h"

#include <filesystem>
#include <vector>

#include <QString>

namespace glide::toolkit {
class PaintManagerUI;
} // namespace glide::toolkit

namespace glide::ui {

// The file that names the skins, below the program folder.
[[nodiscard]] std::filesystem::path skinSettingsFile(const std::filesystem::path& programFolder);

struct SkinChoice {
    QString active; // Config/ResPath ("res" when missing or not a plain folder name)
    QString first;  // Config/PreResPath1
    QString second; // Config/PreResPath2
};

// Reads the three names from the feature profile file `file`.
[[nodiscard]] SkinChoice readSkinChoice(const std::filesystem::path& file);
// Writes Config/ResPath. False when the file cannot be written.
bool writeActiveSkin(const std::filesystem::path& file, const QString& skin);

// The skin a switch goes to: the first offered skin unless it is the active one, else the
// second.
[[nodiscard]] QString nextSkin(const SkinChoice& choice);
// The skin folder string of a skin ("./res"), and back: the text after its first "/".
[[nodiscard]] QString skinFolder(const QString& skin);
[[nodiscard]] QString skinNameOf(const QString& folder);
// Whether `name` can name a skin folder: a plain folder name (no separator, not "." or "..").
[[nodiscard]] bool isPlainSkinName(const QString& name);

// Applies the width corrections of a language to the window's controls: options, buttons and
// edits get a fixed width other than 0; a label with width 0 is fitted to its text, with any
// other width it gets that fixed width. Unknown controls are skipped.
void applyControlWidths(toolkit::PaintManagerUI& pm, const std::vector<ControlWidth>& widths);

} // namespace glide::ui
