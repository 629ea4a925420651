// One D-Bus connection (sd-bus) to the bus of the Bluetooth daemon, with the few calls the
// Bluetooth LE component makes: watch signals, ask who owns a name, list the daemon's objects,
// ask it to connect a device. Owned and used by one thread; its descriptor and timeout go
// into that thread's poll.
#pragma once

#include <cstdint>
#include <poll.h>
#include <string>
#include <string_view>
#include <systemd/sd-bus.h>

namespace glide::platform {

class BluezObjects;

class BluezBus {
public:
    using Handler = sd_bus_message_handler_t;

    BluezBus() = default;
    ~BluezBus() { close(); }
    BluezBus(const BluezBus&) = delete;
    BluezBus& operator=(const BluezBus&) = delete;

    // Connects to the bus at `address` ("unix:path=..."), or to the system bus when it is
    // empty. False, with `error` set, when that fails.
    bool open(const std::string& address, std::string* error);
    // Drops the connection and a pending Connect call; sends nothing more.
    void close();
    [[nodiscard]] bool isOpen() const { return bus_ != nullptr; }

    // Calls `handler` with `userdata` for every message matching `rule`. False on failure.
    bool watch(const char* rule, Handler handler, void* userdata);
    // The unique name owning `name`, or "" when nobody does.
    std::string nameOwner(std::string_view name);
    // Replaces `objects` by what the daemon's object manager lists. False, with `error` set
    // and `objects` empty, when it does not answer in time.
    bool listObjects(BluezObjects& objects, std::string* error);
    // Sends Device1.Connect to the device at `path`; its answer (or the timeout's error
    // reply after `timeoutMs`) goes to `handler`. A pending call is dropped first.
    bool callConnect(const std::string& path, int timeoutMs, Handler handler, void* userdata,
                     std::string* error);
    // Forgets a pending Connect call: its answer is never handled.
    void cancelConnect();

    // Handles everything that has arrived. False when the connection broke (it is then
    // closed).
    bool process(std::string* error);
    // What to poll for, and how long at most before process() must run again (-1: no limit).
    [[nodiscard]] pollfd pollEntry() const;
    [[nodiscard]] int timeoutMs() const;

private:
    sd_bus* bus_ = nullptr;
    sd_bus_slot* connectCall_ = nullptr;
};

// The text of a D-Bus error ("name: message"), or of the errno `r` when there is none.
std::string busErrorText(const sd_bus_error* error, int r);

} // namespace glide::platform
