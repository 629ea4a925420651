/*
 * Shares one daemon socket between many calling threads and one reader thread. A caller puts a
 * numbered slot in pending_, sends its request and sleeps on answered_; the reader fills the slot
 * with that number and routes other packets to input queues, the hotplug queue or the Bluetooth
 * handler. mutex_ guards the slots, queues, paths, refusal and alive_, while sendMutex_ and
 * bleMutex_ are separate, so neither a blocked send nor a running handler keeps mutex_ locked.
 * When the socket ends, the reader clears alive_ for good and releases whoever waits.
 */
#include "emulator/client_link.h"

#include "emulator/daemon_protocol.h"

#include <array>
#include <chrono>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace glide::emulator {

namespace {
constexpr auto kRequestTimeout = std::chrono::seconds(5);
constexpr auto kRefusalWait = std::chrono::seconds(1);
} // namespace

ClientLink::ClientLink(int fd) : fd_(fd), reader_([this] { readLoop(); }) {
}

// The shutdown wakes a reader blocked in recv, so the join can finish. The descriptor is closed
// only after that, or its number could be reused while the reader still reads from it.
ClientLink::~ClientLink() {
    ::shutdown(fd_, SHUT_RDWR);
    reader_.join();
    ::close(fd_);
}

std::optional<std::string> ClientLink::request(std::string_view body) {
    // Numbering starts at 1, as 0 marks the daemon's "0 error" packets. Relaxed order is enough
    // because the counter only has to give distinct values.
    const std::uint32_t id = nextId_.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(mutex_);
        if (!alive_) {
            return std::nullopt;
        }
        // The slot must exist before the packet goes out: dispatch() drops an answer whose number
        // it does not find.
        pending_[id] = std::nullopt;
    }
    // Sent without holding mutex_, so that the reader can go on taking packets off the
    // socket meanwhile.
    bool sent = false;
    {
        std::lock_guard sendLock(sendMutex_);
        sent = protocol::sendPacket(fd_, std::to_string(id) + ' ' + std::string(body));
    }
    std::unique_lock lock(mutex_);
    if (sent) {
        // The condition is checked before sleeping, so an answer that came between the send and
        // this lock is not missed.
        answered_.wait_for(lock, kRequestTimeout,
                           [&] { return !alive_ || pending_[id].has_value(); });
    }
    // Still empty after a failed send, a timeout or the end of the link. An answer that was stored
    // before the link died is returned all the same. With the slot erased, a late answer is
    // ignored.
    auto answer = std::move(pending_[id]);
    pending_.erase(id);
    return answer;
}

std::shared_ptr<InputQueue> ClientLink::inputQueue(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    // The reader comes through here too, so reports that arrive before the client asks for the
    // handle's queue are kept in it.
    auto& queue = inputs_[handle];
    if (!queue) {
        queue = std::make_shared<InputQueue>();
        // The reader closes queues once, when the link ends. One made after that must be closed at
        // birth, or its user would wait for reports that cannot come.
        if (!alive_) {
            queue->close();
        }
    }
    return queue;
}

void ClientLink::forgetInput(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    // Drops only the map's reference; a holder of the shared pointer keeps its queue. A later
    // packet for this handle would make a new one.
    inputs_.erase(handle);
}

void ClientLink::rememberPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    knownPaths_.insert(path);
}

void ClientLink::setBleHandler(std::function<void(std::span<const std::string_view>)> handler) {
    std::lock_guard lock(bleMutex_);
    bleHandler_ = std::move(handler);
}

void ClientLink::readLoop() {
    std::string packet;
    while (protocol::receivePacket(fd_, packet)) {
        dispatch(packet);
    }
    {
        // One lock covers the whole change, so a request either sees the link dead at once or is
        // already waiting when answered_ is notified.
        std::lock_guard lock(mutex_);
        alive_ = false;
        // The daemon is gone: to the application its devices are unplugged (the events are
        // queued before any reader learns that its handle is dead).
        for (const auto& path : knownPaths_) {
            device::HotplugEvent event;
            event.kind = device::HotplugEvent::Kind::Removal;
            event.path = path;
            hotplug_.push(std::move(event));
        }
        for (auto& [handle, queue] : inputs_) {
            queue->close();
        }
        answered_.notify_all();
    }
    // ... and its Bluetooth link is lost.
    constexpr std::array<std::string_view, 2> kLost{"ble", "lost"};
    bleNotice(kLost);
}

void ClientLink::dispatch(const std::string& packet) {
    // There is at least one word even for an empty packet, so words[0] is valid. An empty packet,
    // which is how receivePacket hands over an oversized one, matches no branch and is dropped.
    const auto words = protocol::splitWords(packet);
    if (words[0] == "input" && words.size() == 3) {
        const auto handle = protocol::parseNumber(words[1], 0xFFFFFFFF);
        const auto report = protocol::fromHex(words[2]);
        if (handle && report) {
            inputQueue(static_cast<std::uint32_t>(*handle))->push(*report);
        }
    } else if (words[0] == "gone" && words.size() == 2) {
        if (const auto handle = protocol::parseNumber(words[1], 0xFFFFFFFF)) {
            // Makes the queue if nobody has asked for it yet, so a later caller finds it closed.
            inputQueue(static_cast<std::uint32_t>(*handle))->close();
        }
    } else if (words[0] == "hotplug" && words.size() == 5) {
        hotplugEvent(words);
    } else if (words[0] == "ble") {
        bleNotice(words);
    } else if (words[0] == "0" && words.size() > 1 && words[1] == "error") {
        // The daemon refused the connection (or a request it could not read): why.
        std::lock_guard lock(mutex_);
        // "0 error " is 8 characters, so the text starts at index 8. The fallback keeps refusal_
        // from being empty, which refusal() takes to mean that nothing has come.
        refusal_ = packet.size() > 8 ? packet.substr(8) : std::string("refused");
        answered_.notify_all();
    } else if (const auto id = protocol::parseNumber(words[0], 0xFFFFFFFF)) {
        std::lock_guard lock(mutex_);
        const auto it = pending_.find(static_cast<std::uint32_t>(*id));
        if (it != pending_.end()) {
            // Cuts the number and its space: "12 ok" leaves "ok". A bare "12" stores an empty
            // string, which still counts as an answer and wakes the caller.
            it->second = packet.substr(words[0].size() + (words.size() > 1 ? 1 : 0));
            answered_.notify_all();
        }
    }
}

std::string ClientLink::refusal() {
    // A refused client's first request may fail before the reader has taken the refusal off
    // the socket: it comes before the end of the connection.
    std::unique_lock lock(mutex_);
    answered_.wait_for(lock, kRefusalWait, [&] { return !alive_ || !refusal_.empty(); });
    return refusal_;
}

void ClientLink::hotplugEvent(std::span<const std::string_view> words) {
    const auto vendorId = protocol::parseHex16(words[3]);
    const auto productId = protocol::parseHex16(words[4]);
    if (!vendorId || !productId || (words[1] != "arrival" && words[1] != "removal")) {
        return;
    }
    device::HotplugEvent event;
    event.kind = words[1] == "arrival" ? device::HotplugEvent::Kind::Arrival
                                       : device::HotplugEvent::Kind::Removal;
    event.path = std::string(words[2]);
    event.vendorId = *vendorId;
    event.productId = *productId;
    if (event.kind == device::HotplugEvent::Kind::Arrival) {
        // Remembered before the event is queued, so that losing the daemon later reports this path
        // as removed.
        rememberPath(event.path);
    }
    hotplug_.push(std::move(event));
}

void ClientLink::bleNotice(std::span<const std::string_view> words) {
    // Held while the handler runs, which is what makes setBleHandler() wait for it.
    std::lock_guard lock(bleMutex_);
    if (bleHandler_) {
        bleHandler_(words);
    }
}

} // namespace glide::emulator
