#include "app/shell/window/MainWindowKeys.h"

#include "app/shell/window/MTMainWindow.h"
#include "basic/HotKey.h"
#include "basic/gui/HotKeyAccel.h"
#include "basic/gui/ShortcutBinding.h"
#include "control/IBoxActions.h"
#include "control/settings/MTSettings.h"

#include <QAction>
#include <QCoreApplication>

namespace {

const char *kMainWindowModule = QT_TRANSLATE_NOOP("HotKey", "Hauptfenster");

} // namespace

void registerMainWindowKeys(MTMainWindow &window, MTSettings &settings, HotKeyAccel &accel, IBoxActions *box)
{
    // The accelerator is filled anew below: the bindings it carried are free to go into it
    // again, or applying the settings a second time would leave every key of the box dead.
    // (The actions' bindings are marked again as their commands register.)
    HotKeyList &keys = settings.ShortCuts();
    for (int i = 0; i < accel.shortcutCount(); ++i) {
        const int id = accel.idOf(i);
        if (id >= 0 && id < keys.count())
            keys.at(id)->setBoundToAction(false);
    }
    accel.clear();

    if (box) {
        box->keyAction(-1);
        box->midiAction(-1, 0.0);
    }
    // The recording window registers its entries when it opens: what the user bound there
    // stays until then.
    for (HotKeyList *list : {&keys, &settings.MidiShortCuts()})
        for (int i = 0; i < list->count(); ++i)
            if (list->at(i)->Module() == QLatin1String("Aufnahme"))
                list->at(i)->setUsed(true);

    struct Entry {
        const char *command;
        QAction *action;
        const char *key;
    };
    const Entry entries[] = {
        {QT_TRANSLATE_NOOP("HotKey", "SPOOLedit NX Projekt importieren"), window.importSPOOLeditNXAction, ""},
        {QT_TRANSLATE_NOOP("HotKey", "SPOOLedit Projekt importieren"), window.importSPOOLeditAction, ""},
        {QT_TRANSLATE_NOOP("HotKey", "lokale Audiodatei importieren"), window.importAudioAction, "F8"},
        {QT_TRANSLATE_NOOP("HotKey", "lokale Audiodatei ins Arrangement importieren"),
            window.importAudioToArrAction, "Shift+F8"},
        {QT_TRANSLATE_NOOP("HotKey", "Zur Datenbank"), window.digasDBMAction, "F12"},
        {QT_TRANSLATE_NOOP("HotKey", "Neues Projekt"), window.fileNewAction, "Ctrl+N"},
        {QT_TRANSLATE_NOOP("HotKey", "Projekt laden"), window.fileOpenAction, "Ctrl+O"},
        {QT_TRANSLATE_NOOP("HotKey", "Projekt speichern"), window.fileSaveAction, "Ctrl+S"},
        {QT_TRANSLATE_NOOP("HotKey", "Projekt unter neuem Namen speichern"), window.fileSaveAsAction, "Ctrl+Shift+S"},
        {QT_TRANSLATE_NOOP("HotKey", "Projektverzeichnis aufräumen"), window.fileCleanupAction, "Ctrl+Shift+Y"},
        {QT_TRANSLATE_NOOP("HotKey", "Clipboard aus Projektverzeichnis aktualisieren"),
            window.fileRefreshCBFromProjectDir, "Ctrl+F5"},
        {QT_TRANSLATE_NOOP("HotKey", "Undo"), window.editUndoAction, "Ctrl+Z"},
        {QT_TRANSLATE_NOOP("HotKey", "Redo"), window.editRedoAction, "Ctrl+Y"},
        {QT_TRANSLATE_NOOP("HotKey", "Undo-/Redo-Liste öffnen"), window.editOpenUndoRedoListAction, ""},
        {QT_TRANSLATE_NOOP("HotKey", "Einstellungen"), window.fileEinstellungenAction, "Ctrl+P"},
        {QT_TRANSLATE_NOOP("HotKey", "Audiokanäle einstellen"), window.IOConfigAction, ""},
        {QT_TRANSLATE_NOOP("HotKey", "Einstellungen exportieren"), window.exportEinstellungenAction, ""},
        {QT_TRANSLATE_NOOP("HotKey", "Einstellungen umschalten"), window.switchEinstellungenAction, ""},
        {QT_TRANSLATE_NOOP("HotKey", "Zwei/Einen Cutter darstellen"), window.twoCutterViewAction, ""},
        {QT_TRANSLATE_NOOP("HotKey", "Clipboard darstellen"), window.hideClipboardAction, ""},
        {QT_TRANSLATE_NOOP("HotKey", "Hilfe Inhalt"), window.helpContentsAction, "F1"},
        {QT_TRANSLATE_NOOP("HotKey", "Hilfe Index"), window.helpIndexAction, "Ctrl+F1"},
        {QT_TRANSLATE_NOOP("HotKey", "Programminformation"), window.helpAboutAction, "Alt+F1"},
    };
    const QString module = QString::fromUtf8(kMainWindowModule);
    for (const Entry &e : entries) {
        applyShortcut(settings, -1, module, QString::fromUtf8(e.command), QString::fromUtf8(e.key), nullptr, e.action);
        // A key reaches an action only through a widget that shows it: the help index
        // stands in no menu, the database manager only in a tool bar the user may hide.
        // The window itself carries every action of its key table.
        if (e.action && !window.actions().contains(e.action))
            window.addAction(e.action);
    }

    // The recording window registers its actions once it exists (it is not built yet).

    keys.removeUnused();
    settings.MidiShortCuts().removeUnused();

    for (int i = 0; i < keys.count(); ++i) {
        HotKey *k = keys.at(i);
        if (k->isBoundToAction())
            continue;
        accel.insertKey(k->Key(), &window, i, true);
        k->setBoundToAction(true);
    }
}
