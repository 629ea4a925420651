/*
 * Gives a central one interface to the mouse's Bluetooth side over two routes: direct calls into a
 * VirtualMouse under a listener token, or text requests over a ClientLink. Notices travel the
 * other way, from the mouse's listener or the link's reader thread, through a NoticeForwarder to
 * the sink set at that moment. The daemon route sends "ble attach" before it builds its
 * peripheral, so a DaemonPeripheral exists only on a link that was accepted.
 */
#include "emulator/ble_peripheral.h"

#include "emulator/client_link.h"
#include "emulator/daemon_protocol.h"

#include <algorithm>
#include <mutex>

namespace glide::emulator {

namespace {

// Hands notices to the sink set last; setting a new one waits for a running call to end.
class NoticeForwarder {
public:
    void set(std::function<void(const BleNotice&)> sink) {
        std::lock_guard lock(mutex_);
        sink_ = std::move(sink);
    }
    void forward(const BleNotice& notice) {
        // Held through the call, so set() cannot return while the old sink runs. A sink that
        // called set() itself would lock this non-recursive mutex twice.
        std::lock_guard lock(mutex_);
        if (sink_) {
            sink_(notice);
        }
    }

private:
    std::mutex mutex_;
    std::function<void(const BleNotice&)> sink_;
};

class InProcessPeripheral final : public BlePeripheral {
public:
    explicit InProcessPeripheral(VirtualMouse& mouse)
        : mouse_(mouse),
          token_(mouse.addBleListener([this](const BleNotice& n) { notices_.forward(n); })) {}
    // The listener captures this, so it is taken off the mouse before notices_ is destroyed with
    // the other members.
    ~InProcessPeripheral() override { mouse_.removeBleListener(token_); }

    void setNoticeSink(std::function<void(const BleNotice&)> sink) override {
        notices_.set(std::move(sink));
    }
    bool connect(std::string_view acceptedNames) override {
        return mouse_.bleConnect(token_, acceptedNames);
    }
    void disconnect() override { mouse_.bleDisconnect(token_); }
    std::optional<FrameReport> exchange(std::span<const std::uint8_t> report) override {
        FrameReport answer{};
        if (!mouse_.bleFrame(token_, report, answer)) {
            return std::nullopt;
        }
        return answer;
    }

private:
    VirtualMouse& mouse_;
    NoticeForwarder notices_;
    const int token_; // last: the listener may fire once it is registered
};

class DaemonPeripheral final : public BlePeripheral {
public:
    explicit DaemonPeripheral(std::unique_ptr<ClientLink> link) : link_(std::move(link)) {
        // notices_ is already constructed when the handler goes in. Words that parseBleNotice
        // rejects are dropped.
        link_->setBleHandler([this](std::span<const std::string_view> words) {
            if (const auto notice = protocol::parseBleNotice(words)) {
                notices_.forward(*notice);
            }
        });
    }
    // Destroying the link ends its reader, which reports {"ble", "lost"} as its last act. With the
    // handler cleared first, that does not reach the sink as a LinkLost.
    ~DaemonPeripheral() override { link_->setBleHandler({}); }

    void setNoticeSink(std::function<void(const BleNotice&)> sink) override {
        notices_.set(std::move(sink));
    }
    bool connect(std::string_view acceptedNames) override {
        // A name list with a line break cannot be a list of advertised names.
        if (acceptedNames.empty() || acceptedNames.find('\n') != std::string_view::npos) {
            return false;
        }
        const auto answer = link_->request("ble connect " + std::string(acceptedNames));
        return answer && *answer == "ok";
    }
    // The answer is ignored, but the call still waits for it, up to the link's request timeout.
    void disconnect() override { link_->request("ble disconnect"); }
    std::optional<FrameReport> exchange(std::span<const std::uint8_t> report) override {
        if (report.size() != kFrameReportSize) {
            return std::nullopt;
        }
        // 41 bytes travel as 82 hex digits, and the answer comes back as "ok " and 82 more.
        // substr(3) below cuts the "ok ".
        const auto answer = link_->request("ble frame " + protocol::toHex(report));
        if (!answer || !answer->starts_with("ok ")) {
            return std::nullopt;
        }
        const auto bytes = protocol::fromHex(std::string_view(*answer).substr(3));
        // The size must match exactly, because the copy below has no bound but the source's
        // length.
        if (!bytes || bytes->size() != kFrameReportSize) {
            return std::nullopt;
        }
        FrameReport out{};
        std::ranges::copy(*bytes, out.begin());
        return out;
    }

private:
    NoticeForwarder notices_;
    std::unique_ptr<ClientLink> link_; // after notices_: its reader forwards into them
};

} // namespace

std::unique_ptr<BlePeripheral> inProcessBlePeripheral(VirtualMouse& mouse) {
    return std::make_unique<InProcessPeripheral>(mouse);
}

std::unique_ptr<BlePeripheral> daemonBlePeripheral(const std::string& socketPath,
                                                   std::string* error) {
    const int fd = protocol::connectTo(socketPath, error);
    if (fd < 0) {
        return nullptr;
    }
    // The link owns fd from here on, so the error return below closes the socket by destroying the
    // link.
    auto link = std::make_unique<ClientLink>(fd);
    const auto answer = link->request("ble attach");
    if (!answer || *answer != "ok") {
        if (error) {
            *error = !answer ? "no virtual mouse answers at " + socketPath
                             : "the virtual mouse at " + socketPath + " has no Bluetooth";
        }
        return nullptr;
    }
    return std::make_unique<DaemonPeripheral>(std::move(link));
}

} // namespace glide::emulator
