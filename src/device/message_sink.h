// Where the core's threads deliver window messages: the main window (through the toolkit's
// message queue) or a test. The core never includes Qt.
#pragma once

#include <cstdint>
#include <stop_token>

namespace glide::device {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Queues the message for the UI thread and returns at once. Any thread.
    virtual void post(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) = 0;
    // Delivers the message and waits until the UI thread has handled it; returns the handler's
    // result, or 0 at once when the window is gone or the application is quitting. Any thread.
    virtual std::intptr_t send(std::uint32_t message, std::intptr_t wParam,
                               std::intptr_t lParam) = 0;
    // As send, for a thread whose owner may end it while it waits: once `stop` is requested
    // the wait ends and 0 is returned; the message is still handled later, as if posted. A
    // sink that handles messages on the calling thread has nothing to wait for. Any thread.
    virtual std::intptr_t sendUnlessStopped(std::uint32_t message, std::intptr_t wParam,
                                            std::intptr_t lParam, std::stop_token /*stop*/) {
        return send(message, wParam, lParam);
    }
};

} // namespace glide::device
