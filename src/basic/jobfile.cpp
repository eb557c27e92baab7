// Private temporary files and the job file of renders to delete at a later start.

#include "basic/fileutil.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray jobNativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// A directory that only this user can enter: created 0700, or, when it exists, a real
// directory (not a symlink) owned by us whose group and other bits we clear. Anything else
// may be another user's trap in a shared place, and is refused.
bool makePrivateDir(const QString &dir)
{
    const QByteArray p = jobNativePath(dir);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString tempBaseDir()
{
    QString base = QString::fromLocal8Bit(qgetenv("TMPDIR"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QStringLiteral("/tmp");
    base = QDir::cleanPath(base) + QStringLiteral("/") + productFolderName()
           + QStringLiteral("-") + QString::number(::getuid());
    if (!makePrivateDir(base))
        return QString();
    return base + QLatin1Char('/');
}

QString tempFileName(const QString &subdir, const QString &prefix)
{
    QString dir = tempBaseDir();
    if (dir.isEmpty())
        return QString();
    // The subdirectory is ours to name, but keep it below the private base whatever it says.
    const QStringList parts = QString(subdir).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        dir += part + QLatin1Char('/');
        if (!makePrivateDir(dir))
            return QString();
    }
    const QString name = toSafeFileName(prefix.isEmpty() ? QStringLiteral("temp") : prefix);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString path = uniqueFileName(name, dir, QStringLiteral("_%0"));
        const int fd = ::open(jobNativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return QString();
        // Another process took the name between the look and the create: look again.
    }
    return QString();
}

QString defaultJobFilePath()
{
    const QString dir = productUserDataDir();
    if (!makePath(dir))
        return QString();
    ::chmod(jobNativePath(dir).constData(), 0700);
    return dir + QStringLiteral("jobfile");
}

bool appendLineToFile(const QString &path, const QString &line)
{
    const int fd = ::open(jobNativePath(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray data = (line + QLatin1Char('\n')).toUtf8();
    // One write: lines of two processes appending at once do not interleave.
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    return ::close(fd) == 0 && ok;
}

bool processJobFile(const QString &path, const QStringList &allowedDirs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();

    QStringList allowed = allowedDirs;
    const QString temp = tempBaseDir();
    if (!temp.isEmpty())
        allowed << temp;
    allowed.removeAll(QString());

    const QDate today = QDate::currentDate();
    QStringList kept;
    for (QString name : lines) {
        if (name.endsWith(QLatin1Char('\r')))
            name.chop(1);
        if (name.isEmpty())
            continue;
        const QByteArray native = jobNativePath(name);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                continue; // gone already
            kept << name;
            continue;
        }
        // The list is plain text that anything running as this user could have written to:
        // only plain files below our own render folders are ever deleted.
        bool inside = false;
        for (const QString &dir : allowed)
            inside = inside || isInsideDirectory(name, dir);
        if (!S_ISREG(st.st_mode) || !inside)
            continue;
        // relatime and noatime mounts do not keep read times: the later of the two counts.
        const qint64 lastUse = std::max<qint64>(st.st_atim.tv_sec, st.st_mtim.tv_sec);
        const QDate used = QDateTime::fromSecsSinceEpoch(lastUse).date();
        if (used.daysTo(today) > 1 && ::unlink(native.constData()) == 0)
            continue;
        kept << name;
    }

    const int fd = ::open(jobNativePath(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return true; // read and worked off; the list stays as it was for the next start
    ::fchmod(fd, 0600);
    QByteArray data;
    for (const QString &name : kept)
        data += (name + QLatin1Char('\n')).toUtf8();
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    ::close(fd);
    return ok || data.isEmpty();
}
