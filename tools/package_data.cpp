// glide-pkgdata: the files a distribution installs beside the programs, made from the committed
// sources so that nothing is written twice.
//
//   glide-pkgdata udev CATALOGUE.json OUT              the udev rule for the catalogue's devices
//   glide-pkgdata metainfo TEMPLATE CATALOGUE.json OUT  the template with @MODALIASES@ filled in
//   glide-pkgdata desktop TEMPLATE LANGUAGE_DIR OUT     the template with Name[xx] and Comment[xx]
//                                                       from each language file
#include "catalogue/device_catalogue.h"
#include "catalogue/udev_rule.h"
#include "settings/ini_file.h"
#include "settings/language_locales.h"
#include "util/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using namespace glide;

// Turns committed sources into one of three installable text files, chosen by the first argument.
// Each run function reads its inputs, builds the complete output in memory and hands it to
// write(), so a missing input or marker is reported before the output is touched. The two template
// modes collect newline-ended lines and let replaceMarkerLine() put them where the marker stands.
// Problems travel up as error texts or go straight to fail(), whose 1 becomes the exit status.
int fail(const std::string& what) {
    std::fprintf(stderr, "glide-pkgdata: %s\n", what.c_str());
    return 1;
}

std::optional<catalogue::DeviceCatalogue> readCatalogue(const fs::path& json, std::string* error) {
    const auto text = util::readWholeFile(json);
    if (!text) {
        *error = "cannot read " + json.string();
        return std::nullopt;
    }
    catalogue::DeviceCatalogue cat = catalogue::DeviceCatalogue::parse(*text);
    // A catalogue without entries counts as a failure even when the parser gave no error text, so
    // no mode writes output for zero devices.
    if (cat.entries.empty()) {
        *error = json.string() + ": " + (cat.error.empty() ? "no devices" : cat.error);
        return std::nullopt;
    }
    return cat;
}

// Replaces the line holding `marker` with `lines`, each indented like the marker was.
std::string replaceMarkerLine(const std::string& text, std::string_view marker,
                              const std::string& lines, bool* found) {
    const std::size_t at = text.find(marker);
    *found = at != std::string::npos;
    if (!*found) {
        return text;
    }
    // Only the first marker is handled. In "<p>\n  @M@\n</p>" it is found at 6, the line begins at
    // 4 and ends at 9, so the indent is the two characters between 4 and 6. Anything after the
    // marker on its line is dropped.
    const std::size_t begin =
        text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    const std::string indent = text.substr(begin, at - begin);
    std::string block;
    std::size_t from = 0;
    while (from < lines.size()) {
        const std::size_t nl = lines.find('\n', from);
        // On a last line without a newline, nl is npos and the huge count is cut to the rest of
        // the string. Each piece gets its own newline, which is why the text resumes at end + 1.
        // With empty lines the block stays empty and the marker line disappears.
        block += indent + lines.substr(from, nl - from) + "\n";
        from = nl == std::string::npos ? lines.size() : nl + 1;
    }
    return text.substr(0, begin) + block + (end == std::string::npos ? "" : text.substr(end + 1));
}

// A desktop entry value: no line breaks, backslashes escaped.
std::string desktopValue(std::string_view v) {
    std::string out;
    for (const char c : v) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n' || c == '\r') {
            // Each break character becomes its own space, so a CR LF pair gives two.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

int write(const fs::path& out, const std::string& text) {
    std::string error;
    if (!util::saveFileAtomically(out, text, &error)) {
        return fail("cannot write " + out.string() + ": " + error);
    }
    return 0;
}

int runUdev(const fs::path& json, const fs::path& out) {
    std::string error;
    const auto cat = readCatalogue(json, &error);
    // The error text is filled only when readCatalogue() returns nothing, so it is read only on
    // that branch.
    return cat ? write(out, catalogue::udevRuleText(*cat)) : fail(error);
}

int runMetainfo(const fs::path& templ, const fs::path& json, const fs::path& out) {
    std::string error;
    const auto cat = readCatalogue(json, &error);
    const auto text = util::readWholeFile(templ);
    if (!cat || !text) {
        // If both inputs fail, the catalogue's error is the one reported; a template failure
        // leaves the error string empty and needs its own text.
        return fail(cat ? "cannot read " + templ.string() : error);
    }
    std::string lines;
    for (const std::string& m : catalogue::usbModaliases(*cat)) {
        lines += "<modalias>" + m + "</modalias>\n";
    }
    bool found = false;
    const std::string filled = replaceMarkerLine(*text, "@MODALIASES@", lines, &found);
    return found ? write(out, filled) : fail(templ.string() + " has no @MODALIASES@ line");
}

int runDesktop(const fs::path& templ, const fs::path& languages, const fs::path& out) {
    const auto text = util::readWholeFile(templ);
    if (!text) {
        return fail("cannot read " + templ.string());
    }
    std::string lines;
    std::set<std::string_view> done{"lan_en"}; // English is the entry's untranslated text
    for (const settings::LanguageLocale& l : settings::kLanguageLocales) {
        // The insert fails for a name already in the set, so the seeded English entry is skipped
        // by the same test as a file's later locales.
        if (!done.insert(l.file).second) {
            continue; // a file's first locale is the one it is written for
        }
        // Language "pt" with territory "BR" gives "pt_BR"; without a territory it is just "pt".
        // This is the form desktop entries expect in the key's brackets.
        const std::string locale =
            std::string(l.language) + (l.territory.empty() ? "" : "_" + std::string(l.territory));
        const fs::path file = languages / (std::string(l.file) + ".ini");
        const auto bytes = util::readWholeFile(file);
        if (!bytes) {
            return fail("cannot read " + file.string());
        }
        const auto ini = settings::IniDocument::parse(*bytes);
        const std::string name = ini.readString("WindowName", "WindowName");
        const std::string comment = ini.readString("OthersUI", "Setting_AboutText");
        // One incomplete language file stops the whole run, so an entry with only some of the
        // translations is never written.
        if (name.empty() || comment.empty()) {
            return fail(file.string() + " lacks WindowName or Setting_AboutText");
        }
        lines += "Name[" + locale + "]=" + desktopValue(name) + "\n";
        lines += "Comment[" + locale + "]=" + desktopValue(comment) + "\n";
    }
    bool found = false;
    const std::string filled = replaceMarkerLine(*text, "@TRANSLATIONS@", lines, &found);
    // Without the marker, the returned text is the unchanged template, so it is discarded and the
    // run fails.
    return found ? write(out, filled) : fail(templ.string() + " has no @TRANSLATIONS@ line");
}

} // namespace

int main(int argc, char** argv) {
    // argc counts the program name too: "udev" with its two paths makes 4, the other modes with
    // three paths make 5. A wrong mode or count falls through to the usage text and exit status 2,
    // distinct from the 1 of a failed run.
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "udev" && argc == 4) {
        return runUdev(argv[2], argv[3]);
    }
    if (what == "metainfo" && argc == 5) {
        return runMetainfo(argv[2], argv[3], argv[4]);
    }
    if (what == "desktop" && argc == 5) {
        return runDesktop(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr, "usage: glide-pkgdata udev CATALOGUE.json OUT\n"
                         "       glide-pkgdata metainfo TEMPLATE CATALOGUE.json OUT\n"
                         "       glide-pkgdata desktop TEMPLATE LANGUAGE_DIR OUT\n");
    return 2;
}
