#include "emulator/vmouse_client.h"

#include "emulator/daemon_protocol.h"
#include "emulator/hotplug_queue.h"
#include "emulator/input_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace glide::emulator {

namespace {
constexpr auto kRequestTimeout = std::chrono::seconds(5);
} // namespace

// The connection to the daemon. One reader thread takes every packet off the socket and
// hands it on: answers to the request waiting for them, input reports to their handle's
// queue, hotplug events to the backend's queue.
class ClientLink {
public:
    explicit ClientLink(int fd) : fd_(fd), reader_([this] { readLoop(); }) {}
    ~ClientLink() {
        ::shutdown(fd_, SHUT_RDWR);
        reader_.join();
        ::close(fd_);
    }
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    // Sends "<id> <body>" and returns what follows "<id> " in the answer, or nullopt when
    // the daemon is gone or silent. Any thread.
    std::optional<std::string> request(std::string_view body) {
        const std::uint32_t id = nextId_.fetch_add(1, std::memory_order_relaxed);
        {
            std::lock_guard lock(mutex_);
            if (!alive_) {
                return std::nullopt;
            }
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
            answered_.wait_for(lock, kRequestTimeout,
                               [&] { return !alive_ || pending_[id].has_value(); });
        }
        auto answer = std::move(pending_[id]);
        pending_.erase(id);
        return answer;
    }

    std::shared_ptr<InputQueue> inputQueue(std::uint32_t handle) {
        std::lock_guard lock(mutex_);
        auto& queue = inputs_[handle];
        if (!queue) {
            queue = std::make_shared<InputQueue>();
            if (!alive_) {
                queue->close();
            }
        }
        return queue;
    }
    void forgetInput(std::uint32_t handle) {
        std::lock_guard lock(mutex_);
        inputs_.erase(handle);
    }
    void rememberPath(const std::string& path) {
        std::lock_guard lock(mutex_);
        knownPaths_.insert(path);
    }
    HotplugQueue& hotplug() { return hotplug_; }
    std::mutex& sinkMutex() { return sinkMutex_; }
    std::function<void(const device::HotplugEvent&)>& sink() { return sink_; }

private:
    void readLoop() {
        std::string packet;
        while (protocol::receivePacket(fd_, packet)) {
            dispatch(packet);
        }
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

    void dispatch(const std::string& packet) {
        const auto words = protocol::splitWords(packet);
        if (words[0] == "input" && words.size() == 3) {
            const auto handle = protocol::parseNumber(words[1], 0xFFFFFFFF);
            const auto report = protocol::fromHex(words[2]);
            if (handle && report) {
                inputQueue(static_cast<std::uint32_t>(*handle))->push(*report);
            }
        } else if (words[0] == "gone" && words.size() == 2) {
            if (const auto handle = protocol::parseNumber(words[1], 0xFFFFFFFF)) {
                inputQueue(static_cast<std::uint32_t>(*handle))->close();
            }
        } else if (words[0] == "hotplug" && words.size() == 5) {
            hotplugEvent(words);
        } else if (const auto id = protocol::parseNumber(words[0], 0xFFFFFFFF)) {
            std::lock_guard lock(mutex_);
            const auto it = pending_.find(static_cast<std::uint32_t>(*id));
            if (it != pending_.end()) {
                it->second = packet.substr(words[0].size() + (words.size() > 1 ? 1 : 0));
                answered_.notify_all();
            }
        }
    }

    void hotplugEvent(const std::vector<std::string_view>& words) {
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
            rememberPath(event.path);
        }
        hotplug_.push(std::move(event));
    }

    const int fd_;
    std::atomic<std::uint32_t> nextId_{1};
    std::mutex mutex_;
    std::condition_variable answered_;
    bool alive_ = true;
    std::map<std::uint32_t, std::optional<std::string>> pending_;
    std::map<std::uint32_t, std::shared_ptr<InputQueue>> inputs_;
    std::set<std::string> knownPaths_;
    std::mutex sendMutex_;
    HotplugQueue hotplug_;
    std::mutex sinkMutex_;
    std::function<void(const device::HotplugEvent&)> sink_;
    std::thread reader_; // last: starts once everything above exists
};

namespace {

class ClientHandle final : public device::HidHandle {
public:
    ClientHandle(std::shared_ptr<ClientLink> link, std::uint32_t number)
        : link_(std::move(link)), number_(number), prefix_(std::to_string(number) + ' '),
          input_(link_->inputQueue(number)) {}
    ~ClientHandle() override {
        link_->request("close " + std::to_string(number_));
        link_->forgetInput(number_);
    }

    bool setFeature(std::span<const std::uint8_t> report) override {
        if (report.empty() || report.size() > protocol::kMaxReportBytes) {
            return false;
        }
        const auto answer = link_->request("set " + prefix_ + protocol::toHex(report));
        return answer && *answer == "ok";
    }
    int getFeature(std::span<std::uint8_t> report) override {
        if (report.empty() || report.size() > protocol::kMaxReportBytes) {
            return -1;
        }
        const auto answer = link_->request("get " + prefix_ + protocol::toHex(report));
        if (!answer || answer->rfind("ok ", 0) != 0) {
            return -1;
        }
        const auto bytes = protocol::fromHex(std::string_view(*answer).substr(3));
        if (!bytes || bytes->size() > report.size()) {
            return -1;
        }
        std::copy(bytes->begin(), bytes->end(), report.begin());
        return static_cast<int>(bytes->size());
    }
    int readInput(std::span<std::uint8_t> report, int timeoutMs) override {
        return input_->pop(report, timeoutMs);
    }

private:
    std::shared_ptr<ClientLink> link_;
    std::uint32_t number_;
    std::string prefix_;
    std::shared_ptr<InputQueue> input_;
};

} // namespace

std::unique_ptr<DaemonClientBackend> DaemonClientBackend::connect(const std::string& socketPath,
                                                                  std::string* error) {
    const int fd = protocol::connectTo(socketPath, error);
    if (fd < 0) {
        return nullptr;
    }
    auto link = std::make_shared<ClientLink>(fd);
    const auto hello = link->request("hello");
    if (!hello || *hello != "ok " + std::string(protocol::kVersion)) {
        if (error) {
            *error = "no virtual mouse answers at " + socketPath;
        }
        return nullptr;
    }
    return std::unique_ptr<DaemonClientBackend>(new DaemonClientBackend(std::move(link)));
}

DaemonClientBackend::DaemonClientBackend(std::shared_ptr<ClientLink> link)
    : link_(std::move(link)) {
}

DaemonClientBackend::~DaemonClientBackend() = default;

std::vector<device::HidDeviceInfo> DaemonClientBackend::enumerate() {
    std::vector<device::HidDeviceInfo> out;
    const auto answer = link_->request("enumerate");
    if (!answer || answer->rfind("ok", 0) != 0) {
        return out;
    }
    std::string_view rest(*answer);
    std::size_t start = rest.find('\n');
    while (start != std::string_view::npos) {
        const std::size_t end = rest.find('\n', start + 1);
        if (auto info = protocol::parseCollection(rest.substr(start + 1, end - start - 1))) {
            link_->rememberPath(info->path);
            out.push_back(std::move(*info));
        }
        start = end;
    }
    return out;
}

std::unique_ptr<device::HidHandle> DaemonClientBackend::open(const std::string& path,
                                                             device::HidAccess access) {
    if (path.empty() || path.find_first_of(" \n") != std::string::npos) {
        return nullptr;
    }
    const auto answer =
        link_->request("open " + path + (access == device::HidAccess::Read ? " read" : " write"));
    if (!answer || answer->rfind("ok ", 0) != 0) {
        return nullptr;
    }
    const auto number = protocol::parseNumber(std::string_view(*answer).substr(3), 0xFFFFFFFF);
    if (!number) {
        return nullptr;
    }
    return std::make_unique<ClientHandle>(link_, static_cast<std::uint32_t>(*number));
}

void DaemonClientBackend::setHotplugSink(std::function<void(const device::HotplugEvent&)> sink) {
    std::lock_guard lock(link_->sinkMutex());
    link_->sink() = std::move(sink);
}

void DaemonClientBackend::pollHotplug() {
    std::lock_guard lock(link_->sinkMutex());
    link_->hotplug().drain(link_->sink());
}

int DaemonClientBackend::hotplugFd() const {
    return link_->hotplug().fd();
}

bool runRemoteCtl(const std::string& socketPath, std::string_view command, std::string* output) {
    std::string error;
    const int fd = protocol::connectTo(socketPath, &error);
    if (fd < 0) {
        *output = error;
        return false;
    }
    const timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    const bool sent = protocol::sendPacket(fd, "1 ctl " + std::string(command));
    const bool received = sent && protocol::receivePacket(fd, answer);
    ::close(fd);
    if (!received) {
        *output = "the virtual mouse at " + socketPath + " did not answer";
        return false;
    }
    if (answer == "1 ok" || answer.rfind("1 ok ", 0) == 0) {
        *output = answer.size() > 5 ? answer.substr(5) : std::string();
        return true;
    }
    *output = answer.rfind("1 error ", 0) == 0 ? answer.substr(8) : answer;
    return false;
}

} // namespace glide::emulator
