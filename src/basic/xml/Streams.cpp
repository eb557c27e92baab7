#include "basic/xml/Streams.h"

#include "basic/FileBeside.h"
#include "basic/WriteFailure.h"
#include "basic/log.h"
#include "basic/xml/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace XML {

namespace {
void writeAllTo(QFileDevice &file, const QString &path, const char *data, qsizetype size)
{
    while (size > 0) {
        const qint64 n = file.write(data, size);
        if (n <= 0) {
            noteWriteFailure(errno);
            throw FileException(path, file.errorString());
        }
        data += n;
        size -= n;
    }
}
} // namespace

OutputStream::OutputStream() : _buffer(new char[kBlock]) {}
OutputStream::~OutputStream() = default;

void OutputStream::writeLong(const char *data, qsizetype size)
{
    flushBuffer();
    if (size > kBlock) {
        sink(data, size);
        return;
    }
    std::memcpy(_buffer.get(), data, size_t(size));
    _used = size;
}

void OutputStream::flush() { flushBuffer(); }

void OutputStream::flushBuffer()
{
    if (_used == 0)
        return;
    // Emptied before the sink runs: after a failed write the same bytes must not be
    // written again by a later flush or the destructor.
    const qsizetype pending = std::exchange(_used, 0);
    sink(_buffer.get(), pending);
}

FileOutputStream::FileOutputStream(const QString &path, bool append) : _path(path)
{
    if (path.isEmpty())
        throw FileException(path, QStringLiteral("empty file name"));
    auto file = std::make_unique<QFile>(path);
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
        | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file->open(mode)) {
        noteWriteFailure(errno);
        throw FileException(path, file->errorString());
    }
    _file = std::move(file);
}

FileOutputStream::~FileOutputStream()
{
    try {
        close();
    } catch (const FileException &) {
        // Nobody is left to tell; writers that must know call close() themselves.
    }
}

void FileOutputStream::flush() { flushBuffer(); }

void FileOutputStream::sync()
{
    flushBuffer();
    if (!_file)
        throw FileException(_path, QStringLiteral("file already closed"));
    if (::fdatasync(_file->handle()) != 0 && errno != EINVAL)
        throw FileException(_path, QString::fromLocal8Bit(std::strerror(errno)));
    _unsynced = false;
}

void FileOutputStream::moveTo(const QString &path)
{
    if (!_file)
        throw FileException(_path, QStringLiteral("file already closed"));
    // QFile::rename would close the file and refuses to replace the target.
    flushBuffer();
    if (!renameDurably(_path, path, _file->handle(), _unsynced ? DataSync::Now : DataSync::Done))
        throw FileException(path, writeFailureInWords(lastWriteFailure()));
    _path = path;
}

bool syncDirectory(const QString &dir) { return syncFolder(dir); }

void FileOutputStream::close()
{
    if (!_file)
        return;
    flushBuffer();
    _file->close();
    _file.reset();
}

void FileOutputStream::sink(const char *data, qsizetype size)
{
    if (!_file)
        throw FileException(_path, QStringLiteral("file already closed"));
    _unsynced = true;
    writeAllTo(*_file, _path, data, size);
}

AtomicFileOutputStream::AtomicFileOutputStream(const QString &path) : _path(path)
{
    if (path.isEmpty())
        throw FileException(path, QStringLiteral("empty file name"));
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        // A device, pipe or socket cannot be replaced by a file of the same name without
        // breaking it for everybody else: such targets are written in place.
        openInPlace(path);
        return;
    }
    // A link stays a link: the file it points at is replaced.
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    _beside = std::make_unique<FileBeside>(target);
    if (!_beside->reserved()) {
        const int reason = lastWriteFailure();
        _beside.reset();
        // Where the folder takes no new file but the file itself is writable, writing in
        // place is better than refusing to save.
        if (QFileInfo(target).isFile() && QFileInfo(target).isWritable()) {
            openInPlace(target);
            return;
        }
        throw FileException(path, writeFailureInWords(reason));
    }
    auto file = std::make_unique<QFile>(_beside->path());
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        noteWriteFailure(errno);
        throw FileException(path, file->errorString());
    }
    // The new file gets the permissions of the one it replaces (a private settings file
    // stays private).
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(file->handle(), old.st_mode & 07777);
    _file = std::move(file);
}

void AtomicFileOutputStream::openInPlace(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileException(path, file->errorString());
    _file = std::move(file);
}

// Without commit() the partial file goes with its FileBeside, and the target stays.
AtomicFileOutputStream::~AtomicFileOutputStream() = default;

void AtomicFileOutputStream::commit()
{
    if (!_file)
        throw FileException(_path, QStringLiteral("file already committed"));
    flushBuffer();
    if (!_beside) {
        _file->close();
        _file.reset();
        return;
    }
    _file->close();
    const bool written = _file->error() == QFileDevice::NoError;
    const QString reason = _file->errorString();
    _file.reset();
    if (!written) {
        noteWriteFailure(errno);
        _beside.reset();
        throw FileException(_path, reason);
    }
    // The data are synced before the rename, the folder after it (renameDurably).
    const int r = _beside->commit();
    _beside.reset();
    if (r != 0)
        throw FileException(_path, writeFailureInWords(lastWriteFailure()));
}

void AtomicFileOutputStream::sink(const char *data, qsizetype size)
{
    if (!_file)
        throw FileException(_path, QStringLiteral("file already committed"));
    writeAllTo(*_file, _path, data, size);
}

MemoryOutputStream::~MemoryOutputStream() = default;

const QByteArray &MemoryOutputStream::data()
{
    flushBuffer();
    return _data;
}

void MemoryOutputStream::sink(const char *data, qsizetype size) { _data.append(data, size); }

InputStream::~InputStream() = default;

FileInputStream::FileInputStream(const QString &path) : _path(path)
{
    if (path.isEmpty())
        throw FileException(path, QStringLiteral("empty file name"));
    if (QFileInfo(path).isDir())
        throw FileException(path, QStringLiteral("is a directory"));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw FileException(path, file->errorString());
    _file = std::move(file);
}

FileInputStream::~FileInputStream() = default;

QByteArray FileInputStream::readAll()
{
    QByteArray data = _file->readAll();
    if (_file->error() != QFileDevice::NoError)
        throw FileException(_path, _file->errorString());
    return data;
}

InputStream::Content FileInputStream::readContent()
{
    // Below this, reading into the heap costs no more than the calls below.
    constexpr qint64 kOwnBufferFrom = 256 * 1024;
    struct stat st {};
    const int fd = _file->handle();
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kOwnBufferFrom
        || st.st_size > std::numeric_limits<qsizetype>::max() / 2 || _file->pos() != 0)
        return {readAll(), nullptr};
    // The file is read into memory, never mapped: a mapped file that another program cuts
    // short faults with SIGBUS at its first page beyond the new end and takes the process
    // with it; read, it only ends early, and the parser says so as of a file cut before.
    // Fresh memory costs a page fault and a zeroed page per 4 KiB at its first write (a
    // fifth of the loading of an arrangement of several megabytes, and ten times the read
    // itself): the buffer is aligned for huge pages, asked for them, and made in one call.
    constexpr size_t kHugePage = size_t(2) * 1024 * 1024;
    const size_t size = size_t(st.st_size);
    const size_t length = (size + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void *region = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return {readAll(), nullptr};
    std::shared_ptr<const void> keeper(region, [length](const void *p) { ::munmap(const_cast<void *>(p), length); });
    const uintptr_t start = (reinterpret_cast<uintptr_t>(region) + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    char *const data = reinterpret_cast<char *>(start);
    // Advice only: without huge pages (or on an older kernel) the read fills small ones.
    ::madvise(data, length - kHugePage, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    ::madvise(data, length - kHugePage, MADV_POPULATE_WRITE);
#endif
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data + got, size - got, off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileException(_path, QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break; // shortened since its size was taken
        got += size_t(n);
    }
    // Grown since: what was there at the start is read (a writer of ours replaces documents
    // whole; another program's half-written growth is no better than its start).
    return {QByteArray::fromRawData(data, qsizetype(got)), std::move(keeper)};
}

} // namespace XML
