#include "basic/FileBeside.h"

#include "basic/WriteFailure.h"
#include "basic/log.h"
#include "basic/resultcodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Attempts at a free hidden name before giving up: only kills leave them behind, and
// each render takes one.
constexpr int kAttempts = 100;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool sameFile(int fd, const QString &path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(native(path).constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

// A look at a partial file that keeps its writer from starting while it lasts; -1 when
// the file is gone or cannot be opened (errno tells which).
int openToLook(const QString &path)
{
    return ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// True when a writer holds the file behind fd. Lookers share: two of them never take each
// other for a writer.
bool heldBySomeone(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        return false;
    // A file system without locks cannot tell: the file counts as held.
    return true;
}

} // namespace

bool syncFolder(const QString &dir)
{
    const int fd = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        logMessage("syncFolder: %s cannot be opened (%s)", qPrintable(dir), std::strerror(errno));
        return false;
    }
    // File systems that keep no folder on a disk say EINVAL: nothing to wait for there.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok)
        logMessage("syncFolder: %s cannot be synced (%s)", qPrintable(dir), std::strerror(errno));
    ::close(fd);
    return ok;
}

bool renameDurably(const QString &from, const QString &to, int fd, DataSync data)
{
    int own = -1;
    if (data == DataSync::Done) {
        // The writer synced the data itself and wrote nothing since.
    } else if (fd < 0) {
        own = ::open(native(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (own < 0) {
            noteWriteFailure(errno);
            RM_LOG_FAILURE(qPrintable(QStringLiteral("open( \"%1\" )").arg(from)), rc::FILE_WRITE);
            return false;
        }
        fd = own;
    }
    // The data first: a name that reached the disk before its data names an empty file
    // after a power cut. A folder's entries are its data.
    int syncError = 0;
    if (data == DataSync::Now) {
        struct stat st {};
        const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        if ((folder ? ::fsync(fd) : ::fdatasync(fd)) != 0)
            syncError = errno;
    }
    if (own >= 0)
        ::close(own);
    // File systems that keep nothing on a disk say EINVAL; anything else means the data
    // may not be there (a full disk found while the cache is written out, a failing disk).
    if (syncError != 0 && syncError != EINVAL) {
        noteWriteFailure(syncError);
        RM_LOG_FAILURE(qPrintable(QStringLiteral("fdatasync( \"%1\" )").arg(from)), rc::FILE_WRITE);
        return false;
    }
    // rename(2) replaces the target in one step: there is never a moment without either file.
    if (std::rename(native(from).constData(), native(to).constData()) != 0) {
        noteWriteFailure(errno);
        RM_LOG_FAILURE(qPrintable(QStringLiteral("rename( \"%1\", \"%2\" )").arg(from, to)), rc::FILE_WRITE);
        return false;
    }
    // The file is in place either way; a folder that cannot be synced is only logged.
    const QString toFolder = QFileInfo(to).absolutePath();
    const QString fromFolder = QFileInfo(from).absolutePath();
    syncFolder(toFolder);
    if (fromFolder != toFolder)
        syncFolder(fromFolder);
    return true;
}

QString FileBeside::partialName(const QString &target, int attempt)
{
    const QFileInfo info(target);
    const QString prefix = attempt == 0 ? QStringLiteral(".~") : QStringLiteral(".~%1~").arg(attempt + 1);
    return info.absolutePath() + QLatin1Char('/') + prefix + info.fileName();
}

bool FileBeside::isPartialName(const QString &fileName)
{
    return fileName.startsWith(QLatin1String(".~"));
}

bool FileBeside::isHeld(const QString &path)
{
    const int fd = openToLook(path);
    if (fd < 0)
        return errno != ENOENT;
    const bool held = heldBySomeone(fd);
    ::close(fd);
    return held;
}

int FileBeside::removeLeftovers(const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath();
    int removed = 0;
    QStringList entries;
    bool listed = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString candidate = partialName(target, attempt);
        struct stat st {};
        if (::lstat(native(candidate).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const int fd = openToLook(candidate);
        if (fd < 0)
            continue;
        // Removed only while it is known to be nobody's and still the file looked at: a
        // writer that created it meanwhile finds its file gone and takes another.
        if (!heldBySomeone(fd) && sameFile(fd, candidate) && ::unlink(native(candidate).constData()) == 0) {
            ++removed;
            if (!listed) {
                entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
                listed = true;
            }
            const QString companionPrefix = QFileInfo(candidate).fileName() + QLatin1Char('.');
            for (const QString &name : std::as_const(entries)) {
                const QString path = folder + QLatin1Char('/') + name;
                if (name.startsWith(companionPrefix) && !isHeld(path))
                    QFile::remove(path);
            }
            logMessage("FileBeside: %s was left by a writer that ended; removed", qPrintable(candidate));
        }
        ::close(fd);
    }
    return removed;
}

FileBeside::FileBeside(const QString &target) : _target(QFileInfo(target).absoluteFilePath())
{
    if (target.isEmpty() || QFileInfo(target).fileName().isEmpty()) {
        noteWriteFailure(EINVAL);
        return;
    }
    removeLeftovers(_target);
    int lost = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString candidate = partialName(_target, attempt);
        const int fd = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                break;
            continue;
        }
        // Held from now on; one looking at it this moment is waited for (it only looks).
        // A file system without locks writes unheld: its partial files are never removed.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (!sameFile(fd, candidate)) {
            // Taken for a leftover and removed before it was held: the name is tried again.
            ::close(fd);
            if (++lost < kAttempts)
                --attempt;
            continue;
        }
        _fd = fd;
        _path = candidate;
        return;
    }
    noteWriteFailure(errno);
    RM_LOG_FAILURE(qPrintable(QStringLiteral("open( \"%1\", O_EXCL )").arg(partialName(_target))), rc::FILE_WRITE);
}

FileBeside::~FileBeside()
{
    if (!_committed)
        discard();
    release();
}

void FileBeside::release()
{
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
}

void FileBeside::addCompanion(const QString &from, const QString &to)
{
    if (!from.isEmpty() && !to.isEmpty())
        _companions.emplace_back(from, to);
}

int FileBeside::commit()
{
    if (_committed)
        return 0;
    if (_path.isEmpty())
        return rc::FILE_WRITE;
    // The old file's companions go first: a kill after the rename then leaves the new file
    // without display data (built again when asked for), never with the old file's.
    for (const auto &c : _companions)
        QFile::remove(c.second);
    if (!renameDurably(_path, _target, _fd)) {
        discard();
        return rc::FILE_WRITE;
    }
    _committed = true;
    release();
    for (const auto &c : _companions)
        if (QFileInfo::exists(c.first) && std::rename(native(c.first).constData(), native(c.second).constData()) != 0)
            QFile::remove(c.first);
    return 0;
}

void FileBeside::discard()
{
    if (_committed)
        return;
    // Removed while still held, then forgotten: once the lock is gone the hidden name may
    // be another render's, whose file must not be removed by a second discard here.
    if (!_path.isEmpty())
        QFile::remove(_path);
    for (const auto &c : _companions)
        QFile::remove(c.first);
    _path.clear();
    _companions.clear();
    release();
}
