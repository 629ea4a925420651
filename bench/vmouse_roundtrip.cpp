// What the virtual mouse adds to one query exchange (set-feature then get-feature), in
// process and through the glide-vmouse socket. The protocol itself waits 160 ms per attempt;
// the transport's own cost should vanish beside that.
#include "device/pacer.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/virtual_mouse.h"
#include "emulator/vmouse_client.h"
#include "emulator/vmouse_daemon.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace glide::emulator;

// The first byte is the report number, the same 6 that exchange puts into the answer buffer.
std::array<std::uint8_t, 41> dpiQuery() {
    std::array<std::uint8_t, 41> r{};
    r[0] = 6;
    r[3] = 0x86;
    r[8] = 20;
    return r;
}

// Both benchmarks time this same loop, so the difference between them is the cost of the socket.
// It sends and reads back to back, without the protocol's waits.
void exchange(benchmark::State& state, glide::device::HidHandle& handle) {
    const auto query = dpiQuery();
    std::array<std::uint8_t, 41> answer{};
    for (auto _ : state) {
        handle.setFeature(query);
        // A get-feature call takes the report number from the first byte of the buffer. It is set
        // on each pass because the previous answer was written over it.
        answer[0] = 6;
        benchmark::DoNotOptimize(handle.getFeature(answer));
    }
}

void BM_QueryExchangeInProcess(benchmark::State& state) {
    // The mouse is built on the clock and the backend on the mouse; declared in this order, each
    // outlives what is built on it.
    glide::device::VirtualPacer clock;
    VirtualMouse mouse(defaultMouseModel(), Connections::Cable, clock);
    VirtualHidBackend backend(mouse);
    auto handle = backend.open("virtual:wired", glide::device::HidAccess::Write);
    exchange(state, *handle);
}
BENCHMARK(BM_QueryExchangeInProcess);

void BM_QueryExchangeThroughTheDaemon(benchmark::State& state) {
    glide::device::VirtualPacer clock;
    VirtualMouse mouse(defaultMouseModel(), Connections::Cable, clock);
    const auto folder =
        std::filesystem::temp_directory_path() / ("glide-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string socket = (folder / "vmouse").string();
    std::string error;
    // Listening starts before the thread does, so the client below can connect without waiting for
    // serve to run.
    auto daemon = VmouseDaemon::listen(socket, mouse, &error);
    if (!daemon) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int stopFd = ::eventfd(0, EFD_CLOEXEC);
    std::thread server([&] { daemon->serve(stopFd); });
    {
        // The inner scope closes the handle and the connection before the daemon is told to stop.
        auto backend = DaemonClientBackend::connect(socket, &error);
        auto handle =
            backend ? backend->open("virtual:wired", glide::device::HidAccess::Write) : nullptr;
        if (handle) {
            exchange(state, *handle);
        } else {
            state.SkipWithError(error.c_str());
        }
    }
    const std::uint64_t one = 1;
    // An eventfd takes exactly eight bytes; adding 1 to its counter makes it readable, which is
    // the signal to serve.
    [[maybe_unused]] const auto n = ::write(stopFd, &one, sizeof one);
    // The thread uses both the daemon and stopFd, so it must have ended before either is released.
    server.join();
    daemon.reset();
    ::close(stopFd);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QueryExchangeThroughTheDaemon);

} // namespace
