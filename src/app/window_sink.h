// How the core's threads and the Bluetooth LE component reach the main window: window
// messages through the toolkit's queue on the window's handle. The handle is attached once,
// when the window exists and before any thread that sends starts; until then, and after the
// window has gone, posts are dropped and sends return 0. Any thread.
#pragma once

#include "device/ble_component.h"
#include "device/message_sink.h"
#include "toolkit/window_link.h"

#include <mutex>

namespace glide::app {

class WindowSink final : public device::MessageSink, public device::BleEventSink {
public:
    void attach(toolkit::WindowHandle window);

    void post(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) override;
    std::intptr_t send(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) override;
    std::intptr_t sendUnlessStopped(std::uint32_t message, std::intptr_t wParam,
                                    std::intptr_t lParam, std::stop_token stop) override;
    // A Bluetooth LE event: posted as `message` with lParam = code and the text (UTF-8) as
    // the payload, a QString.
    void bleEvent(std::uint32_t message, std::uint32_t code, std::string text) override;
    // Posts with a payload of its own.
    bool postWith(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                  std::any payload);

private:
    [[nodiscard]] toolkit::WindowHandle window() const;

    mutable std::mutex mutex_;
    toolkit::WindowHandle window_;
};

} // namespace glide::app
