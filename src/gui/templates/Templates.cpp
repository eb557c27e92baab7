/*
 * Turns a menu choice into a template path and moves a placement's parameters between memory and
 * an XML file. A caller takes templateList, hands that same list to templateAddToMenu and
 * templateMenuExec, then loads or saves by the result, because an entry's index in the list is its
 * menu id. A new template leads from templateMenuExec to askTemplateName, which checks the name
 * and asks before overwriting. Loading works on a copy that usableTemplate checks and corrects
 * before the placement is touched. The state kept between calls is g_saveGlobal, the folder choice
 * the name dialog starts with.
 */
#include "gui/templates/Templates.h"

#include "basic/DocumentObject.h"
#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "basic/vunoSettings.h"
#include "basic/xml/XML.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/TrackClipData.h"
#include "gui/templates/ManageTemplatesDialog.h"
#include "gui/templates/TemplateSaveDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

QString trTemplate(const char *text) { return QCoreApplication::translate("TemplateSaveDialog", text); }

// askTemplateName presets the dialog from this and stores the choice back each time the dialog is
// accepted, even when the name is then refused.
bool g_saveGlobal = true;

QString withSlash(QString dir)
{
    // An empty directory stays empty: a slash added to it would name the file system's root, and
    // callers test isEmpty() to learn that there is no such directory.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QStringList entriesOf(const QString &dir, const QString &nameFilter)
{
    QStringList paths;
    // QDir with an empty path means the current directory, whose files must not appear as
    // templates.
    if (dir.isEmpty())
        return paths;
    // entryList returns bare file names, so the paths below depend on dir already ending in a
    // slash, as withSlash leaves it.
    const QStringList names = QDir(dir).entryList({nameFilter}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        paths << dir + name;
    return paths;
}

// A placement seen as a document, so that the XML layer's whole-file writer and reader
// serve it. It writes no uid: a template holds only the placement's fields.
class PlacementDocument : public DocumentObject {
public:
    // A placement given as const can only be written: _read stays null, and read() then just notes
    // that the element was there.
    explicit PlacementDocument(const TrackClipData &data) : _read(nullptr), _write(&data) {}
    explicit PlacementDocument(TrackClipData &data) : _read(&data), _write(&data) {}
    const char *typeName() const override { return "ClipData"; }
    void writeContent(XML::Output &out) const override { _write->writeContent(out); }
    void read(XML::Element &element) override
    {
        // Set before the fields are read, so it tells that the root element was found, not that
        // its content was good.
        _rootSeen = true;
        if (_read)
            _read->read(element);
    }
    bool rootSeen() const { return _rootSeen; }

private:
    TrackClipData *_read;
    const TrackClipData *_write;
    bool _rootSeen = false;
};

// The largest float below 2^31: a fade template's lengths become 32-bit sample counts.
constexpr float kLongestTemplateLength = 2147483520.0f;

// What a template may put on clips and placements. A value that is no number (nan, an
// infinity) makes the file unusable; a finite one outside what its field means is pulled
// into range as the gestures pull theirs: curve stretches to -1..1, the duck depth to 0..1,
// a crossfade's shares of the overlap to 0..1, a fade's lengths to 0..2^31 and the duck
// ramps' lengths to 0 and more (a gesture never makes one negative).
bool usableTemplate(TrackClipData &d, const char *rootName)
{
    // These are checked before the first setter runs, since std::clamp lets a nan through: both of
    // its comparisons are false. The duck lengths are whole numbers and need no such check.
    const float values[] = {d.fadeinLen(),         d.fadeinStretchHor(),  d.fadeinStretchVer(),  d.fadeoutLen(),
                            d.fadeoutStretchHor(), d.fadeoutStretchVer(), d.duckDepth(),         d.duckinStretchHor(),
                            d.duckinStretchVer(),  d.duckoutStretchHor(), d.duckoutStretchVer()};
    for (const float v : values)
        if (!std::isfinite(v))
            return false;
    // A fade-in length of 1.5 becomes 1.0 under the root "Crossfade", where it is a share, and
    // stays 1.5 under another root, where it is a length.
    const float longest = qstrcmp(rootName, "Crossfade") == 0 ? 1.0f : kLongestTemplateLength;
    const auto length = [longest](float v) { return std::clamp(v, 0.0f, longest); };
    const auto stretch = [](float v) { return std::clamp(v, -1.0f, 1.0f); };
    d.setFadein(length(d.fadeinLen()), stretch(d.fadeinStretchHor()), stretch(d.fadeinStretchVer()));
    d.setFadeout(length(d.fadeoutLen()), stretch(d.fadeoutStretchHor()), stretch(d.fadeoutStretchVer()));
    d.setDuckDepth(std::clamp(d.duckDepth(), 0.0f, 1.0f));
    // The duck start here and the duck end below go back unchanged, negative values included; only
    // the lengths are held at 0 or more.
    d.setDuckin(d.duckinStart(), std::max(d.duckinLength(), 0), stretch(d.duckinStretchHor()),
                stretch(d.duckinStretchVer()));
    d.setDuckout(d.duckoutEnd(), std::max(d.duckoutLength(), 0), stretch(d.duckoutStretchHor()),
                 stretch(d.duckoutStretchVer()));
    return true;
}

// Accepts a name that stays inside the folder it is appended to: "a.b" passes, "a/b" and ".." do
// not. An empty name passes too, so the caller has to test for that first.
bool plainName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

} // namespace

namespace templates {

QString settingsDir() { return withSlash(settingsDirectory()); }

QString projectDir() { return withSlash(currentProjectDir()); }

// Saving a default and looking it up both take the file name from here, so the two agree as long
// as the translation is the same.
QString standardName()
{
    return trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog", "Standard"));
}

} // namespace templates

bool templateSaveGlobal() { return g_saveGlobal; }

void setTemplateSaveGlobal(bool on) { g_saveGlobal = on; }

QString templateSaveFailedText(const QString &path)
{
    return QCoreApplication::translate("ArrangerEdit", "Vorlage konnte nicht nach \"%1\" gespeichert werden").arg(path);
}

QString templateLoadFailedText(const QString &path)
{
    return QCoreApplication::translate("ArrangerEdit", "Vorlage konnte nicht aus \"%1\" geladen werden").arg(path);
}

QStringList templateList(const QString &nameFilter)
{
    return entriesOf(templates::settingsDir(), nameFilter) + entriesOf(templates::projectDir(), nameFilter);
}

QString templateDefaultPath(const QString &extension)
{
    const QString name = templates::standardName() + extension;
    const QString project = templates::projectDir();
    // Without the isEmpty() test a missing project directory would leave a bare file name, which
    // would be looked up in the current directory.
    if (!project.isEmpty() && QFileInfo::exists(project + name))
        return project + name;
    const QString global = templates::settingsDir();
    if (!global.isEmpty() && QFileInfo::exists(global + name))
        return global + name;
    return QString();
}

void templateAddToMenu(std::vector<MenuItem> &menu, const QStringList &list, const QString &kindName)
{
    auto separator = [&menu] {
        MenuItem s;
        s.separator = true;
        menu.push_back(s);
    };
    if (!list.isEmpty()) {
        if (!menu.empty())
            separator();
        // The list has to come grouped by directory, because a separator is set wherever the
        // directory changes. Two global templates and one project template give the ids 0 and 1, a
        // separator, then id 2.
        QString previousDir = QFileInfo(list.first()).absolutePath();
        for (int i = 0; i < list.size(); ++i) {
            const QFileInfo info(list[i]);
            if (info.absolutePath() != previousDir)
                separator();
            previousDir = info.absolutePath();
            MenuItem item;
            // baseName() stops at the first dot, so "Soft.long.fade" shows as "Soft"; the id, not
            // the text, leads back to the file.
            item.text = info.baseName();
            item.id = i;
            menu.push_back(item);
        }
    }
    if (!menu.empty())
        separator();
    auto add = [&menu](const QString &text, int id) {
        MenuItem item;
        item.text = text;
        item.id = id;
        menu.push_back(item);
    };
    add(trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog", "globalen Standard definieren")),
        templates::GlobalDefaultId);
    add(trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog", "Projekt-Standard definieren")),
        templates::ProjectDefaultId);
    add(trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog", "%1 als neue Vorlage speichern")).arg(kindName),
        templates::NewTemplateId);
    add(trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog", "Vorlagen verwalten")), templates::ManageId);
}

int templateMenuExec(const std::vector<MenuItem> &menu, const QString &extension, const QStringList &list,
                     const QString &saveCaption, QString &path, QWidget *parent)
{
    const int id = userDialogs().chooseMenu(menu);
    // Cleared before any return, so a path left over from the caller is never taken for a result.
    path.clear();
    // Template ids are tested before the fixed ones, which start at 1001; the two ranges stay
    // apart while the list holds no more than 1001 entries.
    if (id >= 0 && id < list.size()) {
        path = list[id];
        return 0;
    }
    switch (id) {
    case templates::GlobalDefaultId:
        if (templates::settingsDir().isEmpty())
            return id;
        // A default has a fixed name, so it needs neither the name dialog nor the overwrite
        // question: an existing default is simply the path to save to.
        path = templates::settingsDir() + templates::standardName() + extension;
        break;
    case templates::ProjectDefaultId:
        if (templates::projectDir().isEmpty())
            return id;
        path = templates::projectDir() + templates::standardName() + extension;
        break;
    case templates::NewTemplateId:
        // The path stays empty here, which is what sends control to askTemplateName after the
        // switch.
        break;
    case templates::ManageId: {
        ManageTemplatesDialog dialog(parent);
        dialog.setTemplateExtension(extension);
        // A template chosen in the manager is reported just like one picked from the menu: 0 and
        // its path.
        if (userDialogs().execDialog(dialog) == QDialog::Accepted && !dialog.chosenPath().isEmpty()) {
            path = dialog.chosenPath();
            return 0;
        }
        return templates::ManageId;
    }
    default:
        return id;
    }
    if (path.isEmpty())
        path = askTemplateName(parent, saveCaption, extension, true);
    if (path.isEmpty())
        return id;
    if (QFileInfo(path).completeSuffix().isEmpty())
        path += extension;
    return 1;
}

QString askTemplateName(QWidget *parent, const QString &caption, const QString &extension, bool checkExisting)
{
    TemplateSaveDialog dialog(parent, caption);
    dialog.setSaveGlobal(g_saveGlobal);
    if (userDialogs().execDialog(dialog) != QDialog::Accepted)
        return QString();
    // Each pass judges what the dialog held when it was last accepted. Only the answer "Ändern"
    // leads to another pass, with the same dialog object shown again; every other way out returns.
    for (;;) {
        g_saveGlobal = dialog.saveGlobal();
        const QString name = dialog.name();
        // Accepting an empty name counts as cancelling, so no message box appears.
        if (name.isEmpty())
            return QString();
        const QString dir = g_saveGlobal ? templates::settingsDir() : templates::projectDir();
        const QString path = dir + name + extension;
        // A name with a folder part would write outside both template folders, where no
        // menu finds the template again.
        if (!plainName(name) || dir.isEmpty()) {
            userDialogs().critical(caption, templateSaveFailedText(path));
            return QString();
        }
        if (!checkExisting || !QFileInfo::exists(path))
            return path;
        MessageRequest ask;
        ask.kind = MessageKind::Warning;
        ask.title = caption;
        ask.text = trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog",
                                                "Ein Vorlage %1 \nexistiert bereits. Soll diese überschrieben werden?"))
                       .arg(path);
        // The answer is an index into this list: 0 overwrites, 1 goes back to the dialog, 2 gives
        // up. The default and escape buttons and the tests below rely on this order.
        ask.buttons = {trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog", "Ja")),
                       trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog", "Ändern")),
                       trTemplate(QT_TRANSLATE_NOOP("TemplateSaveDialog", "Abbruch"))};
        ask.defaultButton = 0;
        ask.escapeButton = 2;
        const int answer = userDialogs().message(ask).button;
        if (answer == 0)
            return path;
        if (answer != 1)
            return QString();
        dialog.setSaveGlobal(g_saveGlobal);
        if (userDialogs().execDialog(dialog) != QDialog::Accepted)
            return QString();
    }
}

// Wraps the placement and passes it to the writer for whole documents, whose result code is
// returned as it is. The wrapper holds only a pointer, so data must outlive the call, which it
// does.
int saveXMLtoFile(const TrackClipData &data, const char *rootName, const QString &path)
{
    const PlacementDocument document(data);
    return saveXMLtoFile(static_cast<const DocumentObject &>(document), rootName, path);
}

int loadXMLfromFile(TrackClipData &data, const char *rootName, const QString &path)
{
    // Read into a copy: a file refused half-way, or for one of its values, changes nothing.
    TrackClipData loaded(nullptr, 0);
    // The copy starts with the placement's current values, so a field absent from the file comes
    // back unchanged at the end.
    data.copyParams(loaded);
    PlacementDocument document(loaded);
    const int rc = loadXMLfromFile(static_cast<DocumentObject &>(document), rootName, path);
    // The local rc does not hide the namespace of the same name: before "::" the language looks up
    // only namespaces, types and templates.
    if (rc != rc::OK)
        return rc;
    // A result of OK alone does not show that the wanted element was met, so the wrapper is asked
    // as well.
    if (!document.rootSeen()) {
        qDebug().noquote() << QStringLiteral("ERROR: no element \"%1\" in %2").arg(QLatin1String(rootName), path);
        return rc::XML_SYNTAX;
    }
    if (!usableTemplate(loaded, rootName)) {
        qDebug().noquote() << QStringLiteral("ERROR: a value in %1 is no number").arg(path);
        return rc::XML_SYNTAX;
    }
    // The only step that changes the caller's placement; it has to stay behind all three checks.
    loaded.copyParams(data);
    return rc::OK;
}
