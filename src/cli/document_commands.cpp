// config export|import|reset and macros list|export|import|reset: the file operations of the
// mouse configuration and the macro library, on the data folder's documents.
#include "catalogue/feature_profile.h"
#include "cli/commands.h"
#include "config/config_files.h"
#include "config/profile_signatures.h"
#include "macros/macro_files.h"
#include "macros/macro_library.h"
#include "settings/app_settings.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace glide::cli {

namespace {

int exitCodeOf(const macros::FileResult& r) {
    switch (r.status) {
    case macros::FileStatus::Done:
        return kExitOk;
    case macros::FileStatus::OutOfRange:
        return kExitUsage;
    default:
        return kExitFailure;
    }
}

int report(const macros::FileResult& r, const std::string& done) {
    if (!r.ok()) {
        printError(r.message.empty() ? "the file operation failed" : r.message);
        return exitCodeOf(r);
    }
    std::printf("%s\n", done.c_str());
    if (!r.keptAside.empty()) {
        std::printf("the unreadable file was kept as %s\n", r.keptAside.c_str());
    }
    return kExitOk;
}

// The device whose configuration the config commands work on: the catalogue's first mouse
// record (the default model's wired device), whose folder and name identify the document.
struct ConfigTarget {
    std::filesystem::path folder;
    std::string name;
};

std::optional<ConfigTarget> configTarget(CliContext& c) {
    const auto root = c.dataRoot();
    if (!root) {
        return std::nullopt;
    }
    const auto cat = catalogue::DeviceCatalogue::load(*root / "res");
    for (const auto& e : cat.entries) {
        if (e.devType == catalogue::kDevTypeMouse && !e.devFolder.empty()) {
            return ConfigTarget{*root / "res" / "MouseDock" / e.devFolder,
                                e.devNames.empty() ? e.productName : e.devNames.front()};
        }
    }
    printError("the device catalogue names no mouse: " + cat.error);
    return std::nullopt;
}

// After an import or a reset the mouse holds another configuration than the documents: new
// signatures make the next full apply write everything.
void renewSignatures(const std::filesystem::path& folder) {
    config::SignatureDrawer drawer;
    auto feature = catalogue::FeatureProfile::load(folder, 0);
    config::renewAllSignatures(drawer, feature, folder);
}

bool loadLibrary(CliContext& c, macros::MacroLibrary& library) {
    const auto outcome = library.Load();
    if (!outcome.loaded() && outcome.status != macros::LoadStatus::Missing) {
        printError(outcome.error);
        return false;
    }
    (void)c;
    return true;
}

} // namespace

int runConfig(CliContext& c, CommandArgs args) {
    if (args.empty()) {
        printError("config needs export FILE, import FILE or reset");
        return kExitUsage;
    }
    const std::string& verb = args[0];
    const bool needsFile = verb == "export" || verb == "import";
    if ((needsFile && args.size() != 2) || (verb == "reset" && args.size() != 1) ||
        (!needsFile && verb != "reset")) {
        printError("usage: config export FILE | config import FILE | config reset");
        return kExitUsage;
    }
    const auto target = configTarget(c);
    if (!target) {
        return kExitFailure;
    }
    if (verb == "export") {
        return report(config::exportMouseConfig(target->folder, target->name, args[1]),
                      "exported " + target->name + " to " + args[1]);
    }
    macros::FileResult result;
    std::string done;
    if (verb == "import") {
        result = config::importMouseConfig(target->folder, target->name, args[1]);
        done = "imported " + args[1] + " for " + target->name;
    } else {
        settings::AppSettings set(c.resRoot() / "Set.ini");
        result = config::resetMouseConfig(target->folder, set, 0);
        done = "reset " + target->name + " to its factory configuration";
    }
    if (result.ok()) {
        renewSignatures(target->folder);
    }
    return report(result, done + " (glidectl apply --full writes it to the mouse)");
}

int runMacros(CliContext& c, CommandArgs args) {
    if (args.empty()) {
        printError("macros needs list, export GROUP FILE, import FILE or reset");
        return kExitUsage;
    }
    const std::string& verb = args[0];
    const std::size_t want = verb == "list" || verb == "reset" ? 1
                             : verb == "import"                ? 2
                             : verb == "export"                ? 3
                                                               : 0;
    if (want == 0 || args.size() != want) {
        printError("usage: macros list | macros export GROUP FILE | macros import FILE | "
                   "macros reset");
        return kExitUsage;
    }
    const auto root = c.dataRoot();
    if (!root) {
        return kExitFailure;
    }
    const auto files = macros::macroLibraryFiles(*root);
    macros::MacroLibrary library(files.library);
    if (!loadLibrary(c, library)) {
        return kExitFailure;
    }
    if (verb == "list") {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t g = 0; g < library.groups().size(); ++g) {
            const auto& group = library.groups()[g];
            nlohmann::json macrosOut = nlohmann::json::array();
            if (!c.json()) {
                std::printf("%zu  %s%s\n", g, group.name.c_str(),
                            group.forbidView ? "  (protected)" : "");
            }
            for (const auto& m : group.macros) {
                macrosOut.push_back({{"name", m.name},
                                     {"guid", m.guid},
                                     {"steps", m.steps.num},
                                     {"bound", m.bindCount}});
                if (!c.json()) {
                    std::printf("     %-24s %3d steps  bound %d  %s\n", m.name.c_str(), m.steps.num,
                                m.bindCount, m.guid.c_str());
                }
            }
            out.push_back({{"index", g},
                           {"name", group.name},
                           {"guid", group.guid},
                           {"protected", group.forbidView},
                           {"macros", macrosOut}});
        }
        if (c.json()) {
            std::printf("%s\n", out.dump(4).c_str());
        }
        return kExitOk;
    }
    if (verb == "export") {
        // GROUP is an index or a group name.
        std::optional<std::size_t> group;
        for (std::size_t g = 0; g < library.groups().size(); ++g) {
            if (library.groups()[g].name == args[1] || std::to_string(g) == args[1]) {
                group = g;
                break;
            }
        }
        if (!group) {
            printError("no macro group " + args[1] + " (glidectl macros list shows them)");
            return kExitUsage;
        }
        return report(macros::ExportGroup(library, *group, args[2]),
                      "exported group " + library.groups()[*group].name + " to " + args[2]);
    }
    if (verb == "import") {
        return report(macros::ImportGroup(library, library.groups().size(), args[1]),
                      "imported " + args[1] + " as a new group");
    }
    return report(macros::ResetLibrary(library, files.factory, files.backup),
                  "reset the macro library; the previous one is kept as " + files.backup.string());
}

} // namespace glide::cli
