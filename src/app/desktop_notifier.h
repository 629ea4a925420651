// Desktop notifications: a notice goes to the session's notification service
// (org.freedesktop.Notifications) when one answers, and otherwise to the fallback the caller
// gives (the tray icon's message). The call is asynchronous: the UI thread never waits for
// the service. UI thread.
#pragma once

#include <functional>

#include <QObject>
#include <QString>

namespace glide::app {

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using Fallback = std::function<void(const QString& summary, const QString& body)>;

    // `appName` is the name the service shows beside the notices.
    explicit DesktopNotifier(QString appName, QObject* parent = nullptr);

    // Sends one notice. When no service takes it (none on the bus, an error), `fallback`
    // shows it instead, once the answer is known.
    void notify(const QString& summary, const QString& body, Fallback fallback);

private:
    QString appName_;
    unsigned replaces_ = 0; // a later notice replaces the one shown before
};

} // namespace glide::app
