/*
 * Carries HID calls to the daemon as text requests over one local socket and turns the answers
 * back into device lists, handles and report bytes. The backend greets the daemon before anything
 * else; each handle it opens keeps the number the daemon gave it and sends its requests through
 * the same shared link. Input reports and plug events are not asked for: they are taken from
 * queues that the link holds. A single ctl command bypasses the link and uses a short-lived socket
 * of its own.
 */
#include "emulator/vmouse_client.h"

#include "emulator/client_link.h"
#include "emulator/daemon_protocol.h"

#include <sys/socket.h>
#include <unistd.h>

namespace glide::emulator {

namespace {

// One device opened at the daemon, addressed by its number. Sharing the link keeps that object
// alive as long as the handle, so the destructor can still send its close request through it after
// the backend is gone.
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
        // An empty report would leave no hex word after the number, and the daemon takes set and
        // get only with exactly two arguments.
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
        // The whole buffer is sent, since the daemon reads into a buffer of the same size and
        // contents.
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
    // Closes the local queue only; the daemon's handle stays open until the destructor.
    void cancelRead() override { input_->close(); }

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
            const std::string why = link->refusal();
            *error = why.empty() ? "no virtual mouse answers at " + socketPath
                                 : "the virtual mouse at " + socketPath + " refused: " + why;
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
    // Tested without a trailing space: the answer is "ok" alone when nothing is plugged in, else
    // "ok" and a line feed before each collection.
    if (!answer || answer->rfind("ok", 0) != 0) {
        return out;
    }
    std::string_view rest(*answer);
    std::size_t start = rest.find('\n');
    // For "ok\nA\nB" start is 2 and end 4, which gives "A"; then start is 4 and end npos, where
    // substr clamps the huge length and gives "B".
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
    // The request is split into words at the daemon, so a path with a space would arrive as
    // several arguments.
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
    // Request id 1 is enough for one exchange. This socket never says hello, so no input or plug
    // events can come in ahead of the answer.
    const bool sent = protocol::sendPacket(fd, "1 ctl " + std::string(command));
    const bool received = sent && protocol::receivePacket(fd, answer);
    ::close(fd);
    if (!received) {
        *output = "the virtual mouse at " + socketPath + " did not answer";
        return false;
    }
    // "1 ok " is 5 characters and "1 error " is 8, hence the offsets. An answer of another form,
    // such as "0 error too many clients", is passed on whole.
    if (answer == "1 ok" || answer.rfind("1 ok ", 0) == 0) {
        *output = answer.size() > 5 ? answer.substr(5) : std::string();
        return true;
    }
    *output = answer.rfind("1 error ", 0) == 0 ? answer.substr(8) : answer;
    return false;
}

} // namespace glide::emulator
