// The files a JACK server and its clients leave in /dev/shm when they do not end cleanly: a
// client whose server vanished under it never removes its semaphore, a server killed
// outright keeps its sockets, its segments (one of 100 MB) and its registry slot.

#include "TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/sem.h>
#include <unistd.h>

namespace {

// JACK's shared registry (jack-shm-registry): a header with eight server slots, then the
// segment entries. Little-endian, as written by the server on this machine.
constexpr qint64 kHeaderFixed = 24; // magic, protocol, type, size, header length, entry length
constexpr qint64 kServerSlot = 264; // pid, name[257], padding
constexpr int kServers = 8;
constexpr qint64 kEntryAllocator = 4; // after the index and its padding
constexpr qint64 kEntryId = 12;       // after the allocator and the size

int32_t int32At(const QByteArray &b, qint64 at)
{
    int32_t v = 0;
    if (at >= 0 && at + 4 <= b.size())
        std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// Ended, or a zombie nobody reaped yet (its files are no longer in use either way).
bool processGone(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}

} // namespace

namespace rmtest {

int removeJackLeftovers(const QString &server, qint64 pid)
{
    // JACK's key of its registry lock; without that semaphore no server has run here yet.
    constexpr key_t kJackRegistryLock = 0x282929;
    return removeJackLeftoversIn(QStringLiteral("/dev/shm"), ::semget(kJackRegistryLock, 0, 0), server, pid);
}

int removeJackLeftoversIn(const QString &shmDir, int semid, const QString &server, qint64 pid)
{
    int removed = 0;
    const QDir shm(shmDir);
    const QString uid = QString::number(::getuid());
    const QStringList named = {"jack_" + server + "_", "jack_sem." + uid + "_" + server + "_"};
    for (const QString &f : shm.entryList(QDir::Files | QDir::System | QDir::Hidden))
        for (const QString &prefix : named)
            if (f.startsWith(prefix) && QFile::remove(shm.filePath(f)))
                ++removed;
    if (!processGone(pid) || semid < 0)
        return removed;

    // Read and written under JACK's lock, as its own cleanup does (undone by the kernel should
    // this process die holding it): a server starting meanwhile frees the dead server's
    // entries itself and allocates them anew, and entries read before that named segments
    // that are another server's by the time they were removed.
    sembuf lock{0, -1, SEM_UNDO};
    while (::semop(semid, &lock, 1) != 0)
        if (errno != EINTR)
            return removed;
    const auto unlock = qScopeGuard([semid] {
        sembuf release{0, 1, SEM_UNDO};
        ::semop(semid, &release, 1);
    });
    QFile registry(shm.filePath(QStringLiteral("jack-shm-registry")));
    if (!registry.open(QIODevice::ReadWrite))
        return removed;
    const QByteArray data = registry.readAll();
    const qint64 headerLength = int32At(data, 16);
    const qint64 entryLength = int32At(data, 20);
    if (data.size() < kHeaderFixed + kServers * kServerSlot || headerLength < kHeaderFixed + kServers * kServerSlot ||
        entryLength < kEntryId + 1)
        return removed;
    // The segments the server allocated: unlinked, and their entries freed as JACK frees them
    // (zero but for the index).
    for (qint64 at = headerLength; at + entryLength <= data.size(); at += entryLength) {
        if (int32At(data, at + kEntryAllocator) != int32_t(pid))
            continue;
        const QByteArray id(data.constData() + at + kEntryId, int(qstrnlen(data.constData() + at + kEntryId,
                                                                           uint(entryLength - kEntryId))));
        if (!id.isEmpty() && QFile::remove(shm.filePath(QString::fromLocal8Bit(id).section('/', -1))))
            ++removed;
        registry.seek(at + kEntryAllocator);
        registry.write(QByteArray(int(entryLength - kEntryAllocator), '\0'));
    }
    // Its slot among the servers, by its pid and its unique name.
    const QByteArray prefix = ("jack-" + uid + ":" + server + ":").toLocal8Bit();
    for (int i = 0; i < kServers; ++i) {
        const qint64 at = kHeaderFixed + i * kServerSlot;
        if (int32At(data, at) != int32_t(pid) || qstrcmp(data.constData() + at + 4, prefix.constData()) != 0)
            continue;
        registry.seek(at);
        registry.write(QByteArray(int(kServerSlot), '\0'));
    }
    return removed;
}

bool removeUnfinishedJackMetadataIn(const QString &shmDir, int quietMs)
{
    // The database's first region begins with the mark its creator writes last (the
    // library's region magic, 0x120897). A creator writes the region within milliseconds;
    // one unmarked and untouched for longer was left behind.
    constexpr int32_t kRegionReady = 0x120897;
    const QString folder = shmDir + QStringLiteral("/jack_db-%1").arg(::getuid());
    QFile region(folder + QStringLiteral("/__db.001"));
    if (!region.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = region.read(4);
    const QDateTime touched = QFileInfo(region).lastModified();
    region.close();
    if ((head.size() == 4 && int32At(head, 0) == kRegionReady) ||
        touched.msecsTo(QDateTime::currentDateTime()) < quietMs)
        return false;
    return QDir(folder).removeRecursively();
}

bool removeUnfinishedJackMetadata()
{
    return removeUnfinishedJackMetadataIn(QStringLiteral("/dev/shm"), 5000);
}

} // namespace rmtest
