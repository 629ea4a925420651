// Bringing a running program's window forward on a private X server (Xvfb), the test playing
// the window manager: with a client list the window of that process and title gets a
// _NET_ACTIVE_WINDOW request, without one it is mapped and raised; a window of another process
// or title is never chosen; in the background a server that does not answer holds no caller.
// Skipped where Xvfb is not installed.
#include "platform/x11_window_raise.h"
#include "private_x.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>

namespace glide::platform {
namespace {

using glide::testing::FakeDesktop;
using glide::testing::PrivateX;

TEST(X11WindowRaise, TheWindowOfThatProcessAndTitleIsAskedForward) {
    const PrivateX x;
    if (x.display().empty()) {
        GTEST_SKIP() << "no Xvfb here";
    }
    FakeDesktop desktop(x.display());
    ASSERT_TRUE(desktop.ok()) << x.display() << " error " << desktop.error();
    const std::uint32_t pid = 4242;
    const xcb_window_t otherTitle = desktop.window(pid, "AutoUpdate2");
    const xcb_window_t otherPid = desktop.window(pid + 1, "AutoUpdate");
    const xcb_window_t wanted = desktop.window(pid, "AutoUpdate");
    const xcb_atom_t active = desktop.atom("_NET_ACTIVE_WINDOW");

    // A window manager runs: it is asked to activate the window.
    desktop.setClientList({otherTitle, otherPid, wanted});
    EXPECT_FALSE(raiseWindowOf(static_cast<pid_t>(pid + 2), "AutoUpdate", x.display().c_str()));
    EXPECT_TRUE(raiseWindowOf(static_cast<pid_t>(pid), "AutoUpdate", x.display().c_str()));
    const auto asked =
        desktop.next([&](const xcb_generic_event_t& ev) -> std::optional<xcb_window_t> {
            if ((ev.response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
                return std::nullopt;
            }
            const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(ev);
            return m.type == active ? std::optional(m.window) : std::nullopt;
        });
    EXPECT_EQ(asked, wanted);

    // None runs: the window is mapped (the request comes to whoever redirects the root).
    desktop.dropClientList();
    EXPECT_TRUE(raiseWindowOf(static_cast<pid_t>(pid), "AutoUpdate", x.display().c_str()));
    const auto mapped =
        desktop.next([](const xcb_generic_event_t& ev) -> std::optional<xcb_window_t> {
            if ((ev.response_type & 0x7F) != XCB_MAP_REQUEST) {
                return std::nullopt;
            }
            return reinterpret_cast<const xcb_map_request_event_t&>(ev).window;
        });
    EXPECT_EQ(mapped, wanted);
}

// The window asked forward in a client message to the window manager, seen within a few
// seconds.
std::optional<xcb_window_t> nextActivation(FakeDesktop& desktop) {
    const xcb_atom_t active = desktop.atom("_NET_ACTIVE_WINDOW");
    return desktop.next([&](const xcb_generic_event_t& ev) -> std::optional<xcb_window_t> {
        if ((ev.response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
            return std::nullopt;
        }
        const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(ev);
        return m.type == active ? std::optional(m.window) : std::nullopt;
    });
}

// A server that accepts the connection and answers nothing holds the raise's own thread, not
// the caller; a second request meanwhile is dropped, and once the server answers the window
// comes forward and requests are taken again.
TEST(X11WindowRaise, InTheBackgroundAHungDisplayNeverHoldsTheCaller) {
    const PrivateX x;
    if (x.display().empty()) {
        GTEST_SKIP() << "no Xvfb here";
    }
    FakeDesktop desktop(x.display());
    ASSERT_TRUE(desktop.ok()) << x.display() << " error " << desktop.error();
    const std::uint32_t pid = 4343;
    const xcb_window_t wanted = desktop.window(pid, "AutoUpdate");
    desktop.setClientList({wanted});
    (void)desktop.atom("_NET_ACTIVE_WINDOW"); // made before the server stops

    x.pause();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(raiseWindowOfInBackground(static_cast<pid_t>(pid), "AutoUpdate", x.display()));
    EXPECT_FALSE(raiseWindowOfInBackground(static_cast<pid_t>(pid), "AutoUpdate", x.display()))
        << "one at a time";
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    x.resume();
    EXPECT_EQ(nextActivation(desktop), wanted);

    // The thread ends once the window is asked forward: the next request is taken.
    bool taken = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!taken && std::chrono::steady_clock::now() < end) {
        taken = raiseWindowOfInBackground(static_cast<pid_t>(pid), "AutoUpdate", x.display());
        if (!taken) {
            ::poll(nullptr, 0, 10);
        }
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(nextActivation(desktop), wanted);
}

TEST(X11WindowRaise, WithoutADisplayNothingIsFound) {
    EXPECT_FALSE(raiseWindowOf(1, "AutoUpdate", ":999"));
    EXPECT_FALSE(raiseWindowOf(0, "AutoUpdate"));
}

} // namespace
} // namespace glide::platform
