// Windows: modal runs with their result, "windowinit", closing and its veto, input messages
// that can be swallowed, dragging by the caption, menus that answer with 0x403, the tray's
// 0x401, finding windows, rebuilding from the skin file, and the focus mark on any fill.
#include "toolkit/menu_wnd.h"
#include "toolkit/tray_icon.h"
#include "toolkit_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>

namespace glide::toolkit {
namespace {

using testing::Recorded;

class WindowTest : public ::testing::Test {
protected:
    ~WindowTest() override { testing::pump(); }
    std::unique_ptr<testing::TestWindow> window(const QString& xml, bool show = true) {
        return testing::makeWindow(toolkit_, dir_, xml, show);
    }
    testing::AppGuard guard_;
    Toolkit toolkit_;
    glide::testing::TempDir dir_;
};

constexpr const char* kDialog = R"(<Window size="240,120" caption="0,0,0,30">
    <VerticalLayout bkcolor="#FFFFFFFF"><Label name="title" height="30" text="Title"/>
    <HorizontalLayout><Button name="ok" text="OK"/><Button name="cancel" text="Cancel"/></HorizontalLayout>
    </VerticalLayout></Window>)";

TEST_F(WindowTest, AModalRunReturnsTheResultGivenAtClose) {
    auto w = window(kDialog, false);
    int inits = 0;
    w->onNotify = [&](TNotifyUI& msg) {
        if (msg.type == notify::WindowInit) {
            ++inits;
            // The user presses OK once the window is up.
            QTimer::singleShot(0, [&] { testing::click(*w, *w->find("ok")); });
        } else if (msg.type == notify::Click && msg.senderName() == "ok") {
            w->Close(3);
        }
    };
    EXPECT_EQ(inits, 0); // not before the window is shown
    EXPECT_EQ(w->ShowModal(), 3);
    EXPECT_EQ(inits, 1);
    EXPECT_FALSE(w->IsWindow());
    EXPECT_EQ(w->finalMessages, 1);
    EXPECT_EQ(w->ShowModal(), -1); // a window is created once
}

TEST_F(WindowTest, AWindowThatDeletesItselfEndsItsModalRunSafely) {
    dir_.write("skin.xml", kDialog);
    toolkit_.SetResourcePath(QString::fromStdString(dir_.path().string()));
    struct SelfDeleting : testing::TestWindow {
        using TestWindow::TestWindow;
        void OnFinalMessage() override { delete this; }
    };
    auto* w = new SelfDeleting(toolkit_, "skin.xml");
    ASSERT_TRUE(w->Create(nullptr, "modal"));
    w->onNotify = [w](TNotifyUI& msg) {
        if (msg.type == notify::WindowInit) {
            w->Close(9);
        }
    };
    EXPECT_EQ(w->ShowModal(), 9);
}

TEST_F(WindowTest, CloseCanBeRefusedByTheWindow) {
    auto w = window(kDialog);
    bool refuse = true;
    w->onMessage = [&](const WindowMessage& msg, bool& handled) -> LResult {
        handled = msg.id == WM_CLOSE && refuse;
        return 0;
    };
    w->Close();
    testing::pump();
    EXPECT_TRUE(w->IsWindow());
    refuse = false;
    w->Close();
    testing::pump();
    EXPECT_FALSE(w->IsWindow());
}

TEST_F(WindowTest, InputMessagesComeFirstAndCanBeSwallowed) {
    auto w = window(kDialog);
    std::vector<WindowMessage> input;
    bool swallow = false;
    w->onMessage = [&](const WindowMessage& msg, bool& handled) -> LResult {
        if (msg.id == WM_LBUTTONDOWN || msg.id == WM_LBUTTONUP || msg.id == WM_KEYDOWN) {
            input.push_back(msg);
            handled = swallow;
        }
        return 0;
    };
    auto* ok = w->find("ok");
    const QPoint at = testing::windowPoint(*ok);
    testing::click(*w, at);
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].id, WM_LBUTTONDOWN);
    EXPECT_EQ(pointFromParam(input[0].lParam), at);
    EXPECT_NE(input[0].wParam & 1, 0u); // MK_LBUTTON
    EXPECT_EQ(input[1].id, WM_LBUTTONUP);
    EXPECT_EQ(w->notes().back(), (Recorded{"click", "ok"}));

    // Swallowed: the button never sees the click, nor Enter or Space while it has the focus.
    swallow = true;
    w->clearNotes();
    input.clear();
    testing::click(*w, at);
    testing::key(*w, Qt::Key_Return);
    testing::key(*w, Qt::Key_Space);
    EXPECT_TRUE(w->notes().empty());
    ASSERT_EQ(input.size(), 4u);
    EXPECT_EQ(input[2].wParam, 0x0Du);
    EXPECT_EQ(input[3].wParam, 0x20u);
    // Not swallowed, Enter presses the focused button.
    swallow = false;
    testing::key(*w, Qt::Key_Return);
    EXPECT_EQ(w->notes().back(), (Recorded{"click", "ok"}));
}

// The focus mark Tab draws is the window's focus colour at the control's edge; where the
// control is filled in about that colour (a primary button, a selected tab) a ring of white or
// black just inside keeps it in sight, and elsewhere the fill shows inside as before.
TEST_F(WindowTest, TheFocusMarkStandsOutOnAnyFill) {
    struct Case {
        const char* focus;
        const char* fill;
        std::optional<Argb> inner; // nullopt: no inner ring, the fill shows
    };
    const Case cases[] = {
        {"#FF2A5FE0", "#FF2A5FE0", 0xFFFFFFFF}, // the mark's own colour
        {"#FF4C8DFF", "#FF2A5FE0", 0xFFFFFFFF}, // a lighter blue on blue
        {"#FFFFE000", "#FFFFD700", 0xFF000000}, // yellow on yellow: black stands out
        {"#FF2A5FE0", "#FFF2F4F8", std::nullopt}, // blue on pale grey: enough as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " on " + c.fill);
        const QString fill = QString::fromLatin1(c.fill);
        auto w = window(QStringLiteral(R"(<Window size="240,120" focuscolor="%1">
            <VerticalLayout bkcolor="#FFFFFFFF">
            <Button name="button" height="40" bkcolor="%2" textcolor="#FF000000" text="Go"/>
            <Option name="tab" height="40" selected="true" bkcolor="#FFFFFFFF"
              selectedbkcolor="%2" text="Tab"/>
            </VerticalLayout></Window>)")
                            .arg(QString::fromLatin1(c.focus), fill));
        const Argb mark = w->GetPaintManager().GetWindowAttributes().focusColor;
        for (const char* name : {"button", "tab"}) {
            SCOPED_TRACE(name);
            ControlUI* focus = nullptr;
            for (int i = 0; i < 4 && (focus == nullptr || focus->GetName() != QLatin1String(name));
                 ++i) {
                testing::key(*w, Qt::Key_Tab);
                focus = w->GetPaintManager().GetFocus();
            }
            ASSERT_NE(focus, nullptr);
            ASSERT_EQ(focus->GetName(), QLatin1String(name));
            ASSERT_TRUE(focus->HasKeyboardFocus());
            const QImage image = focus->grab().toImage();
            const int x = image.width() / 2;
            EXPECT_EQ(image.pixel(x, 1) & 0xFFFFFF, mark & 0xFFFFFF);
            EXPECT_EQ(image.pixel(x, 3) & 0xFFFFFF,
                      c.inner.value_or(parseColor(fill).value_or(0)) & 0xFFFFFF);
        }
    }
}

TEST_F(WindowTest, TheCaptionDragsTheWindowWhereNoControlTakesTheClick) {
    auto w = window(kDialog);
    const QPoint before = w->GetWindowRect().topLeft();
    const QPoint grip = testing::windowPoint(*w->find("title"));
    testing::press(*w, grip);
    testing::moveTo(*w, grip + QPoint(50, 40));
    testing::release(*w, grip); // the window moved with the cursor
    EXPECT_EQ(w->GetWindowRect().topLeft(), before + QPoint(50, 40));
    EXPECT_EQ(w->OnNcHitTest(grip), HitTest::Caption);
    // Below the caption, or over a button, nothing drags.
    EXPECT_EQ(w->OnNcHitTest(testing::windowPoint(*w->find("ok"))), HitTest::Client);
    EXPECT_EQ(w->OnNcHitTest(QPoint(5, 31)), HitTest::Client);
}

TEST_F(WindowTest, MenusAnswerTheOwnerWithTheItemName) {
    auto owner = window(kDialog);
    std::vector<QString> chosen;
    owner->onMessage = [&](const WindowMessage& msg, bool& handled) -> LResult {
        if (msg.id == WM_MENUCLICK) {
            chosen.push_back(msg.text() != nullptr ? *msg.text() : QString("?"));
            handled = true;
        }
        return 0;
    };
    dir_.write("menu.xml", R"(<Window><Menu>
        <MenuElement name="show" text="Show"/><MenuElement name="guide" text="Guide"/>
        <MenuElement name="exit" text="Exit"/></Menu></Window>)");
    const QPoint at = owner->GetWindowRect().topLeft() + QPoint(20, 20);
    MenuWnd* menu = MenuWnd::CreateMenu(toolkit_, owner.get(), "menu.xml", at);
    ASSERT_NE(menu, nullptr);
    testing::pump();
    ASSERT_EQ(menu->GetMenuUI()->GetCount(), 3);
    const int fullHeight = menu->GetWidget()->height();
    EXPECT_EQ(menu->GetWindowRect().topLeft(), at);
    // Hiding an item shrinks the menu by its height; a disabled item does nothing.
    ControlUI* guide = menu->GetPaintManager().FindControl("guide");
    guide->SetVisible(false);
    menu->GetPaintManager().FindControl("show")->SetEnabled(false);
    testing::pump();
    EXPECT_EQ(menu->GetWidget()->height(), fullHeight - guide->GetFixedHeight());
    testing::click(*menu, *menu->GetPaintManager().FindControl("show"));
    EXPECT_TRUE(chosen.empty());
    EXPECT_NE(toolkit_.FindWindow("MenuWnd", "menu"), nullptr);

    testing::click(*menu, *menu->GetPaintManager().FindControl("exit"));
    testing::pump();
    EXPECT_EQ(chosen, std::vector<QString>{"exit"});
    EXPECT_EQ(toolkit_.FindWindow("MenuWnd", "menu"), nullptr); // closed and deleted

    // A menu file that cannot be built gives no menu.
    EXPECT_EQ(MenuWnd::CreateMenu(toolkit_, owner.get(), "missing.xml", at), nullptr);
}

TEST_F(WindowTest, TheTrayReportsMouseMessages) {
    auto owner = window(kDialog, false);
    std::vector<std::pair<WParam, LParam>> tray;
    owner->onMessage = [&](const WindowMessage& msg, bool& handled) -> LResult {
        if (msg.id == WM_TRAYICON) {
            tray.emplace_back(msg.wParam, msg.lParam);
            handled = true;
        }
        return 0;
    };
    TrayIcon icon;
    ASSERT_TRUE(icon.CreateTrayIcon(*owner, QIcon(), "Glide", 107));
    icon.Activate(QSystemTrayIcon::Context);
    icon.Activate(QSystemTrayIcon::DoubleClick);
    testing::pump();
    EXPECT_EQ(tray, (std::vector<std::pair<WParam, LParam>>{{107, 0x205}, {107, 0x203}}));
    icon.DeleteTrayIcon();
    icon.Activate(QSystemTrayIcon::Context);
    testing::pump();
    EXPECT_EQ(tray.size(), 2u);
}

TEST_F(WindowTest, WindowsAreFoundByClassAndTitleWhileTheyLive) {
    auto w = window(kDialog);
    w->SetWindowText("setting");
    EXPECT_EQ(toolkit_.FindWindow("TestWnd", "setting"), w.get());
    EXPECT_EQ(toolkit_.FindWindow("", "setting"), w.get());
    EXPECT_EQ(toolkit_.FindWindow("Other", "setting"), nullptr);
    EXPECT_TRUE(w->GetWidget()->windowFlags() & Qt::FramelessWindowHint);
    w->Close();
    testing::pump();
    EXPECT_EQ(toolkit_.FindWindow("", "setting"), nullptr);
}

// The title the window system shows comes from the text query under the skin's "titleid",
// again after a language change; a window whose skin names none keeps the title it was
// created with, and is found by that name whatever it shows.
TEST_F(WindowTest, TitlesComeFromTheTextQueryAndFollowALanguageChange) {
    auto owner = window(kDialog);
    owner->texts["text:Title_Pop"] = "Colour";
    toolkit_.GetResourceManager().SetTextQueryInterface(owner.get());
    dir_.write("pop.xml", R"(<Window titleid="Title_Pop" size="100,50"><VerticalLayout/></Window>)");
    testing::TestWindow pop(toolkit_, "pop.xml");
    ASSERT_TRUE(pop.Create(owner.get(), "PopWnd", WS_POPUP, WS_EX_TOOLWINDOW));
    EXPECT_EQ(pop.GetWindowText(), "Colour");
    EXPECT_EQ(toolkit_.FindWindow("TestWnd", "PopWnd"), &pop);
    EXPECT_EQ(toolkit_.FindWindow("TestWnd", "Colour"), &pop);
    owner->texts["text:Title_Pop"] = "Farbe";
    toolkit_.GetResourceManager().ReloadText();
    EXPECT_EQ(pop.GetWindowText(), "Farbe");
    EXPECT_EQ(owner->GetWindowText(), "test");

    // A window closed before the next language change: its object and paint manager live on,
    // its widget is gone, and the change leaves it alone.
    pop.Close();
    testing::pump();
    EXPECT_EQ(pop.GetPaintManager().GetPaintWindow(), nullptr);
    owner->texts["text:Title_Pop"] = "Couleur";
    toolkit_.GetResourceManager().ReloadText();
    EXPECT_EQ(owner->GetWindowText(), "test");
    toolkit_.GetResourceManager().SetTextQueryInterface(nullptr);
}

// Tool windows are Qt tool windows (kept off the task bar), menus stay popups (which close
// on a click elsewhere), other windows are plain windows.
TEST_F(WindowTest, ToolWindowsAndMenusAreOfTheirOwnKind) {
    auto owner = window(kDialog);
    dir_.write("pop.xml", R"(<Window size="100,50"><VerticalLayout/></Window>)");
    testing::TestWindow tool(toolkit_, "pop.xml");
    ASSERT_TRUE(tool.Create(owner.get(), "tool", WS_POPUP, WS_EX_TOOLWINDOW));
    const auto kind = [](const WindowWnd& w) { return w.GetWidget()->windowFlags() & Qt::WindowType_Mask; };
    EXPECT_EQ(kind(tool), Qt::Tool);
    EXPECT_EQ(kind(*owner), Qt::Window);
    dir_.write("menu.xml", R"(<Window><Menu><MenuElement name="exit" text="Exit"/></Menu></Window>)");
    MenuWnd* menu = MenuWnd::CreateMenu(toolkit_, owner.get(), "menu.xml", QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(kind(*menu), Qt::Popup);
    menu->Close();
    testing::pump();
}

TEST_F(WindowTest, OwnedWindowsCentreOverTheirOwner) {
    auto owner = window(kDialog);
    owner->MoveWindow(QRect(100, 100, 400, 300));
    dir_.write("small.xml", R"(<Window size="100,50"><VerticalLayout/></Window>)");
    testing::TestWindow child(toolkit_, "small.xml");
    ASSERT_TRUE(child.Create(owner.get(), "child"));
    child.CenterWindow();
    EXPECT_EQ(child.GetWindowRect().center(), owner->GetWindowRect().center());
}

TEST_F(WindowTest, TheSkinFileCanBeBuiltAgain) {
    auto w = window(kDialog);
    EXPECT_NE(w->find("ok"), nullptr);
    dir_.write("skin.xml",
               R"(<Window><VerticalLayout><Button name="other"/></VerticalLayout></Window>)");
    ASSERT_TRUE(w->ReloadSkinFile());
    EXPECT_EQ(w->find("ok"), nullptr);
    EXPECT_NE(w->find("other"), nullptr);
    dir_.write("skin.xml", "<Window><broken>");
    EXPECT_FALSE(w->ReloadSkinFile());
    EXPECT_NE(w->find("other"), nullptr); // the old controls stay
    EXPECT_FALSE(w->GetSkinError().isEmpty());
}

} // namespace
} // namespace glide::toolkit
