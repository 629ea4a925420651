// The apply sequence against a virtual mouse that misbehaves: answers that never come, failed
// transfers and an unplugged mouse end in the full rewrite or a finished apply, never in a
// crash, a hang or a skipped group.
#include "apply_rig.h"

#include <functional>

namespace glide::config {
namespace {

using testing::ApplyRig;
using testing::TriggerHandle;

// The groups a full write of profile 0 on the cable sends, with no fault.
std::map<std::tuple<int, int, int>, int> cleanWrites() {
    ApplyRig rig;
    rig.switchTo(0);
    auto counts = rig.frameCounts();
    std::erase_if(counts, [](const auto& c) { return std::get<0>(c.first) >= 0x80; });
    return counts;
}

struct QueryFault {
    const char* name;
    std::uint8_t command, value; // the query whose answers are dropped
};

class FailedQuery : public ::testing::TestWithParam<QueryFault> {};

TEST_P(FailedQuery, LeadsToTheFullRewriteWithEveryGroup) {
    ApplyRig rig;
    rig.switchTo(0);
    ASSERT_EQ(rig.switchTo(0).path, ApplyPath::AlreadyHeld); // the mouse holds profile 0

    TriggerHandle faulty(*rig.handle, GetParam().command, GetParam().value,
                         [&] { rig.mouse.failAnswers(device::kQueryAttempts); });
    rig.link.setWriteHandle(&faulty);
    const std::uint64_t start = rig.clock.nowMs();
    const ApplyReport r = rig.switchTo(0);
    EXPECT_TRUE(r.queryFailed);
    EXPECT_EQ(r.path, ApplyPath::FullWrite);
    auto counts = rig.frameCounts();
    EXPECT_EQ(counts.at({GetParam().command, GetParam().value, 0}), device::kQueryAttempts);
    std::erase_if(counts, [](const auto& c) { return std::get<0>(c.first) >= 0x80; });
    EXPECT_EQ(counts, cleanWrites());
    // Five attempts of 160 ms, then the writes: bounded, virtual time.
    EXPECT_LT(rig.clock.nowMs() - start, 10'000u);
    EXPECT_FALSE(rig.flags.applyBusy);
    EXPECT_EQ(rig.state()["signatures"][0], rig.feature.signatures[0]);
}

INSTANTIATE_TEST_SUITE_P(Queries, FailedQuery,
                         ::testing::Values(QueryFault{"Signatures", 0x82, 1},
                                           QueryFault{"CurrentProfile", 0x82, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApplyFaults, AnswersThatComeLateAreRetriedAndStillMatch) {
    ApplyRig rig;
    rig.switchTo(0);
    rig.mouse.failAnswers(device::kQueryAttempts - 1); // the fifth attempt of the first query
    const ApplyReport r = rig.switchTo(0);
    EXPECT_FALSE(r.queryFailed);
    EXPECT_EQ(r.path, ApplyPath::AlreadyHeld);
}

TEST(ApplyFaults, FailedTransfersDoNotStopTheSequence) {
    ApplyRig rig;
    TriggerHandle faulty(*rig.handle, 4, 0, [&] { rig.mouse.failTransfers(3); });
    rig.link.setWriteHandle(&faulty);
    const ApplyReport r = rig.switchTo(0);
    EXPECT_EQ(r.path, ApplyPath::FullWrite);
    int failed = 0;
    for (const SentGroup& g : r.sent) {
        failed += g.result == 0 ? 1 : 0;
    }
    EXPECT_EQ(failed, 3); // three key writes were lost, everything after them went out
    auto counts = rig.frameCounts();
    std::erase_if(counts, [](const auto& c) { return std::get<0>(c.first) >= 0x80; });
    auto clean = cleanWrites();
    EXPECT_EQ(clean.size() - counts.size(), 3u);
    for (const auto& [frame, n] : counts) {
        EXPECT_EQ(clean.at(frame), n);
    }
}

TEST(ApplyFaults, AnUnpluggedMouseEndsTheApplyAndTheNextOneRewritesAll) {
    ApplyRig rig(Connection::Dongle);
    rig.mouse.unplugAfterTransfers(10);
    const ApplyReport r = rig.switchTo(0);
    EXPECT_EQ(r.path, ApplyPath::FullWrite);
    EXPECT_FALSE(rig.flags.applyBusy);
    EXPECT_EQ(rig.observer.calls.back(), "timer");
    // Every group was still attempted; the ones after the unplug failed.
    EXPECT_EQ(r.sent.back().at, (GroupItem{2, 1}));
    EXPECT_EQ(r.sent.back().result, 0);

    // Plugged again on a new handle: the signature the mouse holds is an old one.
    rig.mouse.plug();
    rig.handle = rig.backend.open("virtual:dongle", device::HidAccess::Write);
    rig.link.setWriteHandle(rig.handle.get());
    const ApplyReport again = rig.switchTo(0);
    EXPECT_EQ(again.path, ApplyPath::FullWrite);
    EXPECT_EQ(rig.state()["signatures"][0], rig.feature.signatures[0]);
}

TEST(ApplyFaults, TheReadBackStoresNothingForAFailedQuery) {
    ApplyRig rig;
    rig.switchTo(0);
    rig.config.lighting[0][0].selectedMode = 4;
    rig.config.profiles[0].currentDpiLevel = 0;
    rig.config.profiles[0].usbRateIndex = 2;
    const MouseConfig before = rig.config;

    // No answer to any of the three: nothing changes, not even the rate.
    rig.mouse.failAnswers(100);
    const ReadBack none = rig.sequence.readBack(rig.device, 0);
    EXPECT_FALSE(none.ledMode);
    EXPECT_FALSE(none.dpiLevel);
    EXPECT_FALSE(none.rateIndex);
    EXPECT_EQ(rig.config, before);

    // Only the lighting query goes unanswered (both of its frames).
    rig.mouse.failAnswers(0);
    TriggerHandle faulty(*rig.handle, 0x89, 0,
                         [&] { rig.mouse.failAnswers(2 * device::kQueryAttempts); });
    rig.link.setWriteHandle(&faulty);
    const ReadBack some = rig.sequence.readBack(rig.device, 0);
    EXPECT_FALSE(some.ledMode);
    EXPECT_EQ(some.dpiLevel, 2); // as the full write left it
    EXPECT_EQ(some.rateIndex, 3);
    EXPECT_EQ(rig.config.lighting[0][0].selectedMode, 4);
    EXPECT_EQ(rig.config.profiles[0].currentDpiLevel, 2);
}

// Answers the report-rate query with code 0 (a code like any other: it reads as index 0).
class RateZeroHandle final : public device::HidHandle {
public:
    explicit RateZeroHandle(device::HidHandle& inner) : inner_(inner) {}
    bool setFeature(std::span<const std::uint8_t> report) override {
        return inner_.setFeature(report);
    }
    int getFeature(std::span<std::uint8_t> report) override {
        const int n = inner_.getFeature(report);
        if (n > static_cast<int>(device::kAnswerData) &&
            report[1 + device::kFrameCommand] == 0x83) {
            report[device::kAnswerData] = 0;
        }
        return n;
    }
    int readInput(std::span<std::uint8_t> report, int timeoutMs) override {
        return inner_.readInput(report, timeoutMs);
    }
    void cancelRead() override { inner_.cancelRead(); }

private:
    device::HidHandle& inner_;
};

TEST(ApplyFaults, AReportRateAnsweredAsZeroIsStoredAsIndexZero) {
    ApplyRig rig;
    rig.switchTo(0);
    rig.config.profiles[0].usbRateIndex = 2;
    RateZeroHandle zero(*rig.handle);
    rig.link.setWriteHandle(&zero);
    const ReadBack rb = rig.sequence.readBack(rig.device, 0);
    EXPECT_EQ(rb.rateIndex, 0);
    EXPECT_EQ(rig.config.profiles[0].usbRateIndex, 0);
}

TEST(ApplyFaults, AnUnwritableDeviceFolderIsReportedAndTheApplyEnds) {
    ApplyRig rig;
    rig.device.folder = rig.dir / "res/Set.ini/Sub"; // below a file: nothing can be written
    const ApplyReport r = rig.switchTo(0);
    EXPECT_EQ(r.path, ApplyPath::FullWrite);
    EXPECT_FALSE(r.saved.saved);
    EXPECT_FALSE(r.mirrorWritten);
    EXPECT_NE(std::find(rig.observer.calls.begin(), rig.observer.calls.end(), "not saved"),
              rig.observer.calls.end());
    EXPECT_FALSE(rig.flags.applyBusy);
    // Documents that could not be saved are not what the mouse holds: its slot says so.
    EXPECT_FALSE(r.signaturesWritten);
    EXPECT_EQ(rig.state()["signatures"][0], 0);
    EXPECT_TRUE(rig.feature.pending[0]);
}

} // namespace
} // namespace glide::config
