// Toolkit: the process-wide part of the skin toolkit, owned by the application and passed to
// every window: the program and resource folders, the picture cache, the text-query manager,
// the timer clock, the list of windows and the message loop. Needs a QApplication. UI thread
// only, except IsQuitting.
#pragma once

#include "toolkit/image_cache.h"
#include "toolkit/resource_manager.h"
#include "toolkit/timer_service.h"

#include <atomic>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

namespace glide::toolkit {

class PaintManagerUI;
class WindowWnd;

class Toolkit {
public:
    // `timers` drives window timers and effects (Qt timers when null).
    explicit Toolkit(std::unique_ptr<TimerService> timers = nullptr);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // The program's folder (the application's folder by default), with a trailing '/'.
    void SetInstancePath(const QString& path);
    [[nodiscard]] QString GetInstancePath() const { return instancePath_; }
    // The folder windows read skin files and pictures from unless they set their own.
    void SetResourcePath(const QString& path);
    [[nodiscard]] QString GetResourcePath() const { return resourcePath_; }

    [[nodiscard]] ImageCache& GetImages() { return images_; }
    [[nodiscard]] ResourceManager& GetResourceManager() { return resources_; }
    [[nodiscard]] TimerService& GetTimers() { return *timers_; }

    // Runs the message loop until PostQuitMessage; returns its exit code.
    int MessageLoop();
    // Ends the message loop (and any modal loop). From then on a SendMessage from another
    // thread returns at once instead of waiting.
    void PostQuitMessage(int exitCode = 0);
    // Whether the application is ending (any thread).
    [[nodiscard]] bool IsQuitting() const { return quitting_.load(); }

    // The live window with that class name (any when empty) and title, or nullptr. The title
    // is the one the window was created with (its name) or the one it shows now.
    [[nodiscard]] WindowWnd* FindWindow(const QString& className, const QString& title) const;
    [[nodiscard]] const std::vector<WindowWnd*>& GetWindows() const { return windows_; }
    [[nodiscard]] const std::vector<PaintManagerUI*>& GetPaintManagers() const { return managers_; }

private:
    friend class PaintManagerUI;
    friend class WindowWnd;
    void registerManager(PaintManagerUI* pm);
    void unregisterManager(PaintManagerUI* pm);
    void registerWindow(WindowWnd* window);
    void unregisterWindow(WindowWnd* window);
    void beginQuit();

    QString instancePath_;
    QString resourcePath_;
    ImageCache images_;
    ResourceManager resources_;
    std::unique_ptr<TimerService> timers_;
    std::vector<PaintManagerUI*> managers_;
    std::vector<WindowWnd*> windows_;
    std::atomic<bool> quitting_{false};
    QObject context_; // receives the application's aboutToQuit
};

} // namespace glide::toolkit
