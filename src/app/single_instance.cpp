#include "app/single_instance.h"

#include "util/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace glide::app {

namespace {

constexpr QByteArrayView kActivate{"activate\n"};
constexpr qint64 kRefusedRetryMs = 300;
constexpr int kRetryPauseMs = 10;

QString safeName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        out += plain ? c : QChar(u'_');
    }
    return out;
}

// Whether the folder of `path` is this user's and closed to everybody else.
bool inPrivateFolder(const QString& path) {
    struct stat st {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The lock file of an instance name, opened (never through a symbolic link, and not inherited
// by the programs this one starts); -1 when it cannot be.
int openLock(const QString& instanceName) {
    const QByteArray path = QFile::encodeName(SingleInstance::lockPath(instanceName));
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        util::debugLog("single instance: cannot open %s: %s\n", path.constData(),
                       std::strerror(errno));
    }
    return fd;
}

// Tries the exclusive lock without waiting: Ours when `fd` holds it now.
SingleInstance::Claim tryLock(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return SingleInstance::Claim::Ours;
    }
    return errno == EWOULDBLOCK ? SingleInstance::Claim::Running : SingleInstance::Claim::Unknown;
}

// Who holds the lock of an instance name, without keeping it.
SingleInstance::Claim probeLock(const QString& instanceName) {
    const int fd = openLock(instanceName);
    if (fd < 0) {
        return SingleInstance::Claim::Unknown;
    }
    const SingleInstance::Claim found = tryLock(fd);
    ::close(fd); // a lock taken for the look goes with the descriptor
    return found;
}

} // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    // The socket goes while the lock is still held: a start that takes the lock next must not
    // lose its fresh socket to this one's removal.
    server_.reset();
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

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

QString SingleInstance::lockPath(const QString& instanceName) {
    QString path = socketPath(instanceName);
    path.chop(QStringView(u".sock").size());
    return path + QStringLiteral(".lock");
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
        const QLocalSocket::LocalSocketError error = socket.error();
        const bool refused = error == QLocalSocket::ConnectionRefusedError;
        const bool missing = error == QLocalSocket::ServerNotFoundError;
        bool retry = false;
        switch (probeLock(instanceName)) {
        case Claim::Running:
            // Still starting: it holds its lock a moment before it listens.
            retry = refused || missing;
            break;
        case Claim::Ours:
            // Nobody holds the lock: a socket there was left by an instance that was killed.
            break;
        case Claim::Unknown:
            // Only the socket file tells: a refusal while it exists is tried a short while,
            // which a socket left behind costs this start.
            retry = refused && QFileInfo::exists(path) && clock.elapsed() < kRefusedRetryMs;
            break;
        }
        if (!retry || clock.elapsed() >= timeoutMs) {
            return false;
        }
        socket.abort();
        QThread::msleep(kRetryPauseMs);
    }
    socket.write(kActivate.data(), kActivate.size());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

SingleInstance::Claim SingleInstance::claim(const QString& instanceName) {
    if (lockFd_ >= 0) {
        return Claim::Ours;
    }
    const int fd = openLock(instanceName);
    if (fd < 0) {
        return Claim::Unknown;
    }
    const Claim found = tryLock(fd);
    if (found == Claim::Ours) {
        lockFd_ = fd;
    } else {
        ::close(fd);
    }
    return found;
}

bool SingleInstance::listen(const QString& instanceName, std::function<void()> onActivate,
                            bool* lost) {
    if (lost != nullptr) {
        *lost = false;
    }
    onActivate_ = std::move(onActivate);
    server_ = std::make_unique<QLocalServer>();
    const QString path = socketPath(instanceName);
    // Only this user may reach the socket. In a folder nobody else can enter (the runtime
    // folder) that holds already; elsewhere Qt makes the socket in a private folder of its
    // own and limits its mode before it moves it into place.
    if (!inPrivateFolder(path)) {
        server_->setSocketOptions(QLocalServer::UserAccessOption);
    }
    const bool locked = lockFd_ >= 0;
    if (locked) {
        QLocalServer::removeServer(path); // the lock holder owns the name: anything there is stale
    }
    if (!server_->listen(path)) {
        if (!locked && activateRunning(instanceName)) {
            if (lost != nullptr) {
                *lost = true;
            }
            server_.reset();
            return false;
        }
        QLocalServer::removeServer(path); // left behind by an instance that was killed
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
