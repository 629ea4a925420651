/*
 * Sets up one offscreen QApplication per process, builds windows from XML text and feeds them
 * input. makeWindow writes the skin, points the toolkit at its folder and creates a TestWindow,
 * which records notifications and hands the overridden hooks to callbacks that a test may set. The
 * input helpers send Qt events and then call pump, so their effects, deferred deletions included,
 * have normally happened when they return.
 */
#include "toolkit_test_support.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

namespace glide::toolkit::testing {

QApplication& app() {
    static int argc = 1;
    static char name[] = "toolkit-test";
    static char* argv[] = {name, nullptr};
    // Built once, on the first call, and never deleted. argc and argv are static because
    // QApplication refers to them for as long as it exists.
    static QApplication* application = [] {
        // A desktop-sized screen (the platform's own is 800 x 800, smaller than the main
        // window, which would shrink to it): the windows keep the size of their skins. A file
        // of this process's own (programs it starts read it too), removed at its exit: a file
        // shared by every test process could be gone just when one of them starts.
        static const QString config =
            QDir::temp().filePath(QStringLiteral("glide-offscreen-1600x1000-%1.json")
                                      .arg(QCoreApplication::applicationPid()));
        if (QFile f(config); f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(R"({"screens":[{"name":"test","x":0,"y":0,"width":1600,"height":1000,)"
                    R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        }
        // Registered after config is constructed, so it runs before config is destroyed and can
        // still read the path.
        std::atexit([] { QFile::remove(config); });
        // Must be set before the QApplication below is constructed, since that is when Qt loads
        // the platform plugin.
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
        qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& ctx, const QString& text) {
                if (!text.startsWith(QLatin1String("This plugin does not support"))) {
                    qt_message_output(type, ctx, text);
                }
            });
        return new QApplication(argc, argv);
    }();
    return *application;
}

void pump() {
    // Handling one event can post others, so there are several rounds. processEvents leaves
    // deferred deletions alone when called outside an event loop, so they are sent explicitly.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString skinsDir() {
    return QStringLiteral(GLIDE_TOOLKIT_TEST_SKINS);
}

void PrintTo(const Recorded& r, std::ostream* os) {
    *os << r.type.toStdString() << '(' << r.sender.toStdString() << ", " << r.wParam << ", "
        << r.lParam << ')';
}

TestWindow::TestWindow(Toolkit& toolkit, QString skinFile, QString className)
    : WindowImplBase(toolkit), skinFile_(std::move(skinFile)), className_(std::move(className)) {
}

void TestWindow::Notify(TNotifyUI& msg) {
    // Recorded before the callback runs, so a callback that reads notes() finds its own message
    // there.
    notes_.push_back({msg.type, msg.senderName(), msg.wParam, msg.lParam});
    if (onNotify) {
        onNotify(msg);
    }
}

LResult TestWindow::HandleCustomMessage(const WindowMessage& msg, bool& handled) {
    // When set, the callback alone decides handled; without one, the message counts as not
    // handled.
    if (onMessage) {
        return onMessage(msg, handled);
    }
    handled = false;
    return 0;
}

ControlUI* TestWindow::CreateControl(const QString& className) {
    return createControl ? createControl(className) : nullptr;
}

std::optional<QString> TestWindow::QueryControlText(const QString& id, const QString& type) {
    // The key is the type, a colon and the id, for example "text:Title_Pop". A missing key gives
    // nullopt, which differs from an entry holding an empty text.
    const auto it = texts.find(type + u':' + id);
    return it == texts.end() ? std::nullopt : std::optional<QString>(it->second);
}

void TestWindow::OnFinalMessage() {
    // Only counts and does not delete, so the object can stay with the unique_ptr of the test
    // after its window closes.
    ++finalMessages;
}

std::vector<Recorded> TestWindow::notes(bool withHover) const {
    std::vector<Recorded> out;
    for (const Recorded& r : notes_) {
        if (withHover || (r.type != notify::MouseEnter && r.type != notify::MouseLeave)) {
            out.push_back(r);
        }
    }
    return out;
}

std::unique_ptr<TestWindow> makeWindow(Toolkit& toolkit, const glide::testing::TempDir& dir,
                                       const QString& xml, bool show) {
    app();
    const auto path = dir.write("skin.xml", xml.toStdString());
    toolkit.SetResourcePath(QString::fromStdString(dir.path().string()));
    auto window = std::make_unique<TestWindow>(toolkit, QStringLiteral("skin.xml"));
    if (!window->Create(nullptr, QStringLiteral("test"), 0, 0)) {
        // A failed Create still returns the object, not null, so callers can inspect it; it is
        // then never shown.
        return window;
    }
    if (show) {
        window->ShowWindow(true);
        // The result is dropped on purpose: a window that is not exposed in time does not fail
        // here, but in the checks of the test.
        static_cast<void>(QTest::qWaitForWindowExposed(window->GetWidget()));
        pump();
    }
    return window;
}

QPoint windowPoint(const ControlUI& control, std::optional<QPoint> local) {
    // local is in the control's own coordinates. Without it the centre is used: for a rect of 100
    // x 40 at (0, 0) that is (49, 19), as QRect rounds down.
    return control.mapTo(control.window(), local.value_or(control.rect().center()));
}

namespace {

QWindow* nativeOf(WindowWnd& window) {
    // Null until the widget has a native window, so the input helpers need a window that has been
    // created.
    return window.GetWidget()->windowHandle();
}

} // namespace

void moveTo(WindowWnd& window, QPoint point) {
    QTest::mouseMove(nativeOf(window), point);
    pump();
}

void press(WindowWnd& window, QPoint point, Qt::MouseButton button) {
    QTest::mousePress(nativeOf(window), button, {}, point);
    pump();
}

void release(WindowWnd& window, QPoint point, Qt::MouseButton button) {
    QTest::mouseRelease(nativeOf(window), button, {}, point);
    pump();
}

void click(WindowWnd& window, QPoint point, Qt::MouseButton button) {
    // Moving first lets hover take effect before the press. Each step pumps, so whatever the press
    // triggers must leave the window alive for the release.
    moveTo(window, point);
    press(window, point, button);
    release(window, point, button);
}

void click(WindowWnd& window, const ControlUI& control, Qt::MouseButton button) {
    click(window, windowPoint(control), button);
}

void doubleClick(WindowWnd& window, QPoint point) {
    moveTo(window, point);
    QTest::mouseDClick(nativeOf(window), Qt::LeftButton, {}, point);
    pump();
}

void typeText(WindowWnd& window, const QString& text) {
    // Goes to the focus widget instead of the native window, so something in the window must have
    // the focus first.
    QTest::keyClicks(window.GetWidget()->focusWidget(), text);
    pump();
}

void key(WindowWnd& window, Qt::Key k) {
    QTest::keyClick(nativeOf(window), k);
    pump();
}

void nativeKey(WindowWnd& window, Qt::Key k, quint32 nativeScanCode) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // Built by hand because QTest::keyClick takes no native scan code. The event carries no
        // text, so it stands for the key itself, not for a typed character.
        QKeyEvent event(type, k, Qt::NoModifier, nativeScanCode, 0, 0);
        QCoreApplication::sendEvent(nativeOf(window), &event);
    }
    pump();
}

} // namespace glide::toolkit::testing
