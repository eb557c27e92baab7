#include "basic/xml/Streams.h"

#include "basic/WriteFailure.h"
#include "basic/log.h"
#include "basic/xml/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    if (!file->open(mode))
        throw FileException(path, file->errorString());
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
}

void FileOutputStream::moveTo(const QString &path)
{
    if (!_file)
        throw FileException(_path, QStringLiteral("file already closed"));
    // QFile::rename would close the file and refuses to replace the target.
    if (std::rename(QFile::encodeName(_path).constData(), QFile::encodeName(path).constData()) != 0)
        throw FileException(path, QString::fromLocal8Bit(std::strerror(errno)));
    _path = path;
}

bool syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        logMessage("syncDirectory: %s cannot be opened (%s)", qPrintable(dir), std::strerror(errno));
        return false;
    }
    // File systems that keep no directory on a disk say EINVAL: nothing to wait for there.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok)
        logMessage("syncDirectory: %s cannot be synced (%s)", qPrintable(dir), std::strerror(errno));
    ::close(fd);
    return ok;
}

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
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw FileException(path, file->errorString());
        _file = std::move(file);
        _inPlace = true;
        return;
    }
    auto file = std::make_unique<QSaveFile>(path);
    // Where the directory takes no new file but the file itself is writable, writing in
    // place is better than refusing to save.
    file->setDirectWriteFallback(true);
    if (!file->open(QIODevice::WriteOnly)) {
        noteWriteFailure(errno);
        throw FileException(path, file->errorString());
    }
    _file = std::move(file);
}

AtomicFileOutputStream::~AtomicFileOutputStream()
{
    if (_file && !_inPlace)
        static_cast<QSaveFile *>(_file.get())->cancelWriting();
}

void AtomicFileOutputStream::commit()
{
    if (!_file)
        throw FileException(_path, QStringLiteral("file already committed"));
    flushBuffer();
    if (_inPlace) {
        _file->close();
        _file.reset();
        return;
    }
    auto *save = static_cast<QSaveFile *>(_file.get());
    // QSaveFile buffers: a write that fails while that buffer is flushed (a full disk, the
    // file size limit) does not keep commit() from renaming the cut file over the target.
    // The flush is checked here, before anything is renamed.
    if (!save->flush() || save->error() != QFileDevice::NoError) {
        noteWriteFailure(errno);
        const QString reason = save->errorString();
        save->cancelWriting();
        _file.reset();
        throw FileException(_path, reason);
    }
    if (!save->commit()) {
        noteWriteFailure(errno);
        const QString reason = save->errorString();
        _file.reset();
        throw FileException(_path, reason);
    }
    _file.reset();
    // The file's data was synced before the rename; the rename lives in the directory,
    // which a link's target may put elsewhere. The file is saved either way: a failed sync
    // is only logged.
    const QFileInfo target(QFileInfo(_path).isSymLink() ? QFileInfo(_path).symLinkTarget() : _path);
    syncDirectory(target.absolutePath());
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
