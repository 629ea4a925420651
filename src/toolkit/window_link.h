// WindowHandle: what other threads hold to reach a window. Posting queues a message for the
// window's thread in order; sending from another thread waits until the window's thread has
// handled it, and returns 0 at once when the window is gone or the application is ending.
// Sending on the window's own thread handles the message directly. Any thread.
#pragma once

#include "toolkit/ui_types.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include <QObject>

namespace glide::toolkit {

namespace detail {
struct PendingSend;
class MessageReceiver;
} // namespace detail

class WindowLink {
public:
    using Dispatch = std::function<LResult(const WindowMessage&)>;

    // Created on the window's thread; `dispatch` handles each message there.
    explicit WindowLink(Dispatch dispatch);
    ~WindowLink();
    WindowLink(const WindowLink&) = delete;
    WindowLink& operator=(const WindowLink&) = delete;

    // Queues the message; false when the window is gone.
    bool Post(WindowMessage msg);
    // Handles the message and returns its result (0 when the window is gone or goes away,
    // or when the application is ending, while waiting). A sender on another thread stops
    // waiting once `stop` is requested (0 too); its message is then handled as if posted.
    LResult Send(WindowMessage msg, std::stop_token stop = {});
    // From now on nothing is delivered; waiting senders return 0. Window thread only (the
    // window calls it as it goes; a link released by another thread is already closed).
    void Close();
    [[nodiscard]] bool IsOpen() const;
    // How many sends from other threads wait now (diagnostics and tests).
    [[nodiscard]] std::size_t PendingSends() const;
    // The application is ending: senders on other threads stop waiting (those waiting now
    // and all later ones get 0 at once); posts and sends on the window's thread go on.
    void StopWaiting();

private:
    friend class detail::MessageReceiver;
    LResult deliver(const WindowMessage& msg);

    mutable std::mutex mutex_;
    bool open_ = true;
    bool noWait_ = false;
    std::thread::id thread_;
    Dispatch dispatch_;
    std::unique_ptr<detail::MessageReceiver> receiver_;
    std::vector<std::weak_ptr<detail::PendingSend>> pending_;
};

using WindowHandle = std::shared_ptr<WindowLink>;

// The same as free functions on a handle (a null handle posts nothing and sends 0).
bool PostMessage(const WindowHandle& window, MessageId id, WParam wParam = 0, LParam lParam = 0,
                 std::any payload = {});
LResult SendMessage(const WindowHandle& window, MessageId id, WParam wParam = 0, LParam lParam = 0,
                    std::any payload = {});

} // namespace glide::toolkit
