#include "toolkit/window_host.h"

#include "toolkit/input_messages.h"
#include "toolkit/window_wnd.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

namespace glide::toolkit {

WindowHost::WindowHost(WindowWnd& owner) : owner_(&owner) {
}

void WindowHost::SetRoundCorner(const QSize& corner) {
    roundCorner_ = corner;
    applyShape();
}

void WindowHost::WatchInput() {
    if (QWindow* w = windowHandle()) {
        w->installEventFilter(this);
    }
}

void WindowHost::applyShape() {
    if (roundCorner_.width() <= 0 && roundCorner_.height() <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), roundCorner_.width() / 2.0, roundCorner_.height() / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

bool WindowHost::eventFilter(QObject* watched, QEvent* event) {
    if (owner_ != nullptr && watched == windowHandle()) {
        if (const auto msg = inputMessage(*event)) {
            if (owner_->dispatchInput(*msg)) {
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool WindowHost::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest && owner_ != nullptr) {
        owner_->OnLayout(); // pending layout first, so that nothing paints at a stale place
    }
    return QWidget::event(event);
}

void WindowHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyShape();
    if (owner_ != nullptr) {
        owner_->OnLayout();
        owner_->dispatch(WindowMessage{WM_SIZE, 0, makePointParam(width(), height()), {}});
    }
}

void WindowHost::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (owner_ != nullptr) {
        owner_->dispatch(WindowMessage{WM_MOVE, 0, makePointParam(x(), y()), {}});
    }
}

void WindowHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (owner_ != nullptr && !owner_->shownOnce_) {
        owner_->shownOnce_ = true;
        owner_->OnFirstShow();
    }
}

void WindowHost::closeEvent(QCloseEvent* event) {
    // The window system asks (its close button, Alt+F4) as the system menu's Close does: the
    // window decides in its WM_SYSCOMMAND handler (by default it closes).
    event->ignore();
    if (owner_ != nullptr) {
        owner_->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
    }
}

void WindowHost::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (owner_ != nullptr &&
        (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)) {
        const WParam active = isActiveWindow() ? 1 : 0;
        const WParam minimized = isMinimized() ? 1 : 0;
        owner_->dispatch(WindowMessage{WM_ACTIVATE, active | (minimized << 16), 0, {}});
    }
}

void WindowHost::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (owner_ != nullptr) {
        owner_->dispatch(WindowMessage{WM_MOUSEHOVER, 0, 0, {}});
    }
}

void WindowHost::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (owner_ != nullptr) {
        owner_->dispatch(WindowMessage{WM_MOUSELEAVE, 0, 0, {}});
    }
}

// Presses reach the window itself only where no control took them.
void WindowHost::mousePressEvent(QMouseEvent* event) {
    if (owner_ == nullptr || event->button() != Qt::LeftButton ||
        owner_->OnNcHitTest(event->position().toPoint()) != HitTest::Caption) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return; // the window system drags
    }
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void WindowHost::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - dragOffset_);
    event->accept();
}

void WindowHost::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    event->accept();
}

} // namespace glide::toolkit
