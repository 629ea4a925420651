// Where the keys of a macro recording come from. A key source reads the keyboards themselves
// (platform/evdev_key_source.h: every keyboard the user may read, without taking it from the
// desktop); where it opens none, the window's own key events are the source instead, turned
// into the same events by windowKeyEvent. Events carry Linux key codes; recordedScan gives
// the scan code Glide denotes the key by.
//
// Thread: a source is used by one thread (the UI thread, which watches its descriptors).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace glide::keys {

struct KeyEvent {
    int linuxKey = 0;        // KEY_* of linux/input-event-codes.h
    bool press = false;      // false: release
    std::int64_t timeMs = 0; // the event's own time, on a clock that never steps back
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class KeySource {
public:
    virtual ~KeySource() = default;

    // Opens every keyboard it can read, for a recording; returns how many (0: none, the
    // window's keys are the source). Opening again first closes what is open.
    virtual int open() = 0;
    // Closes every keyboard; nothing is read until the next open.
    virtual void close() = 0;
    // The descriptors to watch for reading while open.
    [[nodiscard]] virtual std::vector<int> descriptors() const = 0;
    // The key presses and releases that arrived since the last call (never auto-repeats), in
    // order of arrival per keyboard. A keyboard that went away is closed; descriptors()
    // no longer names it.
    virtual std::vector<KeyEvent> poll() = 0;
};

// The scan code of an event's key (scanFromLinuxKey), nullopt for a key Glide has none for.
std::optional<std::uint32_t> recordedScan(const KeyEvent& event);

// A key event of the window: its native scan code is the Linux key code + 8 (X11, Wayland).
// nullopt for an auto-repeat and for a native code that is no Linux key code.
std::optional<KeyEvent> windowKeyEvent(std::uint32_t nativeScanCode, bool press, bool autoRepeat,
                                       std::int64_t timeMs);

} // namespace glide::keys
