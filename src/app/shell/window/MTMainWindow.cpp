/*
 * Builds the main window's frame: its actions, toolbars and menus, their texts, and the links from
 * actions to command slots. The constructor creates the actions first, because toolbars and menus
 * share the same QAction objects, then fills in the texts and finally connects the slots. Texts
 * are kept out of the creation code so that one method can set them all, at start and again at
 * every language change. The commands themselves have plain defaults here: most do nothing or
 * report that they are not supported.
 */
#include "app/shell/window/MTMainWindow.h"

#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "basic/resultcodes.h"
#include "basic/UserInterface.h"
#include "basic/startup.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Dynamic property that carries an action's icon name; makeAction writes it and iconNameOf reads
// it, since a QIcon cannot be asked which name it came from.
const char *const kIconProperty = "rmIconName";

// The icon is kept by name as well, so that the frame can say which picture an action shows.
QAction *makeAction(QWidget *owner, std::vector<QAction *> &all, const char *name, const char *icon = nullptr,
                    bool toggle = false)
{
    // The window owns the action as its parent; the list filled below holds plain pointers and
    // must not delete them. No text is set here, so a new action also needs its line in
    // languageChange or it appears blank.
    auto *a = new QAction(owner);
    a->setObjectName(QLatin1String(name));
    if (icon) {
        a->setProperty(kIconProperty, QString::fromLatin1(icon));
        a->setIcon(QIcon(MimeSourceFactory::defaultFactory()->pixmap(QString::fromLatin1(icon))));
    }
    // A checkable action flips its check mark by itself when triggered, so code reacting to it
    // should read the new state and not flip it again.
    a->setCheckable(toggle);
    all.push_back(a);
    return a;
}

// Texts as the tables give them: the text shows on tool buttons (icon text), the menu text
// in menus (QAction::text), the tool tip is the text unless one is given.
void setTexts(QAction *a, const QString &text, const QString &menuText, const QString &shortcut = QString(),
              const QString &toolTip = QString())
{
    // For fileSaveAction the menu shows "&Speichern" with S as its access key, while button and
    // tool tip show "Projekt speichern". The icon text is set explicitly, since Qt would otherwise
    // derive it from the menu text.
    a->setText(menuText);
    a->setIconText(text);
    a->setToolTip(toolTip.isEmpty() ? text : toolTip);
    // An empty string gives an empty key sequence, which removes the shortcut. A language change
    // therefore replaces the old keys completely.
    a->setShortcut(QKeySequence(shortcut));
}

QToolBar *makeToolbar(MTMainWindow *window, std::vector<QToolBar *> &all, const char *name)
{
    auto *bar = new QToolBar(window);
    // QMainWindow's saveState and restoreState identify toolbars by object name, so renaming one
    // makes its stored position unusable.
    bar->setObjectName(QLatin1String(name));
    window->addToolBar(Qt::TopToolBarArea, bar);
    all.push_back(bar);
    return bar;
}

// Tool buttons keep the names they always had, "<action>_action_button", so the main
// controller can find the undo and redo buttons for their drop-down lists.
void addToToolbar(QToolBar *bar, QAction *action)
{
    // The button exists only once the action has been added, so the lookup has to follow. For
    // editUndoAction it is named "editUndoAction_action_button".
    bar->addAction(action);
    if (QWidget *button = bar->widgetForAction(action))
        button->setObjectName(action->objectName() + QStringLiteral("_action_button"));
}

} // namespace

// The order of calls matters. Toolbars and menus use the action pointers, and languageChange uses
// actions, toolbars and menus, so it must run after all three have been created. Connecting comes
// last, when the frame is complete.
MTMainWindow::MTMainWindow(QWidget *parent, const char *name, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("mtMainWindow"));
    // Called for its effect: QMainWindow creates the status bar on first request.
    statusBar();
    createActions();
    createToolbars();
    createMenus();
    // Handed the window as the root once toolbars and menus exist, so they are already part of the
    // tree. A widget added after this call is not covered by it.
    scaleWidgetTree(this);
    languageChange();
    // Asked after the texts are set, because the lengths of titles and labels influence the hint.
    // A hint of 700 x 500 opens the window at 700 x 625; neither side starts below 600 x 625.
    const QSize hint = minimumSizeHint();
    resize(std::max(600, hint.width()), std::max(625, hint.height()));
    connectActions();
}

MTMainWindow::~MTMainWindow() = default;

// Every action of the frame is made here, including those that this class puts into no menu or
// toolbar, such as filePrintAction and exportAudioAction. An object name repeats the member's name
// and also determines the name of a tool button, so lookups by name depend on it.
void MTMainWindow::createActions()
{
    auto &all = _actions;
    fileNewAction = makeAction(this, all, "fileNewAction", "filenew");
    fileOpenAction = makeAction(this, all, "fileOpenAction", "fileopen");
    fileSaveAction = makeAction(this, all, "fileSaveAction", "filesave");
    fileSaveAsAction = makeAction(this, all, "fileSaveAsAction");
    filePrintAction = makeAction(this, all, "filePrintAction");
    fileExportDB = makeAction(this, all, "fileExportDB", "ProjectToDB.png");
    fileExitAction = makeAction(this, all, "fileExitAction");
    editUndoAction = makeAction(this, all, "editUndoAction", "undo.png");
    editRedoAction = makeAction(this, all, "editRedoAction", "redo.png");
    editOpenUndoRedoListAction = makeAction(this, all, "editOpenUndoRedoListAction");
    importAudioAction = makeAction(this, all, "importAudioAction", "importAudio.png");
    importSPOOLeditNXAction = makeAction(this, all, "importSPOOLeditNXAction");
    importSPOOLeditAction = makeAction(this, all, "importSPOOLeditAction");
    makeAllAudioLocalAction = makeAction(this, all, "makeAllAudioLocalAction");
    importAudioToArrAction = makeAction(this, all, "importAudioToArrAction", "importAudio.png");
    mixdown2DBAction = makeAction(this, all, "mixdown2DBAction");
    mixdown2FileAction = makeAction(this, all, "mixdown2FileAction");
    exportAudioAction = makeAction(this, all, "exportAudioAction", "exportAudio.png");
    exportDBAction = makeAction(this, all, "exportDBAction", "ToDB.png");
    helpContentsAction = makeAction(this, all, "helpContentsAction");
    helpIndexAction = makeAction(this, all, "helpIndexAction");
    helpAboutAction = makeAction(this, all, "helpAboutAction");
    digasDBMAction = makeAction(this, all, "digasDBMAction", "digasDBM.png");
    // The last argument makes this a toggle. The null before it means no icon, so iconNameOf gives
    // an empty string for such an action.
    IOConfigAction = makeAction(this, all, "IOConfigAction", nullptr, true);
    fileEinstellungenAction = makeAction(this, all, "fileEinstellungenAction");
    exportEinstellungenAction = makeAction(this, all, "exportEinstellungenAction");
    switchEinstellungenAction = makeAction(this, all, "switchEinstellungenAction");
    largeIconsAction = makeAction(this, all, "largeIconsAction", nullptr, true);
    showToolbarAction = makeAction(this, all, "showToolbarAction", nullptr, true);
    showProjectToolbarAction = makeAction(this, all, "showProjectToolbarAction", nullptr, true);
    showClockAction = makeAction(this, all, "showClockAction", nullptr, true);
    fileCleanupAction = makeAction(this, all, "fileCleanupAction");
    fileRefreshCBFromProjectDir = makeAction(this, all, "fileRefreshCBFromProjectDir");
    showMarkerToolbarAction = makeAction(this, all, "showMarkerToolbarAction", nullptr, true);
    showArrangerToolbarAction = makeAction(this, all, "showArrangerToolbarAction", nullptr, true);
    showCutterToolbarAction = makeAction(this, all, "showCutterToolbarAction", nullptr, true);
    showViewToolbarAction = makeAction(this, all, "showViewToolbarAction", nullptr, true);
    showDBToolbarAction = makeAction(this, all, "showDBToolbarAction", nullptr, true);
    showSelectionToolbarAction = makeAction(this, all, "showSelectionToolbarAction", nullptr, true);
    hideClipboardAction = makeAction(this, all, "hideClipboardAction", nullptr, true);
    twoCutterViewAction = makeAction(this, all, "twoCutterViewAction", nullptr, true);
    storeDefaultLayoutAction = makeAction(this, all, "storeDefaultLayoutAction");
    showCDRToolbarAction = makeAction(this, all, "showCDRToolbarAction", nullptr, true);
}

// The order of creation is the order in which the bars are added to the top area. Only the
// project, edit and database bars get buttons here; the other six start out empty.
void MTMainWindow::createToolbars()
{
    auto &all = _toolbars;
    projectToolbar = makeToolbar(this, all, "projectToolbar");
    // The same QAction objects also go into the menus, so enabling, checking or renaming one
    // changes button and menu entry together.
    for (QAction *a : {fileNewAction, fileOpenAction, fileSaveAction, importAudioAction})
        addToToolbar(projectToolbar, a);
    editToolbar = makeToolbar(this, all, "editToolbar");
    addToToolbar(editToolbar, editUndoAction);
    addToToolbar(editToolbar, editRedoAction);
    viewToolbar = makeToolbar(this, all, "viewToolbar");
    arrangerToolbar = makeToolbar(this, all, "arrangerToolbar");
    markerToolbar = makeToolbar(this, all, "markerToolbar");
    dbToolbar = makeToolbar(this, all, "dbToolbar");
    addToToolbar(dbToolbar, digasDBMAction);
    addToToolbar(dbToolbar, fileExportDB);
    selectionToolbar = makeToolbar(this, all, "selectionToolbar");
    cutterToolbar = makeToolbar(this, all, "cutterToolbar");
    cdrToolbar = makeToolbar(this, all, "cdrToolbar");
}

void MTMainWindow::createMenus()
{
    menubar = new QMenuBar(this);
    menubar->setObjectName(QStringLiteral("menubar"));
    // The window takes ownership of the menu bar here and would delete a bar set earlier.
    setMenuBar(menubar);
    // Creates a menu without a title, which languageChange supplies, and tags it with the number
    // that menuById searches for. The numbers must stay unique, because the lookup stops at the
    // first match. Adding the menu at once makes the order of these calls the order on the menu
    // bar.
    const auto makeMenu = [this](const char *name, int id) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        menu->setProperty("rmMenuId", id);
        menubar->addMenu(menu);
        return menu;
    };
    fileMenu = makeMenu("fileMenu", 1);
    for (QAction *a : {fileNewAction, fileOpenAction, fileSaveAction, fileSaveAsAction, fileExportDB,
                       fileRefreshCBFromProjectDir})
        fileMenu->addAction(a);
    fileMenu->addSeparator();
    for (QAction *a : {importAudioToArrAction, importAudioAction, importSPOOLeditNXAction, importSPOOLeditAction})
        fileMenu->addAction(a);
    fileMenu->addSeparator();
    fileMenu->addAction(mixdown2DBAction);
    fileMenu->addAction(mixdown2FileAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileCleanupAction);
    fileMenu->addAction(makeAllAudioLocalAction);
    fileMenu->addSeparator();
    fileMenu->addSeparator();
    fileMenu->addAction(fileExitAction);

    editMenu = makeMenu("editMenu", 2);
    for (QAction *a : {editUndoAction, editRedoAction, editOpenUndoRedoListAction})
        editMenu->addAction(a);
    // The cutter, arranger and CDR menus get no entries here; they can be reached through their
    // members or by the numbers 3, 4 and 5.
    cutterMenu = makeMenu("cutterMenu", 3);
    arrangerMenu = makeMenu("arrangerMenu", 4);
    cdrMenu = makeMenu("cdrMenu", 5);

    viewMenu = makeMenu("viewMenu", 6);
    // These toggles carry only a check mark as far as this class goes: connectActions links none
    // of them, so showing or hiding a bar is not done here.
    for (QAction *a : {showClockAction, showToolbarAction, showProjectToolbarAction, showMarkerToolbarAction,
                       showArrangerToolbarAction, showCutterToolbarAction, showViewToolbarAction, showDBToolbarAction,
                       showCDRToolbarAction})
        viewMenu->addAction(a);
    viewMenu->addSeparator();
    viewMenu->addAction(hideClipboardAction);
    viewMenu->addAction(twoCutterViewAction);

    settingsMenu = makeMenu("settingsMenu", 7);
    for (QAction *a : {fileEinstellungenAction, exportEinstellungenAction, switchEinstellungenAction, IOConfigAction})
        settingsMenu->addAction(a);
    settingsMenu->addSeparator();
    settingsMenu->addAction(storeDefaultLayoutAction);
    settingsMenu->addAction(largeIconsAction);

    helpMenu = makeMenu("helpMenu", 8);
    helpMenu->addAction(helpContentsAction);
    helpMenu->addSeparator();
    helpMenu->addAction(helpAboutAction);
}

// Links actions to the slots of this class. An action without a line below, such as the toggles,
// the two mixdown actions and the settings actions, triggers nothing here. Calling this twice
// would connect each slot twice and run the command twice per click.
void MTMainWindow::connectActions()
{
    // The triggered signal carries a checked flag, which Qt drops because the slots given below
    // take no argument. The result codes that some of them return are dropped as well, so a
    // failure has to be reported by the slot itself.
    const auto on = [this](QAction *a, auto slot) { connect(a, &QAction::triggered, this, slot); };
    on(fileNewAction, &MTMainWindow::fileNew);
    on(fileOpenAction, &MTMainWindow::fileOpen);
    on(fileSaveAction, &MTMainWindow::fileSave);
    on(fileSaveAsAction, &MTMainWindow::fileSaveAs);
    on(filePrintAction, &MTMainWindow::filePrint);
    on(fileExportDB, &MTMainWindow::Project2DB);
    on(fileExitAction, &MTMainWindow::fileExit);
    on(editUndoAction, &MTMainWindow::editUndo);
    on(editRedoAction, &MTMainWindow::editRedo);
    on(importAudioAction, &MTMainWindow::importAudio);
    on(importSPOOLeditNXAction, &MTMainWindow::importSPOOLeditNX);
    on(importSPOOLeditAction, &MTMainWindow::importSPOOLedit);
    on(makeAllAudioLocalAction, &MTMainWindow::makeAllAudioLocal);
    on(importAudioToArrAction, &MTMainWindow::importAudioToArrangement);
    on(exportAudioAction, &MTMainWindow::exportAudio);
    on(exportDBAction, &MTMainWindow::exportDB);
    on(helpContentsAction, &MTMainWindow::helpContents);
    on(helpIndexAction, &MTMainWindow::helpIndex);
    on(helpAboutAction, &MTMainWindow::helpAbout);
    on(digasDBMAction, &MTMainWindow::switchToDigas);
    on(fileCleanupAction, &MTMainWindow::cleanupProjectDir);
    on(fileRefreshCBFromProjectDir, &MTMainWindow::refreshCBFromProjectDir);
}

// The texts are renewed before the base class handles the event, so it already sees the new ones.
// Other kinds of change only pass through.
void MTMainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QMainWindow::changeEvent(event);
}

// Sets every text of the frame anew and may run any number of times, as it only overwrites. Each
// tr call looks its German literal up in the installed translators and returns that literal when
// none has it. Changing a literal therefore also detaches it from its existing translations.
void MTMainWindow::languageChange()
{
    setWindowTitle(tr("mtMainWindow"));
    // The shortcut goes through tr too, so a translation can assign other keys. It must stay in a
    // form QKeySequence can parse, or the action loses its shortcut.
    setTexts(fileNewAction, tr("Neues Projekt"), tr("&Neu"), tr("Ctrl+N"));
    setTexts(fileOpenAction, tr("Projekt öffnen"), tr("&Öffnen..."), tr("Ctrl+O"));
    setTexts(fileSaveAction, tr("Projekt speichern"), tr("&Speichern"), tr("Ctrl+S"));
    setTexts(fileSaveAsAction, tr("Projekt speichern als"), tr("Speichern &als..."));
    setTexts(filePrintAction, tr("Drucken"), tr("&Drucken..."));
    setTexts(fileExportDB, tr("Projekt in DB speichern"), tr("In &DB speichern"));
    setTexts(fileExitAction, tr("Beenden"), tr("&Beenden"));
    setTexts(editUndoAction, tr("Undo"), tr("&Undo"), tr("Ctrl+Z"));
    setTexts(editRedoAction, tr("Redo"), tr("&Redo"), tr("Ctrl+Y"));
    setTexts(editOpenUndoRedoListAction, tr("Undo-/Redo-Liste öffnen"), tr("Undo-/Redo-&Liste öffnen"));
    setTexts(importAudioAction, tr("Lokale Audiodatei ins Clipboard holen"), tr("&Lokale Audiodatei ins Clipboard holen"));
    setTexts(importSPOOLeditNXAction, tr("SPOOLedit NX Projekt importieren"), tr("SPOOLedit NX Projekt importieren"));
    setTexts(importSPOOLeditAction, tr("SPOOLedit Projekt importieren"), tr("SPOOLedit Projekt importieren"));
    setTexts(makeAllAudioLocalAction, tr("Externe Audiodateien in Projektverzeichnis kopieren"),
             tr("Externe Audiodateien kopieren"));
    setTexts(importAudioToArrAction, tr("Lokale Audiodatei ins Arrangement holen"),
             tr("&Lokale Audiodatei ins Arrangement holen"));
    setTexts(mixdown2DBAction, tr("Projekt als Audiodatei in Datenbank exportieren"),
             tr("Projekt als Audiodatei in &Datenbank exportieren"));
    setTexts(mixdown2FileAction, tr("Projekt als Audiodatei exportieren"), tr("Projekt als &Audiodatei exportieren"));
    setTexts(exportAudioAction, tr("lokale Audiodatei erzeugen"), tr("lokale &Audiodatei erzeugen"));
    setTexts(exportDBAction, tr("Audiodatei an DB exportieren"), tr("Audiodatei an &DB exportieren"));
    setTexts(helpContentsAction, tr("Inhalt"), tr("&Inhalt..."));
    setTexts(helpIndexAction, tr("Index"), tr("&Index..."));
    // The program name is inserted for %1, so it stays the same in every language and a
    // translation has to keep the placeholder. The icon text set here is also the title of the
    // message in helpAbout.
    setTexts(helpAboutAction, tr("Über %1").arg(QStringLiteral("reelMonarch")),
             tr("&Über %1").arg(QStringLiteral("reelMonarch")));
    // The empty string fills the shortcut's place so that a tool tip of its own can follow: the
    // button reads "Datenbank-Manager", the tip "Wechsel zum Datenbank-Manager".
    setTexts(digasDBMAction, tr("Datenbank-Manager"), tr("&Wechsel zum Datenbank-Manager"), QString(),
             tr("Wechsel zum Datenbank-Manager"));
    setTexts(IOConfigAction, tr("Audiokanäle ..."), tr("Audiokanäle ..."), QString(), tr("Audiokanäle konfigurieren"));
    setTexts(fileEinstellungenAction, tr("Einstellungen..."), tr("Einstellungen..."));
    setTexts(exportEinstellungenAction, tr("Einstellungen exportieren..."), tr("Einstellungen exportieren..."));
    setTexts(switchEinstellungenAction, tr("Einstellungen umschalten..."), tr("Einstellungen umschalten..."));
    setTexts(largeIconsAction, tr("Grosse Icons"), tr("Grosse Icons"));
    setTexts(showToolbarAction, tr("Standard Toolbar"), tr("Standard Toolbar"));
    setTexts(showProjectToolbarAction, tr("Projekt Toolbar"), tr("Projekt Toolbar"));
    setTexts(showClockAction, tr("Uhrzeit"), tr("Uhrzeit"));
    setTexts(fileCleanupAction, tr("Ungenutzte Dateien löschen..."), tr("Ungenutzte Dateien löschen..."));
    setTexts(fileRefreshCBFromProjectDir, tr("Clipboard aus Projektverzeichnis aktualisieren..."),
             tr("Clipboard aktualisieren..."));
    // The marker bar is presented to the user as the general one, here and in its window title
    // below.
    setTexts(showMarkerToolbarAction, tr("Allgemeine Toolbar"), tr("Allgemeine Toolbar"));
    setTexts(showArrangerToolbarAction, tr("Arranger Toolbar"), tr("Arranger Toolbar"));
    setTexts(showCutterToolbarAction, tr("Cutter Toolbar"), tr("Cutter Toolbar"));
    setTexts(showViewToolbarAction, tr("Ansicht Toolbar"), tr("Ansicht Toolbar"));
    setTexts(showDBToolbarAction, tr("Datenbank Toolbar"), tr("Datenbank Toolbar"));
    setTexts(showSelectionToolbarAction, tr("Action"), tr("Action"));
    setTexts(hideClipboardAction, tr("Clipboard anzeigen"), tr("Clipboard anzeigen"));
    setTexts(twoCutterViewAction, tr("zwei Cutter darstellen"), tr("zwei Cutter darstellen"));
    setTexts(storeDefaultLayoutAction, tr("Fensteranordnung als Standard speichern"),
             tr("Fensteranordnung als Standard speichern"));
    setTexts(showCDRToolbarAction, tr("CDR Toolbar"), tr("CDR Toolbar"));

    // Qt shows these titles on a floating toolbar and in the main window's context menu that lists
    // the bars. They are separate texts from those of the view menu's toggles, so a renamed bar
    // needs both changed.
    projectToolbar->setWindowTitle(tr("Projekt"));
    editToolbar->setWindowTitle(tr("Edit"));
    viewToolbar->setWindowTitle(tr("Ansicht"));
    arrangerToolbar->setWindowTitle(tr("Arranger"));
    markerToolbar->setWindowTitle(tr("Allgemein"));
    dbToolbar->setWindowTitle(tr("Datenbank"));
    selectionToolbar->setWindowTitle(tr("Selektion"));
    cutterToolbar->setWindowTitle(tr("Cutter"));
    cdrToolbar->setWindowTitle(tr("CDR"));

    // The access keys P, B, C, A, R, S, E and H are all different, which is why CDR and Ansicht
    // mark a later letter. With a letter used twice, Alt and that letter would no longer open a
    // menu directly.
    fileMenu->setTitle(tr("&Projekt"));
    editMenu->setTitle(tr("&Bearbeiten"));
    cutterMenu->setTitle(tr("&Cutter"));
    arrangerMenu->setTitle(tr("&Arranger"));
    cdrMenu->setTitle(tr("CD&R"));
    viewMenu->setTitle(tr("An&sicht"));
    settingsMenu->setTitle(tr("&Einstellungen"));
    helpMenu->setTitle(tr("&Hilfe"));
}

// Compares the number stored when the menu was made, so 3 gives the cutter menu whatever its title
// in the current language. Numbers outside 1 to 8 give null, which the caller has to check.
QMenu *MTMainWindow::menuById(int id) const
{
    for (QMenu *m : {fileMenu, editMenu, cutterMenu, arrangerMenu, cdrMenu, viewMenu, settingsMenu, helpMenu})
        if (m->property("rmMenuId").toInt() == id)
            return m;
    return nullptr;
}

// Gives an empty string both for a null action and for one made without an icon. The name comes
// back exactly as makeAction received it, with or without a file ending.
QString MTMainWindow::iconNameOf(const QAction *action)
{
    return action ? action->property(kIconProperty).toString() : QString();
}

// Defaults of the project commands: they touch nothing and return a code, so a direct caller can
// tell that no work was done. A click on the action discards that code and shows the user nothing.
int MTMainWindow::fileNew() { return rc::NOT_SUPPORTED; }
int MTMainWindow::fileOpen() { return rc::NOT_SUPPORTED; }
int MTMainWindow::fileSave() { return rc::NOT_SUPPORTED; }
int MTMainWindow::fileSaveAs() { return rc::NOT_SUPPORTED; }
int MTMainWindow::Project2DB() { return rc::NOT_SUPPORTED; }
// Forwards to the overload with a number, so both forms end in the same place; -1 stands for a
// call without one.
void MTMainWindow::options() { options(-1); }
void MTMainWindow::options(int) {}
void MTMainWindow::filePrint() {}
void MTMainWindow::fileExit() {}
void MTMainWindow::editUndo() {}
void MTMainWindow::editRedo() {}
void MTMainWindow::editCut() {}
void MTMainWindow::editCopy() {}
void MTMainWindow::editPaste() {}
void MTMainWindow::helpIndex() {}
void MTMainWindow::helpContents() {}

// Takes the icon text as the title because the action's menu text contains the "&" of its access
// key, which would show up in a title. It needs the action and its texts, so it works only after
// the constructor has set them.
void MTMainWindow::helpAbout()
{
    // Until the about box exists the version is told through the dialog seam.
    userDialogs().information(helpAboutAction->iconText(), versionString());
}

void MTMainWindow::switchToRecordBox() {}
void MTMainWindow::switchToReporterBox() {}
void MTMainWindow::switchToEditBox() {}
void MTMainWindow::switchToDigas() {}
void MTMainWindow::importAudio() {}
void MTMainWindow::importAudioToArrangement() {}
void MTMainWindow::exportAudio() {}
void MTMainWindow::exportDB() {}
void MTMainWindow::pageClear() {}
void MTMainWindow::cleanupProjectDir() {}
void MTMainWindow::refreshCBFromProjectDir() {}
void MTMainWindow::editClipProperties() {}
// The import and copy commands follow the same rule as the project commands above: a result code
// for direct callers, no effect on the project.
int MTMainWindow::importSPOOLeditNX() { return rc::NOT_SUPPORTED; }
int MTMainWindow::importSPOOLedit() { return rc::NOT_SUPPORTED; }
int MTMainWindow::makeAllAudioLocal() { return rc::NOT_SUPPORTED; }
