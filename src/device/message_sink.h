// Where the core's threads deliver window messages: the main window (through the toolkit's
// message queue) or a test. The core never includes Qt.
#pragma once

#include <cstdint>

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
};

} // namespace glide::device
