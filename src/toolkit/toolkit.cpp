#include "toolkit/toolkit.h"

#include "toolkit/window_wnd.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>

namespace glide::toolkit {

namespace {

QString withSlash(const QString& path) {
    if (path.isEmpty() || path.endsWith(u'/')) {
        return path;
    }
    return path + u'/';
}

template <class T> void eraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

Toolkit::Toolkit(std::unique_ptr<TimerService> timers)
    : instancePath_(withSlash(QCoreApplication::applicationDirPath())), resources_(*this),
      timers_(timers ? std::move(timers) : std::make_unique<QtTimerService>()) {
    resourcePath_ = instancePath_;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &context_,
                     [this] { beginQuit(); });
}

Toolkit::~Toolkit() {
    beginQuit();
}

void Toolkit::SetInstancePath(const QString& path) {
    instancePath_ = withSlash(QDir::cleanPath(path));
}

void Toolkit::SetResourcePath(const QString& path) {
    resourcePath_ = withSlash(QDir::cleanPath(path));
}

int Toolkit::MessageLoop() {
    return QCoreApplication::exec();
}

void Toolkit::PostQuitMessage(int exitCode) {
    beginQuit();
    QCoreApplication::exit(exitCode);
}

void Toolkit::beginQuit() {
    quitting_.store(true);
    // Threads that wait in SendMessage must not wait for a loop that has ended.
    const std::vector<WindowWnd*> windows = windows_;
    for (WindowWnd* window : windows) {
        window->GetHWND()->StopWaiting();
    }
}

WindowWnd* Toolkit::FindWindow(const QString& className, const QString& title) const {
    for (WindowWnd* window : windows_) {
        if ((className.isEmpty() || window->GetWindowClassName() == className) &&
            (window->GetWindowName() == title || window->GetWindowText() == title)) {
            return window;
        }
    }
    return nullptr;
}

void Toolkit::registerManager(PaintManagerUI* pm) {
    managers_.push_back(pm);
}
void Toolkit::unregisterManager(PaintManagerUI* pm) {
    eraseValue(managers_, pm);
}
void Toolkit::registerWindow(WindowWnd* window) {
    windows_.push_back(window);
}
void Toolkit::unregisterWindow(WindowWnd* window) {
    eraseValue(windows_, window);
}

} // namespace glide::toolkit
