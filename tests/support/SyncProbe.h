#pragma once
// Watches the program's fsync and fdatasync calls: include this header in exactly one file
// of a test program, and every call (ours and Qt's) is recorded with the path of the file
// or directory synced, its size at that moment and whether a watched file existed then,
// before it is passed on to the C library. Renames are recorded beside them, in the same
// order of events (seq), with the file they moved. A power cut cannot be staged in a test;
// what reached the disk can be told from which syncs ran, in which order, on what.

#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace syncprobe {

struct Call {
    bool dataOnly = false; // fdatasync rather than fsync
    QString path;          // what the descriptor names at the call
    bool directory = false;
    qint64 size = -1;      // of a file, at the call
    bool watchedExists = false;
    long seq = 0;          // place among all syncs and renames
    dev_t dev = 0;         // the file synced
    ino_t ino = 0;
};

struct Rename {
    QString from, to; // as the program named them
    long seq = 0;
    dev_t dev = 0;    // the file moved (0 when from was not there)
    ino_t ino = 0;
};

inline std::mutex &lock()
{
    static std::mutex m;
    return m;
}

inline std::vector<Call> &calls()
{
    static std::vector<Call> c;
    return c;
}

inline std::vector<Rename> &renameList()
{
    static std::vector<Rename> r;
    return r;
}

inline long &sequence()
{
    static long n = 0;
    return n;
}

inline QString &watched()
{
    static QString w;
    return w;
}

inline void reset(const QString &watch = QString())
{
    std::lock_guard<std::mutex> g(lock());
    calls().clear();
    renameList().clear();
    watched() = watch;
}

inline std::vector<Call> taken()
{
    std::lock_guard<std::mutex> g(lock());
    return calls();
}

inline std::vector<Rename> renames()
{
    std::lock_guard<std::mutex> g(lock());
    return renameList();
}

inline void recordRename(const char *from, const char *to)
{
    Rename r;
    r.from = QString::fromLocal8Bit(from);
    r.to = QString::fromLocal8Bit(to);
    struct stat st {};
    if (::lstat(from, &st) == 0) {
        r.dev = st.st_dev;
        r.ino = st.st_ino;
    }
    std::lock_guard<std::mutex> g(lock());
    r.seq = ++sequence();
    renameList().push_back(r);
}

inline void record(int fd, bool dataOnly)
{
    Call c;
    c.dataOnly = dataOnly;
    char link[4096];
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(proc.constData(), link, sizeof link - 1);
    if (n > 0)
        c.path = QString::fromLocal8Bit(link, int(n));
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        c.directory = S_ISDIR(st.st_mode);
        c.size = c.directory ? -1 : qint64(st.st_size);
        c.dev = st.st_dev;
        c.ino = st.st_ino;
    }
    std::lock_guard<std::mutex> g(lock());
    c.watchedExists = !watched().isEmpty() && QFileInfo::exists(watched());
    c.seq = ++sequence();
    calls().push_back(c);
}

template <class F>
F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace syncprobe

extern "C" int fdatasync(int fd)
{
    syncprobe::record(fd, true);
    static auto real = syncprobe::next<int (*)(int)>("fdatasync");
    return real(fd);
}

extern "C" int fsync(int fd)
{
    syncprobe::record(fd, false);
    static auto real = syncprobe::next<int (*)(int)>("fsync");
    return real(fd);
}

// The C library declares rename as throwing nothing.
extern "C" int rename(const char *from, const char *to) noexcept
{
    syncprobe::recordRename(from, to);
    static auto real = syncprobe::next<int (*)(const char *, const char *)>("rename");
    return real(from, to);
}
