#include "app/shell/start/SingleInstance.h"

#include "TestUtil.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QLocalServer>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until done() or the deadline; done() at the end.
template <class Done>
bool processUntil(Done done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Counts the objects made below the watched one that are gone again.
class GoneChildren : public QObject {
public:
    int gone = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            connect(static_cast<QChildEvent *>(event)->child(), &QObject::destroyed, this, [this] { ++gone; });
        return QObject::eventFilter(watched, event);
    }
};

TEST(InstanceLock, OneHolderAtATime)
{
    rmtest::TempDir dir;
    auto first = std::make_unique<InstanceMutex>(dir.path(), "reelMonarch.lock");
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire()) << "asking again keeps it";
    InstanceMutex second(dir.path(), "reelMonarch.lock");
    EXPECT_FALSE(second.acquire());
    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(InstanceLock, LockOfAGoneProcessIsTakenOver)
{
    rmtest::TempDir dir;
    QProcess gone;
    gone.start("true", {});
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 pid = gone.processId() ? gone.processId() : 999999;
    // The lock file as a killed editor leaves it: its process id, program and host.
    ASSERT_TRUE(rmtest::writeAll(dir.file("reelMonarch.lock"),
                                 QString("%1\nreelmonarch\n%2\n").arg(pid > 1 ? pid : 999999).arg(QSysInfo::machineHostName()).toUtf8()));
    InstanceMutex lock(dir.path(), "reelMonarch.lock");
    EXPECT_TRUE(lock.acquire());
}

TEST(InstanceServer, ActivationRequestsReachTheFirstInstance)
{
    rmtest::TempDir dir;
    const QString socket = dir.file("reelMonarch.single");
    // A socket file left by a killed instance does not block listening.
    ASSERT_TRUE(rmtest::writeAll(socket, ""));
    SingleInstanceServer server;
    int requests = 0;
    QObject::connect(&server, &SingleInstanceServer::activationRequested, [&] { ++requests; });
    ASSERT_TRUE(server.listen(socket));
    EXPECT_TRUE(QFileInfo(socket).permissions().testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(QFileInfo(socket).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther))
        << "only the same user may talk to it";

    EXPECT_TRUE(requestActivation(socket, 1000));
    EXPECT_TRUE(requestActivation(socket, 1000));
    EXPECT_TRUE(processUntil([&] { return requests == 2; })) << requests;
}

TEST(InstanceServer, ARequestBeforeTheWindowListensReachesItOnceItDoes)
{
    rmtest::TempDir dir;
    const QString socket = dir.file("reelMonarch.single");
    SingleInstanceServer server;
    ASSERT_TRUE(server.listen(socket));
    // Start-up runs the event loop before the window is there to connect: the request is
    // read, and its connection gone, while nobody listens for it.
    auto *listening = server.findChild<QLocalServer *>();
    ASSERT_NE(listening, nullptr);
    GoneChildren connections;
    listening->installEventFilter(&connections);
    ASSERT_TRUE(requestActivation(socket, 1000));
    ASSERT_TRUE(requestActivation(socket, 1000));
    ASSERT_TRUE(processUntil([&] { return connections.gone == 2; })) << connections.gone;
    // The window connects later and still comes to the front, once.
    int requests = 0;
    QObject::connect(&server, &SingleInstanceServer::activationRequested, [&] { ++requests; });
    EXPECT_TRUE(processUntil([&] { return requests == 1; }));
    // and the next request reaches it as usual.
    ASSERT_TRUE(requestActivation(socket, 1000));
    EXPECT_TRUE(processUntil([&] { return requests == 2; })) << requests;
}

TEST(InstanceServer, NobodyListeningIsABoundedFailure)
{
    rmtest::TempDir dir;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(requestActivation(dir.file("reelMonarch.single"), 1000));
    EXPECT_LT(t.elapsed(), 3000);
}

} // namespace
