// One running instance per user and instance name. The running instance holds an exclusive
// lock on a file beside its socket for as long as it lives (the kernel drops it when the
// process ends, however it ends), so a new start knows at once whether one runs. The socket
// is named after the instance name, below $XDG_RUNTIME_DIR (readable by the user only; a
// private runtime folder gets instances of its own); a later start connects, asks the running
// instance to show its window and ends. UI thread only.
#pragma once

#include <functional>
#include <memory>

#include <QString>

class QLocalServer;

namespace glide::app {

class SingleInstance {
public:
    // What claim() found.
    enum class Claim {
        Ours,    // no instance runs: this one holds the lock now
        Running, // another process holds the lock: ask it to show itself
        Unknown, // the lock file cannot be opened: only the socket can tell
    };

    SingleInstance();
    ~SingleInstance(); // releases the lock and removes the socket
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The socket path of an instance name (characters other than letters, digits, '-', '_'
    // and '.' become '_'), and the lock file beside it.
    [[nodiscard]] static QString socketPath(const QString& instanceName);
    [[nodiscard]] static QString lockPath(const QString& instanceName);
    // Asks the instance running under that name to show its window. True when one took the
    // request: this process then ends without a window of its own. While the lock says an
    // instance runs, a socket that is not there yet (that instance is still starting) is
    // tried again until `timeoutMs`; without a lock holder it gives up at once.
    static bool activateRunning(const QString& instanceName, int timeoutMs = 1000);

    // Takes the lock of the instance name unless another process holds it. Call before
    // listen(); on Ours the lock stays until this object goes.
    Claim claim(const QString& instanceName);
    // Becomes the running instance: `onActivate` runs (on the UI thread) for every later
    // start. A socket left behind by an instance that was killed is replaced. False when it
    // cannot listen, or when another instance took the name meanwhile (then already asked to
    // show itself: `lost` is set and this process should end).
    bool listen(const QString& instanceName, std::function<void()> onActivate,
                bool* lost = nullptr);

private:
    int lockFd_ = -1;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onActivate_;
};

} // namespace glide::app
