// Packing a project directory behind an empty WAV file, and unpacking it.

#include "basic/singlefile.h"

#include "basic/FileBeside.h"
#include "basic/fileutil.h"
#include "basic/WriteFailure.h"
#include "basic/log.h"
#include "basic/resultcodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kBlock = 32768;
const char kMarker[4] = {'D', 'A', 'V', 'D'};

QMutex &writerMutex()
{
    static QMutex m;
    return m;
}

EmptyWaveWriter &emptyWaveWriter()
{
    static EmptyWaveWriter w;
    return w;
}

void prepare(QDataStream &s)
{
    // The layout is that of Qt 3.3's stream: big-endian whatever the host.
    s.setVersion(QDataStream::Qt_3_3);
    s.setByteOrder(QDataStream::BigEndian);
}

bool writeName(QIODevice *dev, const QString &name)
{
    QByteArray buf;
    QDataStream s(&buf, QIODevice::WriteOnly);
    prepare(s);
    if (name.isNull()) {
        s << quint32(0xffffffffu);
    } else {
        s << quint32(name.size() * 2);
        for (QChar c : name)
            s << quint16(c.unicode());
    }
    return dev->write(buf) == buf.size();
}

// Bytes left to read behind the current position, -1 when the device cannot tell.
qint64 remaining(QIODevice *dev)
{
    if (dev->isSequential())
        return -1;
    return dev->size() - dev->pos();
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            return false;
    return true;
}

QList<QRegularExpression> wildcards(const QString &patterns)
{
    QList<QRegularExpression> out;
    for (const QString &p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << QRegularExpression(QRegularExpression::wildcardToRegularExpression(t),
                                      QRegularExpression::CaseInsensitiveOption);
    }
    return out;
}

bool matchesAny(const QList<QRegularExpression> &res, const QString &name)
{
    for (const auto &re : res)
        if (re.match(name).hasMatch())
            return true;
    return false;
}

} // namespace

void setEmptyWaveWriter(EmptyWaveWriter writer)
{
    QMutexLocker lock(&writerMutex());
    emptyWaveWriter() = std::move(writer);
}

bool isDavdWave(const QString &path)
{
    // Peers and drops name the files asked about here: a FIFO among them must not hold the
    // caller in its open.
    QFile f;
    if (!openRegularFile(f, path) || !f.seek(kSingleFileWaveHeaderSize))
        return false;
    return f.read(4) == QByteArray(kMarker, 4);
}

namespace {

// The archive is as large as the project: between two files on disk the kernel copies the
// content without a trip through user space, as cp does. 1 when it cannot (another kind of
// file, a kernel or file system that refuses before the first byte): the caller reads and
// writes then. Progress goes per chunk, large enough that the calls cost nothing.
int copyIntoArchive(QFile &in, QFile &out, qint64 size, progressFileCallBack *cb, qint64 &done)
{
    constexpr qint64 chunk = qint64(8) << 20;
    const int inFd = in.handle();
    const int outFd = out.handle();
    if (inFd < 0 || outFd < 0 || out.isSequential() || (out.openMode() & QIODevice::Append) || !out.flush())
        return 1;
    loff_t inOff = 0;
    loff_t outOff = out.pos();
    while (done < size) {
        const loff_t at = outOff;
        const ssize_t n = ::copy_file_range(inFd, &inOff, outFd, &outOff, size_t(std::min(chunk, size - done)), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                              errno == EBADF))
                return 1;
            return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? writeFailed(rc::COPY_WRITE) : rc::COPY_READ;
        }
        if (n == 0)
            break; // the file shrank: the caller reports it
        // The archive is synced before it takes its name: the disk starts on each chunk
        // while the next is copied, so that the sync at the end waits for the last chunks
        // only, not for the whole gigabyte written after the copy (two thirds of the
        // export's time). Only a start: the call does not wait, and where the file system
        // cannot, the sync does all.
        ::sync_file_range(outFd, at, n, SYNC_FILE_RANGE_WRITE);
        done += n;
        if (cb && !cb->progress(done))
            return rc::COPY_CANCELLED;
    }
    // QFile keeps its own position: put it behind what the kernel wrote.
    return out.seek(outOff) ? 0 : rc::COPY_WRITE;
}

} // namespace

int DumpFileToStream(const QString &path, QDataStream &stream, progressFileCallBack *cb)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return rc::FILE_OPEN;
    const QFileInfo fi(path);
    const qint64 size = in.size();
    if (size > 0x7fffffff)
        return rc::FILE_WRITE;
    if (cb && !cb->nextFile(path, QStringLiteral("Archive")))
        return rc::COPY_CANCELLED;

    QIODevice *dev = stream.device();
    if (!dev)
        return rc::COPY_WRITE;
    const QDateTime time = fi.lastModified().toLocalTime();
    QByteArray head;
    {
        QDataStream s(&head, QIODevice::WriteOnly);
        prepare(s);
        s << quint32(time.date().toJulianDay()) << quint32(time.time().msecsSinceStartOfDay()) << qint32(size);
    }
    if (!writeName(dev, fi.fileName()) || dev->write(head) != head.size())
        return writeFailed(rc::COPY_WRITE);

    qint64 done = 0;
    if (auto *file = qobject_cast<QFile *>(dev)) {
        const int r = copyIntoArchive(in, *file, size, cb, done);
        if (r != 1)
            return r != 0 ? r : done == size ? 0 : rc::COPY_READ;
    }
    std::vector<char> buf(kBlock);
    while (done < size) {
        const qint64 n = in.read(buf.data(), std::min<qint64>(kBlock, size - done));
        if (n < 0)
            return rc::COPY_READ;
        if (n == 0)
            break;
        if (dev->write(buf.data(), n) != n)
            return writeFailed(rc::COPY_WRITE);
        done += n;
        if (cb && !cb->progress(done))
            return rc::COPY_CANCELLED;
    }
    // The size in the entry is already written: a file that shrank meanwhile would shift
    // every following entry.
    return done == size ? 0 : rc::COPY_READ;
}

namespace {

struct EntryHeader {
    QString name;
    quint32 julian = 0, msecs = 0;
    qint32 size = 0;
};

// One entry's name, time and size, checked against the rules of an entry and against what
// the device still holds; the device stands at the entry's content afterwards.
int readEntryHeader(QDataStream &stream, EntryHeader &h)
{
    QIODevice *dev = stream.device();
    if (!dev)
        return rc::COPY_READ;
    quint32 nameBytes = 0;
    stream >> nameBytes;
    if (stream.status() != QDataStream::Ok)
        return rc::COPY_READ;
    if (nameBytes == 0xffffffffu || nameBytes == 0 || nameBytes % 2 != 0)
        return rc::INVALID_ARGUMENT;
    const qint64 left = remaining(dev);
    if (left >= 0 && qint64(nameBytes) > left)
        return rc::COPY_READ;
    const QByteArray raw = dev->read(nameBytes);
    if (raw.size() != qint64(nameBytes))
        return rc::COPY_READ;
    h.name = QString(raw.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < h.name.size(); ++i)
        h.name[i] = QChar(char16_t((uchar(raw[2 * i]) << 8) | uchar(raw[2 * i + 1])));

    stream >> h.julian >> h.msecs >> h.size;
    if (stream.status() != QDataStream::Ok)
        return rc::COPY_READ;
    // The name comes from the file: it may only ever name a file directly in dir.
    if (!isPlainFileName(h.name))
        return rc::INVALID_ARGUMENT;
    const qint64 rest = remaining(dev);
    if (h.size < 0 || (rest >= 0 && qint64(h.size) > rest))
        return rc::INVALID_ARGUMENT;
    return 0;
}

// Walks every entry of the archive without writing anything: the code of the first one that
// unpacking would refuse, or 0 when all of them fit the file to its end.
int checkArchive(QFile &in)
{
    if (in.size() < kSingleFileArchiveOffset || !in.seek(kSingleFileArchiveOffset))
        return rc::COPY_READ;
    QDataStream stream(&in);
    prepare(stream);
    while (!in.atEnd()) {
        EntryHeader h;
        RM_CHECK(readEntryHeader( stream, h ));
        if (!in.seek(in.pos() + h.size))
            return rc::COPY_READ;
    }
    return 0;
}

} // namespace

int readFileFromStream(const QString &dir, QDataStream &stream, progressFileCallBack *cb)
{
    QIODevice *dev = stream.device();
    if (!dev)
        return rc::COPY_READ;
    prepare(stream);
    EntryHeader h;
    RM_CHECK(readEntryHeader( stream, h ));
    const QString &name = h.name;
    const quint32 julian = h.julian, msecs = h.msecs;
    const qint32 size = h.size;
    if (size == 0)
        return 0;

    QString target = dir;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    target += name;
    if (cb && !cb->nextFile(QStringLiteral("Archive"), target))
        return rc::COPY_CANCELLED;
    // O_NOFOLLOW: a symlink left in the directory must not carry the content elsewhere.
    const int fd = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return writeFailed(rc::FILE_WRITE);
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return rc::FILE_WRITE;
    }

    std::vector<char> buf(kBlock);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = dev->read(buf.data(), std::min<qint64>(kBlock, size - done));
        if (n < 0)
            return rc::COPY_READ;
        if (n == 0)
            break;
        if (out.write(buf.data(), n) != n)
            return writeFailed(rc::COPY_WRITE);
        done += n;
        if (cb && !cb->progress(done))
            return rc::COPY_CANCELLED;
    }
    if (!out.flush())
        return writeFailed(rc::COPY_WRITE);
    out.close();
    if (done < size)
        return rc::COPY_READ; // a sequential source ended inside the entry

    const QDateTime time(QDate::fromJulianDay(julian), QTime::fromMSecsSinceStartOfDay(int(msecs % 86400000u)));
    if (!setFileTimes(target, time))
        return rc::FILE_TIME;
    return 0;
}

namespace {

// An unpack is written into a folder of its own inside the project folder (same file system)
// and moved into place once the archive is whole. While it is being written the folder is
// ".~unpacking"; the rename to ".~unpacked" says that it is whole and lists its files, and
// from then on the move can always be finished, also by the next start after a kill.
const QLatin1String kUnpacking(".~unpacking");
const QLatin1String kUnpacked(".~unpacked");
const QLatin1String kEntries("entries");
const QLatin1String kFiles("files");

QString withSlash(QString dir)
{
    dir = QDir(dir).absolutePath();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Each file and the folders reach the disk with the move (renameDurably): the project a
// power cut leaves is the old one or the unpacked one, never names of empty files.
bool renameOver(const QString &from, const QString &to)
{
    return renameDurably(from, to);
}

std::function<void()> &unpackStepHook()
{
    static std::function<void()> hook;
    return hook;
}

void reachUnpackStep()
{
    if (unpackStepHook())
        unpackStepHook()();
}

} // namespace

void setUnpackStepHook(std::function<void()> hook)
{
    unpackStepHook() = std::move(hook);
}

int finishSingleFileUnpack(const QString &dirIn, const QStringList &keep)
{
    const QString dir = withSlash(dirIn);
    // One that was cut off before it was whole never reaches the project.
    QDir(dir + kUnpacking).removeRecursively();
    const QString unpacked = dir + kUnpacked + QLatin1Char('/');
    if (!QFileInfo(unpacked).isDir())
        return 0;
    QFile list(unpacked + kEntries);
    if (list.open(QIODevice::ReadOnly)) {
        const QStringList names = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        list.close();
        // What the folder held before is gone as the unpack promises; a file already moved
        // is one of the archive's and stays.
        deleteFilesInDirectory(
            dir, [&](const QString &name) { return !names.contains(name) && !keep.contains(name); }, true);
        for (const QString &name : names) {
            const QString from = unpacked + kFiles + QLatin1Char('/') + name;
            if (!isPlainFileName(name) || name == kUnpacking || name == kUnpacked || !QFileInfo::exists(from))
                continue;
            if (!renameOver(from, dir + name)) {
                RM_LOG_FAILURE(qPrintable(QStringLiteral("rename( \"%1\", \"%2\" )").arg(from, dir + name)),
                               rc::FILE_WRITE);
                return writeFailed(rc::FILE_WRITE);
            }
            reachUnpackStep();
        }
        if (!list.remove())
            return writeFailed(rc::FILE_WRITE);
    }
    if (!QDir(unpacked).removeRecursively())
        return writeFailed(rc::FILE_WRITE);
    return 0;
}

int extractSingleFileProject(const QString &dir, const QString &file, progressFileCallBack *cb,
                             const QStringList &keep)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return rc::FILE_OPEN;
    // Checked before the directory is touched: a plain WAV chosen by mistake costs nothing.
    if (!in.seek(kSingleFileWaveHeaderSize) || in.read(4) != QByteArray(kMarker, 4))
        return rc::INVALID_ARGUMENT;
    // A cut or foreign archive is found before anything is written.
    RM_CHECK(checkArchive( in ));
    const QString target = withSlash(dir);
    if (!makePath(target))
        return rc::FILE_WRITE;
    RM_CHECK(finishSingleFileUnpack( target, keep ));

    // Unpacked beside the project's files and moved into place when whole: a failure, a
    // cancel or a kill leaves the folder as it was, never a project without its project.xml
    // or a half audio file that the next start would take for the project's own.
    const QString staging = target + kUnpacking + QLatin1Char('/');
    struct RemoveUnlessKept {
        QString path;
        bool keep = false;
        ~RemoveUnlessKept()
        {
            if (!keep)
                QDir(path).removeRecursively();
        }
    } guard{staging};
    if (!makePath(staging + kFiles))
        return rc::FILE_WRITE;
    if (!in.seek(kSingleFileArchiveOffset))
        return rc::COPY_READ;
    QDataStream stream(&in);
    prepare(stream);
    while (!in.atEnd()) {
        RM_CHECK(readFileFromStream( staging + kFiles, stream, cb ));
        reachUnpackStep();
    }

    const QStringList names = QDir(staging + kFiles).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    {
        QFile list(staging + kEntries);
        const QByteArray text = names.join(QLatin1Char('\n')).toUtf8() + '\n';
        if (!list.open(QIODevice::WriteOnly) || list.write(text) != text.size() || !list.flush())
            return writeFailed(rc::FILE_WRITE);
    }
    if (!renameOver(staging, target + kUnpacked))
        return writeFailed(rc::FILE_WRITE);
    guard.keep = true;
    reachUnpackStep();
    return finishSingleFileUnpack(target, keep);
}

int StoreAllFilesToSingleFile(const QString &dir, const QString &target, const QString &include,
                              const QString &exclude, progressFileCallBack *cb)
{
    QString path = QDir(dir).absolutePath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const auto inc = wildcards(include.isEmpty() ? QStringLiteral("*.wav;*.xml") : include);
    const auto exc = wildcards(exclude);
    const QString targetAbs = resolvedPath(target);

    QStringList files;
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : entries) {
        if (!matchesAny(inc, fi.fileName()) || matchesAny(exc, fi.fileName()))
            continue;
        if (!fi.isFile() || fi.size() == 0)
            continue;
        // Packing into the directory itself must not read the growing archive back in,
        // nor the remains of a file that a kill cut off.
        if (resolvedPath(fi.filePath()) == targetAbs || FileBeside::isPartialName(fi.fileName()))
            continue;
        if (fi.size() > 0x7fffffff)
            return rc::FILE_WRITE;
        files << fi.fileName();
    }

    if (!makePath(QFileInfo(target).absolutePath()))
        return writeFailed(rc::FILE_WRITE);
    EmptyWaveWriter writer;
    {
        QMutexLocker lock(&writerMutex());
        writer = emptyWaveWriter();
    }
    if (!writer)
        return rc::FILE_WRITE;
    // Packed beside its name and renamed when whole: a full disk or a cancel never leaves a
    // partial archive under the name (nor pushes the next export to another name).
    FileBeside archive(target);
    if (!archive.reserved())
        return rc::FILE_WRITE;
    const QString &partial = archive.path();
    if (writer(partial) != 0)
        return writeFailed(rc::FILE_WRITE);
    // isDavdWave looks for the marker at exactly this offset.
    if (QFileInfo(partial).size() != kSingleFileWaveHeaderSize)
        return writeFailed(rc::FILE_WRITE);

    {
        QFile out(partial);
        // Not in append mode, which the kernel's copy between files refuses: behind the header.
        if (!out.open(QIODevice::ReadWrite) || !out.seek(out.size()))
            return writeFailed(rc::FILE_WRITE);
        QDataStream stream(&out);
        prepare(stream);
        if (out.write(kMarker, 4) != 4)
            return writeFailed(rc::COPY_WRITE);
        stream << qint32(0);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            RM_CHECK(DumpFileToStream( path + *it, stream, cb ));
        if (!out.flush())
            return writeFailed(rc::COPY_WRITE);
        // A full disk may only show when the data are flushed on close.
        if (::fsync(out.handle()) != 0)
            return writeFailed(rc::COPY_WRITE);
        out.close();
        if (out.error() != QFileDevice::NoError)
            return writeFailed(rc::COPY_WRITE);
    }
    return archive.commit();
}
