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
#include "util/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using namespace glide;

// The language files and the locale each one is for, as desktop entries name locales.
struct LanguageLocale {
    std::string_view file;
    std::string_view locale;
};
constexpr LanguageLocale kLocales[] = {
    {"lan_cn", "zh_CN"},   {"lan_fr", "fr"},      {"lan_bili", "de_BE"}, {"lan_de", "de"},
    {"lan_sp", "es"},      {"lan_it", "it"},      {"lan_ru", "ru"},      {"lan_tu", "tr"},
    {"lan_po", "pt"},      {"lan_th", "th"},      {"lan_kr", "ko"},      {"lan_jp", "ja"},
    {"lan_ar", "ar"},      {"lan_pl", "pl"},      {"lan_cz", "cs"},      {"lan_se", "sv"},
    {"lan_nl", "nl"},      {"lan_pobr", "pt_BR"}, {"lan_cntw", "zh_TW"}, {"lan_nlbe", "nl_BE"},
    {"lan_da", "da"},      {"lan_sl", "sl"},      {"lan_fa", "fa"},      {"lan_ua", "uk"},
    {"lan_frbe", "fr_BE"}, {"lan_hun", "hu"},     {"lan_ind", "id"},     {"lan_gr", "el"},
};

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
    const std::size_t begin =
        text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    const std::string indent = text.substr(begin, at - begin);
    std::string block;
    std::size_t from = 0;
    while (from < lines.size()) {
        const std::size_t nl = lines.find('\n', from);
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
    return cat ? write(out, catalogue::udevRuleText(*cat)) : fail(error);
}

int runMetainfo(const fs::path& templ, const fs::path& json, const fs::path& out) {
    std::string error;
    const auto cat = readCatalogue(json, &error);
    const auto text = util::readWholeFile(templ);
    if (!cat || !text) {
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
    for (const LanguageLocale& l : kLocales) {
        const fs::path file = languages / (std::string(l.file) + ".ini");
        const auto bytes = util::readWholeFile(file);
        if (!bytes) {
            return fail("cannot read " + file.string());
        }
        const auto ini = settings::IniDocument::parse(*bytes);
        const std::string name = ini.readString("WindowName", "WindowName");
        const std::string comment = ini.readString("OthersUI", "Setting_AboutText");
        if (name.empty() || comment.empty()) {
            return fail(file.string() + " lacks WindowName or Setting_AboutText");
        }
        lines += "Name[" + std::string(l.locale) + "]=" + desktopValue(name) + "\n";
        lines += "Comment[" + std::string(l.locale) + "]=" + desktopValue(comment) + "\n";
    }
    bool found = false;
    const std::string filled = replaceMarkerLine(*text, "@TRANSLATIONS@", lines, &found);
    return found ? write(out, filled) : fail(templ.string() + " has no @TRANSLATIONS@ line");
}

} // namespace

int main(int argc, char** argv) {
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
