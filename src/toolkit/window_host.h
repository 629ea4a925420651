// WindowHost: the Qt widget of a WindowWnd. It turns the window's input into messages for
// the window before the controls see them, reports moves, sizes, activation, hover and close
// requests, drags the window by its caption, and shapes round corners. UI thread only.
#pragma once

#include <QSize>
#include <QWidget>

namespace glide::toolkit {

class WindowWnd;

class WindowHost final : public QWidget {
public:
    explicit WindowHost(WindowWnd& owner);
    // The window object is going: from now on the widget only waits to be deleted.
    void Detach() { owner_ = nullptr; }
    void SetRoundCorner(const QSize& corner);
    // Installs the input filter on the native window (after it exists).
    void WatchInput();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyShape();

    WindowWnd* owner_;
    QSize roundCorner_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace glide::toolkit
