// Frames, reports, sequence numbers, the Bluetooth LE text form and the fixed waits.
#include "fake_link.h"

#include <gtest/gtest.h>

namespace glide::device {
namespace {

using testing::LinkFixture;

// A frame is eight header bytes and up to 32 data bytes, 40 in all, and the report puts its ID in
// front. The source holds 33 bytes so that the length argument, not the size of the data, decides
// what is sent.
TEST(Transport, FrameOfThirtyTwoDataBytesIsSentWholeAndOneMoreIsRefused) {
    LinkFixture f;
    std::vector<std::uint8_t> data(33);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    EXPECT_EQ(f.link.BuildAndSend(0x07, 0x01, 0x1234, 32, data), 1);
    ASSERT_EQ(f.hid.sent().size(), 1u);
    const Report& r = f.hid.sent()[0].report;
    const Report expected = [&] {
        Report e{};
        e[0] = 6;
        e[3] = 0x07; // command
        e[4] = 1;    // first sequence number
        e[5] = 0x01;
        e[6] = 0x34; // offset low, then high
        e[7] = 0x12;
        e[8] = 32;
        std::copy_n(data.begin(), 32, e.begin() + 9); // the 40-byte frame fills the report
        return e;
    }();
    EXPECT_EQ(r, expected);

    // 33 data bytes: the 30 ms wait, a sequence number, but no I/O and no 50 ms wait.
    EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.BuildAndSend(0x07, 0, 0, 33, data), 0); }), 30u);
    EXPECT_EQ(f.hid.sent().size(), 1u);
    // 41 bytes is one more than the largest frame, and the report has no room for it behind the
    // ID.
    EXPECT_EQ(f.link.SendFrame(std::vector<std::uint8_t>(41)), 0);
    EXPECT_EQ(f.hid.sent().size(), 1u);
}

// The first frame fills all data bytes with 0xEE, so anything left over from it would be visible
// in the two shorter frames that follow.
TEST(Transport, ShortFrameIsZeroPaddedAndStaleBufferBytesAreCleared) {
    LinkFixture f;
    const std::vector<std::uint8_t> full(32, 0xEE);
    f.link.BuildAndSend(0x02, 0, 0, 32, full);
    f.link.BuildAndSend(0x02, 3, 0, 2, std::vector<std::uint8_t>{0x58, 0x02});
    // Data shorter than the length byte says: the rest is zero.
    f.link.BuildAndSend(0x02, 3, 0, 4, std::vector<std::uint8_t>{0x11});
    const auto& sent = f.hid.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].data(), (std::vector<std::uint8_t>{0x58, 0x02}));
    // Two data bytes end at index 9 + 2 = 11, and the rest of the report must be zero.
    EXPECT_TRUE(std::all_of(sent[1].report.begin() + 11, sent[1].report.end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(sent[2].data(), (std::vector<std::uint8_t>{0x11, 0, 0, 0}));
}

// The number is one byte and starts at 1, so frame n carries n modulo 256. Zero is an ordinary
// number after the wrap and is not skipped.
TEST(Transport, SequenceNumberWrapsAtTheTwoHundredFiftySixthFrame) {
    LinkFixture f;
    for (int i = 0; i < 257; ++i) {
        f.link.BuildAndSend(0x03, 0, 0, 1, std::vector<std::uint8_t>{8});
    }
    const auto& sent = f.hid.sent();
    ASSERT_EQ(sent.size(), 257u);
    EXPECT_EQ(sent[0].sequence(), 1);
    EXPECT_EQ(sent[254].sequence(), 255);
    EXPECT_EQ(sent[255].sequence(), 0); // the 256th frame
    EXPECT_EQ(sent[256].sequence(), 1);
}

TEST(Transport, FailedTransfersAreReportedAsZero) {
    LinkFixture f;
    f.hid.refuseSends(1);
    EXPECT_EQ(f.link.BuildAndSend(0x03, 0, 0, 1), 0);
    // A refused report leaves no lasting error: the next one goes through.
    EXPECT_EQ(f.link.BuildAndSend(0x03, 0, 0, 1), 1);

    f.link.setWriteHandle(nullptr); // no device selected
    // Both waits, 30 ms before and 50 ms after, are kept without a handle, unlike the oversized
    // frame above, which stops after the first.
    EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.BuildAndSend(0x03, 0, 0, 1), 0); }), 80u);
    Report answer{};
    EXPECT_EQ(f.link.ReadAnswer(answer), 0);
}

TEST(Transport, VirtualTimeOfWritesReadsAndQueries) {
    LinkFixture f;
    EXPECT_EQ(f.timed([&] { f.link.BuildAndSend(0x03, 0, 0, 1); }), 80u); // one write

    Report answer{};
    f.hid.answer({7});
    EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.QueryWithRetry(0x83, 0, 0, 1, answer), 1); }),
              160u); // one query attempt
    f.hid.answerEmpty(5);
    EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.QueryWithRetry(0x83, 0, 0, 1, answer), 0); }),
              5u * 160u); // never a valid answer
}

// Five attempts is the limit. Four empty answers still succeed on the fifth request, and five give
// 0 without a sixth request.
TEST(Transport, QueryRetriesUntilAValidAnswer) {
    struct Case {
        int emptyAnswers;
        int expectResult;
        std::size_t expectRequests;
    };
    const Case cases[] = {{0, 1, 1}, {2, 1, 3}, {4, 1, 5}, {5, 0, 5}};
    for (const Case& c : cases) {
        LinkFixture f;
        f.hid.answerEmpty(c.emptyAnswers);
        // With five empty answers the query stops before it would get here, and a further answer
        // would be left unread, which the fake reports as a failure.
        if (c.emptyAnswers < 5) {
            f.hid.answer({0x42});
        }
        Report answer{};
        EXPECT_EQ(f.link.QueryWithRetry(0x83, 0, 0, 1, answer), c.expectResult);
        EXPECT_EQ(f.hid.sent().size(), c.expectRequests) << c.emptyAnswers;
        // Every retry is a new frame with a new number.
        for (std::size_t i = 0; i < f.hid.sent().size(); ++i) {
            EXPECT_EQ(f.hid.sent()[i].sequence(), i + 1);
        }
        if (c.expectResult) {
            EXPECT_EQ(answer[9], 0x42);
        }
    }
}

// An empty answer is worth another attempt, but a transfer that fails is not: one request goes out
// and the result is 0.
TEST(Transport, ReadFailureOnAValidAnswerEndsTheQueryWithZero) {
    LinkFixture f;
    f.hid.answerFailure({0x42});
    Report answer{};
    EXPECT_EQ(f.link.QueryWithRetry(0x83, 0, 0, 1, answer), 0);
    EXPECT_EQ(f.hid.sent().size(), 1u);
}

TEST(Transport, BluetoothPathHandsTheReportOverAsText) {
    LinkFixture f;
    f.link.setBleActive(true);
    f.ble.status = 0x1234;
    std::uint64_t ms = f.timed([&] {
        EXPECT_EQ(f.link.BuildAndSend(0x81, 5, 0x0102, 3, std::vector<std::uint8_t>{0xAB}),
                  0x1234); // the component's status passes up unchanged
    });
    EXPECT_EQ(ms, 80u);
    EXPECT_TRUE(f.hid.sent().empty());
    ASSERT_EQ(f.ble.texts.size(), 1u);
    const std::string& t = f.ble.texts[0];
    ASSERT_EQ(t.size(), 123u);
    // Offset 0x0102 travels as 02 01. The length byte stays 3 though one data byte was given, and
    // the missing two are sent as zeros.
    EXPECT_EQ(t.substr(0, 30), "06 00 00 81 01 05 02 01 03 ab ");
    EXPECT_EQ(t.back(), ' ');
    // Ten bytes were checked above, so the remaining 31 start at character 30.
    for (std::size_t i = 30; i < t.size(); i += 3) {
        EXPECT_EQ(t.substr(i, 3), "00 ") << i;
    }
}

// A component that is absent and a null pointer must behave alike. A working HID handle is set to
// show that the link does not fall back on it while Bluetooth is active.
TEST(Transport, BluetoothWithoutComponentSendsNothingAndReturnsZero) {
    VirtualPacer pacer;
    testing::FakeHidHandle hid;
    AbsentBleComponent absent;
    for (BleComponent* ble :
         {static_cast<BleComponent*>(&absent), static_cast<BleComponent*>(nullptr)}) {
        DeviceLink link(pacer, ble);
        link.setWriteHandle(&hid);
        link.setBleActive(true);
        // The pacer is shared by both rounds and runs on, so the time is measured from here.
        const std::uint64_t start = pacer.nowMs();
        EXPECT_EQ(link.BuildAndSend(0x86, 0, 0, 20), 0);
        EXPECT_EQ(pacer.nowMs() - start, 80u); // the waits stay
        link.request().group = kGroupBleQueryLink;
        EXPECT_EQ(link.SendDeviceCommand(), 0);
        link.request().group = kGroupBleConnect;
        EXPECT_EQ(link.SendDeviceCommand(), 0);
    }
    EXPECT_TRUE(hid.sent().empty());
}

} // namespace
} // namespace glide::device

namespace glide::device {
namespace {

TEST(RealPacerSchedule, OvershootIsMadeUpInTheNextWaitAndANewScheduleStartsAfterAPause) {
    constexpr std::int64_t ms = 1'000'000;
    struct Case {
        const char* what;
        std::int64_t last, now;
        std::uint32_t wait;
        std::int64_t deadline;
    };
    // Small lateness is made up by counting from the last deadline: 2 ms late at 1032 still gives
    // 1030 + 50 = 1080. From 20 ms on the deadline counts from now, as 1020 + 160 = 1180 shows,
    // while 19 ms late still gives 1000 + 160 = 1160. A clock behind the last deadline also counts
    // from now.
    const Case cases[] = {
        {"first wait", 0, 1000 * ms, 30, 1030 * ms},
        {"back on time", 1030 * ms, 1030 * ms, 50, 1080 * ms},
        {"the sleep before overshot by 2 ms", 1030 * ms, 1032 * ms, 50, 1080 * ms},
        {"late by half the wait: a new schedule", 1030 * ms, 1055 * ms, 50, 1105 * ms},
        {"late by 20 ms caps the catch-up", 1000 * ms, 1020 * ms, 160, 1180 * ms},
        {"late by 19 ms on a long wait", 1000 * ms, 1019 * ms, 160, 1160 * ms},
        {"a clock that went back: from now", 2000 * ms, 1000 * ms, 30, 1030 * ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextDeadlineNs(c.last, c.now, c.wait), c.deadline) << c.what;
    }
    // Eighty waits of 30 ms each overshooting by 1 ms end where eighty exact ones would.
    std::int64_t deadline = 0;
    // The first wait has no earlier deadline and starts here. Counting each wait from now would
    // add 1 ms for each of the 79 later ones and end at 7479 ms instead of 7400 ms.
    std::int64_t now = 5000 * ms;
    for (int i = 0; i < 80; ++i) {
        deadline = nextDeadlineNs(deadline, now, 30);
        now = deadline + ms;
    }
    EXPECT_EQ(deadline, 5000 * ms + 80 * 30 * ms);
}

} // namespace
} // namespace glide::device
