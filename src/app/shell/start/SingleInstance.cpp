/*
 * Keeps one editor per user by a lock file, and passes a second start's wish to the first over a
 * local socket. requestActivation writes one line; accept reads it on the other side and hands it
 * to request, which raises activationRequested or remembers it in _unheard until connectNotify
 * sees a receiver. The lock has to be acquired before listen is called, since listen deletes the
 * socket path it is given.
 */
#include "app/shell/start/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QStandardPaths>

QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

InstanceMutex::InstanceMutex(const QString &folder, const QString &name) : _lock(QDir(folder).filePath(name))
{
    // Age never makes a lock stale: only a lock whose process is gone is.
    _lock.setStaleLockTime(0);
}

bool InstanceMutex::acquire()
{
    // QLockFile must not be locked twice by its holder, so a repeated call answers from _held. The
    // 0 means no waiting.
    if (!_held)
        _held = _lock.tryLock(0);
    return _held;
}

SingleInstanceServer::SingleInstanceServer(QObject *parent) : QObject(parent), _server(new QLocalServer(this))
{
    // Takes effect only when set before listen.
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &SingleInstanceServer::accept);
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::listen(const QString &socketPath)
{
    QLocalServer::removeServer(socketPath);
    return _server->listen(socketPath);
}

void SingleInstanceServer::accept()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto drain = [this, socket] {
            // A partial line such as "acti" stays buffered until its newline arrives.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                if (line == "activate")
                    request();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, drain);
        // The message may have arrived with the connection.
        drain();
    }
}

void SingleInstanceServer::request()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&SingleInstanceServer::activationRequested)))
        emit activationRequested();
    else
        _unheard = true;
}

void SingleInstanceServer::connectNotify(const QMetaMethod &signal)
{
    if (signal != QMetaMethod::fromSignal(&SingleInstanceServer::activationRequested) || !_unheard)
        return;
    // Cleared first, so a second receiver does not raise the same request again.
    _unheard = false;
    // From the event loop: the connection is still being made.
    QMetaObject::invokeMethod(this, &SingleInstanceServer::activationRequested, Qt::QueuedConnection);
}

bool requestActivation(const QString &socketPath, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("activate\n");
    // One budget covers all waits: with 1000 ms and 300 spent connecting, 700 remain.
    const int left = std::max(0, timeoutMs - int(clock.elapsed()));
    // waitForBytesWritten is also false when nothing is left to write, hence the second test.
    const bool written = socket.waitForBytesWritten(left) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(std::max(0, timeoutMs - int(clock.elapsed())));
    return written;
}
