// The link worker: the one thread that talks to the mouse while a window runs.
#include "device/link_worker.h"
#include "fake_link.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace glide::device {
namespace {

using testing::LinkFixture;

TEST(LinkWorker, RunsJobsInOrderOnItsOwnThreadAndOwnsTheLink) {
    LinkFixture f;
    // Declared outside the worker's block because the job queued last runs while the worker is
    // being destroyed and still writes to order.
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    {
        LinkWorker worker(f.link);
        worker.takeLink();
        EXPECT_NE(worker.threadId(), std::this_thread::get_id());
        for (int i = 0; i < 3; ++i) {
            // i is captured by value: the loop moves on while the job waits, so a reference could
            // show a later number.
            worker.post([&, i](DeviceLink& link) {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
                link.BuildAndSend(0x07, static_cast<std::uint8_t>(i), 0, 0);
            });
        }
        // The jobs fill the vectors without a lock, so the queue must have drained before the test
        // reads them.
        worker.waitIdle();
        EXPECT_TRUE(worker.idle());
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(threads, std::vector<std::thread::id>(3, worker.threadId()));

        // Queued when the worker goes: still run, before its thread ends.
        worker.post([&](DeviceLink&) { order.push_back(3); });
    }
    EXPECT_EQ(order.back(), 3);
    EXPECT_EQ(f.hid.sent().size(), 3U);
    EXPECT_EQ(f.link.ownerFaults(), 0U);
}

TEST(LinkWorker, AJobThatThrowsDoesNotEndTheWorker) {
    LinkFixture f;
    LinkWorker worker(f.link);
    bool ran = false;
    worker.post([](DeviceLink&) { throw std::runtime_error("broken"); });
    worker.post([&](DeviceLink&) { ran = true; });
    worker.waitIdle();
    EXPECT_TRUE(ran);
}

#ifdef NDEBUG
TEST(LinkWorker, AnotherThreadUsingAnOwnedLinkIsCountedAsAFault) {
    LinkFixture f;
    LinkWorker worker(f.link);
    worker.takeLink();
    f.link.request().group = kGroupDeviceState; // from the test's thread: not the owner
    EXPECT_EQ(f.link.ownerFaults(), 1U);
    // The same access as above, now from the owning thread, so the count stays at 1.
    worker.post([](DeviceLink& link) { link.request().group = kGroupDeviceState; });
    worker.waitIdle();
    EXPECT_EQ(f.link.ownerFaults(), 1U);
}
#else
// The threadsafe style runs the binary again for the child instead of carrying on from a plain
// fork, which matters because the statement starts a thread. The worker is built inside the
// statement so that its thread exists in the process that has to die.
TEST(LinkWorkerDeathTest, AnotherThreadUsingAnOwnedLinkStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            LinkFixture f;
            LinkWorker worker(f.link);
            worker.takeLink();
            f.link.QueryDevice();
        },
        "");
}
#endif

} // namespace
} // namespace glide::device
