#include "doc/command/ProjectFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QString findProjectFile(const QString &dir, const QString &name)
{
    if (dir.isEmpty() || name.isEmpty())
        return QString();
    const QDir d(dir);
    const QString exact = d.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    // Asked for every journal and effect file a project may lack, in directories of
    // thousands of takes: the names are compared as they are read, unsorted, and only a
    // name that matches is looked at further. Of several spellings the first in code-point
    // order wins, so the choice does not depend on the directory's order.
    QString best;
    QDirIterator it(d.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.nextFileInfo().fileName();
        if (entry.size() != name.size() || entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if ((best.isEmpty() || entry < best) && QFileInfo(d.filePath(entry)).isFile())
            best = entry;
    }
    return best.isEmpty() ? QString() : d.filePath(best);
}

QString findProjectEntry(const QString &dir, const QString &name)
{
    const QString file = findProjectFile(dir, name);
    if (!file.isEmpty() || dir.isEmpty() || name.isEmpty())
        return file;
    const QDir d(dir);
    const auto present = [](const QFileInfo &info) { return info.exists() || info.isSymLink(); };
    if (present(QFileInfo(d.filePath(name))))
        return d.filePath(name);
    QString best;
    QDirIterator it(d.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.nextFileInfo().fileName();
        if (entry.size() == name.size() && entry.compare(name, Qt::CaseInsensitive) == 0 && (best.isEmpty() || entry < best))
            best = entry;
    }
    return best.isEmpty() ? QString() : d.filePath(best);
}
