#include "app/SingleInstance.h"

#include "TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

void settleFor(int ms = 100)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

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
    settleFor();
    EXPECT_EQ(requests, 2);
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
