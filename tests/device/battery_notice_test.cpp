/*
 * Replays runs of battery readings through nextBatteryNotice and compares the notices given with
 * an expected list. Small helpers build and join the runs, and a table pairs each run with a
 * threshold. The notice state passes from one reading to the next, so the order of the readings
 * matters.
 */
#include "device/battery_notice.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glide::device {
namespace {

struct Reading {
    // Empty when the level is unknown.
    std::optional<int> percent;
    bool charging = false;
};

// The notices a run of readings gives, as "L@15" / "C@5" in order.
std::vector<std::string> notices(const std::vector<Reading>& readings, int threshold) {
    // One state serves the whole run, which is how a mark is told once: 16, 15, 16, 15, 14 at
    // threshold 15 gives a single "L@15".
    BatteryNoticeState state;
    std::vector<std::string> told;
    for (const Reading& r : readings) {
        const BatteryNotice n = nextBatteryNotice(state, r.percent, r.charging, threshold);
        if (n != BatteryNotice::None) {
            // Reading the percent here relies on an unknown reading never giving a notice.
            told.push_back((n == BatteryNotice::Low ? "L@" : "C@") + std::to_string(*r.percent));
        }
    }
    return told;
}

// Both ends are included: discharge(16, 14) gives 16, 15, 14.
std::vector<Reading> discharge(int from, int to, bool charging = false) {
    std::vector<Reading> run;
    for (int p = from; p >= to; --p) {
        run.push_back({p, charging});
    }
    return run;
}

std::vector<Reading> operator+(std::vector<Reading> a, const std::vector<Reading>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BatteryNotice, WhenToTell) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<Reading> readings;
        int threshold;
        V told;
    };
    const Case cases[] = {
        {"a discharge from 30 to 3", discharge(30, 3), 15, V{"L@15", "C@5"}},
        {"while charging", discharge(30, 3, true), 15, V{}},
        {"threshold 0: off", discharge(30, 0), 0, V{}},
        {"a threshold below the critical level is the only mark", discharge(30, 0), 3, V{"C@3"}},
        {"a threshold at the critical level", discharge(30, 0), 5, V{"C@5"}},
        {"a jump over both marks: one notice, the lower", {{40}, {20}, {4}, {3}}, 15, V{"C@4"}},
        {"unknown readings change nothing", {{20}, {}, {14}, {}, {13}, {5}}, 15, V{"L@14", "C@5"}},
        {"a reading that wavers around the mark tells once",
         {{16}, {15}, {16}, {15}, {14}},
         15,
         V{"L@15"}},
        {"a charge starts a new discharge",
         discharge(16, 14) + std::vector<Reading>{{30, true}, {60, true}} + discharge(20, 4), 15,
         V{"L@15", "L@15", "C@5"}},
        {"a mouse already low when first seen", {{10}, {9}}, 15, V{"L@10"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notices(c.readings, c.threshold), c.told) << c.what;
    }
}

} // namespace
} // namespace glide::device
