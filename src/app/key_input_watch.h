// The keyboards of a recording, watched by the UI thread: the key source's descriptors are
// watched for reading, and each key event it reads goes to the one who started the watch.
// UI thread only.
#pragma once

#include "keys/key_source.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QSocketNotifier;

namespace glide::app {

class KeyInputWatch {
public:
    using Deliver = std::function<void(const keys::KeyEvent&)>;

    KeyInputWatch();
    ~KeyInputWatch();
    KeyInputWatch(const KeyInputWatch&) = delete;
    KeyInputWatch& operator=(const KeyInputWatch&) = delete;

    // Opens the keyboards of `source` and watches them until stop(); returns how many opened
    // (0: nothing is watched). `deliver` may stop the watch.
    int start(keys::KeySource& source, Deliver deliver);
    // Closes the keyboards; no event is delivered after it.
    void stop();
    [[nodiscard]] bool running() const { return source_ != nullptr; }

private:
    void read();
    void watch();
    void dropNotifiers();

    keys::KeySource* source_ = nullptr;
    Deliver deliver_;
    std::vector<int> watched_;
    std::unique_ptr<QObject> owner_;          // of the notifiers
    std::vector<QSocketNotifier*> notifiers_; // deleted later: one may be signalling
};

} // namespace glide::app
