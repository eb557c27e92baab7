#pragma once
// One running editor per user when "-Single" is given: a lock file in the user's runtime
// folder decides who runs, and a local socket beside it lets a second start ask the first
// to come to the front.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// The user's runtime folder (XDG_RUNTIME_DIR, else Qt's private fall-back, mode 0700).
QString runtimeFolder();

class InstanceMutex {
public:
    // name: the lock's file name inside folder.
    InstanceMutex(const QString &folder, const QString &name);
    // True when this process now holds the lock. The lock of a process that is gone is
    // stale and taken over; a stopped process still holds its lock.
    bool acquire();
    bool held() const { return _held; }

private:
    QLockFile _lock;
    bool _held = false;
};

// The first instance's listening end: each client that sends "activate\n" raises an
// activation request. The socket listens from the start, before the window that answers
// exists, and start-up already runs the event loop now and then: a request that comes
// before anything is connected to activationRequested is kept and raised once something is
// (requests kept meanwhile are one: the window comes to the front once).
class SingleInstanceServer : public QObject {
    Q_OBJECT

public:
    explicit SingleInstanceServer(QObject *parent = nullptr);
    ~SingleInstanceServer() override;
    // Listens on socketPath, same user only; a socket left by a killed instance is removed
    // first (the caller holds the lock, so it cannot be a live one).
    bool listen(const QString &socketPath);

signals:
    void activationRequested();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void accept();
    void request();

    QLocalServer *_server;
    bool _unheard = false;
};

// The second start's message to the first: "activate\n", then at most timeoutMs of waiting
// for it to be taken. True when it was written.
bool requestActivation(const QString &socketPath, int timeoutMs = 1000);
