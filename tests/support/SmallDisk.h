#pragma once
// A small file system of its own (tmpfs) for tests of a full disk: mounted in a temporary
// folder, filled up to the bytes a test leaves free, and gone with the object. Mounting
// needs root; where it is refused, mounted() is false and the test skips.

#include "support/TestUtil.h"

#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <vector>

namespace rmtest {

class SmallDisk {
public:
    // inodes > 0 also limits the number of files and folders it can hold.
    explicit SmallDisk(int kibibytes, int inodes = 0)
    {
        QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
        if (inodes > 0)
            options += ",nr_inodes=" + QByteArray::number(inodes);
        _mounted = ::mount("tmpfs", QFile::encodeName(_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (_mounted)
            ::umount2(QFile::encodeName(_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return _mounted; }
    QString path() const { return _dir.path(); }
    QString file(const QString &name) const { return _dir.file(name); }

    qint64 freeBytes() const
    {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(_dir.path()).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }
    // Fills the disk with a file of its own until no more than leave bytes are free.
    void fill(qint64 leave = 0)
    {
        QFile filler(_dir.file(QStringLiteral(".füller %1").arg(_fillers++)));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const std::vector<char> page(4096, 'x');
        while (freeBytes() > leave) {
            const qint64 n = std::min<qint64>(qint64(page.size()), freeBytes() - leave);
            if (filler.write(page.data(), n) != n)
                break;
        }
    }

    // Takes every inode that is left with empty files: no file or folder can be made, as on
    // a disk whose every block is taken.
    void fillInodes()
    {
        for (int i = 0;; ++i) {
            QFile f(_dir.file(QStringLiteral(".leer %1").arg(i)));
            if (!f.open(QIODevice::WriteOnly))
                return;
        }
    }

private:
    TempDir _dir;
    bool _mounted = false;
    int _fillers = 0;
};

} // namespace rmtest
