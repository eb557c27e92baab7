// Copies, directories, sizes and file times.

#include "basic/fileutil.h"

#include "basic/FileBeside.h"
#include "basic/log.h"
#include "basic/WriteFailure.h"
#include "basic/resultcodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int release()
    {
        int f = fd;
        fd = -1;
        return f;
    }
};

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

ssize_t readFully(int fd, char *buf, size_t n)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        got += size_t(r);
    }
    return ssize_t(got);
}

bool writeFully(int fd, const char *buf, size_t n)
{
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, buf + done, n - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (w == 0)
            return false;
        done += size_t(w);
    }
    return true;
}

// Between regular files the kernel copies without a trip through user space (and shares
// extents where the file system can); anything else, or a kernel that refuses, goes through
// read and write. Progress is reported per chunk either way. Each call sets up the kernel's
// splice anew, so small calls cost more than the copying itself.
int copyInKernel(int in, int out, progressFileCallBack *cb, qint64 &done)
{
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(kCopyChunkBytes), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Nothing copied yet: let read/write try (other file systems, old kernels).
            if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
                return 1;
            return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? writeFailed(rc::COPY_WRITE) : rc::COPY_READ;
        }
        if (n == 0)
            return 0;
        done += n;
        if (cb && !cb->progress(done))
            return rc::COPY_CANCELLED;
    }
}

int copyData(int in, int out, progressFileCallBack *cb, bool regular)
{
    qint64 done = 0;
    if (regular) {
        const int r = copyInKernel(in, out, cb, done);
        if (r <= 0)
            return r;
    }
    std::vector<char> buf(kCopyChunkBytes);
    for (;;) {
        ssize_t n = readFully(in, buf.data(), buf.size());
        if (n < 0)
            return rc::COPY_READ;
        if (n == 0)
            return 0;
        if (!writeFully(out, buf.data(), size_t(n)))
            return writeFailed(rc::COPY_WRITE);
        done += n;
        if (cb && !cb->progress(done))
            return rc::COPY_CANCELLED;
        if (n < ssize_t(buf.size()))
            return 0;
    }
}

} // namespace

int copyFile(const QString &source, const QString &target, progressFileCallBack *cb,
             int readFlags, int writeFlags)
{
    if (target.isEmpty())
        return rc::FILE_WRITE;
    Fd in(::open(nativePath(source).constData(), O_RDONLY | O_CLOEXEC | readFlags));
    // A source that is gone or may not be read is the copy's reason too: noted like a
    // write's, for whoever tells the user.
    if (in.fd < 0)
        return writeFailed(rc::FILE_OPEN);
    struct stat srcStat {};
    if (::fstat(in.fd, &srcStat) != 0 || S_ISDIR(srcStat.st_mode))
        return rc::FILE_OPEN;

    if (cb && !cb->nextFile(source, target))
        return rc::COPY_CANCELLED;

    // A regular file, new or replacing one, is written beside its name and renamed into
    // place when whole (basic/FileBeside.h): a cancel, a full disk or a kill never leaves a
    // part of it under the name nor costs the user the old file. Devices and pipes are
    // written directly.
    struct stat dstStat {};
    const QByteArray dst = nativePath(target);
    const bool exists = ::stat(dst.constData(), &dstStat) == 0;
    if (exists && dstStat.st_dev == srcStat.st_dev && dstStat.st_ino == srcStat.st_ino)
        return 0; // copying a file onto itself would only truncate it
    std::optional<FileBeside> beside;
    Fd out;
    if (!exists || S_ISREG(dstStat.st_mode)) {
        beside.emplace(target);
        if (!beside->reserved())
            return rc::FILE_WRITE;
        out.fd = ::open(nativePath(beside->path()).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | writeFlags);
        if (out.fd >= 0 && exists)
            ::fchmod(out.fd, dstStat.st_mode & 07777);
    } else {
        out.fd = ::open(dst.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | writeFlags, 0666);
    }
    if (out.fd < 0)
        return writeFailed(rc::FILE_WRITE);

    struct stat outStat {};
    const bool regular = S_ISREG(srcStat.st_mode) && ::fstat(out.fd, &outStat) == 0 && S_ISREG(outStat.st_mode);
    // Read once from start to end, as cp reads: the kernel reads further ahead.
    if (S_ISREG(srcStat.st_mode))
        (void)::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The whole copy is reserved before the first byte: a disk too small for it fails at
    // once instead of after minutes of copying, and the file system writes into blocks it
    // laid out in one go rather than reserving them page by page. The size stays that of
    // what is written (a source that shrinks meanwhile leaves no tail of zeros); file systems
    // without reservation copy as before.
    int result = 0;
    if (regular && srcStat.st_size > 0 && ::fallocate(out.fd, FALLOC_FL_KEEP_SIZE, 0, srcStat.st_size) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        result = writeFailed(rc::COPY_WRITE);
    if (result == 0)
        result = copyData(in.fd, out.fd, cb, regular);
    // Blocks reserved beyond a source that shrank are given back.
    if (result == 0 && regular && ::fstat(out.fd, &outStat) == 0 && outStat.st_size < srcStat.st_size)
        (void)::ftruncate(out.fd, outStat.st_size);
    if (result == 0 && S_ISREG(srcStat.st_mode)) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, srcStat.st_mtim};
        if (::futimens(out.fd, times) != 0)
            result = rc::FILE_TIME;
    }
    // A full disk may only show when the data are flushed on close.
    if (::close(out.release()) != 0 && result == 0)
        result = writeFailed(rc::COPY_WRITE);
    // A copy whose time could not be kept is whole all the same.
    if (beside && (result == 0 || result == rc::FILE_TIME)) {
        if (const int put = beside->commit(); put != 0)
            result = put;
    }
    return result;
}

int copyAllFilesInDirectory(const QString &source, const QString &target, progressFileCallBack *cb)
{
    if (!makePath(target))
        return rc::FILE_WRITE;
    const QString path = QDir(source).absolutePath() + QLatin1Char('/');
    const QString newdir = QDir(target).absolutePath() + QLatin1Char('/');
    const QStringList files = QDir(source).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        RM_CHECK(copyFile( path + *it, newdir + *it, cb ));
    return 0;
}

int deleteFilesInDirectory(const QString &dir, const FileFilter &filter, bool ignoreErrors)
{
    QDir d(dir);
    if (dir.isEmpty() || !d.exists())
        return 0;
    // System: dangling symlinks too, they are plain entries of the directory.
    const QStringList files = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : files) {
        const QFileInfo fi(d.filePath(name));
        if (fi.isDir() && !fi.isSymLink())
            continue;
        if (filter && !filter(name))
            continue;
        if (::unlink(nativePath(fi.filePath()).constData()) != 0 && !ignoreErrors)
            return rc::DELETE_FAILED;
    }
    return 0;
}

bool makePath(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    const QString abs = QDir::cleanPath(QDir(dir).absolutePath());
    const QFileInfo fi(abs);
    if (fi.isDir())
        return true;
    // Whoever tells the user that a folder could not be made can say why (basic/WriteFailure.h).
    if (fi.exists()) {
        noteWriteFailure(ENOTDIR); // a file in the way
        return false;
    }
    const QString parent = fi.absolutePath();
    if (parent == abs) {
        noteWriteFailure(ENOENT); // a root that does not exist
        return false;
    }
    if (::mkdir(nativePath(abs).constData(), 0777) == 0)
        return true;
    if (errno == EEXIST)
        return QFileInfo(abs).isDir();
    if (errno != ENOENT) {
        noteWriteFailure(errno);
        return false;
    }
    if (!makePath(parent))
        return false;
    if (::mkdir(nativePath(abs).constData(), 0777) == 0 || (errno == EEXIST && QFileInfo(abs).isDir()))
        return true;
    noteWriteFailure(errno);
    return false;
}

qint64 directorySize(const QString &dir)
{
    qint64 sum = 0;
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &fi : files)
        sum += fi.size();
    return sum;
}

bool isDirectoryEmpty(const QString &dir)
{
    return QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

qint64 diskFreeSpace(const QString &path)
{
    if (path.isEmpty())
        return 0;
    QString p = QDir(path).absolutePath();
    while (!QFileInfo::exists(p)) {
        const QString up = QFileInfo(p).absolutePath();
        if (up == p)
            return 0;
        p = up;
    }
    // The file system of the folder itself answers: no walk through the mount table, which
    // the recording window would pay on every look at the free time.
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(p).constData(), &fs) != 0)
        return 0;
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    return free > 0 ? free : 0;
}

qint64 fileSize(const QString &path)
{
    Fd fd(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool openRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    if (path.isEmpty())
        return false;
    // Anything but a regular file is not even opened (a device may act on its open, a FIFO
    // would hand its writer over to us); O_NONBLOCK and the second look cover a FIFO put
    // in the file's place in between, whose open would otherwise wait for a writer.
    const QByteArray native = nativePath(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, (mode & ~QIODevice::WriteOnly) | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

static bool setModificationTime(const QString &path, const QDateTime &time)
{
    if (!time.isValid())
        return false;
    const qint64 ms = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    times[1].tv_nsec = long(((ms % 1000) + 1000) % 1000) * 1000000L;
    return ::utimensat(AT_FDCWD, nativePath(path).constData(), times, 0) == 0;
}

bool setFileTimes(const QString &path, const QDateTime &time)
{
    return setModificationTime(path, time);
}

bool setLastWriteTimeLocal(const QString &path, const QDateTime &time)
{
    return setModificationTime(path, time);
}

QString applicationDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}
