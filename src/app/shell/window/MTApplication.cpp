/*
 * Turns new entries in a device folder into signals and switches the interface language at run
 * time. The application object starts the folder watch in its constructor and passes the watcher's
 * signal on as its own. Separately, a set of translators swaps its three loaded files, makes
 * itself the current set and has the language change delivered.
 */
#include "app/shell/window/MTApplication.h"

#include "basic/fileutil.h"
#include "basic/startup.h"

#include <QDir>
#include <QEvent>
#include <QFileSystemWatcher>
#include <QLibraryInfo>

MediaArrivalWatcher::MediaArrivalWatcher(QObject *parent) : QObject(parent) {}

bool MediaArrivalWatcher::watch(const QString &dir)
{
    if (!QDir(dir).exists())
        return false;
    delete _watcher;
    _watcher = new QFileSystemWatcher(this);
    _dir = dir;
    _known.clear();
    // Listed before the watch begins, so an entry arriving in between is still unknown and gets
    // counted at the next change.
    const QStringList now = QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    _known = QSet<QString>(now.begin(), now.end());
    _watcher->addPath(dir);
    connect(_watcher, &QFileSystemWatcher::directoryChanged, this, &MediaArrivalWatcher::rescan);
    return true;
}

void MediaArrivalWatcher::rescan()
{
    const QStringList now = QDir(_dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QSet<QString> present(now.begin(), now.end());
    int arrived = 0;
    for (const QString &name : present)
        if (!_known.contains(name))
            ++arrived;
    // Names that went away drop out here, so a medium that returns counts again. Known {a, b} and
    // present {b, c, d} give two signals.
    _known = present;
    for (int i = 0; i < arrived; ++i)
        emit mediaInserted();
}

MTApplication::MTApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    connect(&_media, &MediaArrivalWatcher::mediaInserted, this, &MTApplication::mediaInserted);
    _media.watch(QString::fromLatin1(deviceFolder()));
}

namespace {
LanguageTranslators *s_current = nullptr;
}

LanguageTranslators::~LanguageTranslators()
{
    // A set that has been superseded leaves the pointer to its successor alone.
    if (s_current == this)
        s_current = nullptr;
}

LanguageTranslators *LanguageTranslators::current()
{
    return s_current;
}

void LanguageTranslators::setLanguage(const QString &code)
{
    setLanguage(code, applicationDir());
}

void LanguageTranslators::setLanguage(const QString &code, const QString &dir)
{
    s_current = this;
    QCoreApplication::removeTranslator(&_qtTranslator);
    QCoreApplication::removeTranslator(&_libTranslator);
    QCoreApplication::removeTranslator(&_appTranslator);

    // A failed load empties the translator, so nothing of the previous language stays.
    if (!_qtTranslator.load(dir + QStringLiteral("/qt_") + code))
        (void)_qtTranslator.load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt asks the translator installed last first, so the program's texts win over the library's,
    // and those over Qt's.
    QCoreApplication::installTranslator(&_qtTranslator);
    (void)_libTranslator.load(dir + QStringLiteral("/vunolib_") + code);
    QCoreApplication::installTranslator(&_libTranslator);
    (void)_appTranslator.load(dir + QStringLiteral("/language_") + code);
    QCoreApplication::installTranslator(&_appTranslator);
    // Stored before the events go out, so a handler asking for the language gets the new one.
    _language = code;
    setCurrentLanguageCode(code);
    // The windows hear of the change through posted events: delivered now, so every text
    // is in the new language when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
