/*
 * Fills two menus from the files of a folder each time they are about to show, and hands the
 * chosen file to a host interface. Each menu keeps the list of its last rebuild, and the actions
 * carry only an index into it, so list and actions have to be renewed together. execute checks the
 * index again before it uses it.
 */
#include "dialogs/menus/ProjectMenus.h"

#include "basic/UserInterface.h"

#include <QDateTime>
#include <QDir>
#include <QMap>

#include <algorithm>

namespace {

void sortIgnoringCase(QStringList &names)
{
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

// File names of a folder matching the pattern, by name ignoring case: snapshot names carry
// their ISO date, so this is also their order in time.
QStringList listFiles(const QString &dir, const QString &pattern)
{
    // QDir takes an empty path as the current directory, whose files must not appear here.
    if (dir.isEmpty())
        return {};
    QStringList names = QDir(dir).entryList({pattern}, QDir::Files);
    sortIgnoringCase(names);
    return names;
}

QString withoutLastExtension(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that starts with its only dot, such as ".colors", is kept whole, so that the entry
    // does not end up empty.
    return dot > 0 ? name.left(dot) : name;
}

// Length of the prefix; mid() with it leaves the stamp, and with one less it keeps the hyphen.
constexpr int kArrangerPrefix = 9; // "arranger-"

} // namespace

SnapshotMenu::SnapshotMenu(ISnapshotHost *host, QWidget *parent) : QMenu(tr("&Alte Version laden"), parent), _host(host)
{
    setObjectName(QStringLiteral("snapshotMenu"));
    connect(this, &QMenu::aboutToShow, this, &SnapshotMenu::updateMenu);
}

void SnapshotMenu::updateMenu()
{
    _files = listFiles(_host->projectDir(), QStringLiteral("arranger-*.xml"));
    clear();
    for (int i = 0; i < _files.size(); ++i) {
        QString stamp = withoutLastExtension(_files[i]).mid(kArrangerPrefix);
        // The file name carries "_" where the ISO time has ":". Only this copy for display is
        // changed; execute takes its postfix from the file name.
        stamp.replace(QLatin1Char('_'), QLatin1Char(':'));
        // A name that is no date still lists (as an invalid date) and loads only its own files.
        const QDateTime when = QDateTime::fromString(stamp, Qt::ISODate);
        const QString text = when.isValid() ? when.toString(Qt::TextDate) : tr("ungültiges Datum (%1)").arg(stamp);
        // The action captures the index and not the name. clear() above removes the old actions,
        // so none is left pointing into an earlier list.
        addAction(text, this, [this, i] { execute(i); });
    }
    if (!_files.isEmpty())
        addSeparator();
    addAction(tr("Jetzt aktuellen Stand als Version speichern"), this, [this] { execute(kSaveNow); });
}

void SnapshotMenu::execute(int id)
{
    // Tested before the range check, because kSaveNow is no index into _files.
    if (id == kSaveNow) {
        _host->saveSnapshot(true);
        return;
    }
    if (id < 0 || id >= _files.size())
        return;
    // "arranger-x.xml" is passed to the host as "-x".
    _host->loadSnapshot(withoutLastExtension(_files[id]).mid(kArrangerPrefix - 1));
}

ColorTemplateMenu::ColorTemplateMenu(IColorSchemeHost *host, QWidget *parent) : QMenu(tr("Farbschemata"), parent), _host(host)
{
    setObjectName(QStringLiteral("colorTemplateMenu"));
    connect(this, &QMenu::aboutToShow, this, &ColorTemplateMenu::updateMenu);
}

void ColorTemplateMenu::updateMenu()
{
    const QString own = _host->settingsDir();
    const QString shipped = _host->shippedSchemesDir();
    const QString pattern = QStringLiteral("*.colors");
    QStringList names = listFiles(own, pattern);
    // Maps each file name to its full path. The settings folder is entered first, so its file wins
    // over a shipped one of the same name.
    QMap<QString, QString> pathOf;
    for (const QString &name : names)
        pathOf.insert(name, QDir(own).filePath(name));
    // The folders may be one and the same (settings kept beside the program).
    if (!shipped.isEmpty() && QDir(shipped).canonicalPath() != QDir(own).canonicalPath())
        for (const QString &name : listFiles(shipped, pattern))
            if (!pathOf.contains(name)) {
                names << name;
                pathOf.insert(name, QDir(shipped).filePath(name));
            }
    // The shipped names were appended at the end, so the combined list is sorted again.
    sortIgnoringCase(names);
    _files = names;
    // _paths is built in the order of _files, so one index fits both.
    _paths.clear();
    for (const QString &name : names)
        _paths << pathOf.value(name);
    clear();
    for (int i = 0; i < _files.size(); ++i)
        addAction(withoutLastExtension(_files[i]), this, [this, i] { execute(i); });
}

void ColorTemplateMenu::execute(int id)
{
    if (id < 0 || id >= _paths.size())
        return;
    const QString &path = _paths[id];
    // Success shows no message; any other result warns with the path of the file.
    if (_host->applyColorScheme(path) != 0) {
        MessageRequest box;
        box.kind = MessageKind::Warning;
        box.title = tr("Farbeinstellung importieren");
        box.text = tr("Fehler beim Importieren der Datei %1.").arg(path);
        box.buttons = {tr("Abbruch")};
        userDialogs().message(box);
    }
}
