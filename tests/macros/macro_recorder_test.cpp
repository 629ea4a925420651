// The recorder on sequences of key events: what each event gives (a step, ignored, over the
// limit) and the steps a recording leaves, with its delays, as the mouse will play them.
#include "macros/macro_image.h"
#include "macros/macro_recorder.h"

#include <gtest/gtest.h>
#include <vector>

namespace glide::macros {
namespace {

constexpr std::uint32_t kA = 0x1E;
constexpr std::uint32_t kB = 0x30;
constexpr std::uint32_t kLCtrl = 0x1D;
constexpr std::uint32_t kRAlt = 0xE038;
constexpr std::uint32_t kNoUsageScan = 0xE05E; // a key the mouse cannot play
constexpr std::uint8_t kUsageA = 0x04;
constexpr std::uint8_t kUsageB = 0x05;
constexpr std::uint8_t kUsageLCtrl = 0xE0;
constexpr std::uint8_t kUsageRAlt = 0xE6;

constexpr RecordResult S = RecordResult::Step;
constexpr RecordResult E = RecordResult::Error;
constexpr RecordResult O = RecordResult::Over;

struct Event {
    int message;
    std::uint32_t scan;
    std::int64_t time;
    RecordResult expected;
};

struct Step {
    std::uint8_t usage;
    std::uint8_t state;
    std::uint32_t delay;
    friend bool operator==(const Step&, const Step&) = default;
};

Event down(std::uint32_t scan, std::int64_t t, RecordResult r = S) {
    return {kKeyDownMessage, scan, t, r};
}
Event up(std::uint32_t scan, std::int64_t t, RecordResult r = S) {
    return {kKeyUpMessage, scan, t, r};
}

std::vector<Step> stepsOf(const MacroSteps& s) {
    std::vector<Step> out;
    for (std::size_t i = 0; i < s.num; ++i) {
        out.push_back({s.macVal[i], s.macSta[i], s.macDly[i]});
    }
    return out;
}

// Plays `events` into a fresh recording, checking each result, and returns what Finish gives.
std::optional<MacroSteps> record(MacroRecorder& recorder, const std::vector<Event>& events,
                                 const MacroSteps& start = {}) {
    const keys::KeyCatalogue keys;
    recorder.Start(start);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        EXPECT_EQ(recorder.OnKeyEvent(e.message, e.scan, e.time, keys).result, e.expected)
            << "event " << i;
    }
    return recorder.Finish();
}

TEST(MacroRecorder, SequencesGiveTheirSteps) {
    constexpr std::uint8_t P = kStatePress;
    constexpr std::uint8_t R = kStateRelease;
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a held key's repeats give one press",
         {down(kA, 1000), down(kA, 1500, E), down(kA, 1530, E), up(kA, 1800)},
         {{kUsageA, P, 800}, {kUsageA, R, 20}}},
        {"A, 300 ms, release",
         {down(kA, 5000), up(kA, 5300)},
         {{kUsageA, P, 300}, {kUsageA, R, 20}}},
        {"a pause of a minute is 50 000 ms",
         {down(kA, 0), up(kA, 60000)},
         {{kUsageA, P, 50000}, {kUsageA, R, 20}}},
        {"time stepping back is no pause",
         {down(kA, 9000), up(kA, 4000)},
         {{kUsageA, P, 0}, {kUsageA, R, 20}}},
        {"a release whose press was not seen is ignored",
         {up(kB, 100, E), down(kA, 200), up(kA, 260)},
         {{kUsageA, P, 60}, {kUsageA, R, 20}}},
        {"system key messages count as presses and releases; Right Alt is one key",
         {{kSysKeyDownMessage, kRAlt, 0, S}, {kSysKeyUpMessage, kRAlt, 40, S}},
         {{kUsageRAlt, P, 40}, {kUsageRAlt, R, 20}}},
        {"a key without usage adds no step; its pause joins the step before",
         {down(kA, 0), down(kNoUsageScan, 100, E), up(kNoUsageScan, 150, E), up(kA, 400)},
         {{kUsageA, P, 400}, {kUsageA, R, 20}}},
        {"a stop with Ctrl held adds its release",
         {down(kLCtrl, 0), down(kA, 50), up(kA, 90)},
         {{kUsageLCtrl, P, 50}, {kUsageA, P, 40}, {kUsageA, R, 20}, {kUsageLCtrl, R, 20}}},
        {"keys held at the stop are released last pressed first",
         {down(kLCtrl, 0), down(kA, 10)},
         {{kUsageLCtrl, P, 10}, {kUsageA, P, 20}, {kUsageA, R, 20}, {kUsageLCtrl, R, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroRecorder recorder;
        const auto steps = record(recorder, c.events);
        ASSERT_TRUE(steps.has_value());
        EXPECT_EQ(stepsOf(*steps), c.steps);
        EXPECT_FALSE(recorder.recording());
    }
}

TEST(MacroRecorder, ANinthHeldKeyIsIgnoredAndSoIsItsRelease) {
    const std::uint32_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
    std::vector<Event> events;
    for (std::size_t i = 0; i < 9; ++i) {
        events.push_back(down(scans[i], static_cast<std::int64_t>(i) * 10, i < 8 ? S : E));
    }
    events.push_back(up(scans[8], 100, E));
    for (std::size_t i = 0; i < 8; ++i) {
        events.push_back(up(scans[i], 200 + static_cast<std::int64_t>(i)));
    }
    MacroRecorder recorder;
    const auto steps = record(recorder, events);
    ASSERT_TRUE(steps.has_value());
    EXPECT_EQ(steps->num, 16); // eight presses, eight releases: nothing stuck
}

TEST(MacroRecorder, OverAtTheStepThatTakesTheImageAbove500Bytes) {
    // Pauses of at most 127 ms take two bytes a step: 4 + 2 x 249 = 502.
    MacroRecorder recorder;
    const keys::KeyCatalogue keys;
    recorder.Start({});
    std::int64_t t = 0;
    for (int step = 1; step <= 249; ++step) {
        const int message = step % 2 == 1 ? kKeyDownMessage : kKeyUpMessage;
        const RecordOutcome out = recorder.OnKeyEvent(message, kA, t, keys);
        ASSERT_EQ(out.result, step < 249 ? RecordResult::Step : RecordResult::Over) << step;
        t += 127;
    }
    EXPECT_EQ(recorder.steps().num, 249); // the step stays
    // A was pressed last: the stop releases it, within the mouse's 512 bytes.
    const auto steps = recorder.Finish();
    ASSERT_TRUE(steps.has_value());
    EXPECT_EQ(steps->num, 250);
    EXPECT_EQ(steps->macSta[249], kStateRelease);
    EXPECT_EQ(MacroImageSize(ConvertStepsForDevice(*steps)), 504u);
}

TEST(MacroRecorder, APressWhoseReleaseDoesNotFitIsDropped) {
    // 240 short steps (484 bytes), then eight keys pressed (500), one released: 502, Over.
    std::vector<Event> events;
    std::int64_t t = 0;
    for (int i = 0; i < 240; ++i) {
        events.push_back(i % 2 == 0 ? down(kA, t) : up(kA, t));
        t += 10;
    }
    const std::uint32_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    for (std::uint32_t scan : scans) {
        events.push_back(down(scan, t));
        t += 10;
    }
    events.push_back(up(scans[7], t, O));
    MacroRecorder recorder;
    const auto steps = record(recorder, events);
    ASSERT_TRUE(steps.has_value());
    // Every press left is released, and the image fits into the mouse.
    EXPECT_LE(MacroImageSize(ConvertStepsForDevice(*steps)), kMaxMacroImage);
    int pressed = 0;
    for (const Step& s : stepsOf(*steps)) {
        pressed += s.state == kStatePress ? 1 : -1;
    }
    EXPECT_EQ(pressed, 0);
    // Seven releases would need 14 bytes where 10 are left: one press goes, then all fit.
    EXPECT_EQ(steps->num, 249 - 1 + 6);
}

TEST(MacroRecorder, EachRecordingStartsAfresh) {
    MacroRecorder recorder;
    // The first ends with A held (the stop releases it) ...
    ASSERT_TRUE(record(recorder, {down(kA, 0)}).has_value());
    // ... and the next takes A's first press, with no pause carried over.
    const auto steps = record(recorder, {down(kA, 90000), up(kA, 90100)});
    ASSERT_TRUE(steps.has_value());
    EXPECT_EQ(stepsOf(*steps),
              (std::vector<Step>{{kUsageA, kStatePress, 100}, {kUsageA, kStateRelease, 20}}));
}

TEST(MacroRecorder, FinishedStepsAndARecordingWithoutSteps) {
    MacroSteps start;
    start.rptType = 0x02;
    start.macRpt = 7;
    start.num = 3;
    start.numXY = 1;
    start.numCpi = 1;
    start.numWhl = 4;
    start.macVal[2] = kStepDpi;
    MacroRecorder recorder;
    const auto steps = record(recorder, {down(kB, 0), up(kB, 30)}, start);
    ASSERT_TRUE(steps.has_value());
    EXPECT_EQ(steps->num, 2);
    EXPECT_EQ(steps->macVal[2], 0); // the old steps are gone
    EXPECT_EQ(steps->numXY + steps->numCpi + steps->numWhl + steps->numMedia, 0);
    EXPECT_EQ(steps->macRpt, 1);
    EXPECT_EQ(steps->rptType, 0x02); // the loop mode is the page's to set
    // Nothing typed, or only ignored events: nothing to store.
    EXPECT_FALSE(record(recorder, {}).has_value());
    EXPECT_FALSE(record(recorder, {up(kA, 0, E), down(kNoUsageScan, 5, E)}).has_value());
    // Outside a recording every event is ignored.
    const keys::KeyCatalogue keys;
    EXPECT_EQ(recorder.OnKeyEvent(kKeyDownMessage, kA, 0, keys).result, RecordResult::Error);
    EXPECT_FALSE(recorder.Finish().has_value());
}

TEST(MacroRecorder, AStepNamesItsKey) {
    const keys::KeyCatalogue keys;
    MacroRecorder recorder;
    recorder.Start({});
    EXPECT_EQ(recorder.OnKeyEvent(kKeyDownMessage, kLCtrl, 0, keys).keyName, "L-Ctrl");
    EXPECT_EQ(recorder.OnKeyEvent(kKeyDownMessage, 0x0F, 0, keys).keyName, "Tab");
    EXPECT_EQ(recorder.heldKeys().size(), 2u);
}

} // namespace
} // namespace glide::macros
