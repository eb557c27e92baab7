/*
 * Makes a folder refuse new, renamed and deleted entries by the first means that works for the
 * current user. A normal user's folder loses its write permission; for root the constructor tries
 * a read-only bind mount, then the immutable flag. _how records which one took, so that unlock()
 * undoes exactly that. The mount is tried only once enterOwnMountNamespace() has succeeded, a
 * result kept in one flag for the whole process.
 */
#include "ReadOnlyFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace rmtest {

namespace {

bool ownNamespace = false;

// The flags of a file system object (chattr's), through a descriptor of the folder itself.
bool changeImmutable(const QByteArray &path, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Read first so that only the immutable bit changes: the set call replaces the whole flag
    // word.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

QString errorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool enterOwnMountNamespace()
{
    if (ownNamespace)
        return true;
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
        return false;
    // The copy of the mounts shares their propagation with the outside: made private, nothing
    // mounted here shows there.
    ownNamespace = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    // Stays false when unshare worked but this mount did not: the constructor then makes no mount,
    // which could still show outside.
    return ownNamespace;
}

bool inOwnMountNamespace()
{
    return ownNamespace;
}

ReadOnlyFolder::ReadOnlyFolder(const QString &path) : _path(path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() != 0) {
        if (QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner)) {
            _how = How::Permissions;
            _reason = QStringLiteral("write permission taken away");
        } else {
            _reason = QStringLiteral("the permissions cannot be changed");
        }
        return;
    }
    if (inOwnMountNamespace()) {
        if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) == 0) {
            // A bind mount ignores MS_RDONLY while it is being made; only this remount of it
            // applies the flag.
            if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
                _how = How::Mount;
                _reason = QStringLiteral("mounted read-only");
                return;
            }
            // The text is taken before umount2, which may set errno itself.
            _reason = QStringLiteral("no read-only mount: ") + errorText();
            ::umount2(native.constData(), MNT_DETACH);
        } else {
            _reason = QStringLiteral("no bind mount: ") + errorText();
        }
    } else {
        _reason = QStringLiteral("no mount namespace of its own");
    }
    if (changeImmutable(native, true)) {
        _how = How::Immutable;
        _reason = QStringLiteral("made immutable");
        return;
    }
    // Appended to the reason there is no mount, so that both show: "no mount namespace of its own;
    // not immutable either: ...".
    _reason += QStringLiteral("; not immutable either: ") + errorText();
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    unlock();
}

bool ReadOnlyFolder::locked() const
{
    if (_how == How::None)
        return false;
    const QByteArray probe = QFile::encodeName(_path + QStringLiteral("/.rmtest-probe"));
    const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    ::close(fd);
    ::unlink(probe.constData());
    return false;
}

void ReadOnlyFolder::unlock()
{
    const QByteArray native = QFile::encodeName(_path);
    switch (_how) {
    case How::None:
        break;
    case How::Permissions:
        QFile::setPermissions(_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        break;
    case How::Mount:
        ::umount2(native.constData(), MNT_DETACH);
        break;
    case How::Immutable:
        changeImmutable(native, false);
        break;
    }
    // Makes a second call, such as the destructor's after a test's own, do nothing.
    _how = How::None;
}

} // namespace rmtest
