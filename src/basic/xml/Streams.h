#pragma once
// Byte streams under the XML reader and writer. Paths are QStrings all the way down, so
// file names with umlauts never pass through a narrow encoding.

#include <QByteArray>
#include <QString>
#include <cstring>
#include <memory>

class FileBeside;
class QFileDevice;

namespace XML {

// Collects what the writer produces and hands it to the sink in large blocks; a failing
// sink throws FileException.
class OutputStream {
public:
    OutputStream();
    virtual ~OutputStream();
    OutputStream(const OutputStream &) = delete;
    OutputStream &operator=(const OutputStream &) = delete;

    // The writer hands over a few bytes at a time (a tag, a number): those are copied
    // into the block here, and only a full block goes on to the sink.
    void write(const char *data, qsizetype size)
    {
        if (size <= kBlock - _used) {
            std::memcpy(_buffer.get() + _used, data, size_t(size));
            _used += size;
            return;
        }
        writeLong(data, size);
    }
    void write(const QByteArray &data) { write(data.constData(), data.size()); }
    // Passes everything written so far on (to the operating system for files), so that a
    // crash of the program afterwards loses nothing of it.
    virtual void flush();

protected:
    virtual void sink(const char *data, qsizetype size) = 0;
    // Subclasses call this from their destructor or close: the base cannot, because the
    // sink is gone by the time its destructor runs.
    void flushBuffer();

private:
    // Large enough that an hour-long arrangement is written in a few system calls, small
    // enough that a journal flush stays cheap.
    static constexpr qsizetype kBlock = 64 * 1024;
    void writeLong(const char *data, qsizetype size);

    std::unique_ptr<char[]> _buffer;
    qsizetype _used = 0;
};

// A file written from the start (replacing what it held) or appended to.
class FileOutputStream : public OutputStream {
public:
    FileOutputStream(const QString &path, bool append);
    // Flushes; a failure here can no longer be reported, so callers that care call close().
    ~FileOutputStream() override;

    void flush() override;
    // Flushes and waits until the file's data is on the disk (fdatasync), so that a power
    // cut afterwards loses nothing of it.
    void sync();
    // Gives the open file another name, replacing a file of that name in one step, its
    // data synced before and the folder after (renameDurably); writing goes on into the
    // same file.
    void moveTo(const QString &path);
    void close();
    const QString &path() const { return _path; }

protected:
    void sink(const char *data, qsizetype size) override;

private:
    QString _path;
    std::unique_ptr<QFileDevice> _file;
    bool _unsynced = false; // written since the last sync()
};

// Waits until the directory's entries (a file just created or renamed in it) are on the
// disk. False, and logged, when the directory cannot be opened or synced (syncFolder).
bool syncDirectory(const QString &dir);

// Writes beside the target (basic/FileBeside.h) and replaces it only at commit(), so a
// failed or interrupted save leaves the previous file as it was; commit() also syncs the
// file and its directory, so the new file and its name survive a power cut. A symbolic link
// stays and its target is replaced; a target that is no regular file (a device) is written
// in place, as is a file whose folder takes no new file.
class AtomicFileOutputStream : public OutputStream {
public:
    explicit AtomicFileOutputStream(const QString &path);
    // Without commit() the partial file is removed and the target stays untouched.
    ~AtomicFileOutputStream() override;

    void commit();
    const QString &path() const { return _path; }

protected:
    void sink(const char *data, qsizetype size) override;

private:
    void openInPlace(const QString &path);

    QString _path;
    std::unique_ptr<FileBeside> _beside; // null when written in place
    std::unique_ptr<QFileDevice> _file;
};

// Keeps the document in memory (drag data, tests).
class MemoryOutputStream : public OutputStream {
public:
    ~MemoryOutputStream() override;
    // Everything written so far.
    const QByteArray &data();

protected:
    void sink(const char *data, qsizetype size) override;

private:
    QByteArray _data;
};

class InputStream {
public:
    virtual ~InputStream();
    // The whole content; throws FileException when it cannot be read.
    virtual QByteArray readAll() = 0;
    // The whole content for a parser, whose bytes may stay owned by what comes with them:
    // they are valid while the keeper lives, not beyond.
    struct Content {
        QByteArray bytes;
        std::shared_ptr<const void> keeper;
    };
    virtual Content readContent() { return {readAll(), nullptr}; }
    // Where the bytes come from, for messages.
    virtual QString name() const = 0;
};

// Opens the file at construction: a missing or unreadable file throws FileException there.
class FileInputStream : public InputStream {
public:
    explicit FileInputStream(const QString &path);
    ~FileInputStream() override;
    QByteArray readAll() override;
    // A large file is read into memory of huge pages made in one call: copied into fresh
    // heap memory, its every page was a page fault of its own, and a project's arrangement
    // of several megabytes spent a fifth of its loading there. A file cut short by another
    // program while it is read gives the shorter content, never a signal.
    Content readContent() override;
    QString name() const override { return _path; }

private:
    QString _path;
    std::unique_ptr<QFileDevice> _file;
};

class MemoryInputStream : public InputStream {
public:
    explicit MemoryInputStream(const QByteArray &data) : _data(data) {}
    QByteArray readAll() override { return _data; }
    QString name() const override { return QStringLiteral("<memory>"); }

private:
    QByteArray _data;
};

} // namespace XML
