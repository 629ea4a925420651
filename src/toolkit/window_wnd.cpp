#include "toolkit/window_wnd.h"

#include "toolkit/task_list_hint.h"
#include "toolkit/window_host.h"
#include "util/log.h"

#include <algorithm>
#include <exception>

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace glide::toolkit {

// Whether the object still exists, and how many of its handlers run now: a window deleted
// from inside one of them releases its widget later, not under the running handler.
struct WindowWnd::Life {
    bool alive = true;
    int depth = 0;
};

namespace {

template <class L> class DispatchScope {
public:
    explicit DispatchScope(std::shared_ptr<L> life) : life_(std::move(life)) { ++life_->depth; }
    ~DispatchScope() { --life_->depth; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    std::shared_ptr<L> life_;
};

void logFailure(const char* what, MessageId id) {
    util::debugLog("toolkit: handling message 0x%X failed%s%s\n", static_cast<unsigned>(id),
                   what != nullptr ? ": " : "", what != nullptr ? what : "");
}

} // namespace

WindowWnd::WindowWnd(Toolkit& toolkit) : toolkit_(toolkit), life_(std::make_shared<Life>()) {
    link_ = std::make_shared<WindowLink>([this](const WindowMessage& m) { return dispatch(m); });
    toolkit_.registerWindow(this);
    if (toolkit_.IsQuitting()) {
        link_->StopWaiting();
    }
}

WindowWnd::~WindowWnd() {
    life_->alive = false;
    link_->Close();
    for (const auto& [id, handle] : timers_) {
        toolkit_.GetTimers().stop(handle);
    }
    timers_.clear();
    if (modalResult_ != nullptr) {
        *modalResult_ = 0;
    }
    if (modalLoop_ != nullptr) {
        modalLoop_->exit(0);
    }
    if (host_ != nullptr) {
        WindowHost* host = host_;
        host->Detach();
        host->hide();
        if (life_->depth > 0) {
            host->deleteLater();
        } else {
            delete host;
        }
    }
    toolkit_.unregisterWindow(this);
}

bool WindowWnd::Create(WindowWnd* owner, const QString& title, std::uint32_t style,
                       std::uint32_t exStyle, const QRect& rect) {
    if (host_ != nullptr || !link_->IsOpen()) {
        return false;
    }
    owner_ = owner;
    name_ = title;
    auto* host = new WindowHost(*this);
    host_ = host;
    // A window class that names its own kind (a menu is a popup) keeps it; otherwise a
    // tool window is a Qt tool window, kept off the task bar as it is shown.
    Qt::WindowFlags flags = Qt::FramelessWindowHint | ExtraWindowFlags();
    if ((flags & Qt::WindowType_Mask) == 0) {
        flags |= (exStyle & WS_EX_TOOLWINDOW) != 0 ? Qt::Tool : Qt::Window;
    }
    if ((exStyle & WS_EX_TOPMOST) != 0) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    if ((style & WS_MINIMIZEBOX) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    host->setWindowFlags(flags);
    // The window itself holds the focus until a control takes it (Qt would otherwise give it
    // to the first control when the window is shown).
    host->setFocusPolicy(Qt::NoFocus);
    host->setFocus();
    host->setWindowTitle(title);
    host->setObjectName(GetWindowClassName());
    if (rect.isValid()) {
        host->setGeometry(rect);
    }
    if (!OnCreate()) {
        host_ = nullptr;
        host->Detach();
        delete host;
        return false;
    }
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(true);
    }
    return true;
}

bool WindowWnd::IsWindow() const {
    return host_ != nullptr;
}

void WindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (host_ == nullptr) {
        return;
    }
    if (!show) {
        host_->hide();
        return;
    }
    OnLayout();
    if (host_->windowHandle() == nullptr) {
        // The native window, made when first shown: the input filter.
        host_->winId();
        host_->WatchInput();
    }
    if (owner_ != nullptr && owner_->GetWidget() != nullptr) {
        // An owned window stays above its owner. Shown while a modal window runs, it goes
        // above that one instead: the modal window would block its input otherwise (a box
        // under which nothing can be answered), and now waits behind it.
        QWindow* above = owner_->GetWidget()->windowHandle();
        if (QWindow* modal = QGuiApplication::modalWindow();
            modal != nullptr && modal != host_->windowHandle()) {
            above = modal;
        }
        host_->windowHandle()->setTransientParent(above);
    }
    if ((host_->windowFlags() & Qt::WindowType_Mask) == Qt::Tool) {
        keepOffTaskList(*host_->windowHandle());
    }
    host_->show();
    if (takeFocus) {
        host_->raise();
        host_->activateWindow();
    }
}

bool WindowWnd::IsWindowVisible() const {
    return host_ != nullptr && host_->isVisible();
}

int WindowWnd::ShowModal() {
    if (host_ == nullptr) {
        return -1;
    }
    int result = 0;
    const std::shared_ptr<Life> life = life_;
    QEventLoop loop;
    modalLoop_ = &loop;
    modalResult_ = &result;
    host_->setWindowModality(Qt::ApplicationModal);
    ShowWindow(true);
    if (life->alive && host_ != nullptr && !toolkit_.IsQuitting()) {
        loop.exec(QEventLoop::DialogExec);
    }
    if (life->alive) {
        modalLoop_ = nullptr;
        modalResult_ = nullptr;
        if (host_ != nullptr) {
            host_->setWindowModality(Qt::NonModal);
        }
    }
    return result;
}

void WindowWnd::Close(int result) {
    if (!PostMessage(WM_CLOSE, static_cast<WParam>(result))) {
        destroyWindow(result);
    }
}

void WindowWnd::CenterWindow() {
    if (host_ == nullptr) {
        return;
    }
    QRect area;
    if (owner_ != nullptr && owner_->IsWindowVisible()) {
        area = owner_->GetWindowRect();
    } else if (const QScreen* screen =
                   host_->screen() ? host_->screen() : QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    QRect frame = host_->frameGeometry();
    frame.moveCenter(area.center());
    // Never outside the screen's available area: its top left (the title bar and the window
    // buttons) stays reachable even where the window is larger than the area.
    if (const QScreen* screen = host_->screen() ? host_->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), avail.left(),
                                  std::max(avail.left(), avail.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), avail.top(),
                                 std::max(avail.top(), avail.bottom() - frame.height() + 1)));
    }
    host_->move(frame.topLeft());
}

void WindowWnd::FitToScreen() {
    if (host_ == nullptr) {
        return;
    }
    const QScreen* screen = host_->screen() ? host_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QSize avail = screen->availableGeometry().size();
    const QSize size = host_->size();
    const QSize fitted = size.boundedTo(avail).expandedTo(host_->minimumSize());
    if (fitted != size) {
        host_->resize(fitted);
    }
}

void WindowWnd::SetIcon(const QIcon& icon) {
    if (host_ != nullptr) {
        host_->setWindowIcon(icon);
    }
}

bool WindowWnd::SetIcon(const QString& file) {
    const QIcon icon(file);
    if (icon.isNull()) {
        return false;
    }
    SetIcon(icon);
    return true;
}

void WindowWnd::SetWindowText(const QString& title) {
    if (host_ != nullptr) {
        host_->setWindowTitle(title);
    }
}

QString WindowWnd::GetWindowText() const {
    return host_ != nullptr ? host_->windowTitle() : QString();
}

QRect WindowWnd::GetWindowRect() const {
    return host_ != nullptr ? host_->frameGeometry() : QRect();
}

void WindowWnd::MoveWindow(const QRect& rect) {
    if (host_ != nullptr) {
        host_->setGeometry(rect);
    }
}

void WindowWnd::BringToTop() {
    if (host_ != nullptr) {
        host_->raise();
        host_->activateWindow();
    }
}

QWidget* WindowWnd::GetWidget() const {
    return host_;
}

LResult WindowWnd::SendMessage(MessageId id, WParam wParam, LParam lParam, std::any payload) {
    return link_->Send(WindowMessage{id, wParam, lParam, std::move(payload)});
}

bool WindowWnd::PostMessage(MessageId id, WParam wParam, LParam lParam, std::any payload) {
    return link_->Post(WindowMessage{id, wParam, lParam, std::move(payload)});
}

void WindowWnd::SetTimer(int id, int ms) {
    KillTimer(id);
    timers_[id] = toolkit_.GetTimers().start(ms, [this, id] {
        dispatch(WindowMessage{WM_TIMER, static_cast<WParam>(id), 0, {}});
    });
}

void WindowWnd::KillTimer(int id) {
    const auto it = timers_.find(id);
    if (it != timers_.end()) {
        toolkit_.GetTimers().stop(it->second);
        timers_.erase(it);
    }
}

LResult WindowWnd::HandleMessage(const WindowMessage& msg) {
    switch (msg.id) {
    case WM_CLOSE:
        destroyWindow(static_cast<int>(msg.wParam));
        return 0;
    case WM_SYSCOMMAND:
        if (host_ == nullptr) {
            return 0;
        }
        switch (msg.wParam & 0xFFF0) {
        case SC_MINIMIZE:
            host_->showMinimized();
            break;
        case SC_MAXIMIZE:
            host_->showMaximized();
            break;
        case SC_RESTORE:
            host_->showNormal();
            break;
        case SC_CLOSE:
            Close(0);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

bool WindowWnd::FilterInputMessage(const WindowMessage& /*msg*/) {
    return false;
}

HitTest WindowWnd::OnNcHitTest(const QPoint& /*point*/) {
    return HitTest::Client;
}

LResult WindowWnd::dispatch(const WindowMessage& msg) {
    const DispatchScope<Life> scope(life_);
    try {
        return HandleMessage(msg);
    } catch (const std::exception& e) {
        logFailure(e.what(), msg.id);
    } catch (...) {
        logFailure(nullptr, msg.id);
    }
    return 0;
}

void WindowWnd::RunAsHandler(const std::function<void()>& handler) {
    const DispatchScope<Life> scope(life_);
    handler();
}

bool WindowWnd::dispatchInput(const WindowMessage& msg) {
    const DispatchScope<Life> scope(life_);
    try {
        return FilterInputMessage(msg);
    } catch (const std::exception& e) {
        logFailure(e.what(), msg.id);
    } catch (...) {
        logFailure(nullptr, msg.id);
    }
    return false;
}

void WindowWnd::destroyWindow(int result) {
    if (host_ == nullptr) {
        return;
    }
    OnDestroy();
    link_->Close();
    for (const auto& [id, handle] : timers_) {
        toolkit_.GetTimers().stop(handle);
    }
    timers_.clear();
    if (modalResult_ != nullptr) {
        *modalResult_ = result;
    }
    if (modalLoop_ != nullptr) {
        modalLoop_->exit(result);
    }
    modalResult_ = nullptr; // the modal run is over: nothing may change its result now
    modalLoop_ = nullptr;
    WindowHost* host = host_;
    host_ = nullptr;
    host->Detach();
    host->hide();
    host->deleteLater();
    toolkit_.unregisterWindow(this);
    OnFinalMessage(); // last: it may delete this object
}

} // namespace glide::toolkit
