/*
 * Simulates the mouse itself: one memory, reached through a cable port, a dongle port and a
 * Bluetooth link. A frame set on a port is run by receiveFrame() and its answer waits in that port
 * for getFeature(), while bleFrame() returns the answer in the same call. mutex_ guards the
 * changing state; the helpers without a lock of their own expect it held. Listeners and the trace
 * sink also run under it, so they should only hand the news on. Counters set from outside make
 * transfers fail, blank answers or pull every connection.
 */
#include "emulator/virtual_mouse.h"

#include <algorithm>
#include <cstdio>

namespace glide::emulator {

namespace {

constexpr std::array<Connection, 2> kAllConnections{Connection::Cable, Connection::Dongle};

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

// Whether `names` (joined by ",") holds `name` exactly.
bool listsName(std::string_view names, std::string_view name) {
    // Without a comma, substr() with npos takes the whole rest, so the last name is compared too.
    // In "GM-1 BLE,R210 BLE" the first round cuts off "GM-1 BLE," and the second matches "R210
    // BLE".
    while (true) {
        const std::size_t comma = names.find(',');
        if (names.substr(0, comma) == name) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        names.remove_prefix(comma + 1);
    }
}

} // namespace

std::optional<Connections> parseConnections(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, Connections>, 4> kNames{{
        {"cable", Connections::Cable},
        {"dongle", Connections::Dongle},
        {"both", Connections::Both},
        {"ble", Connections::Ble},
    }};
    std::uint8_t set = 0;
    // Each round takes one word and adds its bits. "cable,ble" gives the bits of both;
    // "cable,cable" is refused in the second round, and "cable," because the word after the comma
    // is empty.
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view word = text.substr(0, comma);
        const auto* it =
            std::ranges::find(kNames, word, &std::pair<std::string_view, Connections>::first);
        if (it == kNames.end() || (set & static_cast<std::uint8_t>(it->second)) != 0) {
            return std::nullopt; // unknown, empty, or a connection named twice
        }
        set |= static_cast<std::uint8_t>(it->second);
        if (comma == std::string_view::npos) {
            return static_cast<Connections>(set);
        }
        text.remove_prefix(comma + 1);
    }
}

std::string_view connectionName(Connection connection) {
    return connection == Connection::Cable ? "cable" : "dongle";
}

// Compares with connectionName(), so the two functions stay each other's inverse.
std::optional<Connection> parseConnection(std::string_view text) {
    for (auto c : kAllConnections) {
        if (connectionName(c) == text) {
            return c;
        }
    }
    return std::nullopt;
}

// Configured ports start plugged in with plug count 1, the others unplugged with 0. The time taken
// here is the zero point of the trace stamps.
VirtualMouse::VirtualMouse(const MouseModel& model, Connections connections,
                           const device::Pacer& clock)
    : model_(model), clock_(clock), startMs_(clock.nowMs()), memory_(factoryMemory(model)),
      bleConfigured_(includes(connections, Connections::Ble)) {
    port(Connection::Cable).configured = includes(connections, Connections::Cable);
    port(Connection::Dongle).configured = includes(connections, Connections::Dongle);
    memory_.bleOn = bleConfigured_;
    for (auto& p : ports_) {
        p.plugged = p.configured;
        p.plugCount = p.configured ? 1 : 0;
    }
}

std::uint16_t VirtualMouse::productId(Connection connection) const {
    return connection == Connection::Cable ? model_.wiredProductId : model_.dongleProductId;
}

std::string_view VirtualMouse::productString(Connection connection) const {
    return connection == Connection::Cable ? model_.wiredProduct : model_.dongleProduct;
}

bool VirtualMouse::plugged(Connection connection) const {
    std::lock_guard lock(mutex_);
    return port(connection).plugged;
}

std::uint64_t VirtualMouse::plugCount(Connection connection) const {
    std::lock_guard lock(mutex_);
    return port(connection).plugCount;
}

// The caller owns the queue and the port keeps only a weak pointer, so dropping the queue is
// enough to stop receiving. Expired entries are removed on the next open or send.
std::shared_ptr<InputQueue> VirtualMouse::openInput(Connection connection) {
    std::lock_guard lock(mutex_);
    auto& p = port(connection);
    if (!p.plugged) {
        return nullptr;
    }
    auto queue = std::make_shared<InputQueue>();
    std::erase_if(p.inputs, [](const auto& weak) { return weak.expired(); });
    p.inputs.push_back(queue);
    return queue;
}

// The cable always reaches the mouse, while the dongle needs the radio link. A dongle without it
// still takes frames, and receiveFrame() is told that the mouse is out of reach.
bool VirtualMouse::reachesMouse(Connection c) const {
    return c == Connection::Cable || memory_.link;
}

bool VirtualMouse::beginTransfer(Connection c, std::uint64_t plugIn) {
    const auto& p = port(c);
    // Tested before the fault counter, so a stale handle does not use up a requested failure.
    if (!p.plugged || p.plugCount != plugIn) {
        return false;
    }
    return !takeTransferFault();
}

// USB and Bluetooth transfers draw on the same counter: after failTransfers(2) the next two fail,
// whichever way they come.
bool VirtualMouse::takeTransferFault() {
    if (failTransfers_ > 0) {
        --failTransfers_;
        return true;
    }
    return false;
}

void VirtualMouse::endTransfer() {
    // Counts completed transfers only, and 0 means off. With 3 set, the third transfer still
    // succeeds, and then both ports are unplugged and the Bluetooth link is dropped.
    if (unplugAfter_ > 0 && --unplugAfter_ == 0) {
        for (auto c : kAllConnections) {
            setPlugged(c, false);
        }
        dropBleLink();
    }
}

bool VirtualMouse::setFeature(Connection connection, std::uint64_t plugIn,
                              std::span<const std::uint8_t> report) {
    std::lock_guard lock(mutex_);
    if (report.size() != kFrameReportSize || report[0] != kFrameReportId) {
        return false; // the device has no other writable report, nor another size
    }
    if (!beginTransfer(connection, plugIn)) {
        return false;
    }
    trace("SET", report);
    FrameReport frame{};
    std::ranges::copy(report, frame.begin());
    // Each port keeps its own last answer, so a frame sent over the cable does not disturb one
    // waiting at the dongle. The next frame on the same port replaces it.
    port(connection).lastAnswer = receiveFrame(memory_, model_, frame, reachesMouse(connection));
    endTransfer();
    return true;
}

int VirtualMouse::getFeature(Connection connection, std::uint64_t plugIn,
                             std::span<std::uint8_t> report) {
    std::lock_guard lock(mutex_);
    if (report.empty()) {
        return -1;
    }
    // Byte 0 names the wanted report on entry. The buffer may be longer than the report; the
    // return value is the report's own size. A wrong id or a short buffer fails without using up a
    // transfer fault.
    const bool frameReport = report[0] == kFrameReportId && report.size() >= kFrameReportSize;
    const bool infoWanted = report[0] == kInfoReportId && report.size() >= kInfoReportSize;
    if ((!frameReport && !infoWanted) || !beginTransfer(connection, plugIn)) {
        return -1;
    }
    if (infoWanted) {
        const auto info = infoReport();
        std::ranges::copy(info, report.begin());
        trace("GET", info);
        endTransfer();
        return static_cast<int>(info.size());
    }
    // Works on a copy, so a spoiled read leaves the stored answer whole: after failAnswers(1) the
    // first read is blanked and a second one returns the full answer. The id is written because a
    // fresh plug-in holds only zeros.
    FrameReport answer = port(connection).lastAnswer;
    answer[0] = kFrameReportId;
    spoilAnswer(answer);
    std::ranges::copy(answer, report.begin());
    trace("GET", answer);
    endTransfer();
    return static_cast<int>(answer.size());
}

void VirtualMouse::press(Button button) {
    std::lock_guard lock(mutex_);
    // Comes before the reports are built, so they show the memory as the press left it. Each port
    // that reaches the mouse then gets a report with the button's bits and one with none, the
    // release.
    pressButton(memory_, model_, button);
    const auto pressed = inputReport(memory_, model_, buttonSpec(button).bits, 1);
    for (auto c : kAllConnections) {
        if (reachesMouse(c)) {
            sendInput(c, pressed);
            sendInput(c, inputReport(memory_, model_, 0, 1));
        }
    }
    // Over Bluetooth the change goes out once, as a state report naming the button.
    BleNotice notice;
    notice.kind = BleNotice::Kind::State;
    notice.report = pressed;
    notifyBle(notice);
}

void VirtualMouse::setBattery(int level, bool charging) {
    std::lock_guard lock(mutex_);
    // Kept to compare with the result, so that setting the same level and charging state again
    // sends no notice.
    const auto before = std::pair(memory_.battery, memory_.charging);
    // Limits the level to 0 to 100 before narrowing: 130 becomes 100 and -5 becomes 0.
    memory_.battery = static_cast<std::uint8_t>(std::clamp(level, 0, 100));
    // Counts only the change from not charging to charging. count + 1 is computed as int, so 255
    // gives 256 and is held at 255 instead of wrapping to 0.
    if (charging && !memory_.charging) {
        auto& count = memory_.bytes(Table::ChargeCount, 0)[0];
        count = static_cast<std::uint8_t>(std::min(count + 1, 255));
    }
    memory_.charging = charging;
    if (before != std::pair(memory_.battery, memory_.charging)) {
        batteryChanged();
    }
}

void VirtualMouse::batteryChanged() {
    BleNotice notice;
    notice.kind = BleNotice::Kind::Battery;
    notice.level = memory_.battery;
    notice.charging = memory_.charging;
    notifyBle(notice);
}

void VirtualMouse::setBleOn(bool on) {
    std::lock_guard lock(mutex_);
    if (!bleConfigured_ || memory_.bleOn == on) {
        return;
    }
    memory_.bleOn = on;
    if (!on) {
        dropBleLink();
        return;
    }
    BleNotice notice;
    notice.kind = BleNotice::Kind::Advertising;
    // Goes to all listeners directly, since notifyBle() sends nothing while no central holds the
    // link.
    for (const auto& [token, listener] : bleListeners_) {
        listener(notice);
    }
}

int VirtualMouse::addBleListener(std::function<void(const BleNotice&)> listener) {
    std::lock_guard lock(mutex_);
    // The counter is shared with addPlugListener(). In bleCentral_ the value 0 means that no
    // central is connected, so 0 must not be handed out as a token.
    const int token = nextListenerToken_++;
    bleListeners_.emplace_back(token, std::move(listener));
    return token;
}

void VirtualMouse::removeBleListener(int token) {
    std::lock_guard lock(mutex_);
    // A leaving central gives up the link without a LinkLost notice, so its owner has to do its
    // own clearing up.
    if (bleCentral_ == token) {
        bleCentral_ = 0;
        memory_.bleLinked = false;
    }
    std::erase_if(bleListeners_, [token](const auto& entry) { return entry.first == token; });
}

bool VirtualMouse::bleConnect(int token, std::string_view acceptedNames) {
    std::lock_guard lock(mutex_);
    if (!bleConfigured_ || !memory_.bleOn || (bleCentral_ != 0 && bleCentral_ != token)) {
        return false;
    }
    // The holder may connect again: it gets true, but no second battery notice and no new check of
    // the names.
    if (bleCentral_ == token) {
        return true;
    }
    const bool known = std::ranges::any_of(
        bleListeners_, [token](const auto& entry) { return entry.first == token; });
    if (!known || !listsName(acceptedNames, model_.bleName)) {
        return false;
    }
    bleCentral_ = token;
    memory_.bleLinked = true;
    // Has to follow the assignment of bleCentral_, by which notifyBle() finds the listener. The
    // new central therefore hears the battery level before this call returns.
    batteryChanged();
    return true;
}

void VirtualMouse::bleDisconnect(int token) {
    std::lock_guard lock(mutex_);
    if (bleCentral_ == token) {
        bleCentral_ = 0;
        memory_.bleLinked = false;
    }
}

bool VirtualMouse::bleLinked(int token) const {
    std::lock_guard lock(mutex_);
    // Without the test for 0, token 0 would count as linked whenever no central is connected.
    return token != 0 && bleCentral_ == token;
}

bool VirtualMouse::bleFrame(int token, std::span<const std::uint8_t> report, FrameReport& answer) {
    std::lock_guard lock(mutex_);
    // The fault is taken last, so a frame refused for its token, size or id does not use one up.
    if (token == 0 || bleCentral_ != token || report.size() != kFrameReportSize ||
        report[0] != kFrameReportId || takeTransferFault()) {
        return false;
    }
    trace("BLE", report);
    FrameReport frame{};
    std::ranges::copy(report, frame.begin());
    answer = receiveFrame(memory_, model_, frame, true);
    // Only queries, with bit 7 set, have their answer spoiled and traced: 0x85 can use up a
    // failAnswers() count, 0x05 cannot.
    if ((frame[frame::kCommand] & 0x80) != 0) {
        spoilAnswer(answer);
        trace("BLEANSWER", answer);
    }
    endTransfer();
    return true;
}

void VirtualMouse::notifyBle(const BleNotice& notice) {
    if (bleCentral_ == 0) {
        return;
    }
    for (const auto& [token, listener] : bleListeners_) {
        if (token == bleCentral_) {
            listener(notice);
        }
    }
}

void VirtualMouse::dropBleLink() {
    if (bleCentral_ == 0) {
        return;
    }
    BleNotice notice;
    notice.kind = BleNotice::Kind::LinkLost;
    // Sent before bleCentral_ is cleared, because notifyBle() would find no receiver afterwards.
    notifyBle(notice);
    bleCentral_ = 0;
    memory_.bleLinked = false;
}

void VirtualMouse::spoilAnswer(FrameReport& answer) {
    if (failAnswers_ > 0) {
        --failAnswers_;
        // Blanks everything from the length field on; the bytes before it stay, so the answer can
        // still be matched to its frame header.
        std::fill(answer.begin() + frame::kLength, answer.end(), 0);
    }
}

void VirtualMouse::setLink(bool up) {
    std::lock_guard lock(mutex_);
    if (memory_.link == up) {
        return;
    }
    memory_.link = up;
    // Only the dongle is told, as the cable does not depend on the radio link.
    sendInput(Connection::Dongle, inputReport(memory_, model_, 0, up ? 1 : 0));
}

void VirtualMouse::unplug(std::optional<Connection> connection) {
    std::lock_guard lock(mutex_);
    for (auto c : kAllConnections) {
        if (!connection || *connection == c) {
            setPlugged(c, false);
        }
    }
}

void VirtualMouse::plug(std::optional<Connection> connection) {
    std::lock_guard lock(mutex_);
    for (auto c : kAllConnections) {
        // Without an argument only the configured connections are plugged in; a connection named
        // outright is plugged in even if it was not configured.
        if (connection ? *connection == c : port(c).configured) {
            setPlugged(c, true);
        }
    }
}

void VirtualMouse::setPlugged(Connection c, bool plugged) {
    auto& p = port(c);
    if (p.plugged == plugged) {
        return;
    }
    p.plugged = plugged;
    if (plugged) {
        // Makes handles of earlier plug-ins invalid: one opened at count 1 is refused by
        // beginTransfer() once a replug has made it 2. Unplugging leaves the count alone.
        ++p.plugCount;
        p.lastAnswer = FrameReport{};
    } else {
        for (const auto& weak : p.inputs) {
            if (auto queue = weak.lock()) {
                queue->close();
            }
        }
        p.inputs.clear();
    }
    // Called last, so a listener hears of the change when the port is already in its new state. An
    // unchanged state returned above and is not reported.
    for (const auto& [token, listener] : plugListeners_) {
        listener(c, plugged);
    }
}

void VirtualMouse::sendInput(Connection c, const InputReport& report) {
    auto& p = port(c);
    if (!p.plugged) {
        return;
    }
    std::erase_if(p.inputs, [](const auto& weak) { return weak.expired(); });
    // Every open handle has its own queue and gets its own copy of the report; with the port
    // unplugged the report is lost.
    for (const auto& weak : p.inputs) {
        if (auto queue = weak.lock()) {
            queue->push(report);
        }
    }
}

void VirtualMouse::failAnswers(int count) {
    std::lock_guard lock(mutex_);
    // Sets the number of answers still to spoil and does not add to it; 0 or a negative count
    // switches the fault off. The two setters below work the same way.
    failAnswers_ = std::max(count, 0);
}

void VirtualMouse::failTransfers(int count) {
    std::lock_guard lock(mutex_);
    failTransfers_ = std::max(count, 0);
}

void VirtualMouse::unplugAfterTransfers(int count) {
    std::lock_guard lock(mutex_);
    unplugAfter_ = std::max(count, 0);
}

MouseMemory VirtualMouse::memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

std::string VirtualMouse::stateJson() const {
    std::lock_guard lock(mutex_);
    // The namespace is spelled out because the member of the same name would hide the free
    // function.
    return emulator::stateJson(memory_);
}

void VirtualMouse::setTraceSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(mutex_);
    traceSink_ = std::move(sink);
}

int VirtualMouse::addPlugListener(std::function<void(Connection, bool)> listener) {
    std::lock_guard lock(mutex_);
    const int token = nextListenerToken_++;
    plugListeners_.emplace_back(token, std::move(listener));
    return token;
}

void VirtualMouse::removePlugListener(int token) {
    std::lock_guard lock(mutex_);
    std::erase_if(plugListeners_, [token](const auto& entry) { return entry.first == token; });
}

void VirtualMouse::trace(std::string_view direction, std::span<const std::uint8_t> report) {
    if (!traceSink_) {
        return;
    }
    const auto ms = static_cast<unsigned long long>(clock_.nowMs() - startMs_);
    // Large enough for the longest 64-bit value: 20 digits, a space and the terminating zero make
    // 22 bytes.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%llu ", ms);
    std::string line = stamp;
    line += direction;
    line += ' ';
    line += hex(report);
    // The sink gets a view of a local string, so it must copy a line it wants to keep.
    traceSink_(line);
}

} // namespace glide::emulator
