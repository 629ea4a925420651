// A Bluetooth daemon for tests: a private D-Bus daemon on a socket in a temporary folder and
// the python-dbusmock "bluez5" template on it, driven through its org.bluez.Mock and
// org.freedesktop.DBus.Mock interfaces. Never touches the system bus. A missing tool makes
// start() fail with a message naming it.
#pragma once

#include "support/temp_dir.h"

#include <string>
#include <sys/types.h>
#include <systemd/sd-bus.h>

namespace glide::platform::testing {

class BluezMock {
public:
    BluezMock() = default;
    ~BluezMock();
    BluezMock(const BluezMock&) = delete;
    BluezMock& operator=(const BluezMock&) = delete;

    // Starts the bus and the daemon. False with error() set when either cannot start.
    bool start();
    [[nodiscard]] const std::string& error() const { return error_; }
    // The private bus's address, for BluezBleComponent.
    [[nodiscard]] const std::string& busAddress() const { return address_; }

    // The daemon leaves the bus (its objects with it), and comes back empty.
    void stopDaemon();
    bool startDaemon();

    // An adapter "hci0", powered. Returns its object path.
    std::string addAdapter();
    void setPowered(bool on);
    // A device on hci0 named `name` (Name and Alias), paired when asked. Returns its path.
    std::string addDevice(const std::string& address, const std::string& name, bool paired);
    // Sets a boolean property of Device1 (Connected, ServicesResolved, Paired) and signals it.
    void setDevice(const std::string& path, const char* property, bool value);
    // Gives the device a Battery1 with `level`, or changes its level (signalled).
    void addBattery(const std::string& path, int level);
    void setBattery(const std::string& path, int level);
    // Device1.Connect marks the device connected with its services resolved, as the daemon
    // does for a paired mouse in range.
    void connectResolves(const std::string& path);
    // Device1.Connect fails with the daemon's error `name`.
    void connectFails(const std::string& path, const std::string& name);

    // The daemon's call log: one line per method called on it.
    [[nodiscard]] std::string callLog() const;
    // How many times `method` was called.
    [[nodiscard]] int calls(const std::string& method) const;
    // Waits (a few seconds at most) until `method` was called `count` times; returns whether.
    bool waitForCalls(const std::string& method, int count) const;

private:
    bool call(const char* path, const char* interface, const char* member, const char* types, ...);
    void stop(pid_t& pid);

    glide::testing::TempDir dir_;
    std::string address_;
    std::string error_;
    pid_t busPid_ = 0;
    pid_t daemonPid_ = 0;
    int daemonRuns_ = 0;
    sd_bus* bus_ = nullptr; // the test's own connection
};

} // namespace glide::platform::testing
