// One connection to the glide-vmouse daemon (daemon_protocol.h): the socket, its reader thread
// and what is waiting on it. The reader takes every packet off the socket and hands it on:
// answers to the request waiting for them, input reports to their handle's queue, hotplug
// events to the hotplug queue, Bluetooth notices ("ble ...") to the Bluetooth handler.
// Shared by the client HID backend and the client Bluetooth side; thread-safe.
#pragma once

#include "device/hid_backend.h"
#include "emulator/hotplug_queue.h"
#include "emulator/input_queue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>

namespace glide::emulator {

class ClientLink {
public:
    // Takes over the connected socket `fd` and starts the reader.
    explicit ClientLink(int fd);
    ~ClientLink(); // shuts the socket down and joins the reader
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    // Sends "<id> <body>" and returns what follows "<id> " in the answer, or nullopt when
    // the daemon is gone or silent (5 s). Any thread.
    std::optional<std::string> request(std::string_view body);
    // What the daemon said when it refused this client or a request ("0 error TEXT"), or ""
    // when it has not; waits up to a second for the refusal or the end of the connection.
    // Any thread.
    std::string refusal();

    // The queue of input reports of daemon handle `handle` (made on first use; closed when
    // the daemon is gone).
    std::shared_ptr<InputQueue> inputQueue(std::uint32_t handle);
    void forgetInput(std::uint32_t handle);
    // A device path to report as removed when the daemon goes away.
    void rememberPath(const std::string& path);
    HotplugQueue& hotplug() { return hotplug_; }
    std::mutex& sinkMutex() { return sinkMutex_; }
    std::function<void(const device::HotplugEvent&)>& sink() { return sink_; }

    // Receives the words of every "ble ..." packet on the reader thread, and {"ble", "lost"}
    // when the daemon goes away. Pass an empty function to stop; once this returns, the old
    // handler is not running and is not called again. Any thread but the reader's.
    void setBleHandler(std::function<void(std::span<const std::string_view>)> handler);

private:
    void readLoop();
    void dispatch(const std::string& packet);
    void hotplugEvent(std::span<const std::string_view> words);
    void bleNotice(std::span<const std::string_view> words);

    const int fd_;
    std::atomic<std::uint32_t> nextId_{1};
    std::mutex mutex_;
    std::condition_variable answered_;
    bool alive_ = true;
    std::string refusal_;
    std::map<std::uint32_t, std::optional<std::string>> pending_;
    std::map<std::uint32_t, std::shared_ptr<InputQueue>> inputs_;
    std::set<std::string> knownPaths_;
    std::mutex sendMutex_;
    HotplugQueue hotplug_;
    std::mutex sinkMutex_;
    std::function<void(const device::HotplugEvent&)> sink_;
    std::mutex bleMutex_;
    std::function<void(std::span<const std::string_view>)> bleHandler_;
    std::thread reader_; // last: starts once everything above exists
};

} // namespace glide::emulator
