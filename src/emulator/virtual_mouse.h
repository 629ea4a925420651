// The virtual mouse: the firmware model (firmware.h) inside a device that can be reached by
// cable, through its 2.4 GHz receiver and over Bluetooth LE, in any combination; that can be
// unplugged and plugged, lose and regain its wireless link, switch its Bluetooth off and on,
// charge, and misbehave on demand; and that traces every report it receives and answers.
//
// Thread-safe: every member may be called from any thread. Trace lines, plug events and
// Bluetooth notices are delivered on the calling thread while the mouse's lock is held, so
// their receivers must not call back into the mouse.
#pragma once

#include "device/pacer.h"
#include "emulator/firmware.h"
#include "emulator/input_queue.h"
#include "emulator/mouse_memory.h"
#include "emulator/mouse_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glide::emulator {

// One HID way into the mouse: its own USB interface (cable) or the receiver's.
enum class Connection : std::uint8_t { Cable, Dongle };
// The connections a mouse is set up with: a set of cable, dongle and Bluetooth LE.
enum class Connections : std::uint8_t { Cable = 1, Dongle = 2, Both = 3, Ble = 4 };

constexpr Connections operator|(Connections a, Connections b) {
    return static_cast<Connections>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
// Whether every connection of `part` is in `set`.
constexpr bool includes(Connections set, Connections part) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(part)) ==
           static_cast<std::uint8_t>(part);
}

// "cable", "dongle", "both", "ble", or a list of these joined by "," with no connection twice
// ("cable,ble", "both,ble").
std::optional<Connections> parseConnections(std::string_view text);
std::string_view connectionName(Connection connection); // "cable" or "dongle"
std::optional<Connection> parseConnection(std::string_view text);

// What the mouse tells the central holding its Bluetooth link (and, for Advertising, every
// central listening).
struct BleNotice {
    enum class Kind : std::uint8_t {
        Battery,     // level and charging: on connecting and on every change
        State,       // the mouse changed its own state: `report` is its input report 5
        LinkLost,    // the link dropped (Bluetooth switched off, or every connection lost)
        Advertising, // Bluetooth came on again: the mouse can be connected
    };
    Kind kind = Kind::Battery;
    int level = 0;
    bool charging = false;
    InputReport report{};
};

class VirtualMouse {
public:
    // `clock` stamps the trace; it must outlive the mouse. Tests pass the VirtualPacer that
    // the device link waits on, so traces are in virtual time.
    VirtualMouse(const MouseModel& model, Connections connections, const device::Pacer& clock);
    VirtualMouse(const VirtualMouse&) = delete;
    VirtualMouse& operator=(const VirtualMouse&) = delete;

    [[nodiscard]] const MouseModel& model() const { return model_; }
    [[nodiscard]] std::uint16_t productId(Connection connection) const;
    [[nodiscard]] std::string_view productString(Connection connection) const;

    // --- the host's side ---------------------------------------------------------------
    // Whether `connection` is plugged in now, and the number of its current plug-in (an
    // open handle belongs to one plug-in and fails for ever after an unplug).
    [[nodiscard]] bool plugged(Connection connection) const;
    [[nodiscard]] std::uint64_t plugCount(Connection connection) const;
    // A queue receiving the input reports of `connection` from now on; null when unplugged.
    std::shared_ptr<InputQueue> openInput(Connection connection);
    // Feature reports through `connection` for the handle of plug-in `plugIn`. setFeature
    // returns false when the transfer failed; getFeature returns the bytes read including
    // the report id, or -1.
    bool setFeature(Connection connection, std::uint64_t plugIn,
                    std::span<const std::uint8_t> report);
    int getFeature(Connection connection, std::uint64_t plugIn, std::span<std::uint8_t> report);

    // --- the user's hand -----------------------------------------------------------------
    // Presses and releases `button`: the firmware acts, and a press and a release report go
    // out on every connection that reaches the mouse (over Bluetooth one State notice).
    void press(Button button);
    // Battery level 0..100 (clamped) and charging; starting to charge counts one charge. A
    // change is told to the Bluetooth central.
    void setBattery(int level, bool charging);
    // The mouse's link to its receiver. A change is reported by the receiver at once.
    void setLink(bool up);
    // Unplugs or plugs one connection, or every connection the mouse was set up with.
    void unplug(std::optional<Connection> connection = std::nullopt);
    void plug(std::optional<Connection> connection = std::nullopt);

    // --- Bluetooth LE (a mouse set up with Connections::Ble) ----------------------------
    [[nodiscard]] bool bleConfigured() const { return bleConfigured_; }
    [[nodiscard]] std::string_view bleName() const { return model_.bleName; }
    // The user's hand: Bluetooth on or off (or the mouse in or out of range). Off drops the
    // link (its central hears LinkLost); on tells every listener that the mouse advertises.
    void setBleOn(bool on);
    // A central (a Bluetooth component) listens: `listener` gets the notices meant for it.
    // Returns a token for the calls below.
    int addBleListener(std::function<void(const BleNotice&)> listener);
    // The central goes away; a link it holds drops without a notice.
    void removeBleListener(int token);
    // Central `token` connects. True when the mouse has Bluetooth, it is on, no other central
    // holds the link, and `acceptedNames` (names joined by ",") holds bleName(); the mouse
    // then reports its battery. Connecting again while holding the link is true at once.
    bool bleConnect(int token, std::string_view acceptedNames);
    void bleDisconnect(int token);
    [[nodiscard]] bool bleLinked(int token) const;
    // One feature report 6 over the link of central `token`: false when it holds no link,
    // the report is not 41 bytes with id 6, or the transfer fails; else `answer` is what the
    // firmware answers (length 0 for writes).
    bool bleFrame(int token, std::span<const std::uint8_t> report, FrameReport& answer);

    // --- faults on demand ------------------------------------------------------------------
    // The next `count` answers (get-feature of report 6, or a query over Bluetooth) carry
    // length 0.
    void failAnswers(int count);
    // The next `count` transfers (set or get feature, a report over Bluetooth) fail.
    void failTransfers(int count);
    // After `count` more successful transfers every connection is unplugged and the
    // Bluetooth link drops (0: never).
    void unplugAfterTransfers(int count);

    // --- inspection ------------------------------------------------------------------------
    [[nodiscard]] MouseMemory memory() const;
    [[nodiscard]] std::string stateJson() const;
    // Receives one line per report received ("<ms> SET <hex>", over Bluetooth "<ms> BLE
    // <hex>") and answered ("<ms> GET <hex>", over Bluetooth "<ms> BLEANSWER <hex>"),
    // without a line feed. Pass an empty function to stop tracing.
    void setTraceSink(std::function<void(std::string_view)> sink);
    // Receives every plug (true) and unplug (false). Returns a token for removePlugListener.
    int addPlugListener(std::function<void(Connection, bool)> listener);
    void removePlugListener(int token);

private:
    struct Port {
        bool configured = false;
        bool plugged = false;
        std::uint64_t plugCount = 0;
        FrameReport lastAnswer{};
        std::vector<std::weak_ptr<InputQueue>> inputs;
    };

    Port& port(Connection c) { return ports_[static_cast<std::size_t>(c)]; }
    [[nodiscard]] const Port& port(Connection c) const {
        return ports_[static_cast<std::size_t>(c)];
    }
    bool reachesMouse(Connection c) const;
    // Checks plug state and faults for one transfer; false when it fails.
    bool beginTransfer(Connection c, std::uint64_t plugIn);
    bool takeTransferFault();
    void endTransfer();
    void notifyBle(const BleNotice& notice); // to the central holding the link, if any
    void dropBleLink();                      // LinkLost to the central, then no link
    void batteryChanged();
    void spoilAnswer(FrameReport& answer); // the fault "answers of length 0"

    void trace(std::string_view direction, std::span<const std::uint8_t> report);
    void sendInput(Connection c, const InputReport& report);
    void setPlugged(Connection c, bool plugged);

    const MouseModel model_;
    const device::Pacer& clock_;
    const std::uint64_t startMs_;
    mutable std::mutex mutex_;
    MouseMemory memory_;
    std::array<Port, 2> ports_{};
    int failAnswers_ = 0;
    int failTransfers_ = 0;
    int unplugAfter_ = 0;
    std::function<void(std::string_view)> traceSink_;
    std::vector<std::pair<int, std::function<void(Connection, bool)>>> plugListeners_;
    int nextListenerToken_ = 1;
    const bool bleConfigured_;
    std::vector<std::pair<int, std::function<void(const BleNotice&)>>> bleListeners_;
    int bleCentral_ = 0; // the token of the central holding the link, 0: none
};

} // namespace glide::emulator
