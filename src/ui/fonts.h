// Fonts of the interface: the private fonts a language may name (res/Language/ExFont.json,
// installed for the process while it runs) and the face name every font slot of a window
// takes from the language file. UI thread only.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace glide::toolkit {
class PaintManagerUI;
} // namespace glide::toolkit

namespace glide::ui {

// The entries of ExFont.json: {"Font": [{"FontName": "...", "FontPath": "..."}, ...]},
// FontName -> FontPath (the first entry of a name wins). A file that does not parse gives the
// entries read before the error; `error` then says why (also written to the debug log).
std::map<QString, QString> readFontList(const std::filesystem::path& file,
                                        std::string* error = nullptr);

// The fonts installed from ExFont.json, removed again by removeAll (the exit sequence) or
// when the object goes.
class PrivateFonts {
public:
    PrivateFonts() = default;
    ~PrivateFonts() { removeAll(); }
    PrivateFonts(const PrivateFonts&) = delete;
    PrivateFonts& operator=(const PrivateFonts&) = delete;

    // Installs every font of the list whose file can be added; a font that cannot be added is
    // skipped. A relative font path names the first of `folders` that holds it (the data
    // folder, then the shipped one, whose res/Font is not copied into every data folder); the
    // working directory when there are none. Names that share one file (the faces of a
    // collection) add it once. Returns how many names were installed.
    int load(const std::filesystem::path& exFontFile,
             const std::vector<std::filesystem::path>& folders = {});
    void removeAll();
    // Installed fonts: FontName -> font file.
    [[nodiscard]] const std::map<QString, QString>& installed() const { return installed_; }
    // The font families the installed files brought.
    [[nodiscard]] QStringList families() const;

private:
    std::map<QString, QString> installed_;
    std::map<QString, int> ids_; // font file -> application font id
};

// Gives every font slot (0..99) of the window the face `face`; nothing for an empty face.
void setFontFace(toolkit::PaintManagerUI& pm, const QString& face);

} // namespace glide::ui
