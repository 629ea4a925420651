// glidectl: the command-line face of Glide's core.
//
//   glidectl [--device hid|virtual:PATH|inprocess[:cable|dongle|both]] [--data DIR] [--json]
//            [--wait SECONDS] [--debug] COMMAND [ARGS...]
//
// Exit codes: the table kExitCodes below (also in --help and the README); every failure
// prints one line on stderr.
#include "cli/commands.h"
#include "util/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace glide::cli {

namespace {

// Rows that share a name exist for the help text: run() takes the first row whose name matches, so
// they must all point to the same function, which tells the forms apart by its arguments. A second
// row with another function would never be reached.
constexpr Command kCommands[] = {
    {"list", "", "the catalogue's devices that are present", runList},
    {"state", "", "link, battery, charging, sensor, current profile, signatures", runState},
    {"dpi", "", "the DPI levels the mouse holds", runDpi},
    {"dpi", "LEVEL DPI|enable LEVEL|disable LEVEL|current LEVEL|colour LEVEL RRGGBB",
     "change a DPI level as the DPI page does", runDpi},
    {"lighting", "[--table [MODEL]]",
     "the lighting state the mouse reports; --table: the model's lighting modes", runLighting},
    {"lighting", "mode NAME|INDEX|brightness N|speed N|direction NAME|colour SLOT RRGGBB|off",
     "change the lighting as the lighting page does", runLighting},
    {"rate", "", "the report-rate code the mouse reports", runRate},
    {"rate", "HZ", "the report rate of the connection in use, as the rate options set it",
     runRate},
    {"profile", "[P]", "the profile in use (1..3); P: switch to it as the profile list does",
     runProfile},
    {"watch", "", "device events as they happen, one line each, until interrupted", runWatch},
    {"set", "NAME VALUE",
     "an advanced or power value (SleepTime, PDTime, LODHeight, ..., firevalue) as the "
     "advanced page or the settings window sets it",
     runSet},
    {"get", "[NAME]", "the advanced and power values with their ranges", runGet},
    {"complete", "-- WORDS...", "what may follow WORDS (for the shell completion)",
     runComplete},
    {"config", "export FILE|import FILE|reset", "the mouse configuration's files", runConfig},
    {"macros", "list|show GROUP MACRO|bind N GROUP MACRO|send|export GROUP FILE|import FILE|reset",
     "the macro library, one macro's steps, the download of the macros, the group files",
     runMacros},
    {"apply", "[--full] [--group G [--item I]] [--profile P] | --diff [--profile P]",
     "write the configuration to the mouse as the pages do; --diff: list what it would change, "
     "writing nothing",
     runApply},
    {"readback", "[--all] [--profile P]",
     "read lighting mode, DPI level and rate back into it; --all: the whole profile (every "
     "profile without --profile), macros and options, so that the documents hold what the mouse "
     "does",
     runReadback},
    {"buttons", "", "each button's assignment beside the word the mouse holds", runButtons},
    {"button", "N CODE|key NAME|macro GROUP MACRO",
     "assign button N as the button page does, and write it", runButton},
    {"input", "[FOLDER]",
     "the event nodes a macro recording reads (default /dev/input) and the source it uses",
     runInput},
    {"doctor", "[--root DIR] [--rule]",
     "why a mouse is not found or cannot be opened: one line per check, with the fix; "
     "--rule: the udev rule for the catalogue",
     runDoctor},
};

struct ExitCode {
    int code;
    const char* meaning;
};
// Used for the help text only; the commands return the constants themselves. A new exit code needs
// a row here to appear in --help.
constexpr ExitCode kExitCodes[] = {
    {kExitOk, "success"},
    {kExitFailure, "data error: a file could not be read or written (the file is named)"},
    {kExitUsage, "usage error, or a change the pages refuse (the limit is named)"},
    {kExitNoDevice, "no device: none found, or the backend cannot be reached"},
    {kExitDeviceError, "the device did not take it: writes or answers did not arrive"},
    {kExitBusy, "busy: another program kept writing to the mouse for longer than --wait"},
    {kExitProblem, "glidectl doctor found a problem (each has its fix on the line below it)"},
};

// The stream is the caller's choice: stdout when help was asked for, stderr when the command is
// missing and the text is an error message.
void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: glidectl [--device hid|virtual:PATH|inprocess[:cable|dongle|both]]\n"
                      "                [--data DIR] [--json] [--wait SECONDS] [--debug]\n"
                      "                COMMAND [ARGS...]\n\n"
                      "commands:\n");
    for (const Command& c : commands()) {
        // The blank is added only if there is a usage text: "profile [P]" has 11 characters and
        // shares a line with its summary, as does plain "list".
        const std::string head =
            std::string(c.name) + (c.usage.empty() ? "" : " ") + std::string(c.usage);
        // A long head gets its summary on the line below.
        if (head.size() > 34) {
            // The empty string padded to 34 puts the summary in the same column as in the one-line
            // form. The limit above and both widths must change together.
            std::fprintf(out, "  %s\n  %-34s %s\n", head.c_str(), "", std::string(c.summary).c_str());
        } else {
            std::fprintf(out, "  %-34s %s\n", head.c_str(), std::string(c.summary).c_str());
        }
    }
    std::fprintf(out, "\nthe commands that change a setting also take --profile P (1..3: that "
                      "profile, which\nthe mouse switches to) and --no-apply (the document "
                      "only)\n");
    std::fprintf(out, "\n--wait SECONDS: how long apply and readback wait while another program "
                      "writes\nto the mouse (default 15)\n\nexit codes:\n");
    for (const ExitCode& e : kExitCodes) {
        std::fprintf(out, "  %d  %s\n", e.code, e.meaning);
    }
}

} // namespace

// The span points into a constant table with static storage, so callers may keep it for the whole
// run.
std::span<const Command> commands() {
    return kCommands;
}

// Global options count only before the command: the first word that does not begin with "--",
// apart from -h, ends the loop, and all that follows goes unread to the command. That is how a
// command gets options of its own, such as --no-apply.
int run(int argc, char** argv) {
    GlobalOptions options;
    const char* envDevice = std::getenv("GLIDE_DEVICE");
    // An unset and an empty variable both give "hid". This is set before the loop, so that
    // --device overrides the environment.
    options.device = envDevice != nullptr && *envDevice != '\0' ? envDevice : "hid";
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the word after the option and advances the shared index, so the loop's own step
        // then moves past the value. The word is not examined: one that begins with "--" is taken
        // as the value too. At the end of the line it prints the error and returns null, which
        // each caller must test.
        const auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                printError(std::string("option ") + name + " needs a value");
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--device") {
            const char* v = value("--device");
            if (v == nullptr) {
                return kExitUsage;
            }
            options.device = v;
        } else if (arg == "--data") {
            const char* v = value("--data");
            if (v == nullptr) {
                return kExitUsage;
            }
            options.data = v;
        } else if (arg == "--wait") {
            const char* v = value("--wait");
            char* end = nullptr;
            const long seconds = v == nullptr ? -1 : std::strtol(v, &end, 10);
            // The null test must come first, since end is set only when strtol ran. An empty word
            // needs its own test because it leaves end at the terminator, just as a full number
            // does. "30s" fails as end stops at the "s", and a number too large for long comes
            // back as its limit and fails the upper bound.
            if (v == nullptr || *v == '\0' || *end != '\0' || seconds < 0 || seconds > 3600) {
                printError("--wait takes a number of seconds from 0 to 3600");
                return kExitUsage;
            }
            options.writerWait = std::chrono::seconds(seconds);
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--debug") {
            util::setDebugLogEnabled(true);
        } else if (arg == "--help" || arg == "-h") {
            // Ends the run at once: words after --help are not looked at, and no command or device
            // is needed.
            printUsage(stdout);
            return kExitOk;
        } else if (arg.rfind("--", 0) == 0) {
            // A bare "--" ends up here too, while a word with a single dash other than -h leaves
            // the loop and is looked up as a command name.
            printError("unknown option " + arg);
            return kExitUsage;
        } else {
            break;
        }
    }
    // Options alone are not a request, so this is a usage error although the same text as for
    // --help is printed.
    if (i >= argc) {
        printUsage(stderr);
        return kExitUsage;
    }
    const std::string name = argv[i];
    // Starts one past the command's name; when the name is the last word, both ends are equal and
    // the list is empty.
    const std::vector<std::string> args(argv + i + 1, argv + argc);
    for (const Command& c : commands()) {
        if (c.name == name) {
            // The context is built only once the name is known, so a mistyped command fails
            // without one. The command's result becomes the exit code of the process.
            CliContext context(options);
            return c.run(context, args);
        }
    }
    printError("unknown command " + name + " (glidectl --help lists them)");
    return kExitUsage;
}

} // namespace glide::cli

int main(int argc, char** argv) {
    return glide::cli::run(argc, argv);
}
