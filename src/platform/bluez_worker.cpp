// The worker's thread, the jobs it runs and the operations that queue them.
#include "platform/bluez_worker.h"

#include "device/ble_events.h"
#include "device/frame.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <sys/eventfd.h>
#include <unistd.h>

namespace glide::platform {

namespace {

constexpr std::uint8_t kQueryBit = 0x80;
// The longest connect() blocks its caller; it is above the 2 s limit that BluezBus sets for
// listing objects.
constexpr auto kVerdictWait = std::chrono::seconds(5);

} // namespace

// The thread enters run() as soon as thread_ is constructed, so every member that run() uses has
// to be declared before thread_ in the class; the order written here does not decide it.
BluezBleComponent::Worker::Worker(device::HidBackend& hid, std::string busAddress, BluezWaits waits)
    : hid_(hid), busAddress_(std::move(busAddress)), waits_(waits),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {
}

BluezBleComponent::Worker::~Worker() {
    {
        // The flag is set under the same mutex that push() takes, so no job can be queued after
        // it. The wake is needed because the thread may be in a poll without a time limit, and the
        // descriptor is closed only after the join because that poll uses it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

std::uint16_t BluezBleComponent::Worker::connect(std::string_view names, device::BleEventSink* sink,
                                                 std::uint32_t message) {
    // Shared between this call and the job: if the wait times out and returns 0, the thread can
    // still set the verdict later without touching a dead object.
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

// Runs on the caller's thread. The text has to parse to exactly one whole report with the expected
// id before anything reaches the device.
std::uint16_t BluezBleComponent::Worker::sendFrame(std::string_view text) {
    const auto bytes = device::parseBleHexText(text, device::kReportSize);
    if (!bytes || bytes->size() != device::kReportSize || (*bytes)[0] != device::kReportId) {
        return 0;
    }
    std::shared_ptr<device::HidHandle> writer;
    std::uint64_t link = 0;
    {
        // Handle and link number are copied together so that they belong to the same connection.
        // The copy keeps the handle alive if the worker drops writer_ meanwhile, and the device is
        // then used without holding the lock.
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
            // Still 1, because the node took the frame; only the answer is lost.
            return 1;
        }
        std::string answerText(device::kReportTextSize, ' ');
        device::reportToText(answer, std::span<char, device::kReportTextSize>(answerText));
        // Clearing the query bit gives the offset of the event code: command 0x85 gives 0x85 &
        // ~0x80 = 5, so the code is kBleAnswerFirst + 5.
        deliverLater(link, device::kBleAnswerFirst + (command & ~kQueryBit), std::move(answerText));
    }
    return 1;
}

// The job is queued before the wake, so a thread that wakes up finds it. False means the worker is
// stopping and the job was not taken.
bool BluezBleComponent::Worker::push(Job job) {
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

void BluezBleComponent::Worker::wake() const {
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        // The eventfd adds writes up, so several wakes before the next read count as one. Should
        // the write fail because the counter is full, the descriptor is readable anyway.
        [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
    }
}

// Goes through the queue so that the sink is called on the worker's thread and not from inside
// sendFrame(). The link number lets handle() drop the text if that link is gone by then.
void BluezBleComponent::Worker::deliverLater(std::uint64_t link, std::uint32_t code,
                                             std::string text) {
    Job job;
    job.kind = Job::Kind::Deliver;
    job.link = link;
    job.code = code;
    job.text = std::move(text);
    push(std::move(job));
}

void BluezBleComponent::Worker::run() {
    openBus();
    while (true) {
        // Jobs are swapped out so that they run without the mutex; handling one can then take the
        // lock again, and callers can go on queueing. Jobs already taken are all handled before
        // stopping_ is looked at again; the rest stay in jobs_ for shutDown().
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

void BluezBleComponent::Worker::openBus() {
    std::string error;
    // On failure the thread keeps running with a closed bus, so jobs are still taken and connect()
    // still gets a verdict.
    if (!bus_.open(busAddress_, &error)) {
        util::debugLog("Bluetooth: no D-Bus connection to %s: %s\n",
                       busAddress_.empty() ? "the system bus" : busAddress_.c_str(), error.c_str());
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
    // The matches are added before the daemon is asked for its state, so a change that happens in
    // between arrives as a signal instead of being missed.
    owner_ = bus_.nameOwner(kBluezService);
    if (!owner_.empty()) {
        reload();
    }
}

void BluezBleComponent::Worker::shutDown() {
    reader_.reset();
    {
        // sendFrame() copies writer_ on another thread, hence the lock. A call still using its
        // copy keeps the handle open until it returns.
        std::lock_guard lock(writerMutex_);
        writer_.reset();
    }
    status_.store(device::kBleLinkDown);
    bus_.close();
    // A connect waiting for its verdict (only possible from a thread racing the
    // destructor) gets 0.
    std::lock_guard lock(mutex_);
    // push() has refused jobs since stopping_ was set, so nothing can arrive after this sweep and
    // leave a caller waiting.
    for (Job& job : jobs_) {
        if (job.verdict) {
            job.verdict->set_value(0);
        }
    }
    jobs_.clear();
}

void BluezBleComponent::Worker::handle(Job& job) {
    switch (job.kind) {
    case Job::Kind::Connect: {
        // Sink, message and names are stored before the attempt and kept when the verdict is 0, so
        // later events still have somewhere to go.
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
        // An answer read on an earlier link is dropped here instead of being reported as part of
        // the current one.
        if (job.link == link_) {
            deliver(job.code, std::move(job.text));
        }
        break;
    case Job::Kind::ReadFailed:
        // Both checks are needed: a late failure from an old reader must not take down a newer
        // link, and a link that is already down must not be reported as dropped again.
        if (job.link == link_ && phase_ == Phase::Up) {
            linkDown("reading the node failed (the node is gone)");
        }
        break;
    }
}

void BluezBleComponent::Worker::processBus() {
    std::string error;
    // process() has closed the bus by the time it returns false, and it returns true for a closed
    // one, so each broken connection is handled here once.
    if (!bus_.process(&error)) {
        util::debugLog("Bluetooth: the D-Bus connection failed: %s\n", error.c_str());
        bluezGone();
    }
}

void BluezBleComponent::Worker::waitForWork() {
    std::array<pollfd, 2> fds{{{wakeFd_, POLLIN, 0}, bus_.pollEntry()}};
    int timeoutMs = bus_.timeoutMs();
    if (const auto next = nextTimer()) {
        // Rounded up so that the poll does not end just before the timer is due: 0.4 ms left waits
        // 1 ms. An overdue timer gives 0, and a bus timeout of -1 means no limit, so it must not
        // win the minimum.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
        const int wait = static_cast<int>(std::max<std::int64_t>(ms.count(), 0));
        timeoutMs = timeoutMs < 0 ? wait : std::min(timeoutMs, wait);
    }
    ::poll(fds.data(), bus_.isOpen() ? 2 : 1, timeoutMs);
    // Resets the wake counter; the descriptor is non-blocking, so this returns at once when the
    // poll ended for another reason. No job is lost, because its wake was written after it was
    // queued and run() takes the queue next.
    std::uint64_t value = 0;
    [[maybe_unused]] const auto n = ::read(wakeFd_, &value, sizeof value);
}

// Passes back the `message` number given to connect(). Before the first connect there may be no
// sink, and the event is then dropped.
void BluezBleComponent::Worker::deliver(std::uint32_t code, std::string text) {
    if (sink_ != nullptr) {
        sink_->bleEvent(message_, code, std::move(text));
    }
}

} // namespace glide::platform
