/*
 * Wraps each request to the mouse in a closure and posts it to the link worker, which later runs
 * it with the device link it owns. A job fills the link's request block, sends it, and reads the
 * answer back from that same block, so the fields have to be set before the call and copied out
 * after it. Jobs that talk to the mouse for a caller-supplied lock path first try its writer lock
 * without waiting and report failure when it is taken. Results go back as posted messages; the
 * Bluetooth LE queries post none from here.
 */
#include "app/device_jobs.h"

#include "app/window_sink.h"
#include "catalogue/ble_device_list.h"
#include "config/mouse_reading.h"
#include "device/link_worker.h"
#include "util/writer_lock.h"

#include <optional>

namespace glide::app {

namespace {

// The charge count is item 7 of group 2; its answer byte lands at p16.
constexpr std::uint8_t kChargeCountItem = 7;
constexpr std::size_t kChargeCountAt = 16;

} // namespace

void askDeviceState(device::LinkWorker& worker, WindowSink& sink,
                    std::filesystem::path writerLock) {
    // The sink is captured by reference and must outlive the queued job; the path is moved in
    // because the parameter is gone by the time the job runs.
    worker.post([&sink, writerLock = std::move(writerLock)](device::DeviceLink& link) {
        StateAnswer answer;
        // Declared outside the branch so that the lock lasts until the job returns, covering both
        // the query and the reading of its answer.
        std::optional<util::WriterLock> lock;
        if (!writerLock.empty()) {
            lock = util::WriterLock::acquire(writerLock, std::chrono::milliseconds(0));
            if (!lock) {
                answer.busy = true;
                // Leaves before the request block is touched, so ok stays false and busy alone
                // tells this case from a failed query.
                sink.postWith(WM_StateAnswer, 0, 0, answer);
                return;
            }
        }
        device::DeviceRequest& req = link.request();
        req.group = device::kGroupDeviceState;
        answer.ok = link.QueryDevice() != 0;
        // Over Bluetooth LE the query only sends its request: the answer comes as an event,
        // and the request block holds nothing of it.
        answer.groupKept = req.group == device::kGroupDeviceState && !link.bleActive();
        // Three 32-bit values at byte offsets 0, 4 and 8, copied whatever the outcome: ok and
        // groupKept decide whether they mean anything.
        answer.link = req.i32(0);
        answer.battery = req.i32(4);
        answer.sensorCode = req.i32(8);
        sink.postWith(WM_StateAnswer, 0, 0, answer);
    });
}

namespace {

// The mouse's writer lock, taken at once for as long as it lives (an empty path needs none);
// `held` is false when another program holds it.
struct JobLock {
    std::optional<util::WriterLock> lock;
    bool held = true;
};
// The caller has to keep the result in a named variable, since a discarded one gives the lock up
// at once. For an empty path, held is true although lock is empty, so test held and not lock.
JobLock lockNow(const std::filesystem::path& path) {
    JobLock l;
    if (!path.empty()) {
        l.lock = util::WriterLock::acquire(path, std::chrono::milliseconds(0));
        l.held = l.lock.has_value();
    }
    return l;
}

} // namespace

void readWholeMouse(device::LinkWorker& worker, WindowSink& sink, config::ApplyDevice device) {
    worker.post([&sink, device = std::move(device)](device::DeviceLink& link) {
        // Posted as constructed when the lock is taken or the device has no feature, so the window
        // gets its message in every case.
        config::MouseReading reading;
        // The lock belongs to the if statement: it covers the whole read and is released before
        // the result is posted.
        if (const JobLock lock = lockNow(device.writerLock);
            lock.held && device.feature != nullptr) {
            const int all[] = {0, 1, 2};
            reading = config::readMouse(link, *device.feature, all,
                                        config::repeatCount(device.connection, *device.feature));
        }
        sink.postWith(WM_MouseRead, 0, 0, std::move(reading));
    });
}

void markAdopted(config::ApplySequence& sequence, WindowSink& sink, config::ApplyDevice device,
                 std::vector<int> profiles) {
    // Runs on the sequence's own worker, and the sequence, captured by reference, must outlive the
    // job.
    sequence.worker().post([&sequence, &sink, device = std::move(device),
                            profiles = std::move(profiles)](device::DeviceLink&) {
        bool sent = false;
        if (const JobLock lock = lockNow(device.writerLock); lock.held) {
            sent = sequence.adoptSignatures(device, profiles);
        }
        sink.post(WM_MouseAdopted, sent ? 1 : 0, 0);
    });
}

void askOtherMouseState(device::LinkWorker& worker, WindowSink& sink, device::Pacer& pacer,
                        device::HidHandle* handle, std::size_t record,
                        std::filesystem::path writerLock) {
    worker.post([&sink, &pacer, handle, record,
                 writerLock = std::move(writerLock)](device::DeviceLink& /*link*/) {
        // The record travels with the answer, busy or not, so that the window can tell which mouse
        // it concerns.
        OtherMouseState state{record, {}};
        const JobLock lock = lockNow(writerLock);
        if (!lock.held) {
            state.answer.busy = true;
            sink.postWith(WM_OtherMouseState, 0, 0, state);
            return;
        }
        // A link local to the job, built on the shared pacer. It is declared after the lock and so
        // destroyed before it: the lock outlasts all use of the handle.
        device::DeviceLink probe(pacer, nullptr);
        probe.setWriteHandle(handle);
        device::DeviceRequest& req = probe.request();
        req.group = device::kGroupDeviceState;
        state.answer.ok = probe.QueryDevice() != 0;
        state.answer.groupKept = req.group == device::kGroupDeviceState;
        state.answer.link = req.i32(0);
        state.answer.battery = req.i32(4);
        state.answer.sensorCode = req.i32(8);
        sink.postWith(WM_OtherMouseState, 0, 0, state);
    });
}

void connectBluetooth(device::LinkWorker& worker, WindowSink& sink,
                      const catalogue::BleNameList& names, device::BleEventSink& events,
                      std::uint32_t eventMessage) {
    worker.post([&sink, &names, &events, eventMessage](device::DeviceLink& link) {
        device::DeviceRequest& req = link.request();
        req.group = device::kGroupBleConnect;
        req.bleAddress = names.names();
        req.bleSink = &events;
        req.setI32(8, static_cast<std::int32_t>(eventMessage));
        // Only a refusal is posted from here; after a successful start the outcome is left to the
        // events sent to the sink.
        if (link.SendDeviceCommand() == 0) {
            sink.post(WM_BleAttemptRefused, 0, 0);
        }
    });
}

void askChargeCount(device::LinkWorker& worker, toolkit::WindowHandle replyTo,
                    toolkit::MessageId message, std::filesystem::path writerLock) {
    worker.post([replyTo = std::move(replyTo), message,
                 writerLock = std::move(writerLock)](device::DeviceLink& link) {
        // Another writer of this mouse (glidectl) owns it now: no answer rather than a wait.
        std::optional<util::WriterLock> lock;
        if (!writerLock.empty()) {
            lock = util::WriterLock::acquire(writerLock, std::chrono::milliseconds(0));
            if (!lock) {
                toolkit::PostMessage(replyTo, message, 0, 0);
                return;
            }
        }
        device::DeviceRequest& req = link.request();
        req.group = device::kGroupProfile;
        req.item = kChargeCountItem;
        // The query has to come first in this chain: the group and item are then compared as it
        // left them, and a block that now holds something else is rejected. The count is read only
        // when all three hold, so wParam 1 with lParam 0 is a real count of zero.
        const bool ok = link.QueryDevice() != 0 && req.group == device::kGroupProfile &&
                        req.item == kChargeCountItem;
        toolkit::PostMessage(replyTo, message, ok ? 1 : 0, ok ? req.u8(kChargeCountAt) : 0);
    });
}

void queryBluetoothLink(device::LinkWorker& worker) {
    worker.post([](device::DeviceLink& link) {
        link.request().group = device::kGroupBleQueryLink;
        link.SendDeviceCommand();
    });
}

void askBluetoothState(device::LinkWorker& worker) {
    worker.post([](device::DeviceLink& link) {
        link.request().group = device::kGroupDeviceState;
        link.QueryDevice();
    });
}

void followBluetoothAnswer(device::LinkWorker& worker, const config::BleAnswerEffect& effect) {
    if (effect.requestBytes.empty() && !effect.lightingBlockOf) {
        return;
    }
    // Copies both fields, because the effect is only a reference and may be gone when the job
    // runs.
    worker.post(
        [bytes = effect.requestBytes, mode = effect.lightingBlockOf](device::DeviceLink& link) {
            device::DeviceRequest& req = link.request();
            // Stored before the lighting fields are set; the other way round, these bytes could
            // overwrite the group, step or mode of the second query.
            config::storeRequestBytes(bytes, req);
            // Tests whether a mode is present, not its value, so mode 0 is queried too.
            if (mode) {
                req.group = device::kGroupLighting;
                req.step = 2;
                req.setU8(0, *mode);
                link.QueryDevice();
            }
        });
}

} // namespace glide::app
