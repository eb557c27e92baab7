/*
 * Answers path questions from three hash tables while at least one scope lives, and from the file
 * system otherwise. The tables and the scope count share one mutex, which is released before the
 * file system or a callback is asked: a lookup checks under the lock, resolves without it and
 * locks again to store.
 */
#include "file/CanonicalDirs.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

struct DirMemory {
    QMutex mutex;
    int scopes = 0;
    QHash<QString, QString> canonical;
    QHash<QString, QString> fileKeys;
    QHash<QString, bool> exists;
};

DirMemory &memory()
{
    static DirMemory m;
    return m;
}

} // namespace

CanonicalDirScope::CanonicalDirScope()
{
    DirMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    ++m.scopes;
}

CanonicalDirScope::~CanonicalDirScope()
{
    DirMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    // With two scopes alive, the first to end only takes the count from 2 to 1 and the tables stay
    // in use for the other.
    if (--m.scopes == 0) {
        m.canonical.clear();
        m.fileKeys.clear();
        m.exists.clear();
    }
}

QString canonicalDirectory(const QString &dir)
{
    DirMemory &m = memory();
    {
        QMutexLocker lock(&m.mutex);
        if (m.scopes == 0) {
            lock.unlock();
            return QFileInfo(dir).canonicalFilePath();
        }
        const auto it = m.canonical.constFind(dir);
        if (it != m.canonical.constEnd())
            return *it;
    }
    // Resolved outside the lock: another thread's lookup of the same directory gives the
    // same answer.
    const QString canon = QFileInfo(dir).canonicalFilePath();
    QMutexLocker lock(&m.mutex);
    // The last scope may have ended while the lock was free. Storing then would leave an entry
    // that outlives its load and answers a later one.
    if (m.scopes > 0)
        m.canonical.insert(dir, canon);
    return canon;
}

bool rememberedExists(const QString &path)
{
    DirMemory &m = memory();
    {
        QMutexLocker lock(&m.mutex);
        // A relative path names another file once the working folder changes.
        if (m.scopes == 0 || QFileInfo(path).isRelative()) {
            lock.unlock();
            return QFileInfo::exists(path);
        }
        const auto it = m.exists.constFind(path);
        if (it != m.exists.constEnd())
            return *it;
    }
    const bool there = QFileInfo::exists(path);
    QMutexLocker lock(&m.mutex);
    // A "no" is remembered as well, so a file made later within the same scope still counts as
    // absent once it was asked for.
    if (m.scopes > 0)
        m.exists.insert(path, there);
    return there;
}

QString rememberedFileKey(const QString &path, QString (*make)(const QString &))
{
    DirMemory &m = memory();
    {
        QMutexLocker lock(&m.mutex);
        if (m.scopes == 0) {
            lock.unlock();
            return make(path);
        }
        const auto it = m.fileKeys.constFind(path);
        if (it != m.fileKeys.constEnd())
            return *it;
    }
    // Made outside the lock: make asks canonicalDirectory, which takes it.
    const QString key = make(path);
    QMutexLocker lock(&m.mutex);
    if (m.scopes > 0)
        m.fileKeys.insert(path, key);
    return key;
}
