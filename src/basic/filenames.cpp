// File names and paths: valid, safe and unique names, containment, standard folders and
// the placeholders of the command line.

#include "basic/fileutil.h"

#include "basic/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>

namespace {

bool alwaysInvalid(QChar c)
{
    switch (c.unicode()) {
    case '"': case '|': case '*': case '?': case '>': case '<':
        return true;
    default:
        return false;
    }
}

bool separatorOrColon(QChar c)
{
    return c == QLatin1Char(':') || c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QString withSlash(QString dir)
{
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

QString toValidFileName(const QString &name, bool wholeName)
{
    QString out = name;
    // Without wholeName the name is a path: a colon in front of the first separator is a
    // drive, behind it it would be part of a file name.
    qsizetype split = -1;
    if (!wholeName) {
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        const qsizetype back = name.indexOf(QLatin1Char('\\'));
        split = (back >= 0 && slash < back) ? back : slash;
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (alwaysInvalid(c))
            out[i] = QLatin1Char('_');
        else if (wholeName && separatorOrColon(c))
            out[i] = QLatin1Char('_');
        else if (!wholeName && c == QLatin1Char(':') && split >= 0 && i > split)
            out[i] = QLatin1Char('_');
    }
    return out;
}

bool isValidFileName(const QString &name, bool wholeName)
{
    return toValidFileName(name, wholeName) == name;
}

QString toSafeFileName(const QString &name)
{
    QString out = toValidFileName(name, true);
    // A NUL would cut the name short on its way to the kernel.
    out.replace(QChar(0), QLatin1Char('_'));
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    return out;
}

QString stripCounterSuffix(const QString &base)
{
    static const QRegularExpression re(QStringLiteral("\\s?(\\(\\d+\\)|\\[\\d+\\])$"));
    QString out = base;
    const auto m = re.match(out);
    if (m.hasMatch())
        out.truncate(m.capturedStart());
    return out;
}

QString stripUnderscoreCounter(const QString &base)
{
    static const QRegularExpression re(QStringLiteral("_\\d+$"));
    QString out = base;
    const auto m = re.match(out);
    if (m.hasMatch())
        out.truncate(m.capturedStart());
    return out;
}

QString uniqueFileName(const QString &name, const QString &dir, const QString &counterPattern)
{
    const QString absDir = QDir(dir.isEmpty() ? QStringLiteral(".") : dir).absolutePath();
    const QString prefix = absDir.endsWith(QLatin1Char('/')) ? absDir : absDir + QLatin1Char('/');
    if (!QFileInfo(prefix + name).exists() && !QFileInfo(prefix + name).isSymLink())
        return prefix + name;

    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = dot >= 0 ? name.left(dot) : name;
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    if (counterPattern.endsWith(QLatin1Char(')')) || counterPattern.endsWith(QLatin1Char(']')))
        base = stripCounterSuffix(base);
    else
        base = stripUnderscoreCounter(base);

    for (qint64 n = 1;; ++n) {
        QString counter = counterPattern;
        counter.replace(QStringLiteral("%0"), QString::number(n));
        const QString candidate = prefix + base + counter + ext;
        const QFileInfo fi(candidate);
        if (!fi.exists() && !fi.isSymLink())
            return candidate;
    }
}

namespace {

// Where a walk stands: the path reached so far, whether it still exists (from the first
// missing name on, the rest is appended as written) and the links followed.
struct Walk {
    QString cur = QStringLiteral("/");
    bool existing = true;
    int hops = 0;
};

void walkPart(Walk &w, const QString &part)
{
    if (part == QLatin1String("."))
        return;
    if (part == QLatin1String("..")) {
        w.cur = QFileInfo(w.cur).path();
        if (w.cur.isEmpty())
            w.cur = QStringLiteral("/");
        return;
    }
    QString next = w.cur.endsWith(QLatin1Char('/')) ? w.cur + part : w.cur + QLatin1Char('/') + part;
    if (w.existing) {
        const QFileInfo fi(next);
        if (fi.isSymLink() && ++w.hops < 64) {
            const QString canon = fi.canonicalFilePath();
            if (!canon.isEmpty())
                next = canon;
            else // dangling: follow it as written
                next = resolvedPath(fi.symLinkTarget());
        } else if (!fi.exists()) {
            w.existing = false;
        }
    }
    w.cur = next;
}

Walk walkParts(const QString &absolute)
{
    Walk w;
    for (const QString &part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        walkPart(w, part);
    return w;
}

struct DirWalks {
    QMutex mutex;
    int scopes = 0;
    QHash<QString, Walk> walks;
};

DirWalks &dirWalks()
{
    static DirWalks d;
    return d;
}

// The walk of a path, from memory while a scope lives: a path seen before is answered at
// once, a new one walks only its last name on from its folder's remembered walk.
bool rememberedWalk(const QString &path, Walk &out)
{
    DirWalks &d = dirWalks();
    {
        QMutexLocker lock(&d.mutex);
        if (d.scopes == 0)
            return false;
        const auto it = d.walks.constFind(path);
        if (it != d.walks.constEnd()) {
            out = *it;
            return true;
        }
    }
    // Walked outside the lock: another thread walking the same path finds the same.
    // The walk is a fold over the names, so it goes on from the folder's; empty names
    // (doubled separators) are skipped as the full walk skips them.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && rememberedWalk(path.left(slash), out)) {
        const QString last = path.mid(slash + 1);
        if (!last.isEmpty())
            walkPart(out, last);
    } else {
        out = walkParts(path);
    }
    QMutexLocker lock(&d.mutex);
    if (d.scopes > 0)
        d.walks.insert(path, out);
    return true;
}

} // namespace

ResolvedDirScope::ResolvedDirScope()
{
    DirWalks &d = dirWalks();
    QMutexLocker lock(&d.mutex);
    ++d.scopes;
}

ResolvedDirScope::~ResolvedDirScope()
{
    DirWalks &d = dirWalks();
    QMutexLocker lock(&d.mutex);
    if (--d.scopes == 0)
        d.walks.clear();
}

// Walks the path as the kernel would: ".." leaves the directory reached so far (after its
// symlinks were resolved), so "link/.." is the parent of the link's target, not ".".
QString resolvedPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QDir::isAbsolutePath(p))
        p = QDir::currentPath() + QLatin1Char('/') + p;
    // Empty names are skipped by the walk, so trailing separators change nothing.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    Walk w;
    if (rememberedWalk(p, w))
        return w.cur;
    return walkParts(p).cur;
}

bool isInsideDirectory(const QString &path, const QString &dir)
{
    if (dir.isEmpty() || path.isEmpty())
        return false;
    const QStringList d = resolvedPath(dir).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList p = resolvedPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (p.size() < d.size())
        return false;
    for (qsizetype i = 0; i < d.size(); ++i)
        if (p.at(i) != d.at(i))
            return false;
    return true;
}

bool isInsideDirectory(const QString &path)
{
    return isInsideDirectory(path, currentProjectDir());
}

// ---- standard folders --------------------------------------------------------------------

namespace {

QMutex &folderMutex()
{
    static QMutex m;
    return m;
}

QString &productName()
{
    static QString name = QStringLiteral("reelMonarch");
    return name;
}

QString firstLocation(QStandardPaths::StandardLocation loc)
{
    const QString p = QStandardPaths::writableLocation(loc);
    return p.isEmpty() ? QDir::homePath() : p;
}

} // namespace

QString userAppDataDir()
{
    static const QString dir = withSlash(firstLocation(QStandardPaths::GenericDataLocation));
    return dir;
}

QString commonAppDataDir()
{
    static const QString dir = [] {
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        for (const QString &p : all)
            if (p != user)
                return withSlash(p);
        return withSlash(QStringLiteral("/usr/local/share"));
    }();
    return dir;
}

QString userDocumentsDir()
{
    static const QString dir = withSlash(firstLocation(QStandardPaths::DocumentsLocation));
    return dir;
}

QString commonDocumentsDir()
{
    static const QString dir = [] {
        const QString pub = QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
        return pub.isEmpty() ? userDocumentsDir() : withSlash(pub);
    }();
    return dir;
}

void setProductFolderName(const QString &name)
{
    QMutexLocker lock(&folderMutex());
    productName() = name;
}

QString productFolderName()
{
    QMutexLocker lock(&folderMutex());
    return productName();
}

QString productCommonDataDir()
{
    return commonAppDataDir() + productFolderName() + QLatin1Char('/');
}

QString productCommonDocumentsDir()
{
    return commonDocumentsDir() + productFolderName() + QLatin1Char('/');
}

QString productUserDocumentsDir()
{
    return userDocumentsDir() + productFolderName() + QLatin1Char('/');
}

QString productUserDataDir()
{
    return userAppDataDir() + productFolderName() + QLatin1Char('/');
}

QString expandEnvironmentStrings(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("%([A-Za-z_][A-Za-z0-9_()]*)%|\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}|\\$([A-Za-z_][A-Za-z0-9_]*)"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        QString name = m.captured(1);
        if (name.isEmpty())
            name = m.captured(2);
        if (name.isEmpty())
            name = m.captured(3);
        out += text.mid(last, m.capturedStart() - last);
        const QByteArray key = name.toLocal8Bit();
        if (const char *v = std::getenv(key.constData()))
            out += QString::fromLocal8Bit(v);
        else
            out += m.captured(0);
        last = m.capturedEnd();
        if (out.size() > 32000)
            return text;
    }
    out += text.mid(last);
    return out.size() > 32000 ? text : out;
}

QString expandPathPlaceholders(const QString &text)
{
    const std::pair<const char *, QString> folders[] = {
        {"USERAPPDATA", userAppDataDir()},
        {"COMMONAPPDATA", commonAppDataDir()},
        {"USERDOCUMENT", userDocumentsDir()},
        {"COMMONDOCUMENT", commonDocumentsDir()},
    };
    QString out = text;
    for (const auto &[name, dir] : folders)
        out.replace(QStringLiteral("%%") + QLatin1String(name) + QStringLiteral("%%"), dir);
    for (const auto &[name, dir] : folders)
        out.replace(QLatin1Char('%') + QLatin1String(name) + QLatin1Char('%'), dir);
    return expandEnvironmentStrings(out);
}
