// glidectl input: the event nodes a macro recording would read, each with its name, whether
// it reports keyboard keys and whether this user can read it (or why not), and the source
// Glide would record from.
#include "cli/commands.h"
#include "platform/evdev_key_source.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace glide::cli {

namespace {

using nlohmann::json;

// The outcome of the probe: the flag picks the recording source, and the reason is printed beside
// it, in the text as well as in the JSON.
struct Verdict {
    bool keyboards = false; // every readable keyboard; else the window's own keys
    std::string why;
};

// Tests run from the best case to the least specific failure, and the first that holds decides.
// One node that reports keyboard keys is enough, so refused nodes are not mentioned once a
// keyboard was found.
Verdict verdictOf(const platform::InputNodes& found, const std::filesystem::path& folder) {
    int refused = 0;
    int keyboards = 0;
    for (const platform::InputNode& n : found.nodes) {
        refused += n.refused ? 1 : 0;
        keyboards += n.keyboard ? 1 : 0;
    }
    if (keyboards > 0) {
        return {true, std::to_string(keyboards) + (keyboards == 1 ? " keyboard" : " keyboards") +
                          " can be read"};
    }
    // Tested before the empty list, so that the folder's own error is reported and not just that
    // it holds no nodes.
    if (!found.folderError.empty()) {
        return {false, "no event nodes: " + found.folderError};
    }
    if (found.nodes.empty()) {
        return {false, "no event nodes in " + folder.string()};
    }
    // Reached only when no keyboard was found: with 20 nodes of which 18 refuse, the reason begins
    // "18 of 20 event nodes refuse this user".
    if (refused > 0) {
        return {false, std::to_string(refused) + " of " + std::to_string(found.nodes.size()) +
                           " event nodes refuse this user; reading the keyboards needs "
                           "membership of the group input"};
    }
    // What remains: there are nodes, none refused this user, and none reports keyboard keys.
    return {false, "none of the event nodes this user can read reports keyboard keys"};
}

} // namespace

// Reports and changes nothing, so finding no keyboard is still a success: the exit code is kExitOk
// whichever source is chosen, and only a second argument is a usage error.
int runInput(CliContext& c, CommandArgs args) {
    if (args.size() > 1) {
        printError("unexpected argument: " + args[1]);
        return kExitUsage;
    }
    const std::filesystem::path folder = args.empty() ? platform::kInputFolder : args.front();
    const platform::InputNodes found = platform::probeInputNodes(folder);
    const Verdict verdict = verdictOf(found, folder);
    const char* source = verdict.keyboards ? "keyboards" : "window";
    if (c.json()) {
        json nodes = json::array();
        for (const platform::InputNode& n : found.nodes) {
            nodes.push_back({{"path", n.path.string()},
                             {"name", n.name},
                             {"keyboard", n.keyboard},
                             {"readable", n.readable},
                             {"whyNot", n.whyNot}});
        }
        std::printf("%s\n", json{{"folder", folder.string()},
                                 {"nodes", nodes},
                                 {"source", source},
                                 {"why", verdict.why}}
                                .dump(4)
                                .c_str());
        return kExitOk;
    }
    // The reason a node is unreadable takes the place of its keyboard state, and a nameless node
    // shows "-" so that its column is not blank.
    for (const platform::InputNode& n : found.nodes) {
        const std::string what = n.readable ? (n.keyboard ? "keyboard" : "no keyboard keys")
                                            : "not readable: " + n.whyNot;
        std::printf("%-22s %-32s %s\n", n.path.string().c_str(),
                    n.name.empty() ? "-" : n.name.c_str(), what.c_str());
    }
    std::printf("source: %s (%s)\n",
                verdict.keyboards ? "every readable keyboard" : "the window's own keys",
                verdict.why.c_str());
    return kExitOk;
}

} // namespace glide::cli
