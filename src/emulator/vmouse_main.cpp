// glide-vmouse: the virtual mouse as a daemon on a local socket, and `ctl`, its remote hand.
//
//   glide-vmouse --socket PATH [--model NAME] [--connection CONNS] [--trace FILE]
//     CONNS: cable, dongle, both, ble, or a list joined by "," (cable,ble; both,ble)
//   glide-vmouse ctl --socket PATH COMMAND [ARGS...]

#include "device/pacer.h"
#include "emulator/ctl_commands.h"
#include "emulator/virtual_mouse.h"
#include "emulator/vmouse_client.h"
#include "emulator/vmouse_daemon.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace glide::emulator;

constexpr int kUsageError = 2;

int usage(const char* problem) {
    if (problem != nullptr) {
        std::fprintf(stderr, "glide-vmouse: %s\n", problem);
    }
    std::string models;
    for (const auto& m : mouseModels()) {
        models += (models.empty() ? "" : ", ") + std::string(m.name);
    }
    std::fprintf(stderr,
                 "usage: glide-vmouse --socket PATH [--model NAME] [--connection "
                 "cable|dongle|both|ble|cable,ble|...] [--trace FILE]\n"
                 "       glide-vmouse ctl --socket PATH COMMAND\n"
                 "models: %s\ncommands: %.*s\n",
                 models.c_str(), static_cast<int>(ctlCommandSummary().size()),
                 ctlCommandSummary().data());
    return problem != nullptr ? kUsageError : 0;
}

struct TraceFile {
    std::FILE* file = nullptr;
    ~TraceFile() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

int runCtl(const std::vector<std::string_view>& args) {
    std::string socket;
    std::string command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--socket" && i + 1 < args.size() && socket.empty() && command.empty()) {
            socket = args[++i];
        } else {
            command += (command.empty() ? "" : " ") + std::string(args[i]);
        }
    }
    if (socket.empty() || command.empty()) {
        return usage("ctl needs --socket PATH and a command");
    }
    std::string output;
    if (!runRemoteCtl(socket, command, &output)) {
        std::fprintf(stderr, "glide-vmouse: %s\n", output.c_str());
        return 1;
    }
    if (!output.empty()) {
        std::printf("%s\n", output.c_str());
    }
    return 0;
}

int runDaemon(const std::vector<std::string_view>& args) {
    std::string socket;
    std::string tracePath;
    std::optional<MouseModel> model = defaultMouseModel();
    std::optional<Connections> connections = Connections::Cable;
    std::string_view connectionText = "cable";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--help" || args[i] == "-h") {
            return usage(nullptr);
        }
        if (!hasValue) {
            return usage(("missing value after " + std::string(args[i])).c_str());
        }
        const std::string_view value = args[++i];
        if (args[i - 1] == "--socket") {
            socket = value;
        } else if (args[i - 1] == "--model") {
            if (!(model = findMouseModel(value))) {
                return usage(("unknown model " + std::string(value)).c_str());
            }
        } else if (args[i - 1] == "--connection") {
            if (!(connections = parseConnections(value))) {
                return usage("--connection takes cable, dongle, both or ble, or a list of "
                             "them joined by \",\" (cable,ble)");
            }
            connectionText = value;
        } else if (args[i - 1] == "--trace") {
            tracePath = value;
        } else {
            return usage(("unknown option " + std::string(args[i - 1])).c_str());
        }
    }
    if (socket.empty()) {
        return usage("--socket PATH is required");
    }

    TraceFile trace;
    if (!tracePath.empty() && (trace.file = std::fopen(tracePath.c_str(), "w")) == nullptr) {
        std::fprintf(stderr, "glide-vmouse: cannot write the trace %s: %s\n", tracePath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // SIGINT and SIGTERM end the server through a descriptor it watches, so that it removes
    // its socket on the way out.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (stopFd < 0) {
        std::fprintf(stderr, "glide-vmouse: cannot watch signals: %s\n", std::strerror(errno));
        return 1;
    }

    glide::device::RealPacer clock;
    VirtualMouse mouse(*model, *connections, clock);
    if (trace.file != nullptr) {
        mouse.setTraceSink([file = trace.file](std::string_view line) {
            std::fprintf(file, "%.*s\n", static_cast<int>(line.size()), line.data());
            std::fflush(file);
        });
    }
    std::string error;
    auto daemon = VmouseDaemon::listen(socket, mouse, &error);
    if (!daemon) {
        std::fprintf(stderr, "glide-vmouse: %s\n", error.c_str());
        close(stopFd);
        return 1;
    }
    std::printf("glide-vmouse: %.*s (%.*s) listening on %s\n", static_cast<int>(model->name.size()),
                model->name.data(), static_cast<int>(connectionText.size()), connectionText.data(),
                socket.c_str());
    std::fflush(stdout);
    daemon->serve(stopFd);
    daemon.reset();
    mouse.setTraceSink({});
    close(stopFd);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "ctl") {
        return runCtl({args.begin() + 1, args.end()});
    }
    return runDaemon(args);
}
