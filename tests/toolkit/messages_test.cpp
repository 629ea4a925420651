// Window messages across threads and timers by id: a send from a worker waits until the UI
// thread has handled it, posts keep their order, and a send returns at once (0) when the
// window is gone or the application is ending. Timers run on the virtual clock.
#include "toolkit_test_support.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <stop_token>
#include <thread>

#include <QCoreApplication>

namespace glide::toolkit {
namespace {

constexpr MessageId kPing = WM_USER + 100;
constexpr MessageId kOrder = WM_USER + 101;

class MessagesTest : public ::testing::Test {
protected:
    MessagesTest() {
        auto timers = std::make_unique<VirtualTimerService>();
        clock_ = timers.get();
        toolkit_ = std::make_unique<Toolkit>(std::move(timers));
        w_ = testing::makeWindow(*toolkit_, dir_, "<Window><VerticalLayout/></Window>", false);
        w_->onMessage = [this](const WindowMessage& msg, bool& handled) -> LResult {
            if (msg.id < WM_USER || msg.id == WM_MENUCLICK) {
                return 0;
            }
            handled = true;
            const std::lock_guard lock(mutex_);
            log_.push_back(msg.id == kOrder ? "order " + std::to_string(msg.wParam) : "ping");
            if (const QString* text = msg.text()) {
                log_.push_back(text->toStdString());
            }
            return static_cast<LResult>(msg.wParam) * 2;
        };
    }
    ~MessagesTest() override {
        w_.reset();
        testing::pump();
    }
    // Runs the event loop until `done` (the worker has finished).
    static void loopUntil(const std::atomic<bool>& done) {
        while (!done.load()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents();
    }
    static void waitUntil(const std::function<bool()>& condition) {
        while (!condition()) {
            std::this_thread::yield();
        }
    }
    std::vector<std::string> log() {
        const std::lock_guard lock(mutex_);
        return log_;
    }
    void record(std::string entry) {
        const std::lock_guard lock(mutex_);
        log_.push_back(std::move(entry));
    }

    testing::AppGuard guard_;
    VirtualTimerService* clock_ = nullptr;
    std::unique_ptr<Toolkit> toolkit_;
    glide::testing::TempDir dir_;
    std::unique_ptr<testing::TestWindow> w_;
    std::mutex mutex_;
    std::vector<std::string> log_;
};

TEST_F(MessagesTest, ASendFromAWorkerWaitsUntilTheWindowHasHandledIt) {
    const WindowHandle handle = w_->GetHWND();
    std::atomic<bool> done{false};
    LResult result = 0;
    std::thread worker([&] {
        result = SendMessage(handle, kPing, 21, 0, QStringLiteral("from the worker"));
        record("returned");
        done = true;
    });
    // Nothing is handled until the UI thread runs its loop: the worker waits meanwhile.
    waitUntil([&] { return handle->PendingSends() == 1; });
    EXPECT_TRUE(log().empty());
    loopUntil(done);
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(log(), (std::vector<std::string>{"ping", "from the worker", "returned"}));
}

TEST_F(MessagesTest, PostsAndSendsKeepTheirOrder) {
    const WindowHandle handle = w_->GetHWND();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (WParam i = 0; i < 50; ++i) {
            if (i % 10 == 9) {
                SendMessage(handle, kOrder, i);
            } else {
                PostMessage(handle, kOrder, i);
            }
        }
        done = true;
    });
    loopUntil(done);
    worker.join();
    std::vector<std::string> want;
    for (int i = 0; i < 50; ++i) {
        want.push_back("order " + std::to_string(i));
    }
    EXPECT_EQ(log(), want);
    // On the UI thread a send is handled at once, before what was posted.
    w_->PostMessage(kOrder, 7);
    EXPECT_EQ(w_->SendMessage(kOrder, 8), 16);
    EXPECT_EQ(log().back(), "order 8");
    testing::pump();
    EXPECT_EQ(log().back(), "order 7");
}

TEST_F(MessagesTest, ASendToAWindowThatGoesReturnsAtOnce) {
    const WindowHandle handle = w_->GetHWND();
    std::atomic<LResult> result{-1};
    std::thread waiting([&] { result = SendMessage(handle, kPing, 5); });
    waitUntil([&] { return handle->PendingSends() == 1; });
    w_->SendMessage(WM_CLOSE, 1); // the window goes before its loop runs the waiting send
    testing::pump();
    waiting.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(w_->IsWindow());
    EXPECT_EQ(w_->finalMessages, 1);
    EXPECT_TRUE(log().empty());
    // Later sends and posts to the handle do nothing, from any thread.
    std::thread late([&] {
        result = SendMessage(handle, kPing, 5);
        EXPECT_FALSE(PostMessage(handle, kPing, 5));
    });
    late.join();
    EXPECT_EQ(result.load(), 0);
    // The handle outlives the window object.
    w_.reset();
    EXPECT_EQ(SendMessage(handle, kPing, 1), 0);
    EXPECT_EQ(SendMessage(WindowHandle{}, kPing, 1), 0);
}

TEST_F(MessagesTest, ASenderStoppedByItsOwnerStopsWaitingAndItsMessageComesLater) {
    const WindowHandle handle = w_->GetHWND();
    std::stop_source owner;
    std::atomic<LResult> result{-1};
    std::thread waiting([&] { result = handle->Send({kPing, 5, 0, {}}, owner.get_token()); });
    waitUntil([&] { return handle->PendingSends() == 1; });
    owner.request_stop(); // by the window's thread, whose loop does not run meanwhile
    waiting.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(handle->PendingSends(), 0u);
    EXPECT_TRUE(log().empty());
    testing::pump();
    EXPECT_EQ(log(), std::vector<std::string>{"ping"}); // handled as if posted
    // A sender stopped before it sends does not wait at all.
    std::thread late([&] { result = handle->Send({kPing, 6, 0, {}}, owner.get_token()); });
    late.join();
    EXPECT_EQ(result.load(), 0);
}

TEST_F(MessagesTest, TimersFireByIdOnTheClock) {
    std::vector<WParam> fired;
    w_->onMessage = [&](const WindowMessage& msg, bool& handled) -> LResult {
        if (msg.id == WM_TIMER) {
            fired.push_back(msg.wParam);
            handled = true;
        }
        return 0;
    };
    w_->SetTimer(2, 20000);
    w_->SetTimer(1, 2000);
    clock_->advance(1999);
    EXPECT_TRUE(fired.empty());
    clock_->advance(1);
    EXPECT_EQ(fired, std::vector<WParam>{1});
    w_->KillTimer(1);
    clock_->advance(18000);
    EXPECT_EQ(fired, (std::vector<WParam>{1, 2}));
    // Setting an id again restarts it.
    clock_->advance(10000);
    w_->SetTimer(2, 20000);
    clock_->advance(19999);
    EXPECT_EQ(fired.size(), 2u);
    clock_->advance(1);
    EXPECT_EQ(fired, (std::vector<WParam>{1, 2, 2}));
    // A window that goes stops its timers.
    w_->Close();
    testing::pump();
    clock_->advance(100000);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(clock_->running(), 0u);
}

TEST_F(MessagesTest, TheApplicationEndingReleasesWaitingSenders) {
    const WindowHandle handle = w_->GetHWND();
    std::atomic<LResult> result{-1};
    std::thread waiting([&] { result = SendMessage(handle, kPing, 5); });
    waitUntil([&] { return handle->PendingSends() == 1; });
    toolkit_->PostQuitMessage(0); // the loop never runs the message
    waiting.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_TRUE(toolkit_->IsQuitting());
    std::thread after([&] { result = SendMessage(handle, kPing, 5); });
    after.join();
    EXPECT_EQ(result.load(), 0);
    // The window itself still works on its own thread.
    EXPECT_EQ(w_->SendMessage(kPing, 4), 8);
}

} // namespace
} // namespace glide::toolkit
