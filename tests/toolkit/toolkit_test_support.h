// Helpers of the toolkit tests: the offscreen application, a window built from XML text that
// records what reaches it, and user input delivered through the window as the window system
// delivers it.
#pragma once

#include "support/temp_dir.h"
#include "toolkit/control.h"
#include "toolkit/window_impl_base.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include <QApplication>
#include <QPoint>

namespace glide::toolkit::testing {

// The tests' application (offscreen), created on first use.
QApplication& app();

// A member to put first in fixtures, so that the application exists before the toolkit.
struct AppGuard {
    AppGuard() { app(); }
};

// Runs the event loop until nothing is pending (and deferred deletions are done).
void pump();

// The folder of the sample skins of the tests.
QString skinsDir();

struct Recorded {
    QString type;
    QString sender;
    WParam wParam = 0;
    LParam lParam = 0;
    bool operator==(const Recorded&) const = default;
};
// How gtest shows a record: type(sender, wParam, lParam).
void PrintTo(const Recorded& r, std::ostream* os);

class TestWindow : public WindowImplBase {
public:
    TestWindow(Toolkit& toolkit, QString skinFile, QString className = QStringLiteral("TestWnd"));

    [[nodiscard]] QString GetWindowClassName() const override { return className_; }
    [[nodiscard]] QString GetSkinFile() const override { return skinFile_; }
    void Notify(TNotifyUI& msg) override;
    LResult HandleCustomMessage(const WindowMessage& msg, bool& handled) override;
    ControlUI* CreateControl(const QString& className) override;
    std::optional<QString> QueryControlText(const QString& id, const QString& type) override;
    void OnFinalMessage() override;

    // The control of that name as a T (nullptr when missing or of another class).
    template <class T = ControlUI> T* find(const QString& name) {
        return dynamic_cast<T*>(GetPaintManager().FindControl(name));
    }
    // Recorded notifications, without "mouseenter"/"mouseleave" unless asked for.
    [[nodiscard]] std::vector<Recorded> notes(bool withHover = false) const;
    void clearNotes() { notes_.clear(); }

    std::function<void(TNotifyUI&)> onNotify;
    std::function<LResult(const WindowMessage&, bool&)> onMessage;
    std::function<ControlUI*(const QString&)> createControl;
    std::map<QString, QString> texts; // answers to the text query, by id
    int finalMessages = 0;

private:
    QString skinFile_;
    QString className_;
    std::vector<Recorded> notes_;
};

// A window built from `xml` (written as skin.xml into `dir`, which is also its resource
// path), created and, when `show`, shown and exposed.
std::unique_ptr<TestWindow> makeWindow(Toolkit& toolkit, const glide::testing::TempDir& dir,
                                       const QString& xml, bool show = true);

// The window point of a point of a control (its centre by default).
QPoint windowPoint(const ControlUI& control, std::optional<QPoint> local = std::nullopt);

// User input through the window's native window (hover, input messages and all).
void moveTo(WindowWnd& window, QPoint point);
void press(WindowWnd& window, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void release(WindowWnd& window, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void click(WindowWnd& window, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void click(WindowWnd& window, const ControlUI& control, Qt::MouseButton button = Qt::LeftButton);
void doubleClick(WindowWnd& window, QPoint point);
void typeText(WindowWnd& window, const QString& text);
void key(WindowWnd& window, Qt::Key key);
// A press and release of the key with that native scan code (the Linux key code + 8).
void nativeKey(WindowWnd& window, Qt::Key key, quint32 nativeScanCode);

} // namespace glide::toolkit::testing
