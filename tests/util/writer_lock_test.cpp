// The writer lock: one holder at a time across threads (and so across processes: flock
// knows no difference), a bounded wait, and release when the holder goes.
#include "support/temp_dir.h"
#include "util/writer_lock.h"

#include <gtest/gtest.h>
#include <thread>

namespace glide::util {
namespace {

using namespace std::chrono_literals;
using glide::testing::TempDir;

TEST(WriterLock, OneHolderAtATimeAndABoundedWait) {
    TempDir dir;
    const auto path = dir / "locks/mouse.lock";
    std::string why;
    auto first = WriterLock::acquire(path, 0ms, &why);
    ASSERT_TRUE(first) << why;

    // Another thread cannot take it while it is held, and gives up after its wait.
    std::optional<WriterLock> second;
    const auto start = std::chrono::steady_clock::now();
    std::thread t([&] { second = WriterLock::acquire(path, 50ms, &why); });
    t.join();
    EXPECT_FALSE(second);
    EXPECT_EQ(why, "another program is writing to this mouse");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);

    // A waiter gets it once the holder lets go.
    std::thread waiter([&] { second = WriterLock::acquire(path, 10s, &why); });
    std::this_thread::sleep_for(20ms);
    first.reset();
    waiter.join();
    EXPECT_TRUE(second);
}

TEST(WriterLock, PathsNameTheMouseNotTheProgram) {
    EXPECT_EQ(writerLockPath("hid", "GM-1"), writerLockPath("hid", "GM-1"));
    EXPECT_NE(writerLockPath("hid", "GM-1"), writerLockPath("hid", "R210"));
    EXPECT_EQ(writerLockPath("virtual:/tmp/x/../vm.sock", "GM-1"),
              writerLockPath("virtual:/tmp/vm.sock", "GM-1"));
    EXPECT_NE(writerLockPath("virtual:/tmp/a.sock", "GM-1"), writerLockPath("hid", "GM-1"));
    // Whatever the model name holds, the file stays in the lock folder.
    const auto odd = writerLockPath("hid", "../../etc/passwd");
    EXPECT_EQ(odd.parent_path(), writerLockPath("hid", "GM-1").parent_path());
    EXPECT_EQ(odd.filename().string().find('/'), std::string::npos);
}

TEST(WriterLock, ASymlinkInPlaceOfTheLockFileIsRefused) {
    TempDir dir;
    std::filesystem::create_directories(dir / "locks");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "locks/mouse.lock");
    std::string why;
    EXPECT_FALSE(WriterLock::acquire(dir / "locks/mouse.lock", 0ms, &why));
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

} // namespace
} // namespace glide::util
