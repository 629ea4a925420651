// The start of the glide program: its options, the data folder and working directory, the
// instance name, the single-instance hand-over, and the application with its main window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

namespace glide::app {

struct StartOptions {
    // --device SPEC, once for each source of mice (none: GLIDE_DEVICE, else "hid").
    std::vector<std::string> devices;
    bool demo = false; // --demo: the in-process virtual mouse, cable and dongle
    // --demo=MODEL: and a second in-process mouse of that model, on its cable.
    std::string demoSecondModel;
    std::filesystem::path data;   // --data DIR: the folder holding res/
    bool debug = false;           // --debug: the debug log on standard error
    QString screenshot;           // --screenshot FILE: save the window as PNG, then exit
    int screenshotDelayMs = 2500; // --screenshot-delay MS
    bool windowKeysOnly = false;  // --input window: recordings take the window's keys only
    // Every other argument, joined by single spaces: the command line the window keeps
    // ("-silent").
    QString commandLine;
};

// Parses the arguments after the program name. nullopt with `error` set for an option
// without its value or an unreadable number.
std::optional<StartOptions> parseStartOptions(const QStringList& arguments, QString* error);

// The folder holding res/: `explicitRoot` as it is when it holds res/, else the data folder
// (`explicitRoot` or the default one) seeded from the shipped data, `seeded` then set. A data
// folder that had no settings file before takes the language of `locale` (English when Glide
// has none); an existing settings file keeps its language. nullopt when seeding fails.
std::optional<std::filesystem::path> prepareDataFolder(const std::filesystem::path& explicitRoot,
                                                       bool& seeded, std::string_view locale);

// The instance name: Init/MutexName of the default model's feature profile below the
// program folder ("" when missing).
QString readInstanceName(const std::filesystem::path& programFolder);

// The whole program: returns its exit code (0 also when a running instance took over).
int runGlide(int argc, char** argv);

} // namespace glide::app
