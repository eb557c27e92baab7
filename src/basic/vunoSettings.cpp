/*
 * Keeps user settings as text and moves them to and from XML, beside process-wide state: the
 * program directory, the settings file path and the language list. The typed getters and setters
 * share one string map, so a value's type exists only in the call that reads it. Loading runs the
 * file through the handlers into the members and then calls fixup; saving wraps save in a document
 * and commits it last. The language list has to be filled before a store is constructed, because
 * the constructor takes its language name from it.
 */
#include "basic/vunoSettings.h"
#include "basic/startup.h"

#include "basic/ErrorException.h"
#include "basic/XmlText.h"
#include "basic/fileutil.h"
#include "basic/xml/XML.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace {

struct Language {
    QString code;
    QString name;
};

// Set once by the start-up sequence on the GUI thread, read afterwards.
QString g_programDirectory;
// Empty or absolute, which setSettingsFilePath ensures.
QString g_settingsFilePath;
std::vector<Language> g_languages;

} // namespace

vunoSettings::vunoSettings()
{
    // A directory set earlier is kept; only an empty one is filled in.
    if (g_programDirectory.isEmpty())
        setProgramDirectory(applicationDir());
    // The language chosen at start-up ("-locale" or the system's), or the list's first entry
    // while none is chosen: a new settings file must not switch the interface to another
    // language than the one the program was started in.
    _language = languageNameForCode(currentLanguageCode());
}

vunoSettings::~vunoSettings() = default;

// ---- values ----------------------------------------------------------------------------

QString vunoSettings::getString(const QString &key, const QString &def) const
{
    auto it = _values.constFind(key);
    return it == _values.constEnd() ? def : it.value();
}

int vunoSettings::getInt(const QString &key, int def) const
{
    auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return def;
    bool ok = false;
    // With base 10 fixed, "010" gives 10, while "0x10" and "3.5" give the default.
    const int v = it.value().trimmed().toInt(&ok, 10);
    return ok ? v : def;
}

double vunoSettings::getDouble(const QString &key, double def) const
{
    auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return def;
    bool ok = false;
    const double v = it.value().trimmed().toDouble(&ok); // QString parses in the C locale
    return ok ? v : def;
}

QRect vunoSettings::getRect(const QString &key, const QRect &def) const
{
    auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return def;
    // Empty parts are kept, so "1,2,3," passes the count of four and fails at its last number.
    // Spaces around a number are accepted.
    const QStringList parts = it.value().split(QLatin1Char(','));
    if (parts.size() != 4)
        return def;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok, 10);
        if (!ok)
            return def;
    }
    return QRect(v[0], v[1], v[2], v[3]);
}

void vunoSettings::setString(const QString &key, const QString &value)
{
    _values.insert(key, value);
}

void vunoSettings::setInt(const QString &key, int value)
{
    _values.insert(key, QString::number(value));
}

void vunoSettings::setDouble(const QString &key, double value)
{
    // The fewest digits that read back as the same double: 0.1 is stored as "0.1".
    _values.insert(key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void vunoSettings::setRect(const QString &key, const QRect &rect)
{
    _values.insert(key, QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
}

// ---- recent projects -------------------------------------------------------------------

void vunoSettings::addRecentProject(const QString &path)
{
    // Removing before appending moves a known path to the newest end: with a limit of 4, adding b
    // to a,b,c,d gives a,c,d,b, and adding e then drops a.
    _recentProjects.removeAll(path);
    _recentProjects.append(path);
    // A negative limit counts as 0, otherwise the loop would go on removing from an empty list.
    // The limit is applied only here, so a longer loaded list stays until the next add.
    while (_recentProjects.size() > std::max(0, _maxRecentProjects))
        _recentProjects.removeFirst();
}

QString vunoSettings::toDriveIndependentPath(const QString &path) const
{
    // With drive letter D, "d:/proj" becomes "?:/proj" and "C:/proj" stays as it is. The way back
    // writes the letter in the case it was set in.
    if (_driveLetter.isNull() || path.size() < 2 || path.at(1) != QLatin1Char(':'))
        return path;
    if (path.at(0).toCaseFolded() != _driveLetter.toCaseFolded())
        return path;
    return QLatin1Char('?') + path.mid(1);
}

QString vunoSettings::fromDriveIndependentPath(const QString &path) const
{
    if (_driveLetter.isNull() || path.size() < 2 || path.at(1) != QLatin1Char(':') || path.at(0) != QLatin1Char('?'))
        return path;
    return _driveLetter + path.mid(1);
}

void vunoSettings::fixup()
{
    // Runs backwards so that removeAt doesn't shift entries still to be visited.
    for (int i = _recentProjects.size() - 1; i >= 0; --i) {
        const QString path = fromDriveIndependentPath(_recentProjects.at(i));
        if (QFileInfo(path).isDir())
            _recentProjects[i] = path;
        else
            _recentProjects.removeAt(i);
    }
}

// ---- shortcuts -------------------------------------------------------------------------

QString vunoSettings::appendKeyToText(const QString &text, const HotKey *key)
{
    // A null key or one without a key text only strips the old suffix: "Save (Ctrl+S)" becomes
    // "Save".
    QString result = text;
    if (result.endsWith(QLatin1Char(')'))) {
        const int open = result.lastIndexOf(QStringLiteral(" ("));
        if (open > 0)
            result.truncate(open);
    }
    if (key && !key->Key().isEmpty())
        result += QStringLiteral(" (") + key->keyText() + QLatin1Char(')');
    return result;
}

bool vunoSettings::applyShortcut(int index, const QString &module, const QString &command, const QString &defaultKey)
{
    if (index >= 0) {
        const HotKey *k = _shortCuts.at(index);
        return k && k->Module() == module && k->Command() == command;
    }
    // Looked up first, so that a binding already in the list isn't set again with the default key.
    HotKey *k = _shortCuts.find(module, command);
    if (!k)
        k = _shortCuts.set(module, command, defaultKey);
    k->setUsed(true);
    return false;
}

// ---- XML -------------------------------------------------------------------------------

void vunoSettings::save(XML::Output &out) const
{
    out.WriteElement("language", toXmlText(_language));
    _shortCuts.writeKeyboardElement(out, "Keyboard");
    out.BeginElement("RecentProjects");
    // The "?:" form is made only for the file; the list in memory keeps the real paths.
    for (const QString &p : _recentProjects)
        out.WriteElement("Project", toXmlText(toDriveIndependentPath(p)));
    out.EndElement();
    if (!_values.isEmpty()) {
        out.BeginElement("ValueMap");
        // QMap iterates in key order, so equal maps are written in the same order.
        for (auto it = _values.constBegin(); it != _values.constEnd(); ++it) {
            out.BeginElementAttrs("e");
            out.WriteAttr("name", toXmlText(it.key()));
            out.EndAttrs(1);
            out.writeString(toXmlText(it.value()));
            out.EndElement(1);
        }
        out.EndElement();
    }
}

std::vector<XML::Handler> vunoSettings::readHandlers()
{
    // The handlers point into this store, so it must outlive them. They add to what it already
    // holds: projects are appended, a value replaces one with the same key, and other values stay.
    std::vector<XML::Handler> handlers;
    handlers.emplace_back("language", [this](XML::Element &e) { readXmlText(e, _language); });
    handlers.emplace_back("Keyboard", &HotKeyList::read, &_shortCuts);
    handlers.emplace_back("RecentProjects", [this](XML::Element &e) {
        e.Process({XML::Handler("Project", [this](XML::Element &p) {
            QString path;
            readXmlText(p, path);
            if (!path.isEmpty())
                _recentProjects.append(path);
        })});
    });
    handlers.emplace_back("ValueMap", [this](XML::Element &e) {
        e.Process({XML::Handler("e", [this](XML::Element &entry) {
            QString value;
            // An entry without the attribute is stored under an empty key.
            const QString key = entry.GetAttribute("name");
            readXmlText(entry, value);
            _values.insert(key, value);
        })});
    });
    return handlers;
}

int vunoSettings::saveFile(const QString &path, const char *rootName) const
{
    if (path.isEmpty())
        return -984;
    try {
        XML::AtomicFileOutputStream stream(path);
        XML::Output out(stream);
        out.BeginDocument("1.0", "UTF-8", true);
        if (rootName)
            out.BeginElement(rootName);
        // This call is virtual, so a derived class's elements are written too, whereas loadFile
        // takes its handlers from the non-virtual readHandlers.
        save(out);
        if (rootName)
            out.EndElement();
        out.EndDocument();
        // Comes last, so an exception while writing leaves before the commit.
        stream.commit();
    } catch (const XML::FileException &) {
        return -984;
    }
    return 0;
}

int vunoSettings::loadFile(const QString &path)
{
    if (path.isEmpty())
        return -982;
    try {
        const std::vector<XML::Handler> store = readHandlers();
        // A copy, so that the wildcard exists only at top level. Inside a root, elements without a
        // handler are skipped, and a second level of wrapping isn't searched.
        std::vector<XML::Handler> top = store;
        // Any other top-level element is a root around the store's elements (or an element
        // of the application's own, which holds none of them and is passed over).
        top.emplace_back("*", [&store](XML::Element &root) { root.Process(std::span<const XML::Handler>(store)); });
        XML::FileInputStream stream(path);
        // Fragment mode puts a synthetic root around the data, without which a second top-level
        // element would be a syntax error.
        XML::Input input(stream, XML::Input::Fragment);
        input.Process(std::span<const XML::Handler>(top));
    } catch (const XML::ParseException &e) {
        std::fprintf(stderr, "ERROR: %s (line %d, column %d)\n", e.GetMessage().toUtf8().constData(), e.GetLine(),
                     e.GetColumn());
        return -947;
    } catch (const XML::FileException &) {
        return -982;
    } catch (const ErrorException &e) {
        return e.code;
    }
    // Skipped after an error, when the elements read so far remain in the members and project
    // paths may still have their "?:" form.
    fixup();
    return 0;
}

// ---- process-wide state ----------------------------------------------------------------

QString programDirectory()
{
    return g_programDirectory;
}

void setProgramDirectory(const QString &dir)
{
    g_programDirectory = dir;
    // An empty directory gets no "/", since it would then name the file system's root and no
    // longer count as unset.
    if (!g_programDirectory.isEmpty() && !g_programDirectory.endsWith(QLatin1Char('/')))
        g_programDirectory += QLatin1Char('/');
}

void setSettingsFilePath(const QString &path)
{
    const QString expanded = expandPathPlaceholders(path);
    // Resolved now, so a later change of the working directory has no effect. An empty path stays
    // empty instead of becoming the working directory.
    g_settingsFilePath = expanded.isEmpty() || QDir::isAbsolutePath(expanded) ? expanded : QDir::current().absoluteFilePath(expanded);
}

QString settingsFilePath()
{
    return g_settingsFilePath;
}

bool isSettingsFilePathEmpty()
{
    return g_settingsFilePath.isEmpty();
}

QString settingsDirectory()
{
    if (g_settingsFilePath.isEmpty())
        return QString();
    QString dir = QFileInfo(g_settingsFilePath).absolutePath();
    // A file directly under the root already gives "/", which must not be doubled.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

void addLanguage(const QString &code, const QString &name)
{
    g_languages.push_back({code, name});
}

void clearLanguages()
{
    g_languages.clear();
}

int languageCount()
{
    return int(g_languages.size());
}

QString languageCode(int index)
{
    // The range is checked before the cast, so the -1 of languageIndex can be passed in and gives
    // an empty string.
    return index >= 0 && index < languageCount() ? g_languages[size_t(index)].code : QString();
}

QString languageName(int index)
{
    return index >= 0 && index < languageCount() ? g_languages[size_t(index)].name : QString();
}

int languageIndex(const QString &code)
{
    for (int i = 0; i < languageCount(); ++i) {
        if (g_languages[size_t(i)].code == code)
            return i;
    }
    // Unlike the lookups below, this one has no fallback, so a caller can tell an unknown code
    // from the first language.
    return -1;
}

QString languageNameForCode(const QString &code)
{
    for (const Language &l : g_languages) {
        if (l.code == code)
            return l.name;
    }
    // With an empty list this gives an empty string.
    return languageName(0);
}

QString languageCodeForName(const QString &name)
{
    for (const Language &l : g_languages) {
        if (l.name == name)
            return l.code;
    }
    return languageCode(0);
}
