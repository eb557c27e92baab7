#include "basic/FileBeside.h"

#include "basic/WriteFailure.h"
#include "basic/log.h"
#include "basic/resultcodes.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Attempts at a free hidden name before giving up: only kills leave them behind, and
// each render takes one.
constexpr int kAttempts = 100;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool renameOver(const QString &from, const QString &to)
{
    // rename(2) replaces the target in one step: there is never a moment without either file.
    return std::rename(native(from).constData(), native(to).constData()) == 0;
}

} // namespace

QString FileBeside::partialName(const QString &target, int attempt)
{
    const QFileInfo info(target);
    const QString prefix = attempt == 0 ? QStringLiteral(".~") : QStringLiteral(".~%1~").arg(attempt + 1);
    return info.absolutePath() + QLatin1Char('/') + prefix + info.fileName();
}

bool FileBeside::isPartialName(const QString &fileName)
{
    return fileName.startsWith(QLatin1String(".~"));
}

FileBeside::FileBeside(const QString &target) : _target(QFileInfo(target).absoluteFilePath())
{
    if (target.isEmpty() || QFileInfo(target).fileName().isEmpty()) {
        noteWriteFailure(EINVAL);
        return;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString candidate = partialName(_target, attempt);
        const int fd = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            _path = candidate;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    noteWriteFailure(errno);
    RM_LOG_FAILURE(qPrintable(QStringLiteral("open( \"%1\", O_EXCL )").arg(partialName(_target))), rc::FILE_WRITE);
}

FileBeside::~FileBeside()
{
    if (!_committed)
        discard();
}

void FileBeside::addCompanion(const QString &from, const QString &to)
{
    if (!from.isEmpty() && !to.isEmpty())
        _companions.emplace_back(from, to);
}

int FileBeside::commit()
{
    if (_committed)
        return 0;
    if (_path.isEmpty())
        return rc::FILE_WRITE;
    // The old file's companions go first: a kill after the rename then leaves the new file
    // without display data (built again when asked for), never with the old file's.
    for (const auto &c : _companions)
        QFile::remove(c.second);
    if (!renameOver(_path, _target)) {
        noteWriteFailure(errno);
        RM_LOG_FAILURE(qPrintable(QStringLiteral("rename( \"%1\", \"%2\" )").arg(_path, _target)), rc::FILE_WRITE);
        discard();
        return rc::FILE_WRITE;
    }
    _committed = true;
    for (const auto &c : _companions)
        if (QFileInfo::exists(c.first) && !renameOver(c.first, c.second))
            QFile::remove(c.first);
    return 0;
}

void FileBeside::discard()
{
    if (_committed)
        return;
    if (!_path.isEmpty())
        QFile::remove(_path);
    for (const auto &c : _companions)
        QFile::remove(c.first);
}
