// The macro recorder: turns the key presses and releases typed during a recording into the
// key steps of a macro, with the pauses between them as delays.
//
// Events carry a key message (256/260 press, 257/261 release), the key's scan code and the
// event's own time in milliseconds of a clock that never steps back (CLOCK_MONOTONIC for the
// keyboards, the window system's event time for the window's own keys). A pause is the gap
// between two events, 0 to 50 000 ms; the last step's delay is 20 ms until the next one comes.
//
// Ignored ("Error"): a press of a key already held (auto-repeat), a release of a key that is
// not held, a ninth held key and its release, keys without a HID usage (their pause joins the
// step before). "Over": the step took the mouse's image above 500 bytes (the step stays).
//
// Plain state, no Qt; owned by the macro page on the UI thread.
#pragma once

#include "keys/key_catalogue.h"
#include "macros/macro_steps.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glide::macros {

// The key messages of a recording.
inline constexpr int kKeyDownMessage = 256;
inline constexpr int kKeyUpMessage = 257;
inline constexpr int kSysKeyDownMessage = 260;
inline constexpr int kSysKeyUpMessage = 261;

inline constexpr std::size_t kMaxHeldKeys = 8;
inline constexpr std::uint32_t kRecordedStepDelay = 20;  // ms: the newest step, a stop's release
inline constexpr std::int64_t kMaxRecordedPause = 50000; // ms
inline constexpr std::size_t kRecordWarnBytes = 500;     // image size that ends a recording

enum class RecordResult {
    Step,  // a new step; `keyName` names its key
    Error, // the event is ignored
    Over,  // a new step that took the image above 500 bytes: the recording has to stop
};

struct RecordOutcome {
    RecordResult result = RecordResult::Error;
    std::string keyName; // Step and Over
};

class MacroRecorder {
public:
    // Starts a recording into a copy of `current` whose steps are all cleared (its loop fields
    // are kept). Nothing of an earlier recording remains: no held key, no previous time.
    void Start(const MacroSteps& current);
    [[nodiscard]] bool recording() const { return recording_; }

    // One key event; `keys` names the key. Outside a recording every event is an Error.
    RecordOutcome OnKeyEvent(int message, std::uint32_t scan, std::int64_t timeMs,
                             const keys::KeyCatalogue& keys);

    // Ends the recording. Every key still held gets its release (20 ms) as long as the image
    // stays within 512 bytes and 500 steps; a key whose release does not fit loses its press
    // instead, so that the mouse never plays a press that is not released. Returns the
    // finished steps (`num` set, the movement, scroll, DPI and media counters 0, `macRpt` 1),
    // or nullopt when no step was recorded: the macro stays as it was.
    std::optional<MacroSteps> Finish();

    // The steps so far (`num` of them).
    [[nodiscard]] const MacroSteps& steps() const { return steps_; }
    // Scan codes of the keys pressed and not released, in press order.
    [[nodiscard]] std::span<const std::uint32_t> heldKeys() const { return held_; }

private:
    void releaseOrDropHeldKeys();

    bool recording_ = false;
    MacroSteps steps_;
    std::vector<std::uint32_t> held_;
    std::optional<std::int64_t> previousTime_;
};

} // namespace glide::macros
