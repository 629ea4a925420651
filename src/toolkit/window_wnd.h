// WindowWnd: a top-level window of the toolkit with the message vocabulary of the skin
// windows: create, show, run modally with a result, centre, close, icon, title, messages
// posted and sent by number, timers by id. Windows are frameless (the skin draws them).
// Closing posts WM_CLOSE; unless its handler marks it handled the window goes away and
// OnFinalMessage runs last (it may delete the object). UI thread only, except GetHWND's
// handle, which any thread may post and send through.
#pragma once

#include "toolkit/toolkit.h"
#include "toolkit/ui_types.h"
#include "toolkit/window_link.h"

#include <functional>
#include <map>
#include <memory>

#include <QIcon>
#include <QPointer>
#include <QRect>

class QEventLoop;
class QWidget;

namespace glide::toolkit {

class WindowHost;

class WindowWnd {
public:
    explicit WindowWnd(Toolkit& toolkit);
    virtual ~WindowWnd();
    WindowWnd(const WindowWnd&) = delete;
    WindowWnd& operator=(const WindowWnd&) = delete;

    // The window class name (fixed per window class).
    [[nodiscard]] virtual QString GetWindowClassName() const = 0;

    // Creates the window, owned by `owner` (kept above it; nullptr for none), named `title`
    // (its first title, and the name Toolkit::FindWindow knows it by), hidden unless
    // `style` holds WS_VISIBLE; WS_EX_TOOLWINDOW keeps it off the task bar, WS_EX_TOPMOST
    // above other windows. An empty `rect` leaves position and size to the window class.
    // False when the window cannot be built.
    bool Create(WindowWnd* owner, const QString& title, std::uint32_t style = 0,
                std::uint32_t exStyle = 0, const QRect& rect = {});
    // Created and not yet gone.
    [[nodiscard]] bool IsWindow() const;
    void ShowWindow(bool show = true, bool takeFocus = true);
    [[nodiscard]] bool IsWindowVisible() const;
    // Shows the window modally and runs a loop until it goes; returns the result given to
    // Close (-1 when the window could not be shown, 0 when the application quits first).
    int ShowModal();
    // Posts WM_CLOSE with wParam = result.
    void Close(int result = 0);
    // Centres the window over its owner, or on the screen without one; either way it stays
    // inside the screen's available area, its top left first.
    void CenterWindow();
    // Shrinks the window (not below its minimum size) to the screen's available area when it
    // is larger.
    void FitToScreen();
    void SetIcon(const QIcon& icon);
    bool SetIcon(const QString& file);
    void SetWindowText(const QString& title);
    [[nodiscard]] QString GetWindowText() const;
    // The title the window was created with.
    [[nodiscard]] const QString& GetWindowName() const { return name_; }
    // The window's frame in screen coordinates; MoveWindow places and sizes it.
    [[nodiscard]] QRect GetWindowRect() const;
    void MoveWindow(const QRect& rect);
    // Raises the window above others and activates it.
    void BringToTop();
    [[nodiscard]] WindowWnd* GetOwner() const { return owner_; }
    [[nodiscard]] Toolkit& GetToolkit() const { return toolkit_; }
    // The window's widget (nullptr before Create and after the window went).
    [[nodiscard]] QWidget* GetWidget() const;

    // Messages by number. SendMessage on the UI thread handles the message at once.
    LResult SendMessage(MessageId id, WParam wParam = 0, LParam lParam = 0, std::any payload = {});
    bool PostMessage(MessageId id, WParam wParam = 0, LParam lParam = 0, std::any payload = {});
    // The handle other threads use (stays valid, and harmless, after the window went).
    [[nodiscard]] const WindowHandle& GetHWND() const { return link_; }

    // Timers by id: WM_TIMER with wParam = id every `ms` milliseconds; setting an id again
    // restarts it.
    void SetTimer(int id, int ms);
    void KillTimer(int id);

protected:
    // Handles a message after the window's own handler; WindowImplBase puts
    // HandleCustomMessage in front. The default closes on WM_CLOSE and carries out
    // WM_SYSCOMMAND (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE). The window system's close
    // request (its close button, Alt+F4) arrives as WM_SYSCOMMAND SC_CLOSE.
    virtual LResult HandleMessage(const WindowMessage& msg);
    // An input message before the controls see it; true swallows the event.
    virtual bool FilterInputMessage(const WindowMessage& msg);
    // Whether a press at a window point drags the window (caption) or is the client's.
    virtual HitTest OnNcHitTest(const QPoint& point);
    // Called once the widget exists (WindowImplBase builds the skin); false fails Create.
    virtual bool OnCreate() { return true; }
    // Called when the window is shown for the first time.
    virtual void OnFirstShow() {}
    // Called before every repaint and after every resize of the window.
    virtual void OnLayout() {}
    // Called as the window goes, before its widget is released.
    virtual void OnDestroy() {}
    // Called last when the window has gone; may delete the object.
    virtual void OnFinalMessage() {}
    // Window flags added to the frameless window (Qt::Popup for menus).
    [[nodiscard]] virtual Qt::WindowFlags ExtraWindowFlags() const { return {}; }
    // Expires when the object is deleted: handlers check it after calling code that may
    // delete the window.
    [[nodiscard]] std::weak_ptr<void> AliveToken() const { return alive_; }
    // Runs `handler` as one of this window's handlers (the widget outlives it even if the
    // handler deletes the window).
    void RunAsHandler(const std::function<void()>& handler);

private:
    friend class Toolkit;
    friend class WindowHost;
    struct Life;
    LResult dispatch(const WindowMessage& msg);
    bool dispatchInput(const WindowMessage& msg);
    void destroyWindow(int result);

    Toolkit& toolkit_;
    WindowWnd* owner_ = nullptr;
    QString name_;
    QPointer<WindowHost> host_;
    WindowHandle link_;
    std::shared_ptr<Life> life_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::map<int, TimerService::Handle> timers_;
    QEventLoop* modalLoop_ = nullptr;
    int* modalResult_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace glide::toolkit
