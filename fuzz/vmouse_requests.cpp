// The daemon's end of the virtual mouse's socket protocol: any packets a client could send
// (one per input line: requests, ctl commands, Bluetooth requests, garbage) are answered
// or refused through a real socket, and the daemon keeps serving.
#include "device/pacer.h"
#include "emulator/daemon_protocol.h"
#include "emulator/mouse_model.h"
#include "emulator/virtual_mouse.h"
#include "emulator/vmouse_daemon.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace glide::emulator;

// One daemon for the whole run, on a socket of this process's own.
struct Served {
    glide::device::VirtualPacer clock;
    VirtualMouse mouse{defaultMouseModel(), Connections::Both, clock};
    std::unique_ptr<VmouseDaemon> daemon;
    int stopFd = ::eventfd(0, EFD_CLOEXEC);
    std::thread thread;
    int client = -1;

    Served() {
        const std::string path = "/tmp/glide-fuzz-vmouse-" + std::to_string(::getpid());
        std::string error;
        daemon = VmouseDaemon::listen(path, mouse, &error);
        if (!daemon) {
            std::abort();
        }
        thread = std::thread([this] { daemon->serve(stopFd); });
        client = protocol::connectTo(path, &error);
        if (client < 0) {
            std::abort();
        }
    }
    ~Served() {
        const std::uint64_t one = 1;
        (void)!::write(stopFd, &one, sizeof one);
        thread.join();
        ::close(client);
        ::close(stopFd);
    }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;
};

bool unasked(std::string_view packet) {
    for (std::string_view p : {"input ", "gone ", "hotplug ", "ble "}) {
        if (packet.substr(0, p.size()) == p) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Served served;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string reply;
    int packets = 0;
    while (!text.empty() && packets++ < 32) {
        const std::size_t end = text.find('\n');
        const std::string_view packet = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (packet.empty() || !protocol::sendPacket(served.client, packet)) {
            continue;
        }
        // Every request gets one answer; notices the daemon sends unasked may come first.
        do {
            if (!protocol::receivePacket(served.client, reply)) {
                std::abort(); // the daemon dropped its client
            }
        } while (unasked(reply));
    }
    return 0;
}
