// The focused window on a private X server (Xvfb), the test playing the window manager that
// names the active window: each change reaches the sink once with the window's WM_CLASS and
// whether it is this program's own; odd class bytes give what they hold; no display, no source.
// Skipped where Xvfb is not installed.
#include "platform/x11_focus_source.h"
#include "private_x.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace glide::platform {
namespace {

using glide::testing::FakeDesktop;
using glide::testing::PrivateX;

// DISPLAY set for the scope of a test.
class DisplayVariable {
public:
    explicit DisplayVariable(const char* value) {
        if (const char* old = std::getenv("DISPLAY")) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv("DISPLAY", value, 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    ~DisplayVariable() {
        if (old_) {
            ::setenv("DISPLAY", old_->c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
    std::optional<std::string> old_;
};

// Dispatches as the event loop would until the sink holds `count` reports or a few seconds
// have passed.
void dispatchUntil(FocusSource& source, const std::vector<FocusedWindow>& reports,
                   std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (reports.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd p{source.fd(), POLLIN, 0};
        ::poll(&p, 1, 50);
        source.dispatch();
    }
}

TEST(X11FocusSource, EachNewActiveWindowIsReportedOnceWithItsClass) {
    const PrivateX x;
    if (x.display().empty()) {
        GTEST_SKIP() << "no Xvfb here";
    }
    FakeDesktop desktop(x.display());
    ASSERT_TRUE(desktop.ok()) << x.display() << " error " << desktop.error();
    const DisplayVariable display(x.display().c_str());
    const auto source = makeX11FocusSource();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->available());
    std::vector<FocusedWindow> reports;
    source->setSink([&](const FocusedWindow& w) { reports.push_back(w); });

    const xcb_window_t terminal = desktop.window(4242, "shell");
    desktop.setClass(terminal, std::string("xterm\0XTerm\0", 12));
    const xcb_window_t own = desktop.window(static_cast<std::uint32_t>(::getpid()), "Glide");
    desktop.setClass(own, std::string("glide\0Glide\0", 12));
    const xcb_window_t odd = desktop.window(4243, "odd");
    desktop.setClass(odd, "lonely"); // an instance without its end or a class

    struct Step {
        xcb_window_t active;
        FocusedWindow reported;
    };
    const Step steps[] = {
        {terminal, {"XTerm", "xterm", false}}, {own, {"Glide", "glide", true}},
        {odd, {"", "lonely", false}},          {XCB_WINDOW_NONE, {}},
        {terminal, {"XTerm", "xterm", false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.active);
        const std::size_t before = reports.size();
        desktop.setActive(step.active);
        dispatchUntil(*source, reports, before + 1);
        ASSERT_EQ(reports.size(), before + 1);
        EXPECT_EQ(reports.back(), step.reported);
    }
    // The manager naming the same window again changes nothing; the next one is reported.
    desktop.setActive(terminal);
    desktop.setActive(own);
    const std::size_t before = reports.size();
    dispatchUntil(*source, reports, before + 1);
    ASSERT_EQ(reports.size(), before + 1);
    EXPECT_EQ(reports.back().windowClass, "Glide");
}

TEST(X11FocusSource, WithoutADisplayThereIsNone) {
    for (const char* value : {static_cast<const char*>(nullptr), "", ":999"}) {
        const DisplayVariable display(value);
        EXPECT_EQ(makeX11FocusSource(), nullptr) << (value != nullptr ? value : "unset");
    }
}

} // namespace
} // namespace glide::platform
