#pragma once
// Watches the program's fsync and fdatasync calls: include this header in exactly one file
// of a test program, and every call (ours and Qt's) is recorded with the path of the file
// or directory synced, its size at that moment and whether a watched file existed then,
// before it is passed on to the C library. A power cut cannot be staged in a test; what
// reached the disk can be told from which syncs ran, in which order, on what.

#include <QFileInfo>
#include <QString>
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

inline QString &watched()
{
    static QString w;
    return w;
}

inline void reset(const QString &watch = QString())
{
    std::lock_guard<std::mutex> g(lock());
    calls().clear();
    watched() = watch;
}

inline std::vector<Call> taken()
{
    std::lock_guard<std::mutex> g(lock());
    return calls();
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
    }
    std::lock_guard<std::mutex> g(lock());
    c.watchedExists = !watched().isEmpty() && QFileInfo::exists(watched());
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
