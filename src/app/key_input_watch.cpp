/*
 * Turns the descriptors of a key source into socket notifiers, so that a readable keyboard leads
 * to read(), which polls the source and hands its events to the callback given to start(). After a
 * poll, watch() rebuilds the notifiers if the descriptors have changed, and stop() drops them
 * before it closes the source.
 */
#include "app/key_input_watch.h"

#include <QSocketNotifier>

namespace glide::app {

KeyInputWatch::KeyInputWatch() : owner_(std::make_unique<QObject>()) {
}

KeyInputWatch::~KeyInputWatch() {
    stop();
}

int KeyInputWatch::start(keys::KeySource& source, Deliver deliver) {
    // A second start ends the first watch, so two sources are not held at once.
    stop();
    const int opened = source.open();
    if (opened <= 0) {
        source.close();
        return 0;
    }
    source_ = &source;
    deliver_ = std::move(deliver);
    watch();
    return opened;
}

void KeyInputWatch::stop() {
    dropNotifiers();
    if (source_ != nullptr) {
        source_->close();
        source_ = nullptr;
    }
    deliver_ = nullptr;
}

void KeyInputWatch::dropNotifiers() {
    for (QSocketNotifier* n : notifiers_) {
        n->setEnabled(false);
        n->deleteLater();
    }
    notifiers_.clear();
    watched_.clear();
}

void KeyInputWatch::watch() {
    // An unchanged list keeps its notifiers, which spares rebuilding them after an ordinary key.
    if (source_ == nullptr || source_->descriptors() == watched_) {
        return;
    }
    dropNotifiers();
    watched_ = source_->descriptors();
    for (int fd : watched_) {
        auto* n = new QSocketNotifier(fd, QSocketNotifier::Read, owner_.get());
        QObject::connect(n, &QSocketNotifier::activated, n, [this] { read(); });
        notifiers_.push_back(n);
    }
}

void KeyInputWatch::read() {
    if (source_ == nullptr) {
        return;
    }
    const std::vector<keys::KeyEvent> events = source_->poll();
    watch(); // a keyboard that went away is no longer watched
    for (const keys::KeyEvent& e : events) {
        if (source_ == nullptr) {
            return; // the recording ended on an earlier key
        }
        deliver_(e);
    }
}

} // namespace glide::app
