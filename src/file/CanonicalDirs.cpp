#include "file/CanonicalDirs.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

struct DirMemory {
    QMutex mutex;
    int scopes = 0;
    QHash<QString, QString> canonical;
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
    if (--m.scopes == 0)
        m.canonical.clear();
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
    if (m.scopes > 0)
        m.canonical.insert(dir, canon);
    return canon;
}
