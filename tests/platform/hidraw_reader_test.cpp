// The read handle of a hidraw node, on a socket pair standing in for the node: a report per
// read, an error at once when the other end goes, and a cancel that ends a waiting read.
#include "platform/hidraw_reader.h"

#include <array>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace glide::platform {
namespace {

using namespace std::chrono_literals;

struct Node {
    int device = -1; // the side the test writes reports into
    std::unique_ptr<HidrawReader> reader;

    Node() {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
        device = fds[0];
        reader = HidrawReader::adopt(fds[1]);
    }
    ~Node() {
        if (device >= 0) {
            ::close(device);
        }
    }
    void hangUp() {
        ::close(device);
        device = -1;
    }
    // Starts a read without end on another thread.
    std::future<int> readLater(std::array<std::uint8_t, 16>& out) {
        return std::async(std::launch::async, [this, &out] { return reader->readInput(out, -1); });
    }
};

TEST(HidrawReader, ReadsOneReportPerReadAndTimesOut) {
    Node node;
    ASSERT_NE(node.reader, nullptr);
    std::array<std::uint8_t, 16> out{};
    EXPECT_EQ(node.reader->readInput(out, 0), 0); // nothing yet
    const std::uint8_t report[] = {5, 1, 0, 0, 0, 0, 0, 1, 2};
    ASSERT_EQ(::write(node.device, report, sizeof report), static_cast<ssize_t>(sizeof report));
    EXPECT_EQ(node.reader->readInput(out, 1000), static_cast<int>(sizeof report));
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[8], 2);
}

TEST(HidrawReader, AWaitingReadEndsAtOnceWhenTheDeviceGoesOrItIsCancelled) {
    for (const bool cancel : {false, true}) {
        Node node;
        std::array<std::uint8_t, 16> out{};
        std::future<int> read = node.readLater(out);
        EXPECT_EQ(read.wait_for(50ms), std::future_status::timeout) << "no report: it waits";
        cancel ? node.reader->cancelRead() : node.hangUp();
        ASSERT_EQ(read.wait_for(1s), std::future_status::ready) << cancel;
        EXPECT_EQ(read.get(), -1);
        EXPECT_EQ(node.reader->readInput(out, 0), -1) << "later reads end too";
    }
}

} // namespace
} // namespace glide::platform
