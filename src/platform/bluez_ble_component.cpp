#include "platform/bluez_ble_component.h"

#include "device/ble_events.h"
#include "device/frame.h"
#include "platform/ble_node.h"
#include "platform/bluez_bus.h"
#include "platform/bluez_objects.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

namespace glide::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kQueryBit = 0x80;
constexpr std::uint8_t kStateReportId = 5;
constexpr auto kVerdictWait = std::chrono::seconds(5);
constexpr const char* kAlreadyConnected = "org.bluez.Error.AlreadyConnected";

} // namespace

class BluezBleComponent::Worker {
public:
    Worker(device::HidBackend& hid, std::string busAddress, BluezWaits waits)
        : hid_(hid), busAddress_(std::move(busAddress)), waits_(waits),
          wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        thread_.join();
        if (wakeFd_ >= 0) {
            ::close(wakeFd_);
        }
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::uint16_t connect(std::string_view names, device::BleEventSink* sink,
                          std::uint32_t message) {
        auto verdict = std::make_shared<std::promise<std::uint16_t>>();
        auto answer = verdict->get_future();
        Job job;
        job.kind = Job::Kind::Connect;
        job.text = std::string(names);
        job.sink = sink;
        job.message = message;
        job.verdict = std::move(verdict);
        if (!push(std::move(job)) || answer.wait_for(kVerdictWait) != std::future_status::ready) {
            return 0;
        }
        return answer.get();
    }

    std::uint16_t linkStatus() const { return status_.load(); }

    std::uint16_t sendFrame(std::string_view text) {
        const auto bytes = device::parseBleHexText(text, device::kReportSize);
        if (!bytes || bytes->size() != device::kReportSize || (*bytes)[0] != device::kReportId) {
            return 0;
        }
        std::shared_ptr<device::HidHandle> writer;
        std::uint64_t link = 0;
        {
            std::lock_guard lock(writerMutex_);
            writer = writer_;
            link = writerLink_;
        }
        if (!writer || status_.load() != device::kBleLinkUp || !writer->setFeature(*bytes)) {
            return 0;
        }
        const std::uint8_t command = (*bytes)[device::kAnswerCommand];
        if ((command & kQueryBit) != 0) {
            device::Report answer{};
            answer[0] = device::kReportId;
            const int n = writer->getFeature(answer);
            if (n != static_cast<int>(device::kReportSize) || answer[0] != device::kReportId) {
                util::debugLog("Bluetooth: the answer to command 0x%02x is not report 6 of 41 "
                               "bytes (%d bytes, id %d); dropped\n",
                               command, n, n > 0 ? answer[0] : -1);
                return 1;
            }
            std::string answerText(device::kReportTextSize, ' ');
            device::reportToText(answer, std::span<char, device::kReportTextSize>(answerText));
            deliverLater(link, device::kBleAnswerFirst + (command & ~kQueryBit),
                         std::move(answerText));
        }
        return 1;
    }

private:
    struct Job {
        enum class Kind : std::uint8_t { Connect, Deliver, ReadFailed } kind = Kind::Deliver;
        std::string text; // Connect: the accepted names; Deliver: the event's text
        std::uint32_t code = 0;
        std::uint64_t link = 0; // Deliver, ReadFailed: the link they belong to
        device::BleEventSink* sink = nullptr;
        std::uint32_t message = 0;
        std::shared_ptr<std::promise<std::uint16_t>> verdict;
    };

    enum class Phase : std::uint8_t { Idle, Connecting, Resolving, FindingNode, Up };

    // What the events compare against after a change of the daemon's objects.
    struct Before {
        bool powered = false;
        std::optional<int> battery;
        std::vector<std::pair<std::string, bool>> accepted; // path, connected
    };

    // --- any thread --------------------------------------------------------------------
    bool push(Job job) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return false;
            }
            jobs_.push_back(std::move(job));
        }
        wake();
        return true;
    }
    void wake() const {
        if (wakeFd_ >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
        }
    }
    void deliverLater(std::uint64_t link, std::uint32_t code, std::string text) {
        Job job;
        job.kind = Job::Kind::Deliver;
        job.link = link;
        job.code = code;
        job.text = std::move(text);
        push(std::move(job));
    }

    // --- the component's thread ----------------------------------------------------------
    void run() {
        openBus();
        while (true) {
            std::deque<Job> jobs;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) {
                    break;
                }
                jobs.swap(jobs_);
            }
            for (Job& job : jobs) {
                handle(job);
            }
            processBus();
            checkTimers();
            waitForWork();
        }
        shutDown();
    }

    void openBus() {
        std::string error;
        if (!bus_.open(busAddress_, &error)) {
            util::debugLog("Bluetooth: no D-Bus connection to %s: %s\n",
                           busAddress_.empty() ? "the system bus" : busAddress_.c_str(),
                           error.c_str());
            return;
        }
        constexpr std::array<std::pair<const char*, BluezBus::Handler>, 4> kMatches{{
            {"type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
             "member='NameOwnerChanged',arg0='org.bluez'",
             &Worker::onNameOwnerChanged},
            {"type='signal',interface='org.freedesktop.DBus.ObjectManager',"
             "member='InterfacesAdded',path='/'",
             &Worker::onInterfacesAdded},
            {"type='signal',interface='org.freedesktop.DBus.ObjectManager',"
             "member='InterfacesRemoved',path='/'",
             &Worker::onInterfacesRemoved},
            {"type='signal',interface='org.freedesktop.DBus.Properties',"
             "member='PropertiesChanged',path_namespace='/org/bluez'",
             &Worker::onPropertiesChanged},
        }};
        for (const auto& [rule, handler] : kMatches) {
            if (!bus_.watch(rule, handler, this)) {
                util::debugLog("Bluetooth: cannot watch the bus (%s)\n", rule);
            }
        }
        owner_ = bus_.nameOwner(kBluezService);
        if (!owner_.empty()) {
            reload();
        }
    }

    void shutDown() {
        reader_.reset();
        {
            std::lock_guard lock(writerMutex_);
            writer_.reset();
        }
        status_.store(device::kBleLinkDown);
        bus_.close();
        // A connect waiting for its verdict (only possible from a thread racing the
        // destructor) gets 0.
        std::lock_guard lock(mutex_);
        for (Job& job : jobs_) {
            if (job.verdict) {
                job.verdict->set_value(0);
            }
        }
        jobs_.clear();
    }

    void handle(Job& job) {
        switch (job.kind) {
        case Job::Kind::Connect: {
            sink_ = job.sink;
            message_ = job.message;
            names_ = splitNames(job.text);
            const std::uint16_t verdict = startAttempt();
            job.verdict->set_value(verdict); // before any event of the attempt
            if (verdict != 0 && phase_ == Phase::Up) {
                announceUp(); // already connected: the events of a connection again
            }
            progress();
            break;
        }
        case Job::Kind::Deliver:
            if (job.link == link_) {
                deliver(job.code, std::move(job.text));
            }
            break;
        case Job::Kind::ReadFailed:
            if (job.link == link_ && phase_ == Phase::Up) {
                linkDown("reading the node failed (the node is gone)");
            }
            break;
        }
    }

    void processBus() {
        std::string error;
        if (!bus_.process(&error)) {
            util::debugLog("Bluetooth: the D-Bus connection failed: %s\n", error.c_str());
            bluezGone();
        }
    }

    void waitForWork() {
        std::array<pollfd, 2> fds{{{wakeFd_, POLLIN, 0}, bus_.pollEntry()}};
        int timeoutMs = bus_.timeoutMs();
        if (const auto next = nextTimer()) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
            const int wait = static_cast<int>(std::max<std::int64_t>(ms.count(), 0));
            timeoutMs = timeoutMs < 0 ? wait : std::min(timeoutMs, wait);
        }
        ::poll(fds.data(), bus_.isOpen() ? 2 : 1, timeoutMs);
        std::uint64_t value = 0;
        [[maybe_unused]] const auto n = ::read(wakeFd_, &value, sizeof value);
    }

    // --- the daemon ----------------------------------------------------------------------
    // Reads the daemon's objects afresh. False (nothing kept) when the daemon does not answer.
    bool reload() {
        std::string error;
        if (!bus_.listObjects(objects_, &error)) {
            util::debugLog("Bluetooth: org.bluez does not list its objects: %s\n", error.c_str());
            return false;
        }
        return true;
    }

    [[nodiscard]] bool fromDaemon(sd_bus_message* m) const {
        const char* sender = sd_bus_message_get_sender(m);
        return sender != nullptr && !owner_.empty() && owner_ == sender;
    }

    [[nodiscard]] const BluezDevice* target() const {
        const auto it = objects_.devices.find(target_);
        return it == objects_.devices.end() ? nullptr : &it->second;
    }

    [[nodiscard]] Before before() const {
        Before b;
        b.powered = objects_.anyPowered();
        if (const BluezDevice* t = target()) {
            b.battery = t->battery;
        }
        for (const auto& [path, d] : objects_.devices) {
            if (objects_.accepted(path, names_)) {
                b.accepted.emplace_back(path, d.connected);
            }
        }
        return b;
    }

    static int onNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
        auto& w = *static_cast<Worker*>(self);
        const char* name = nullptr;
        const char* oldOwner = nullptr;
        const char* newOwner = nullptr;
        if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0 ||
            kBluezService != name) {
            return 0;
        }
        if (newOwner == nullptr || *newOwner == '\0') {
            w.bluezGone();
        } else {
            w.owner_ = newOwner;
            w.reload();
            w.bluezBack();
        }
        return 0;
    }

    static int onInterfacesAdded(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
        auto& w = *static_cast<Worker*>(self);
        if (w.fromDaemon(m)) {
            const Before b = w.before();
            std::string path;
            if (w.objects_.readInterfacesAdded(m, &path) >= 0) {
                w.changed(b);
            }
        }
        return 0;
    }

    static int onInterfacesRemoved(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
        auto& w = *static_cast<Worker*>(self);
        if (w.fromDaemon(m)) {
            const Before b = w.before();
            std::string path;
            if (w.objects_.readInterfacesRemoved(m, &path) >= 0) {
                w.changed(b);
            }
        }
        return 0;
    }

    static int onPropertiesChanged(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
        auto& w = *static_cast<Worker*>(self);
        const char* path = sd_bus_message_get_path(m);
        if (w.fromDaemon(m) && path != nullptr) {
            const Before b = w.before();
            if (w.objects_.readPropertiesChanged(m, path) >= 0) {
                w.changed(b);
            }
        }
        return 0;
    }

    static int onConnectReply(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
        auto& w = *static_cast<Worker*>(self);
        w.bus_.cancelConnect();
        if (w.phase_ != Phase::Connecting) {
            return 0;
        }
        const sd_bus_error* error = sd_bus_message_get_error(m);
        if (error != nullptr && sd_bus_error_has_name(error, kAlreadyConnected) == 0) {
            w.fail("Device1.Connect failed: " + busErrorText(error, sd_bus_message_get_errno(m)));
            return 0;
        }
        w.enterResolving();
        return 0;
    }

    void bluezGone() {
        owner_.clear();
        objects_.clear();
        if (phase_ == Phase::Up) {
            linkDown("org.bluez left the bus");
        } else if (phase_ != Phase::Idle) {
            fail("org.bluez left the bus");
        }
    }

    void bluezBack() {
        if (phase_ == Phase::Idle && watching()) {
            deliver(device::kBleQueryThenConnect, {});
        }
    }

    // The daemon's objects changed from `b`: the events that follows from it.
    void changed(const Before& b) {
        const BluezDevice* t = target();
        switch (phase_) {
        case Phase::Up:
            if (t == nullptr) {
                linkDown("the mouse's device object was removed");
            } else if (!t->connected) {
                linkDown("the mouse is no longer connected");
            } else if (t->battery && t->battery != b.battery) {
                deliver(device::kBleBattery, device::bleBatteryText(*t->battery));
            }
            return;
        case Phase::Idle:
            break;
        default:
            if (t == nullptr) {
                fail("the mouse's device object was removed");
            } else {
                progress();
            }
            return;
        }
        if (!watching()) {
            return;
        }
        if (objects_.anyPowered() && !b.powered) {
            deliver(device::kBleQueryThenConnect, {});
        }
        for (const auto& [path, d] : objects_.devices) {
            if (!objects_.accepted(path, names_)) {
                continue;
            }
            const auto was =
                std::ranges::find(b.accepted, path, &std::pair<std::string, bool>::first);
            if (was == b.accepted.end() || (d.connected && !was->second)) {
                deliver(device::kBleConnectAgain, {});
                return; // one is enough: the window connects again
            }
        }
    }

    [[nodiscard]] bool watching() const { return sink_ != nullptr && !names_.empty(); }

    // --- one connection attempt ------------------------------------------------------------
    // The verdict of a connect: 0 when there is nothing to connect to, else 1 with the
    // attempt under way (or the link already up to that device).
    std::uint16_t startAttempt() {
        if (!bus_.isOpen()) {
            util::debugLog("Bluetooth: no D-Bus connection; not connecting\n");
            return 0;
        }
        if (owner_.empty()) {
            owner_ = bus_.nameOwner(kBluezService);
        }
        if (owner_.empty() || !reload()) {
            util::debugLog("Bluetooth: no org.bluez on the bus; not connecting\n");
            return 0;
        }
        if (!objects_.anyPowered()) {
            util::debugLog("Bluetooth: no powered adapter; not connecting\n");
            return 0;
        }
        const auto path = objects_.findAccepted(names_);
        if (!path) {
            std::string joined;
            for (const auto& n : names_) {
                joined += (joined.empty() ? "\"" : ", \"") + n + "\"";
            }
            util::debugLog("Bluetooth: no paired device named %s; not connecting\n",
                           joined.empty() ? "(no names)" : joined.c_str());
            return 0;
        }
        if (phase_ != Phase::Idle && *path == target_) {
            return 1; // this attempt, or this link, already
        }
        if (phase_ == Phase::Up) {
            linkDown("connecting to another device");
        } else if (phase_ != Phase::Idle) {
            phase_ = Phase::Idle;
            bus_.cancelConnect();
        }
        target_ = *path;
        const BluezDevice& d = *target();
        address_ = d.address;
        util::debugLog("Bluetooth: connecting to \"%s\" (%s)\n", d.shownName().c_str(),
                       address_.c_str());
        if (d.connected) {
            enterResolving();
            return 1;
        }
        // The call's own timeout bounds the wait for its answer.
        std::string error;
        if (!bus_.callConnect(target_, waits_.connectMs, &Worker::onConnectReply, this, &error)) {
            util::debugLog("Bluetooth: Device1.Connect could not be sent: %s\n", error.c_str());
            return 0;
        }
        phase_ = Phase::Connecting;
        return 1;
    }

    void enterResolving() {
        phase_ = Phase::Resolving;
        deadline_ = Clock::now() + std::chrono::milliseconds(waits_.servicesMs);
    }

    // Moves the attempt on as far as the daemon's objects allow.
    void progress() {
        if (phase_ == Phase::Resolving) {
            const BluezDevice* t = target();
            if (t != nullptr && t->connected && t->servicesResolved) {
                phase_ = Phase::FindingNode;
                deadline_ = Clock::now() + std::chrono::milliseconds(waits_.nodeMs);
                nextPoll_ = Clock::now();
            }
        }
        if (phase_ == Phase::FindingNode && Clock::now() >= nextPoll_) {
            lookForNode();
        }
    }

    void checkTimers() {
        if (phase_ != Phase::Resolving && phase_ != Phase::FindingNode) {
            return;
        }
        progress();
        if (phase_ != Phase::Resolving && phase_ != Phase::FindingNode) {
            return;
        }
        if (Clock::now() < deadline_) {
            return;
        }
        switch (phase_) {
        case Phase::Resolving: {
            const BluezDevice* t = target();
            fail(t != nullptr && t->connected ? "the mouse's services were not resolved within " +
                                                    std::to_string(waits_.servicesMs) + " ms"
                                              : "the mouse did not connect within " +
                                                    std::to_string(waits_.servicesMs) + " ms");
            break;
        }
        case Phase::FindingNode:
            fail("no HID node with address " + address_ + " appeared within " +
                 std::to_string(waits_.nodeMs) + " ms");
            break;
        default:
            break;
        }
    }

    [[nodiscard]] std::optional<Clock::time_point> nextTimer() const {
        switch (phase_) {
        case Phase::Resolving:
            return deadline_;
        case Phase::FindingNode:
            return std::min(deadline_, nextPoll_);
        default:
            return std::nullopt;
        }
    }

    void lookForNode() {
        nextPoll_ = Clock::now() + std::chrono::milliseconds(waits_.nodePollMs);
        BleNodeHandles node;
        switch (openBleNode(hid_, address_, node)) {
        case BleNodeLookup::Missing:
            return;
        case BleNodeLookup::Unopenable:
            fail("the mouse's node " + node.path +
                 " cannot be opened; install packaging/70-glide.rules (udev) for access");
            return;
        case BleNodeLookup::Open:
            break;
        }
        linkUp(std::move(node));
    }

    void linkUp(BleNodeHandles node) {
        ++link_;
        const std::uint64_t link = link_;
        {
            std::lock_guard lock(writerMutex_);
            writer_ = std::move(node.write);
            writerLink_ = link;
        }
        reader_ = std::make_unique<BleNodeReader>(
            std::move(node.read),
            [this, link](std::span<const std::uint8_t> report) {
                if (report[0] == kStateReportId) {
                    deliverLater(link, device::kBleStateReportFirst + kStateReportId,
                                 device::bleHexText(report));
                }
            },
            [this, link] {
                Job job;
                job.kind = Job::Kind::ReadFailed;
                job.link = link;
                push(std::move(job));
            });
        phase_ = Phase::Up;
        status_.store(device::kBleLinkUp);
        util::debugLog("Bluetooth: connected through %s\n", node.path.c_str());
        announceUp();
    }

    void announceUp() {
        deliver(device::kBleConnected, {});
        if (const BluezDevice* t = target(); t != nullptr && t->battery) {
            deliver(device::kBleBattery, device::bleBatteryText(*t->battery));
        }
    }

    void linkDown(const std::string& reason) {
        util::debugLog("Bluetooth: link lost: %s\n", reason.c_str());
        phase_ = Phase::Idle;
        status_.store(device::kBleLinkDown);
        {
            std::lock_guard lock(writerMutex_);
            writer_.reset();
        }
        reader_.reset();
        ++link_; // what the old link still queued is dropped
        deliver(device::kBleDisconnected, {});
    }

    void fail(const std::string& reason) {
        util::debugLog("Bluetooth: connection attempt failed: %s\n", reason.c_str());
        phase_ = Phase::Idle;
        bus_.cancelConnect();
        deliver(device::kBleConnectFailed, {});
    }

    void deliver(std::uint32_t code, std::string text) {
        if (sink_ != nullptr) {
            sink_->bleEvent(message_, code, std::move(text));
        }
    }

    device::HidBackend& hid_;
    const std::string busAddress_;
    const BluezWaits waits_;
    const int wakeFd_;

    // Shared with the callers.
    std::mutex mutex_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<std::uint16_t> status_{device::kBleLinkDown};
    std::mutex writerMutex_;
    std::shared_ptr<device::HidHandle> writer_; // under writerMutex_
    std::uint64_t writerLink_ = 0;              // under writerMutex_

    // The component's thread only.
    BluezBus bus_;
    std::string owner_; // the unique name owning org.bluez, empty when none
    BluezObjects objects_;
    device::BleEventSink* sink_ = nullptr;
    std::uint32_t message_ = 0;
    std::vector<std::string> names_;
    Phase phase_ = Phase::Idle;
    std::string target_;  // the device object of the attempt or link
    std::string address_; // its address
    Clock::time_point deadline_{};
    Clock::time_point nextPoll_{};
    std::uint64_t link_ = 0; // counts links up and down
    std::unique_ptr<BleNodeReader> reader_;

    std::thread thread_; // last: starts once everything above exists
};

BluezBleComponent::BluezBleComponent(device::HidBackend& hid, std::string busAddress,
                                     BluezWaits waits)
    : worker_(std::make_unique<Worker>(hid, std::move(busAddress), waits)) {
}

BluezBleComponent::~BluezBleComponent() = default;

std::uint16_t BluezBleComponent::connect(std::string_view address, device::BleEventSink* sink,
                                         std::uint32_t message) {
    return worker_->connect(address, sink, message);
}

std::uint16_t BluezBleComponent::linkStatus() {
    return worker_->linkStatus();
}

std::uint16_t BluezBleComponent::sendFrame(std::string_view text) {
    return worker_->sendFrame(text);
}

} // namespace glide::platform
