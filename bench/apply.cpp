// A full apply over the dongle against the glide-vmouse daemon, in real time: how close the
// apply sequence comes to the floor the protocol sets, the sum of its fixed waits (30 ms before
// and 50 ms after every frame, 80 ms before every read) for the frames it sent. The counter
// "ratio" is wall time divided by that floor; everything Glide adds shows up above 1.
//
// The daemon is started from here (build/bin/glide-vmouse beside this program) on a socket in
// a temporary folder; the documents are a copy of the staged shipped data (build/shipped).
#include "config/apply_sequence.h"
#include "emulator/backend_choice.h"
#include "macros/macro_files.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace glide;

// Sleeps as the real pacer does and adds up what it was asked to wait.
class CountingPacer final : public device::Pacer {
public:
    void wait(std::uint32_t ms) override {
        floorMs_.fetch_add(ms);
        if (ms == device::kWaitBeforeFrameMs) {
            frames_.fetch_add(1);
        }
        real_.wait(ms);
    }
    [[nodiscard]] std::uint64_t nowMs() const override { return real_.nowMs(); }
    std::uint64_t takeFloorMs() { return floorMs_.exchange(0); }
    std::uint64_t takeFrames() { return frames_.exchange(0); }

private:
    device::RealPacer real_;
    std::atomic<std::uint64_t> floorMs_{0};
    std::atomic<std::uint64_t> frames_{0};
};

fs::path programFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// glide-vmouse on `socket`, stopped when this goes out of scope.
class Daemon {
public:
    explicit Daemon(const std::string& socket) {
        const std::string program = (programFolder() / "glide-vmouse").string();
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> args{program, "--socket", socket, "--connection", "dongle"};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The first line says it listens.
        pollfd fd{out[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && ::poll(&fd, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') {
            ready_ = true;
        }
        ::close(out[0]);
    }
    ~Daemon() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;
    [[nodiscard]] bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

void BM_FullApplyOnTheDongleThroughTheDaemon(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("glide-bench-apply-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(programFolder().parent_path() / "shipped" / "res", dir / "res",
             fs::copy_options::recursive);
    const std::string socket = (dir / "vmouse").string();
    Daemon daemon(socket);
    std::string error;
    auto backend = daemon.ready() ? emulator::makeHidBackend("virtual:" + socket, &error) : nullptr;
    if (!backend) {
        state.SkipWithError(("glide-vmouse did not start: " + error).c_str());
        fs::remove_all(dir);
        return;
    }
    std::unique_ptr<device::HidHandle> handle;
    for (const auto& info : backend->enumerate()) {
        if (info.productId == 0x5A11 && info.usagePage == 0xFF01) {
            handle = backend->open(info.path, device::HidAccess::Write);
        }
    }
    if (!handle) {
        state.SkipWithError("the daemon shows no dongle");
        fs::remove_all(dir);
        return;
    }

    CountingPacer pacer;
    device::DeviceLink link(pacer, nullptr);
    link.setWriteHandle(handle.get());
    const fs::path folder = dir / "res/MouseDock/MouseA";
    catalogue::FeatureProfile feature = catalogue::FeatureProfile::load(folder, 7);
    config::MouseConfig document;
    document.load(folder);
    settings::AppSettings settings(dir / "res/Set.ini");
    macros::MacroLibrary library(macros::macroLibraryFiles(dir).library);
    library.Load();
    keys::KeyCatalogue keys;
    keys.loadKeySequenceLists(dir);
    config::ApplyFlags flags;
    config::QuietApplyObserver observer;
    config::ApplySequence sequence(link, flags, observer, settings, library, keys);
    const config::ApplyDevice target{folder, "GM-1", config::Connection::Dongle, &feature,
                                     &document};

    double wallMs = 0;
    double floorMs = 0;
    double frames = 0;
    for (auto _ : state) {
        flags.setRequest(config::kFullApplyBit | 2, 0);
        flags.configReplaced = true; // the whole profile, every time
        pacer.takeFloorMs();
        pacer.takeFrames();
        const auto start = std::chrono::steady_clock::now();
        const config::ApplyReport r = sequence.run(target);
        wallMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        floorMs += static_cast<double>(pacer.takeFloorMs());
        frames += static_cast<double>(pacer.takeFrames());
        if (r.path != config::ApplyPath::FullWrite) {
            state.SkipWithError("the apply did not write the whole profile");
            break;
        }
    }
    state.counters["ratio"] = floorMs > 0 ? wallMs / floorMs : 0;
    state.counters["floor_ms"] = benchmark::Counter(floorMs, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    handle.reset();
    backend.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_FullApplyOnTheDongleThroughTheDaemon)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
