// A focus source that tests drive: focus("XTerm") is a window of that class coming to the
// front, as the X11 source reports it.
#pragma once

#include "platform/focus_source.h"

#include <memory>
#include <string>
#include <utility>

namespace glide::app::testing {

class FakeFocusSource final : public platform::FocusSource {
public:
    explicit FakeFocusSource(bool available = true) : available_(available) {}

    [[nodiscard]] bool available() const override { return available_; }
    void setSink(Sink sink) override { sink_ = std::move(sink); }
    [[nodiscard]] int fd() const override { return -1; }
    void dispatch() override {}

    void focus(const std::string& windowClass, bool ownProcess = false) {
        if (sink_) {
            sink_({windowClass, windowClass, ownProcess});
        }
    }

private:
    bool available_;
    Sink sink_;
};

// Lends a source the test keeps to an owner that wants its own.
class LentFocusSource final : public platform::FocusSource {
public:
    explicit LentFocusSource(platform::FocusSource& to) : to_(to) {}
    [[nodiscard]] bool available() const override { return to_.available(); }
    void setSink(Sink sink) override { to_.setSink(std::move(sink)); }
    [[nodiscard]] int fd() const override { return to_.fd(); }
    void dispatch() override { to_.dispatch(); }

private:
    platform::FocusSource& to_;
};

} // namespace glide::app::testing
