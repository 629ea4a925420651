/*
 * Serves one virtual mouse to several clients over a local packet socket, from a single poll loop.
 * Each request packet is an id, a verb and arguments; it is run against the mouse and answered
 * under the same id. Plug events and Bluetooth notices that the mouse raises meanwhile are queued
 * by listeners, and are sent together with waiting input reports after each request, just before
 * its reply. A client whose socket fails is only marked broken at first and is removed at the end
 * of the loop's round.
 */
#include "emulator/vmouse_daemon.h"

#include "emulator/ctl_commands.h"
#include "emulator/daemon_protocol.h"
#include "emulator/virtual_hid_backend.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace glide::emulator {

namespace {

constexpr std::size_t kMaxClients = 16;
constexpr std::size_t kMaxHandlesPerClient = 32;
constexpr std::array<Connection, 2> kConnections{Connection::Cable, Connection::Dongle};

std::optional<Connection> connectionOfPath(std::string_view path) {
    for (auto c : kConnections) {
        if (virtualPath(c) == path) {
            return c;
        }
    }
    return std::nullopt;
}

// Reads errno, so it must be called before a cleanup call such as close or unlink can change it.
std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Prepares `path` for bind: removes a socket nobody listens on; refuses anything else.
bool clearStaleSocket(const std::string& path, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // A path that does not exist is ready for bind. For another failure the comma expression
        // stores the message and yields false; `error` must not be null here, which listen()
        // ensures with its local string.
        return errno == ENOENT || (*error = systemError(path), false);
    }
    if (!S_ISSOCK(st.st_mode)) {
        *error = path + " exists and is not a socket";
        return false;
    }
    std::string ignored;
    // A connection that succeeds proves that somebody is listening, so the file must stay.
    const int probe = protocol::connectTo(path, &ignored);
    if (probe >= 0) {
        ::close(probe);
        *error = "another virtual mouse is listening on " + path;
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        *error = systemError("cannot remove the stale socket " + path);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<VmouseDaemon> VmouseDaemon::listen(const std::string& path, VirtualMouse& mouse,
                                                   std::string* error) {
    std::string localError;
    error = error ? error : &localError;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        *error = "socket path is empty or too long: " + path;
        return nullptr;
    }
    if (!clearStaleSocket(path, error)) {
        return nullptr;
    }
    // The size check above leaves at least one byte of sun_path free, and the zeroed address makes
    // that byte the terminator.
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = systemError("cannot make a socket");
        return nullptr;
    }
    // Nobody can connect before listen(), so restricting the mode in between leaves no gap.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        *error = systemError("cannot listen on " + path);
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::unique_ptr<VmouseDaemon>(new VmouseDaemon(path, fd, mouse));
}

VmouseDaemon::VmouseDaemon(std::string path, int listenFd, VirtualMouse& mouse)
    : path_(std::move(path)), listenFd_(listenFd), mouse_(mouse) {
    // The mouse may call this from any thread while holding its lock, so the event is queued
    // rather than sent: a send can block on a slow client. pushEvents() delivers it later.
    plugToken_ = mouse_.addPlugListener([this](Connection c, bool plugged) {
        device::HotplugEvent event;
        event.kind =
            plugged ? device::HotplugEvent::Kind::Arrival : device::HotplugEvent::Kind::Removal;
        event.path = virtualPath(c);
        event.vendorId = kVirtualVendorId;
        event.productId = mouse_.productId(c);
        std::lock_guard lock(hotplugMutex_);
        hotplug_.push_back(std::move(event));
    });
}

VmouseDaemon::~VmouseDaemon() {
    // The listener captures `this`, so it goes first. The clients' Bluetooth listeners follow in
    // forget(), which also means the mouse must outlive the daemon.
    mouse_.removePlugListener(plugToken_);
    for (const auto& client : clients_) {
        forget(*client);
    }
    ::close(listenFd_);
    ::unlink(path_.c_str());
}

void VmouseDaemon::serve(int stopFd) {
    while (true) {
        std::vector<pollfd> fds;
        fds.push_back({stopFd, POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        // Clients start at index 2, in the order of clients_; the loop below relies on this to
        // find the client for a descriptor.
        for (const auto& client : clients_) {
            fds.push_back({client->fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        if (fds[1].revents & POLLIN) {
            accept();
        }
        // Bounded by fds, not clients_: a client that accept() has just appended has no entry yet
        // and waits for the next poll. A hang-up also sets revents, and then the failing receive
        // marks the client broken.
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            Client& client = *clients_[i - 2];
            if (!protocol::receivePacket(client.fd, packet_)) {
                client.broken = true;
                continue;
            }
            handle(client, packet_);
        }
        // Removal waits until here because erasing inside the loop would shift the indices. It
        // also catches clients that broke while events were being sent to them on behalf of
        // another client's request.
        std::erase_if(clients_, [this](const auto& client) {
            if (client->broken) {
                forget(*client);
            }
            return client->broken;
        });
    }
}

void VmouseDaemon::accept() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (clients_.size() >= kMaxClients) {
        // Id 0 stands in for a request id, as nothing has been read from this client.
        protocol::sendPacket(fd, "0 error too many clients");
        ::close(fd);
        return;
    }
    // A client that stops reading must not stall the mouse for everybody else.
    const timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    auto client = std::make_unique<Client>();
    client->fd = fd;
    client->id = nextClientId_++;
    clients_.push_back(std::move(client));
}

void VmouseDaemon::forget(Client& client) {
    if (client.bleToken != 0) {
        mouse_.removeBleListener(client.bleToken); // its link, if any, drops with it
        client.bleToken = 0;
    }
    ::close(client.fd);
}

void VmouseDaemon::send(Client& client, std::string_view packet) {
    // Once broken, a client gets no further packets, so a timed-out send costs its delay once and
    // not for each event still waiting.
    if (!client.broken && !protocol::sendPacket(client.fd, packet)) {
        client.broken = true;
    }
}

void VmouseDaemon::handle(Client& client, const std::string& packet) {
    const auto words = protocol::splitWords(packet);
    const auto id = protocol::parseNumber(words[0], 0xFFFFFFFF);
    if (!id || words.size() < 2) {
        send(client, "0 error bad request");
        return;
    }
    const std::span<const std::string_view> args(words.begin() + 2, words.end());
    // The id is echoed as it was written, so "7 close 3" is answered with "7 ok".
    const std::string reply = std::string(words[0]) + ' ' + answer(client, words[1], args);
    // What the request set off reaches the subscribers before the requester hears back, so
    // that `ctl press` returns only once the input reports are on their way.
    pushEvents();
    send(client, reply);
}

std::string VmouseDaemon::answer(Client& client, std::string_view verb,
                                 std::span<const std::string_view> args) {
    const auto handleArg = [&]() -> OpenHandle* {
        const auto number =
            args.empty() ? std::nullopt : protocol::parseNumber(args[0], 0xFFFFFFFF);
        if (!number) {
            return nullptr;
        }
        const auto it = client.handles.find(static_cast<std::uint32_t>(*number));
        return it == client.handles.end() ? nullptr : &it->second;
    };
    if (verb == "hello" && args.empty()) {
        // From now on pushEvents() includes this client. It runs before the reply is sent, so
        // events already queued arrive ahead of the answer to hello.
        client.subscribed = true;
        return "ok " + std::string(protocol::kVersion);
    }
    if (verb == "enumerate" && args.empty()) {
        std::string out = "ok";
        for (auto c : kConnections) {
            if (mouse_.plugged(c)) {
                for (const auto& info : virtualCollections(mouse_, c, virtualPath(c))) {
                    out += '\n' + protocol::formatCollection(info);
                }
            }
        }
        return out;
    }
    if (verb == "open" && (args.size() == 1 || args.size() == 2)) {
        const auto connection = connectionOfPath(args[0]);
        if (!connection) {
            return "error no such device";
        }
        if (client.handles.size() >= kMaxHandlesPerClient) {
            return "error too many open handles";
        }
        auto handle = openVirtualHandle(mouse_, *connection);
        if (!handle) {
            return "error the device is not plugged in";
        }
        const std::uint32_t number = client.nextHandle++;
        client.handles[number] = OpenHandle{std::move(handle), false};
        return "ok " + std::to_string(number);
    }
    if (verb == "close" && args.size() == 1) {
        const auto number = protocol::parseNumber(args[0], 0xFFFFFFFF);
        // Erasing the entry destroys the handle, and a second close of the same number is an
        // error.
        if (!number || client.handles.erase(static_cast<std::uint32_t>(*number)) == 0) {
            return "error no such handle";
        }
        return "ok";
    }
    if ((verb == "set" || verb == "get") && args.size() == 2) {
        OpenHandle* open = handleArg();
        auto report = protocol::fromHex(args[1]);
        if (open == nullptr || !report) {
            return "error bad handle or report";
        }
        if (verb == "set") {
            return open->handle->setFeature(*report) ? "ok" : "fail";
        }
        // The decoded request doubles as the read buffer: its length limits the answer and its
        // bytes are overwritten in place. "fail" means that the transfer failed, "error" that the
        // request was unusable.
        const int n = open->handle->getFeature(*report);
        if (n < 0) {
            return "fail";
        }
        return "ok " + protocol::toHex(std::span(*report).first(
                           std::min(static_cast<std::size_t>(n), report->size())));
    }
    if (verb == "ble") {
        return answerBle(client, args);
    }
    if (verb == "ctl") {
        const CtlResult result = runCtlCommand(mouse_, args);
        return (result.ok ? "ok" : "error") + (result.text.empty() ? "" : ' ' + result.text);
    }
    return "error bad request";
}

std::string VmouseDaemon::answerBle(Client& client, std::span<const std::string_view> args) {
    if (args.empty()) {
        return "error bad request";
    }
    if (args[0] == "attach" && args.size() == 1) {
        if (!mouse_.bleConfigured()) {
            return "error this mouse has no Bluetooth";
        }
        if (client.bleToken == 0) {
            // Captures the client's id, not its address, because a notice may still be queued when
            // the client is gone; pushEvents() then finds no match and drops it. A repeated attach
            // keeps the first token, so notices are not doubled.
            client.bleToken = mouse_.addBleListener([this, id = client.id](const BleNotice& n) {
                std::lock_guard lock(bleMutex_);
                bleNotices_.emplace_back(id, protocol::formatBleNotice(n));
            });
        }
        return "ok";
    }
    if (client.bleToken == 0) {
        return "error say ble attach first";
    }
    if (args[0] == "connect" && args.size() >= 2) {
        // The accepted names are the rest of the request, spaces included.
        std::string names(args[1]);
        for (std::size_t i = 2; i < args.size(); ++i) {
            names += ' ';
            names += args[i];
        }
        // The battery notice raised by connecting is queued during this call, so it reaches the
        // client before the "ok".
        return mouse_.bleConnect(client.bleToken, names) ? "ok" : "fail";
    }
    if (args[0] == "disconnect" && args.size() == 1) {
        mouse_.bleDisconnect(client.bleToken);
        return "ok";
    }
    if (args[0] == "frame" && args.size() == 2) {
        const auto report = protocol::fromHex(args[1]);
        FrameReport answer{};
        if (!report) {
            return "error bad report";
        }
        // The full answer report is returned for writes too, with its length field 0.
        return mouse_.bleFrame(client.bleToken, *report, answer) ? "ok " + protocol::toHex(answer)
                                                                 : "fail";
    }
    return "error bad request";
}

void VmouseDaemon::pushEvents() {
    std::deque<device::HotplugEvent> events;
    {
        std::lock_guard lock(hotplugMutex_);
        // Swapping empties the queue in one step and releases the mutex before any send, so a slow
        // client cannot hold up the thread that is raising an event.
        events.swap(hotplug_);
    }
    std::deque<std::pair<std::uint64_t, std::string>> notices;
    {
        std::lock_guard lock(bleMutex_);
        notices.swap(bleNotices_);
    }
    for (const auto& [id, packet] : notices) {
        for (const auto& client : clients_) {
            if (client->id == id) {
                send(*client, packet);
            }
        }
    }
    for (const auto& client : clients_) {
        if (!client->subscribed || client->broken) {
            continue;
        }
        for (auto& [number, open] : client->handles) {
            std::array<std::uint8_t, protocol::kMaxReportBytes> report{};
            int n = 0;
            // Timeout 0 never waits: 0 means that the queue is empty, a negative value that the
            // handle is dead. `gone` makes the "gone" packet go out once, although the handle
            // keeps its number until the client closes it.
            while (!open.gone && (n = open.handle->readInput(report, 0)) != 0) {
                if (n < 0) {
                    open.gone = true;
                    send(*client, "gone " + std::to_string(number));
                } else {
                    send(*client,
                         "input " + std::to_string(number) + ' ' +
                             protocol::toHex(std::span(report).first(static_cast<std::size_t>(n))));
                }
            }
        }
        // Sent after the input loop, so the last reports of an unplugged device and its "gone"
        // come before the "removal".
        for (const auto& e : events) {
            char ids[16];
            // Two ids of four hex digits with their spaces take 10 characters plus the terminator,
            // which fits in 16; 0x12 is written as "0012".
            std::snprintf(ids, sizeof ids, " %04x %04x", e.vendorId, e.productId);
            send(*client,
                 std::string("hotplug ") +
                     (e.kind == device::HotplugEvent::Kind::Arrival ? "arrival " : "removal ") +
                     e.path + ids);
        }
    }
}

} // namespace glide::emulator
