// One running instance per user and instance name: the first start listens on a local socket
// named after the instance name (below $XDG_RUNTIME_DIR, readable by the user only); a later
// start connects, asks the first to show its window and ends. UI thread only.
#pragma once

#include <functional>
#include <memory>

#include <QString>

class QLocalServer;

namespace glide::app {

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The socket path of an instance name (characters other than letters, digits, '-', '_'
    // and '.' become '_').
    [[nodiscard]] static QString socketPath(const QString& instanceName);
    // Asks the instance running under that name to show its window. True when one took the
    // request: this process then ends without a window of its own.
    static bool activateRunning(const QString& instanceName, int timeoutMs = 1000);

    // Becomes the running instance: `onActivate` runs (on the UI thread) for every later
    // start. A socket left behind by a crashed instance is replaced. False when it cannot
    // listen, or when another instance took the name meanwhile (then already asked to show
    // itself: `lost` is set and this process should end).
    bool listen(const QString& instanceName, std::function<void()> onActivate,
                bool* lost = nullptr);

private:
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onActivate_;
};

} // namespace glide::app
