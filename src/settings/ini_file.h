// Profile files: INI reading and writing with the rules of the Windows profile functions that
// Glide's files were made for.
//
// - Section and key names compare without regard to ASCII letter case; the first occurrence wins.
// - Blanks around names and values are ignored. Lines starting with ';' or '#' are comments.
// - A value is read as into a 260-character buffer: longer values are cut to 259 UTF-16 units.
// - Integers read with the rules of wide atoi ("12ab" is 12, "" and "x" are 0, "-5" is -5) and
//   are written as "%d".
// - A missing file, section or key gives the default.
// - Writing replaces the first matching key's value in place or adds the key at the end of its
//   section, adding the section at the end of the file when missing. Comments, order and every
//   unrelated line survive byte for byte. The file and its folders are created when missing,
//   and every write replaces the file atomically.
// - Files are read as UTF-8 (with or without a byte-order mark) or as UTF-16 LE when they start
//   with its mark; they are written as UTF-8.
//
// The free functions read the file on every call, as the profile functions do; IniDocument is
// the parsed form for code that needs several values at once. Writes to one path from several
// threads are serialised inside this module.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glide::settings {

inline constexpr std::size_t kProfileValueMaxUnits = 259;

// The wide-atoi conversion: leading blanks, an optional sign, then decimal digits up to the
// first other character. Values beyond the int range saturate.
int profileAtoi(std::string_view text);

class IniDocument {
public:
    IniDocument() = default;
    // Parses file bytes (UTF-8 with or without BOM, or UTF-16 LE with BOM). Never fails.
    static IniDocument parse(std::string_view bytes);

    // The value, trimmed and cut to 259 UTF-16 units, or nullopt when section or key is missing.
    [[nodiscard]] std::optional<std::string> value(std::string_view section,
                                                   std::string_view key) const;
    [[nodiscard]] std::string readString(std::string_view section, std::string_view key,
                                         std::string_view fallback = {}) const;
    [[nodiscard]] int readInt(std::string_view section, std::string_view key,
                              int fallback = 0) const;
    [[nodiscard]] bool hasSection(std::string_view section) const;
    // Every "key=text" line of the section in file order, split at the first '=', both sides
    // trimmed, values cut to `maxUnits` UTF-16 units. Lines without '=' and comments are left
    // out.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>>
    sectionEntries(std::string_view section, std::size_t maxUnits = kProfileValueMaxUnits) const;
    // Names of all sections in file order (first occurrences only).
    [[nodiscard]] std::vector<std::string> sectionNames() const;

    void write(std::string_view section, std::string_view key, std::string_view value);
    void writeInt(std::string_view section, std::string_view key, int value);
    // Removes the first matching key line. Returns whether one was found.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes the first matching section with all its lines. Returns whether one was found.
    bool removeSection(std::string_view section);

    // The file bytes: UTF-8, every untouched line exactly as it was read.
    [[nodiscard]] std::string serialize() const;

private:
    struct Line {
        std::string text; // without the line ending
        std::string eol;  // "\n", "\r\n" or "" (last line without newline)
    };
    struct SectionSpan {
        std::size_t header; // index of the header line, or npos for lines before any section
        std::size_t end;    // one past the last line belonging to the section
    };

    [[nodiscard]] std::optional<SectionSpan> findSection(std::string_view section) const;
    [[nodiscard]] std::optional<std::size_t> findKey(const SectionSpan& span,
                                                     std::string_view key) const;
    [[nodiscard]] std::string newline() const;

    std::string bom_;
    std::vector<Line> lines_;
};

// Loads a file; a missing or unreadable file gives an empty document.
IniDocument loadIni(const std::filesystem::path& path);

std::string iniReadString(const std::filesystem::path& path, std::string_view section,
                          std::string_view key, std::string_view fallback = {});
int iniReadInt(const std::filesystem::path& path, std::string_view section, std::string_view key,
               int fallback = 0);
std::vector<std::pair<std::string, std::string>> iniReadSection(const std::filesystem::path& path,
                                                                std::string_view section);

// Each write loads the file, changes it and saves it atomically. Returns false (and logs the
// reason, also into `error` when given) when the file cannot be written; the file is then
// unchanged.
bool iniWriteString(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view value);
bool iniWriteInt(const std::filesystem::path& path, std::string_view section, std::string_view key,
                 int value, std::string* error = nullptr);
bool iniDeleteKey(const std::filesystem::path& path, std::string_view section,
                  std::string_view key);
bool iniDeleteSection(const std::filesystem::path& path, std::string_view section);

// Loads the file, lets `change` edit it and saves it atomically when `change` returns true:
// several changes land together or not at all. Returns false when the save failed, and
// without saving when the file is there but cannot be read (a folder, no permission); why is
// logged, and put into `error` when given.
bool iniModify(const std::filesystem::path& path, const std::function<bool(IniDocument&)>& change,
               std::string* error = nullptr);

} // namespace glide::settings
