// glidectl doctor [--root DIR] [--rule]: the doctor's findings (src/doctor), one line each with
// the command that mends a problem; exit 0 when nothing is a problem. --root reads /sys, /dev,
// /proc, /etc and /run below DIR instead of the machine's (and skips Bluetooth, which is not
// below a folder). --rule prints the udev rule made from the catalogue, for the fix that
// installs it.
#include "catalogue/device_catalogue.h"
#include "catalogue/udev_rule.h"
#include "cli/commands.h"
#include "doctor/doctor.h"
#include "platform/autostart.h"
#include "util/data_folder.h"

#include <cstdio>

namespace glide::cli {

int runDoctor(CliContext& context, CommandArgs args) {
    doctor::Environment env;
    bool rule = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--root" && i + 1 < args.size()) {
            env.root = args[++i];
        } else if (args[i] == "--rule") {
            rule = true;
        } else {
            printError("doctor takes [--root DIR] [--rule], not " + args[i]);
            return kExitUsage;
        }
    }
    // The data folder as it is: the doctor looks at it and never fills or changes it.
    const util::DataLocation loc = util::defaultDataLocation(context.options().data);
    env.dataRoot = loc.dataRoot;
    env.shippedRoot = loc.shippedRoot;
    if (rule) {
        std::error_code ec;
        const auto res = std::filesystem::is_directory(loc.dataRoot / "res", ec)
                             ? loc.dataRoot / "res"
                             : loc.shippedRoot / "res";
        const auto catalogue = catalogue::DeviceCatalogue::load(res);
        if (catalogue.entries.empty()) {
            printError("the catalogue cannot be read: " + catalogue.error);
            return kExitFailure;
        }
        std::fputs(catalogue::udevRuleText(catalogue).c_str(), stdout);
        return kExitOk;
    }
    const bool live = env.root == "/";
    if (!live) {
        env.autostartFolder = doctor::underRoot(env, platform::autostartFolder().string());
    }
    env = doctor::liveEnvironment(std::move(env));
    if (!live) {
        env.bluetooth = nullptr; // the daemon is not below a folder
    }
    const std::vector<doctor::Finding> findings = doctor::runDoctor(env);
    const std::string out =
        context.json() ? doctor::formatJson(findings) : doctor::formatText(findings);
    std::fputs(out.c_str(), stdout);
    return doctor::anyProblem(findings) ? kExitProblem : kExitOk;
}

} // namespace glide::cli
