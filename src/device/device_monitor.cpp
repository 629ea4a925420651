/*
 * Reads input reports on one thread per device, compares them with remembered or shown state and
 * queues the differences as events, which a single dispatcher thread translates to UI buttons and
 * hands to the window. Link changes skip the queue and are sent from the device thread itself. A
 * Worker's report memory is touched by its own thread alone, while the threads share the atomics,
 * the queue and the key map under its mutex. Starting and stopping belong to the UI thread, and a
 * stop has to release both a blocked read and a blocked send before it joins.
 */
#include "device/device_monitor.h"

#include "device/window_messages.h"
#include "settings/ini_file.h"
#include "util/log.h"

#include <cstdio>

namespace glide::device {

namespace {

constexpr std::size_t kReportBytes = 15; // bytes 0..14 carry the state

} // namespace

// One device thread and the state it remembers between reports.
struct DeviceMonitor::Worker {
    std::size_t index = 0;
    MonitoredDevice device;
    std::jthread thread; // its stop token releases a send waiting for the window
    std::atomic<bool> ended{false}; // the loop has ended (a failed read, or released)
    // Starts all clear, so a button already held at the first report is taken as pressed there and
    // gives its release normally later.
    std::array<bool, kMonitoredButtons> lastBits{};
    std::array<std::uint8_t, 5> lastDpiBytes{}; // report bytes 10..14
    // Keeps the first report from being compared with the zeros above and queued as a change.
    bool dpiRemembered = false;
    // What a mouse that is not the shown one reported last (report bytes 6 and 8).
    int lastProfile = -1;
    // A negative value means that nothing has been recorded yet.
    int lastDpiLevel = -1;
};

// Turns the file's direction round: the file gives a code for each button, the map gives a button
// for each code. K3_MAP=7 becomes map[7] = 2.
KeyMap keyMapFromFeatureFile(const std::filesystem::path& deviceFolder) {
    KeyMap map;
    map.fill(-1);
    const auto ini = settings::loadIni(deviceFolder / "Config" / "DeviceFeature.ini");
    for (int n = 1; n <= kMonitoredButtons; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "K%d_MAP", n);
        const int code = ini.readInt("KEYMAP", key);
        // Codes outside 1..255 are skipped. When two buttons name the same code, the
        // lower-numbered one keeps it.
        if (code >= 1 && code < static_cast<int>(map.size()) &&
            map[static_cast<std::size_t>(code)] < 0) {
            map[static_cast<std::size_t>(code)] = n - 1;
        }
    }
    return map;
}

DeviceMonitor::DeviceMonitor(MessageSink& sink, ShownConfiguration& shown, DeviceLink& link,
                             std::atomic<int>& wirelessLink)
    : sink_(sink), shown_(shown), link_(link), wirelessLink_(wirelessLink) {
    // The member starts as zeros, which would send every key to UI button 0. With -1 throughout,
    // button events are dropped until setKeyMap is called.
    keyMap_.fill(-1);
}

DeviceMonitor::~DeviceMonitor() {
    // The dispatcher loop does not test its stop token, so the queue is closed to end its wait.
    // The stop request that follows is for a send still waiting on the window.
    queue_.close();
    if (dispatcher_.joinable()) {
        dispatcher_.request_stop();
        dispatcher_.join();
    }
    // The threads are joined here and not left to the jthread destructors, which would not cancel
    // a read and would run after the members declared behind workers_ are gone.
    for (auto& w : workers_) {
        if (w) {
            stop(*w);
        }
    }
}

void DeviceMonitor::stop(Worker& worker) {
    if (worker.thread.joinable()) {
        // The thread may be in its read or waiting for the window, which is the caller.
        worker.thread.request_stop();
        // The stop request comes first, so a loop returning from the cancelled read finds it set
        // and does not read again.
        worker.device.reader->cancelRead();
        worker.thread.join();
    }
}

void DeviceMonitor::startDeviceThread(std::size_t index, const MonitoredDevice& device) {
    if (index >= kMaxMonitoredDevices || device.present == nullptr || device.reader == nullptr) {
        return;
    }
    if (workers_.size() <= index) {
        // Growing the vector moves the pointers, not the Workers, so threads already running keep
        // valid references.
        workers_.resize(index + 1);
    }
    auto& slot = workers_[index];
    if (slot && slot->thread.joinable()) {
        // A thread is kept only while its loop runs, its device is present and the reader is the
        // same. Otherwise it is joined first and a new Worker starts with nothing remembered.
        if (!slot->ended.load() && slot->device.present->load() &&
            slot->device.reader == device.reader) {
            return; // already running
        }
        stop(*slot);
    }
    auto worker = std::make_unique<Worker>();
    worker->index = index;
    worker->device = device;
    // Published before the thread starts, so that the dispatcher finds the flag for the first
    // event this thread queues.
    presentFlags_[index].store(device.present);
    slot = std::move(worker);
    util::debugLog("创建线程\n");
    Worker* raw = slot.get();
    raw->thread = std::jthread([this, raw](std::stop_token stop) { runDevice(*raw, stop); });
}

// The Worker stays in its slot after the join, so running() gives false and a later start replaces
// it.
void DeviceMonitor::stopDevice(std::size_t index) {
    if (index < workers_.size() && workers_[index]) {
        stop(*workers_[index]);
    }
}

// A thread that has left its loop stays joinable until it is joined, hence the extra look at
// ended.
bool DeviceMonitor::running(std::size_t index) const {
    return index < workers_.size() && workers_[index] && workers_[index]->thread.joinable() &&
           !workers_[index]->ended.load();
}

void DeviceMonitor::StartEventDispatcher() {
    if (!dispatcher_.joinable()) {
        dispatcher_ = std::jthread([this](std::stop_token stop) { runDispatcher(stop); });
    }
}

void DeviceMonitor::setKeyMap(const KeyMap& map) {
    std::lock_guard lock(keyMapMutex_);
    keyMap_ = map;
}

void DeviceMonitor::runDevice(Worker& worker, const std::stop_token& stop) {
    // Never shorter than the state bytes, even when the device states a smaller report length.
    std::vector<std::uint8_t> buffer(
        std::max<std::size_t>(worker.device.reportLength, kReportBytes));
    while (worker.device.present->load() && !stop.stop_requested()) {
        const int n = worker.device.reader->readInput(buffer, kReadWaitMs);
        if (n < 0) {
            break; // gone, failed or cancelled: the next device change starts a new thread
        }
        // Devices that are not mice are read too, so that a failed read ends their thread, but
        // their reports are ignored. A result of 0 just goes round to test the flags again.
        if (n > 0 && worker.device.isMouse) {
            handleReport(worker, buffer.data(), n, stop);
        }
    }
    worker.ended.store(true);
}

void DeviceMonitor::handleReport(Worker& w, const std::uint8_t* data, int length,
                                 const std::stop_token& stop) {
    // Bytes missing from a short report read as 0.
    std::array<std::uint8_t, kReportBytes> r{};
    std::copy_n(data, std::min<std::size_t>(static_cast<std::size_t>(length), kReportBytes),
                r.begin());
    const int dev = static_cast<int>(w.index);

    // An input report over HID means the mouse is not on Bluetooth.
    link_.setBleActive(false);
    if (!w.device.isWired) {
        util::debugLog("连接状态:%d\n", r[1]);
        if (r[1] != wirelessLink_.load()) {
            // Stored before the send, so that a handler reading the flag sees the new state. The
            // comparison above limits the message and linkLost to real changes, not every report.
            wirelessLink_.store(r[1]);
            sink_.sendUnlessStopped(msg::WM_StateRefresh, 1, 1, stop);
            if (r[1] == 0) {
                shown_.linkLost();
            }
        }
    } else if (wirelessLink_.load() == 0) {
        // Any report from a wired mouse proves a link, so only a flag of 0 needs correcting.
        wirelessLink_.store(1);
        sink_.sendUnlessStopped(msg::WM_StateRefresh, 1, 0, stop);
    }

    if (r[0] != kInputReportId) {
        return; // other reports only carry the link state
    }
    if (wirelessLink_.load() != 0) {
        queueButtonEvents(w, r.data());
    }
    // The DPI value is remembered from every report, also from those without a link, so that
    // the report bringing the link back tells the window the mouse's value.
    const int dpiValue = r[11] | (r[12] << 8);
    // The remembered bytes begin at report byte 10, so entries 1 and 2 are report bytes 11 and 12.
    const int remembered = w.lastDpiBytes[1] | (w.lastDpiBytes[2] << 8);
    if (dpiValue != 0) {
        lastDpiValue_[w.index].store(dpiValue);
    }
    if (dpiValue != 0 && w.dpiRemembered && dpiValue != remembered) {
        queue_.push(
            {dev, static_cast<int>(DeviceEventKind::DpiValue), 0, dpiValueParam(r[8], dpiValue)});
    }
    // Zeros are remembered as well: after 800, 0, 800 the third report counts as a change and is
    // queued.
    std::copy_n(r.begin() + 10, w.lastDpiBytes.size(), w.lastDpiBytes.begin());
    w.dpiRemembered = true;
}

void DeviceMonitor::setShownDevices(std::size_t wired, std::size_t wireless) {
    shownWired_.store(wired);
    shownWireless_.store(wireless);
    // Set last, so that a device thread seeing the choice made also finds the indexes stored.
    shownChosen_.store(true);
}

void DeviceMonitor::queueButtonEvents(Worker& w, const std::uint8_t* r) {
    const int dev = static_cast<int>(w.index);
    const bool isShown = !shownChosen_.load() || w.index == shownWired_.load() ||
                         w.index == shownWireless_.load();
    if (!isShown && w.lastProfile < 0) {
        w.lastProfile = r[6]; // the first report of it is where it starts
        w.lastDpiLevel = r[8];
    }
    for (int i = 0; i < kMonitoredButtons; ++i) {
        // The report has bits for 16 buttons only; the remaining ones up to kMonitoredButtons
        // count as not pressed.
        const bool bit = i < 8    ? ((r[2] >> i) & 1) != 0
                         : i < 16 ? ((r[3] >> (i - 8)) & 1) != 0
                                  : false;
        const bool released = bit != w.lastBits[static_cast<std::size_t>(i)] && !bit;
        // Updated before the skin test, so a release during a skin switch is dropped for good and
        // not reported later.
        w.lastBits[static_cast<std::size_t>(i)] = bit;
        if (!released || shown_.switchingSkins()) {
            continue;
        }
        if (!isShown) {
            // Another mouse: its profile and DPI level as they change, for its own documents.
            if (w.lastProfile >= 0 && r[6] != w.lastProfile) {
                queue_.push({dev, static_cast<int>(DeviceEventKind::Profile), i, r[6]});
            }
            if (w.lastDpiLevel >= 0 && r[8] != w.lastDpiLevel && r[8] != 0) {
                queue_.push({dev, static_cast<int>(DeviceEventKind::DpiLevel), i, r[8]});
            }
            // Moved on at the first released button, so two buttons released in one report give
            // one event, with the lower index.
            w.lastProfile = r[6];
            w.lastDpiLevel = r[8];
            continue;
        }
        if (r[6] != shown_.currentProfile()) {
            queue_.push({dev, static_cast<int>(DeviceEventKind::Profile), i, r[6]});
        }
        // The byte counts levels from 1 and the configuration from 0: byte 3 is level 2. A 0 is
        // tested as level 0, and dispatch drops the event.
        const int level = r[8] == 0 ? 0 : r[8] - 1;
        if (r[8] != shown_.currentDpiLevel() + 1 && shown_.dpiLevelEnabled(level)) {
            queue_.push({dev, static_cast<int>(DeviceEventKind::DpiLevel), i, r[8]});
        }
        // The expected byte is the index plus one with the top bit set: index 2 matches 0x83.
        if (r[9] != 0 && r[9] != ((shown_.currentLedModeIndex() + 1) | 0x80)) {
            queue_.push({dev, static_cast<int>(DeviceEventKind::LedMode), i, r[9]});
        }
        const int rate = shown_.currentRateCode();
        if (r[7] != rate) {
            util::debugLog("curRptRate:%d,input7:%d\n", rate, r[7]);
            queue_.push({dev, static_cast<int>(DeviceEventKind::ReportRate), i, r[7]});
        }
    }
}

void DeviceMonitor::runDispatcher(const std::stop_token& stop) {
    while (const auto event = queue_.waitPop()) {
        dispatch(*event, stop);
    }
}

void DeviceMonitor::dispatch(const DeviceEvent& e, const std::stop_token& stop) {
    if (static_cast<DeviceEventKind>(e.kind) == DeviceEventKind::DpiValue) {
        sink_.post(msg::WM_DeviceDpiValue, e.value, e.deviceIndex); // no button of its own
        return;
    }
    if (e.buttonIndex < 0 || e.buttonIndex >= kMonitoredButtons) {
        return;
    }
    int ui = -1;
    {
        std::lock_guard lock(keyMapMutex_);
        // The map counts keys from 1, so button 0 looks up entry 1. The lock ends before any send,
        // so a waiting window cannot hold up setKeyMap.
        ui = keyMap_[static_cast<std::size_t>(e.buttonIndex + 1)];
    }
    if (ui < 0) {
        return; // the button is not on the pages
    }
    // The device may have gone while its event sat in the queue; the two messages sent with
    // waiting check this first.
    const auto present = [this, &e] {
        if (e.deviceIndex < 0 || static_cast<std::size_t>(e.deviceIndex) >= kMaxMonitoredDevices) {
            return false;
        }
        const std::atomic<bool>* flag =
            presentFlags_[static_cast<std::size_t>(e.deviceIndex)].load();
        return flag != nullptr && flag->load();
    };
    // Packs the button above the value byte: value 3 on button 2 gives 515.
    const std::intptr_t withButton = e.value + 256 * ui;
    switch (static_cast<DeviceEventKind>(e.kind)) {
    case DeviceEventKind::DpiLevel:
        if (e.value != 0) {
            sink_.post(msg::WM_DeviceDpiLevel, withButton, e.deviceIndex);
        }
        break;
    case DeviceEventKind::Profile:
        sink_.post(msg::WM_DeviceProfile, withButton, e.deviceIndex);
        break;
    case DeviceEventKind::LedMode:
        if (present()) {
            // The mask drops bit 6 and keeps the top bit: 0xC3 on button 2 gives 0x283.
            sink_.sendUnlessStopped(msg::WM_DeviceLedMode, (ui << 8) | (e.value & 0xBF),
                                    e.deviceIndex, stop);
        }
        break;
    case DeviceEventKind::ReportRate:
        if (present()) {
            sink_.sendUnlessStopped(msg::WM_DeviceReportRate, withButton, e.deviceIndex, stop);
        }
        break;
    default:
        break; // an unknown kind is dropped; keeping it would stall the queue
    }
}

} // namespace glide::device
