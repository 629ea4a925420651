// The popups' test fixture: an offscreen toolkit on the virtual clock whose skins are the
// repository's res/ folder, and an owner window that records the messages the popups send
// it (and keeps itself open when asked to close).
#pragma once

#include "../toolkit/toolkit_test_support.h"
#include "support/temp_dir.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QTest>

namespace glide::ui::testing {

using toolkit::LParam;
using toolkit::MessageId;
using toolkit::WParam;

struct Sent {
    MessageId id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    bool operator==(const Sent&) const = default;
};
inline void PrintTo(const Sent& s, std::ostream* os) {
    *os << "0x" << std::hex << s.id << std::dec << '(' << static_cast<std::intptr_t>(s.wParam)
        << ", " << s.lParam << ')';
}

class PopupTest : public ::testing::Test {
protected:
    explicit PopupTest(const char* skin = "res") {
        auto timers = std::make_unique<toolkit::VirtualTimerService>();
        clock_ = timers.get();
        toolkit_ = std::make_unique<toolkit::Toolkit>(std::move(timers));
        toolkit_->SetResourcePath(
            QString::fromStdString((glide::testing::sourceResDir().parent_path() / skin).string()));
        const auto skinFile = dir_.write("owner.xml", R"(<Window size="640,480">
            <VerticalLayout bkcolor="#FFFFFFFF"/></Window>)");
        owner_ = std::make_unique<toolkit::testing::TestWindow>(
            *toolkit_, QString::fromStdString(skinFile.string()), QStringLiteral("OwnerWnd"));
        owner_->onMessage = [this](const toolkit::WindowMessage& m, bool& handled) {
            if (m.id >= toolkit::WM_USER || m.id == toolkit::WM_CLOSE) {
                sent_.push_back({m.id, m.wParam, m.lParam});
                handled = m.id == toolkit::WM_CLOSE;
            }
            return toolkit::LResult{0};
        };
        EXPECT_TRUE(owner_->Create(nullptr, QStringLiteral("owner")));
    }
    ~PopupTest() override {
        owner_.reset();
        toolkit::testing::pump();
    }

    // Shows a popup and waits until the window system has it on screen.
    static void showNow(toolkit::WindowWnd& w) {
        w.ShowWindow(true);
        static_cast<void>(QTest::qWaitForWindowExposed(w.GetWidget()));
        toolkit::testing::pump();
    }

    template <class T = toolkit::ControlUI>
    static T* find(toolkit::WindowImplBase& w, const QString& name) {
        return dynamic_cast<T*>(w.GetPaintManager().FindControl(name));
    }

    toolkit::testing::AppGuard guard_;
    toolkit::VirtualTimerService* clock_ = nullptr;
    std::unique_ptr<toolkit::Toolkit> toolkit_;
    glide::testing::TempDir dir_;
    std::unique_ptr<toolkit::testing::TestWindow> owner_;
    std::vector<Sent> sent_;
};

} // namespace glide::ui::testing
