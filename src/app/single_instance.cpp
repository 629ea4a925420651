#include "app/single_instance.h"

#include "util/log.h"

#include <algorithm>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace glide::app {

namespace {

constexpr QByteArrayView kActivate{"activate\n"};
constexpr qint64 kRefusedRetryMs = 300;

QString safeName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        out += plain ? c : QChar(u'_');
    }
    return out;
}

} // namespace

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath(const QString& instanceName) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return QDir(runtime).filePath(QStringLiteral("glide-%1.sock").arg(safeName(instanceName)));
    }
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("glide-%1-%2.sock")
                      .arg(static_cast<qulonglong>(::getuid()))
                      .arg(safeName(instanceName)));
}

bool SingleInstance::activateRunning(const QString& instanceName, int timeoutMs) {
    const QString path = socketPath(instanceName);
    QLocalSocket socket;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(std::max(1, timeoutMs - static_cast<int>(clock.elapsed())))) {
            break;
        }
        // A starting instance makes its socket file a moment before it listens on it: a
        // refusal while the file exists is retried for a short while. A socket left by a
        // crashed instance keeps refusing and costs this start at most that while.
        const bool refused = socket.error() == QLocalSocket::ConnectionRefusedError;
        if (!refused || !QFileInfo::exists(path) || clock.elapsed() >= kRefusedRetryMs ||
            clock.elapsed() >= timeoutMs) {
            return false;
        }
        socket.abort();
        QThread::msleep(10);
    }
    socket.write(kActivate.data(), kActivate.size());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::listen(const QString& instanceName, std::function<void()> onActivate,
                            bool* lost) {
    if (lost != nullptr) {
        *lost = false;
    }
    onActivate_ = std::move(onActivate);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath(instanceName);
    if (!server_->listen(path)) {
        if (activateRunning(instanceName)) {
            if (lost != nullptr) {
                *lost = true;
            }
            server_.reset();
            return false;
        }
        QLocalServer::removeServer(path); // left behind by an instance that crashed
        if (!server_->listen(path)) {
            util::debugLog("single instance: cannot listen on %s: %s\n", path.toUtf8().constData(),
                           server_->errorString().toUtf8().constData());
            server_.reset();
            return false;
        }
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                if (peer->readAll().contains(kActivate.trimmed()) && onActivate_) {
                    onActivate_();
                }
            });
        }
    });
    return true;
}

} // namespace glide::app
