#include "toolkit/window_link.h"

#include <condition_variable>

#include <QCoreApplication>
#include <QEvent>

namespace glide::toolkit {

namespace detail {

// The reply slot of one send: the sender waits on it, the window's thread fills it.
struct PendingSend {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    LResult result = 0;

    void complete(LResult value) {
        {
            const std::lock_guard lock(mutex);
            if (finished) {
                return;
            }
            finished = true;
            result = value;
        }
        done.notify_all();
    }
};

namespace {

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent final : public QEvent {
public:
    MessageEvent(WindowMessage msg, std::shared_ptr<PendingSend> reply)
        : QEvent(kMessageEvent), msg_(std::move(msg)), reply_(std::move(reply)) {}
    // A message dropped unhandled (window gone) still releases its sender.
    ~MessageEvent() override {
        if (reply_ != nullptr) {
            reply_->complete(0);
        }
    }
    MessageEvent(const MessageEvent&) = delete;
    MessageEvent& operator=(const MessageEvent&) = delete;

    [[nodiscard]] const WindowMessage& message() const { return msg_; }
    [[nodiscard]] const std::shared_ptr<PendingSend>& reply() const { return reply_; }

private:
    WindowMessage msg_;
    std::shared_ptr<PendingSend> reply_;
};

} // namespace

class MessageReceiver final : public QObject {
public:
    explicit MessageReceiver(WindowLink& link) : link_(&link) {}

    // The link is closing: messages still queued are dropped.
    void detach() { link_ = nullptr; }

    bool event(QEvent* e) override {
        if (e->type() != kMessageEvent) {
            return QObject::event(e);
        }
        auto* me = static_cast<MessageEvent*>(e);
        const LResult result =
            link_ != nullptr && link_->IsOpen() ? link_->deliver(me->message()) : 0;
        if (me->reply() != nullptr) {
            me->reply()->complete(result);
        }
        return true;
    }

    static QEvent* makeEvent(WindowMessage msg, std::shared_ptr<PendingSend> reply) {
        return new MessageEvent(std::move(msg), std::move(reply));
    }

private:
    WindowLink* link_;
};

} // namespace detail

WindowLink::WindowLink(Dispatch dispatch)
    : thread_(std::this_thread::get_id()), dispatch_(std::move(dispatch)),
      receiver_(std::make_unique<detail::MessageReceiver>(*this)) {
}

WindowLink::~WindowLink() {
    Close();
}

bool WindowLink::IsOpen() const {
    const std::lock_guard lock(mutex_);
    return open_;
}

std::size_t WindowLink::PendingSends() const {
    const std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& weak : pending_) {
        if (const auto reply = weak.lock()) {
            const std::lock_guard replyLock(reply->mutex);
            count += reply->finished ? 0 : 1;
        }
    }
    return count;
}

bool WindowLink::Post(WindowMessage msg) {
    const std::lock_guard lock(mutex_);
    if (!open_ || receiver_ == nullptr) {
        return false;
    }
    QCoreApplication::postEvent(receiver_.get(),
                                detail::MessageReceiver::makeEvent(std::move(msg), nullptr));
    return true;
}

LResult WindowLink::Send(WindowMessage msg, std::stop_token stop) {
    if (std::this_thread::get_id() == thread_) {
        return IsOpen() ? deliver(msg) : 0;
    }
    auto reply = std::make_shared<detail::PendingSend>();
    {
        const std::lock_guard lock(mutex_);
        if (!open_ || noWait_ || receiver_ == nullptr) {
            return 0;
        }
        std::erase_if(pending_, [](const auto& w) { return w.expired(); });
        pending_.push_back(reply);
        QCoreApplication::postEvent(receiver_.get(),
                                    detail::MessageReceiver::makeEvent(std::move(msg), reply));
    }
    // Whoever ends this thread may wait for it on the window's thread: it releases the wait.
    const std::stop_callback abandon(stop, [&reply] { reply->complete(0); });
    std::unique_lock wait(reply->mutex);
    reply->done.wait(wait, [&] { return reply->finished; });
    return reply->result;
}

void WindowLink::StopWaiting() {
    std::vector<std::weak_ptr<detail::PendingSend>> pending;
    {
        const std::lock_guard lock(mutex_);
        noWait_ = true;
        pending.swap(pending_);
    }
    for (const auto& weak : pending) {
        if (const auto reply = weak.lock()) {
            reply->complete(0);
        }
    }
}

void WindowLink::Close() {
    std::vector<std::weak_ptr<detail::PendingSend>> pending;
    std::unique_ptr<detail::MessageReceiver> receiver;
    {
        const std::lock_guard lock(mutex_);
        open_ = false;
        pending.swap(pending_);
        receiver.swap(receiver_);
    }
    if (receiver != nullptr) {
        // Released on the window's thread (the link itself may be released by a worker),
        // after the event being handled, if any; its queued messages release their senders.
        receiver->detach();
        receiver.release()->deleteLater();
    }
    for (const auto& weak : pending) {
        if (const auto reply = weak.lock()) {
            reply->complete(0);
        }
    }
}

LResult WindowLink::deliver(const WindowMessage& msg) {
    return dispatch_ ? dispatch_(msg) : 0;
}

bool PostMessage(const WindowHandle& window, MessageId id, WParam wParam, LParam lParam,
                 std::any payload) {
    return window != nullptr && window->Post(WindowMessage{id, wParam, lParam, std::move(payload)});
}

LResult SendMessage(const WindowHandle& window, MessageId id, WParam wParam, LParam lParam,
                    std::any payload) {
    return window != nullptr ? window->Send(WindowMessage{id, wParam, lParam, std::move(payload)})
                             : 0;
}

} // namespace glide::toolkit
