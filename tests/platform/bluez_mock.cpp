/*
 * Runs a private dbus-daemon and a python-dbusmock process as children, then steers the mock by
 * D-Bus calls over a connection of its own. start() has to succeed first, because it brings up the
 * bus, opens the connection and hands over to startDaemon(); the mock can later be stopped and
 * started again on the same bus. The methods that change the mock go through call(), which turns a
 * failed call into a gtest failure. What the code under test called is read back from the log
 * files the mock writes, one per run, in the temporary folder.
 */
#include "bluez_mock.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace glide::platform::testing {

namespace {

constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
// Debian's interpreter, which has python3-dbusmock (a python3 earlier in PATH may not).
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kDevice = "org.bluez.Device1";
constexpr const char* kMock = "org.freedesktop.DBus.Mock";

// Starts args[0] with stdout and stderr appended to `output`, and returns its pid, or 0 on
// failure, which is never a child's pid. posix_spawn does not search PATH, so args[0] must be a
// full path.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // File actions run in the order they were added: descriptor 1 must already be the log when 2
    // is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (auto& a : store) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        envStore.emplace_back(*e);
    }
    envStore.insert(envStore.end(), env.begin(), env.end());
    // Pointers are taken only once envStore is complete; a later insertion could move the strings
    // and leave them dangling.
    std::vector<char*> envp;
    for (auto& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Tests `done` before the deadline, so it runs at least once. The limit is checked between tests,
// so a slow `done` can overrun it.
template <class F> bool waitUntil(F done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// GetNameOwner answers with an error when nobody owns the name, so the sign of the result is the
// answer. A call that fails for another reason counts as not owned too.
bool owned(sd_bus* bus, const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r =
        sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s", name);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0;
}

// Builds the path locally instead of asking the mock: "AA:BB:CC:DD:EE:FF" gives
// /org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF. A D-Bus object path cannot hold colons.
std::string devicePath(const std::string& address) {
    std::string path = "/org/bluez/hci0/dev_" + address;
    for (char& c : path) {
        c = c == ':' ? '_' : c;
    }
    return path;
}

} // namespace

// The connection is flushed and closed while the bus still runs, and the bus goes last because the
// mock is its client. After a start() that failed halfway, pids still 0 are skipped by stop().
BluezMock::~BluezMock() {
    sd_bus_flush_close_unref(bus_);
    stop(daemonPid_);
    stop(busPid_);
}

// Ends a child and reaps it, so no zombie stays behind: SIGTERM, up to 3 seconds of polling, then
// SIGKILL and a blocking wait. The guard matters because kill() with pid 0 would signal the test's
// own process group. Resetting pid to 0 makes a second stop() do nothing.
void BluezMock::stop(pid_t& pid) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    const bool ended =
        waitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds(3));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

bool BluezMock::start() {
    if (access(kDbusDaemon, X_OK) != 0) {
        error_ = std::string(kDbusDaemon) + " is missing (Debian package dbus-daemon)";
        return false;
    }
    const std::string socket = (dir_ / "bus").string();
    address_ = "unix:path=" + socket;
    busPid_ = spawn({kDbusDaemon, "--session", "--nofork", "--address=" + address_}, {},
                    (dir_ / "dbus-daemon.log").string());
    if (busPid_ == 0 ||
        !waitUntil([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(5))) {
        error_ = "dbus-daemon did not start: " + glide::testing::readFile(dir_ / "dbus-daemon.log");
        return false;
    }
    // The socket exists a moment before the daemon accepts on it.
    int r = 0;
    // Each attempt drops the previous connection and builds a new one, as a bus object that failed
    // to start is not started again. `r` lives outside the lambda so that the last attempt's error
    // can be reported.
    waitUntil(
        [&] {
            bus_ = sd_bus_flush_close_unref(bus_);
            r = sd_bus_new(&bus_);
            // A bus client says Hello to the daemon on connecting, which a message bus demands
            // before other calls.
            if (r >= 0 && (r = sd_bus_set_address(bus_, address_.c_str())) >= 0 &&
                (r = sd_bus_set_bus_client(bus_, 1)) >= 0) {
                r = sd_bus_start(bus_);
            }
            return r >= 0;
        },
        std::chrono::seconds(5));
    if (r < 0) {
        error_ = std::string("cannot connect to the private bus: ") + std::strerror(-r);
        return false;
    }
    return startDaemon();
}

// Each run gets its own log, mock-0.log, then mock-1.log. The counter advances even if the start
// fails, so callLog() covers that run too. A mock that started but never claimed its name keeps
// its pid here, for the destructor to stop.
bool BluezMock::startDaemon() {
    const std::string log = (dir_ / ("mock-" + std::to_string(daemonRuns_++) + ".log")).string();
    daemonPid_ = spawn({kPython, "-m", "dbusmock", "--session", "--template", "bluez5", "-l", log},
                       {"DBUS_SESSION_BUS_ADDRESS=" + address_}, (dir_ / "dbusmock.out").string());
    // Owning org.bluez is the sign of readiness; a live process alone may not answer calls yet.
    const bool up = daemonPid_ != 0 &&
                    waitUntil([&] { return owned(bus_, "org.bluez"); }, std::chrono::seconds(10));
    if (!up) {
        error_ = "python3 -m dbusmock --template bluez5 did not start (Debian package "
                 "python3-dbusmock): " +
                 glide::testing::readFile(dir_ / "dbusmock.out");
        return false;
    }
    return true;
}

// Also waits for the bus to drop the name. Otherwise a startDaemon() right after could see the old
// owner and report the new mock ready too early.
void BluezMock::stopDaemon() {
    stop(daemonPid_);
    waitUntil([&] { return !owned(bus_, "org.bluez"); }, std::chrono::seconds(3));
}

// Sends one method call to org.bluez and waits up to 5,000,000 microseconds, or 5 s, for the
// reply. The variadic arguments must match `types` exactly, since nothing checks them: "a{sv}"
// takes an entry count, then for each entry a key, the variant's type and its value. Null `types`
// sends no arguments.
bool BluezMock::call(const char* path, const char* interface, const char* member, const char* types,
                     ...) {
    sd_bus_message* m = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus_, &m, "org.bluez", path, interface, member);
    if (r >= 0 && types != nullptr) {
        va_list ap;
        va_start(ap, types);
        r = sd_bus_message_appendv(m, types, ap);
        va_end(ap);
    }
    if (r >= 0) {
        r = sd_bus_call(bus_, m, 5'000'000, &error, &reply);
    }
    if (r < 0) {
        // The mock's own error text is preferred; a failure without one falls back to the errno in
        // -r. ADD_FAILURE fails the test but lets it run on.
        ADD_FAILURE() << "mock call " << interface << "." << member << " on " << path
                      << " failed: " << (error.message ? error.message : std::strerror(-r));
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(m);
    return r >= 0;
}

std::string BluezMock::addAdapter() {
    call("/", "org.bluez.Mock", "AddAdapter", "ss", "hci0", "test host");
    return "/org/bluez/hci0";
}

void BluezMock::setPowered(bool on) {
    // The 1 is the number of dictionary entries that follow. sd-bus reads a "b" value as an int,
    // hence 1 or 0 instead of a bool.
    call("/org/bluez/hci0", kMock, "UpdateProperties", "sa{sv}", "org.bluez.Adapter1", 1, "Powered",
         "b", on ? 1 : 0);
}

std::string BluezMock::addDevice(const std::string& address, const std::string& name, bool paired) {
    call("/", "org.bluez.Mock", "AddDevice", "sss", "hci0", address.c_str(), name.c_str());
    if (paired) {
        call("/", "org.bluez.Mock", "PairDevice", "ssi", "hci0", address.c_str(), 0);
    }
    return devicePath(address);
}

void BluezMock::setDevice(const std::string& path, const char* property, bool value) {
    call(path.c_str(), kMock, "UpdateProperties", "sa{sv}", kDevice, 1, property, "b",
         value ? 1 : 0);
}

void BluezMock::addBattery(const std::string& path, int level) {
    // "y" is a single byte, so `level` has to fit 0 to 255.
    call(path.c_str(), kMock, "AddProperties", "sa{sv}", "org.bluez.Battery1", 1, "Percentage", "y",
         static_cast<std::uint8_t>(level));
}

void BluezMock::setBattery(const std::string& path, int level) {
    call(path.c_str(), kMock, "UpdateProperties", "sa{sv}", "org.bluez.Battery1", 1, "Percentage",
         "y", static_cast<std::uint8_t>(level));
}

void BluezMock::connectResolves(const std::string& path) {
    // The last argument is Python source that the mock runs when Connect is called, with `self` as
    // the mocked device.
    call(path.c_str(), kMock, "AddMethod", "sssss", kDevice, "Connect", "", "",
         "self.UpdateProperties('org.bluez.Device1', {'Connected': dbus.Boolean(True), "
         "'ServicesResolved': dbus.Boolean(True)})");
}

// `name` is pasted between single quotes in Python source, so it must hold no quote or backslash.
void BluezMock::connectFails(const std::string& path, const std::string& name) {
    const std::string code =
        "raise dbus.exceptions.DBusException('le-connection-abort-by-local', name='" + name + "')";
    call(path.c_str(), kMock, "AddMethod", "sssss", kDevice, "Connect", "", "", code.c_str());
}

// Joins the logs of every run in order, so counts carry on across a restart of the mock.
std::string BluezMock::callLog() const {
    std::string all;
    for (int run = 0; run < daemonRuns_; ++run) {
        all += glide::testing::readFile(dir_ / ("mock-" + std::to_string(run) + ".log"));
    }
    return all;
}

int BluezMock::calls(const std::string& method) const {
    std::istringstream lines(callLog());
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        // "<time> Method args..." for a call; "<time> emit ..." for a signal.
        const auto space = line.find(' ');
        // The method must be the whole second word: in "12.3 Connect" the space is at 4 and the
        // name fills the line from 5 to its end. Without the last test, "Connect" would also count
        // "ConnectProfile". Lines that report a raised exception are not counted as calls.
        if (space != std::string::npos && line.find(" raised: ") == std::string::npos &&
            line.compare(space + 1, method.size(), method) == 0 &&
            (line.size() == space + 1 + method.size() || line[space + 1 + method.size()] == ' ')) {
            ++n;
        }
    }
    return n;
}

} // namespace glide::platform::testing

namespace glide::platform::testing {

// Counts from the first run of the mock, not from the moment of waiting, so earlier calls help to
// reach `count`, and more calls than asked also satisfy it. The logs are read again on each poll.
bool BluezMock::waitForCalls(const std::string& method, int count) const {
    return waitUntil([&] { return calls(method) >= count; }, std::chrono::seconds(3));
}

} // namespace glide::platform::testing
