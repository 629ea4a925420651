/*
 * Wraps one sd-bus connection so that a single thread can make short blocking look-ups, start one
 * long Connect call without blocking, and sleep in poll between messages. After open(), process()
 * dispatches signals and the Connect answer to the handlers given to watch() and callConnect(),
 * while pollEntry() and timeoutMs() tell the caller when to run it next. A null bus_ means closed;
 * calls made then fail or do nothing instead of reaching sd-bus with a dead connection.
 */
#include "platform/bluez_bus.h"

#include "platform/bluez_objects.h"

#include <cstring>
#include <ctime>
#include <systemd/sd-bus.h>

namespace glide::platform {

namespace {

constexpr std::uint64_t kLookupTimeoutUs = 2'000'000; // the answer to a look-up

// Frees the error's strings on whichever path the caller returns.
struct BusError {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    BusError() = default;
    ~BusError() { sd_bus_error_free(&e); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
};

struct Message {
    sd_bus_message* m = nullptr;
    Message() = default;
    ~Message() { sd_bus_message_unref(m); }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
};

} // namespace

// `r` may have either sign: -110 and 110 both give the text of errno 110.
std::string busErrorText(const sd_bus_error* error, int r) {
    if (error != nullptr && sd_bus_error_is_set(error) != 0) {
        return std::string(error->name) + ": " + (error->message ? error->message : "");
    }
    return std::strerror(r < 0 ? -r : r);
}

bool BluezBus::open(const std::string& address, std::string* error) {
    close();
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_system(&bus);
    } else if ((r = sd_bus_new(&bus)) >= 0) {
        // The bus-client flag makes the start say Hello to the message bus and get a unique name;
        // without it the connection would be treated as peer to peer.
        if ((r = sd_bus_set_address(bus, address.c_str())) >= 0 &&
            (r = sd_bus_set_bus_client(bus, 1)) >= 0) {
            r = sd_bus_start(bus);
        }
    }
    if (r < 0) {
        sd_bus_unref(bus);
        *error = std::strerror(-r);
        return false;
    }
    bus_ = bus;
    return true;
}

void BluezBus::close() {
    // The slot goes first because it holds its own reference to the connection. Both calls return
    // null, which makes a second close() harmless.
    cancelConnect();
    bus_ = sd_bus_close_unref(bus_);
}

// No slot is kept, so a match lasts as long as the connection and has to be added again after the
// next open().
bool BluezBus::watch(const char* rule, Handler handler, void* userdata) {
    return bus_ != nullptr && sd_bus_add_match(bus_, nullptr, rule, handler, userdata) >= 0;
}

std::string BluezBus::nameOwner(std::string_view name) {
    if (bus_ == nullptr) {
        return {};
    }
    BusError error;
    Message reply;
    const std::string text(name);
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error.e, &reply.m, "s",
                           text.c_str()) < 0) {
        return {}; // nobody owns it
    }
    const char* owner = nullptr;
    // `owner` points into `reply`; the returned string copies it before `reply` is released.
    return sd_bus_message_read(reply.m, "s", &owner) >= 0 && owner != nullptr ? owner : "";
}

bool BluezBus::listObjects(BluezObjects& objects, std::string* error) {
    objects.clear();
    if (bus_ == nullptr) {
        *error = "no D-Bus connection";
        return false;
    }
    Message call;
    Message reply;
    BusError e;
    int r =
        sd_bus_message_new_method_call(bus_, &call.m, kBluezService.data(), "/",
                                       "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
    if (r >= 0) {
        r = sd_bus_call(bus_, call.m, kLookupTimeoutUs, &e.e, &reply.m);
    }
    if (r >= 0) {
        r = objects.readManagedObjects(reply.m);
    }
    // A reply that arrives but cannot be parsed leaves `e` unset, so the text then comes from `r`.
    // Clearing drops whatever was read before the failure.
    if (r < 0) {
        *error = busErrorText(&e.e, r);
        objects.clear();
        return false;
    }
    return true;
}

bool BluezBus::callConnect(const std::string& path, int timeoutMs, Handler handler, void* userdata,
                           std::string* error) {
    cancelConnect();
    if (bus_ == nullptr) {
        *error = "no D-Bus connection";
        return false;
    }
    Message call;
    int r = sd_bus_message_new_method_call(bus_, &call.m, kBluezService.data(), path.c_str(),
                                           kBluezDevice.data(), "Connect");
    if (r >= 0) {
        // Widened before multiplying so that a long wait cannot overflow int: 30000 ms becomes
        // 30,000,000 us.
        r = sd_bus_call_async(bus_, &connectCall_, call.m, handler, userdata,
                              static_cast<std::uint64_t>(timeoutMs) * 1000);
    }
    if (r < 0) {
        *error = std::strerror(-r);
        return false;
    }
    return true;
}

void BluezBus::cancelConnect() {
    connectCall_ = sd_bus_slot_unref(connectCall_);
}

bool BluezBus::process(std::string* error) {
    if (bus_ == nullptr) {
        return true;
    }
    int r = 0;
    // One call handles at most one message, so it repeats until nothing is left to do.
    while ((r = sd_bus_process(bus_, nullptr)) > 0) {
    }
    if (r < 0) {
        *error = std::strerror(-r);
        close();
        return false;
    }
    return true;
}

pollfd BluezBus::pollEntry() const {
    if (bus_ == nullptr) {
        return {-1, 0, 0};
    }
    const int events = sd_bus_get_events(bus_);
    return {sd_bus_get_fd(bus_), static_cast<short>(events < 0 ? POLLIN : events), 0};
}

int BluezBus::timeoutMs() const {
    std::uint64_t usec = 0;
    if (bus_ == nullptr || sd_bus_get_timeout(bus_, &usec) < 0 || usec == UINT64_MAX) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
                                static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    // sd-bus gives an absolute CLOCK_MONOTONIC time. Rounding up keeps poll from waking just
    // before it: 1500 us left gives (1500 + 999) / 1000 = 2 ms, and a time already past gives 0.
    return usec <= nowUs ? 0 : static_cast<int>((usec - nowUs + 999) / 1000);
}

} // namespace glide::platform
