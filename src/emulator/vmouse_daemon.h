// The glide-vmouse daemon: serves one virtual mouse on a local socket (daemon_protocol.h)
// to HID clients, to Bluetooth clients and to `glide-vmouse ctl`. One thread runs the whole server;
// any number of clients may be connected, one after another or at once.
#pragma once

#include "device/hid_backend.h"
#include "emulator/virtual_mouse.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glide::emulator {

class VmouseDaemon {
public:
    // Makes the socket at `path` (only its owner may connect) and listens on it. A stale
    // socket left by a daemon that is gone is replaced; a path where another daemon
    // listens, or a file that is not a socket, is refused. Null with `error` set on failure.
    // `mouse` must outlive the daemon.
    static std::unique_ptr<VmouseDaemon> listen(const std::string& path, VirtualMouse& mouse,
                                                std::string* error);
    ~VmouseDaemon(); // disconnects every client and removes the socket
    VmouseDaemon(const VmouseDaemon&) = delete;
    VmouseDaemon& operator=(const VmouseDaemon&) = delete;

    // Serves until `stopFd` becomes readable (a signalfd, an eventfd, a pipe). Run it on one
    // thread only.
    void serve(int stopFd);

private:
    struct OpenHandle {
        std::unique_ptr<device::HidHandle> handle;
        bool gone = false;
    };
    struct Client {
        int fd = -1;
        std::uint64_t id = 0;
        bool subscribed = false; // said hello: receives input reports and hotplug events
        std::map<std::uint32_t, OpenHandle> handles;
        std::uint32_t nextHandle = 1;
        int bleToken = 0; // said "ble attach": a Bluetooth central of the mouse
        bool broken = false;
    };

    VmouseDaemon(std::string path, int listenFd, VirtualMouse& mouse);
    void accept();
    void handle(Client& client, const std::string& packet);
    std::string answer(Client& client, std::string_view verb,
                       std::span<const std::string_view> args);
    std::string answerBle(Client& client, std::span<const std::string_view> args);
    void forget(Client& client);
    void pushEvents();
    void send(Client& client, std::string_view packet);

    std::string path_;
    int listenFd_;
    VirtualMouse& mouse_;
    int plugToken_ = 0;
    std::vector<std::unique_ptr<Client>> clients_;
    std::string packet_; // the packet being handled (its buffer is kept)
    std::mutex hotplugMutex_;
    std::deque<device::HotplugEvent> hotplug_;
    std::uint64_t nextClientId_ = 1;
    std::mutex bleMutex_;
    std::deque<std::pair<std::uint64_t, std::string>> bleNotices_; // (client id, packet)
};

} // namespace glide::emulator
