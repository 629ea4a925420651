#include "app/window_sink.h"

#include <QString>

namespace glide::app {

void WindowSink::attach(toolkit::WindowHandle window) {
    std::lock_guard lock(mutex_);
    window_ = std::move(window);
}

toolkit::WindowHandle WindowSink::window() const {
    std::lock_guard lock(mutex_);
    return window_;
}

void WindowSink::post(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
    toolkit::PostMessage(window(), message, static_cast<toolkit::WParam>(wParam), lParam);
}

std::intptr_t WindowSink::send(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
    return toolkit::SendMessage(window(), message, static_cast<toolkit::WParam>(wParam), lParam);
}

std::intptr_t WindowSink::sendUnlessStopped(std::uint32_t message, std::intptr_t wParam,
                                            std::intptr_t lParam, std::stop_token stop) {
    const toolkit::WindowHandle target = window();
    return target != nullptr
               ? target->Send({message, static_cast<toolkit::WParam>(wParam), lParam, {}},
                              std::move(stop))
               : 0;
}

void WindowSink::bleEvent(std::uint32_t message, std::uint32_t code, std::string text) {
    postWith(message, 0, static_cast<std::intptr_t>(code),
             QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool WindowSink::postWith(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                          std::any payload) {
    return toolkit::PostMessage(window(), message, static_cast<toolkit::WParam>(wParam), lParam,
                                std::move(payload));
}

} // namespace glide::app
