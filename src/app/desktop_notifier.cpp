/*
 * Sends a notice over D-Bus and keeps the id from the reply, so that the next call can name the
 * notice it replaces. If the bus is missing or the reply is an error, the caller's fallback gets
 * the same texts.
 */
#include "app/desktop_notifier.h"

#include "util/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace glide::app {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kShowMs = -1; // as long as the service shows notices

} // namespace

DesktopNotifier::DesktopNotifier(QString appName, QObject* parent)
    : QObject(parent), appName_(std::move(appName)) {
}

void DesktopNotifier::notify(const QString& summary, const QString& body, Fallback fallback) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        util::debugLog("notice: no session bus, shown in the tray\n");
        // Runs before notify() returns, whereas after a failed call it runs later, from the event
        // loop.
        fallback(summary, body);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // The service expects urgency as a byte, hence uchar; 1 is normal. A replaces_ of 0 asks for a
    // new notice.
    call << appName_ << replaces_ << QStringLiteral("input-mouse") << summary << body
         << QStringList() << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}}
         << kShowMs;
    // Child of the notifier: if that is destroyed first, the reply is dropped and no fallback
    // runs.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, summary, body, fallback = std::move(fallback)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<unsigned> reply = *w;
                w->deleteLater();
                if (reply.isError()) {
                    util::debugLog("notice: %s, shown in the tray\n",
                                   reply.error().message().toUtf8().constData());
                    fallback(summary, body);
                    return;
                }
                // If the first reply is 7, the next call sends 7.
                replaces_ = reply.value();
            });
}

} // namespace glide::app
