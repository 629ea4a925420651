/*
 * Turns key events into macro steps while a recording runs. Start clears the working steps, each
 * accepted event appends one, and Finish settles the keys still held before handing out a copy.
 * The list of held scan codes decides which events count: a press must be new to it and a release
 * must be in it. A pause is known only when the next event comes, so each new step first corrects
 * the delay of the one before.
 */
#include "macros/macro_recorder.h"

#include "macros/macro_image.h"
#include "macros/step_edit.h"

#include <algorithm>

namespace glide::macros {

namespace {

bool isPress(int message) {
    return message == kKeyDownMessage || message == kSysKeyDownMessage;
}

bool isRelease(int message) {
    return message == kKeyUpMessage || message == kSysKeyUpMessage;
}

// Appends a key step with the newest step's delay.
void appendKeyStep(MacroSteps& s, std::uint8_t usage, std::uint8_t state) {
    // Writes at index `num` without a bounds check, so callers must make sure that `num` is below
    // 500 first.
    const std::size_t n = s.num;
    s.macVal[n] = usage;
    s.macSta[n] = state;
    s.extVal[n] = {0, 0};
    s.macDly[n] = kRecordedStepDelay;
    ++s.num;
}

// The last press step of `usage`, or nullopt.
std::optional<std::size_t> lastPressOf(const MacroSteps& s, std::uint8_t usage) {
    for (std::size_t i = s.num; i > 0; --i) {
        if (s.macVal[i - 1] == usage && s.macSta[i - 1] == kStatePress) {
            return i - 1;
        }
    }
    return std::nullopt;
}

} // namespace

void MacroRecorder::Start(const MacroSteps& current) {
    // Copying the whole struct keeps the loop fields; the step arrays are then zeroed to their
    // full length, so no old step is left beyond `num`.
    steps_ = current;
    steps_.num = 0;
    steps_.macSta.fill(0);
    steps_.macVal.fill(0);
    steps_.extVal.fill({0, 0});
    steps_.macDly.fill(0);
    held_.clear();
    previousTime_.reset();
    recording_ = true;
}

RecordOutcome MacroRecorder::OnKeyEvent(int message, std::uint32_t scan, std::int64_t timeMs,
                                        const keys::KeyCatalogue& keys) {
    const bool press = isPress(message);
    // An event refused here or below leaves `previousTime_` alone, so the next accepted event
    // measures its pause across it.
    if (!recording_ || (!press && !isRelease(message)) || steps_.num >= kMaxMacroSteps) {
        return {};
    }
    const std::uint8_t usage = keys::KeyCatalogue::ScanToUsage(scan);
    if (usage == keys::kNoUsage) {
        return {}; // the mouse cannot play it: no step, its pause joins the next
    }
    const auto held = std::find(held_.begin(), held_.end(), scan);
    if (press) {
        if (held != held_.end() || held_.size() >= kMaxHeldKeys) {
            return {}; // auto-repeat of a held key, or a ninth key
        }
        held_.push_back(scan);
    } else {
        if (held == held_.end()) {
            return {}; // its press was not seen
        }
        held_.erase(held);
    }

    // A press at 1000 and its release at 1085 give 85, which replaces the press's provisional 20.
    // A wait of 70 000 is cut to 50 000, and the first event has no predecessor and gives 0.
    const std::int64_t gap =
        previousTime_ ? std::clamp<std::int64_t>(timeMs - *previousTime_, 0, kMaxRecordedPause) : 0;
    previousTime_ = timeMs;
    if (steps_.num > 0) {
        steps_.macDly[steps_.num - 1] = static_cast<std::uint32_t>(gap);
    }
    appendKeyStep(steps_, usage, press ? kStatePress : kStateRelease);

    RecordOutcome out;
    out.keyName = keys.KeyName(scan);
    // Over only reports the size: `recording_` stays true until the caller calls Finish.
    out.result =
        macroImageBytes(steps_) > kRecordWarnBytes ? RecordResult::Over : RecordResult::Step;
    return out;
}

void MacroRecorder::releaseOrDropHeldKeys() {
    // The keys held last are released first.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        const std::uint8_t usage = keys::KeyCatalogue::ScanToUsage(*it);
        // The release is appended first and measured after, because the image size is computed
        // from the finished steps; one that does not fit is taken back.
        if (steps_.num < kMaxMacroSteps) {
            appendKeyStep(steps_, usage, kStateRelease);
            if (macroImageBytes(steps_) <= kMaxMacroImage) {
                continue;
            }
            deleteStep(steps_, steps_.num - 1u);
        }
        if (const auto press = lastPressOf(steps_, usage)) {
            // With 70 on the step before and 30 on the dropped press, the step before gets 100, so
            // later steps keep their timing. A press at index 0 has no step before it and its
            // pause goes with it.
            if (*press > 0) {
                steps_.macDly[*press - 1] +=
                    steps_.macDly[*press]; // its pause joins the step before
            }
            deleteStep(steps_, *press);
        }
    }
    held_.clear();
}

std::optional<MacroSteps> MacroRecorder::Finish() {
    if (!recording_) {
        return std::nullopt;
    }
    recording_ = false;
    releaseOrDropHeldKeys();
    previousTime_.reset();
    if (steps_.num == 0) {
        return std::nullopt;
    }
    // These counters came from the macro passed to Start and would describe its old steps; a
    // recording holds key steps only.
    steps_.numXY = 0;
    steps_.numWhl = 0;
    steps_.numCpi = 0;
    steps_.numMedia = 0;
    steps_.macRpt = 1;
    return steps_;
}

} // namespace glide::macros
