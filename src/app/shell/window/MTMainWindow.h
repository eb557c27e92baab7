#pragma once
// The frame of the editor's main window: status bar, menu bar with eight menus, nine tool
// bars and the 43 actions with their German texts, shortcuts and icons, and the virtual
// slots the actions trigger. It holds no application logic: the main controller derives
// from it, overrides the slots and fills the empty menus and tool bars.

#include <QMainWindow>
#include <QStringList>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class TimeToolbar;
class MTBox;

class MTMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MTMainWindow(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~MTMainWindow() override;

    // The menu of the menu bar with that id (1 "&Projekt" to 8 "&Hilfe"); null otherwise.
    QMenu *menuById(int id) const;
    // The nine tool bars in the order of creation.
    const std::vector<QToolBar *> &frameToolbars() const { return _toolbars; }
    // The 43 actions in the order of creation.
    const std::vector<QAction *> &frameActions() const { return _actions; }
    // The name of the built-in image an action shows; empty without an icon.
    static QString iconNameOf(const QAction *action);

    QMenuBar *menubar;
    QMenu *fileMenu;     // id 1
    QMenu *editMenu;     // id 2
    QMenu *cutterMenu;   // id 3
    QMenu *arrangerMenu; // id 4
    QMenu *cdrMenu;      // id 5
    QMenu *viewMenu;     // id 6
    QMenu *settingsMenu; // id 7
    QMenu *helpMenu;     // id 8

    QToolBar *projectToolbar;   // "Projekt"
    QToolBar *editToolbar;      // "Edit"
    QToolBar *viewToolbar;      // "Ansicht"
    QToolBar *arrangerToolbar;  // "Arranger"
    QToolBar *markerToolbar;    // "Allgemein"
    QToolBar *dbToolbar;        // "Datenbank"
    QToolBar *selectionToolbar; // "Selektion"
    QToolBar *cutterToolbar;    // "Cutter"
    QToolBar *cdrToolbar;       // "CDR"

    // Filled by the main controller.
    MTBox *_box = nullptr;
    TimeToolbar *_timeToolbar = nullptr;

    QAction *fileNewAction;
    QAction *fileOpenAction;
    QAction *fileSaveAction;
    QAction *fileSaveAsAction;
    QAction *filePrintAction;
    QAction *fileExportDB;
    QAction *fileExitAction;
    QAction *editUndoAction;
    QAction *editRedoAction;
    QAction *editOpenUndoRedoListAction;
    QAction *importAudioAction;
    QAction *importSPOOLeditNXAction;
    QAction *importSPOOLeditAction;
    QAction *makeAllAudioLocalAction;
    QAction *importAudioToArrAction;
    QAction *mixdown2DBAction;
    QAction *mixdown2FileAction;
    QAction *exportAudioAction;
    QAction *exportDBAction;
    QAction *helpContentsAction;
    QAction *helpIndexAction;
    QAction *helpAboutAction;
    QAction *digasDBMAction;
    QAction *IOConfigAction;
    QAction *fileEinstellungenAction;
    QAction *exportEinstellungenAction;
    QAction *switchEinstellungenAction;
    QAction *largeIconsAction;
    QAction *showToolbarAction;
    QAction *showProjectToolbarAction;
    QAction *showClockAction;
    QAction *fileCleanupAction;
    QAction *fileRefreshCBFromProjectDir;
    QAction *showMarkerToolbarAction;
    QAction *showArrangerToolbarAction;
    QAction *showCutterToolbarAction;
    QAction *showViewToolbarAction;
    QAction *showDBToolbarAction;
    QAction *showSelectionToolbarAction;
    QAction *hideClipboardAction;
    QAction *twoCutterViewAction;
    QAction *storeDefaultLayoutAction;
    QAction *showCDRToolbarAction;

public slots:
    virtual int fileNew();
    virtual int fileOpen();
    virtual int fileSave();
    virtual int fileSaveAs();
    virtual int Project2DB();
    // From the menu without a page: -1 leaves the page as it is.
    void options();
    virtual void options(int page);
    virtual void filePrint();
    virtual void fileExit();
    virtual void editUndo();
    virtual void editRedo();
    virtual void editCut();
    virtual void editCopy();
    virtual void editPaste();
    virtual void helpIndex();
    virtual void helpContents();
    virtual void helpAbout();
    virtual void switchToRecordBox();
    virtual void switchToReporterBox();
    virtual void switchToEditBox();
    virtual void switchToDigas();
    virtual void importAudio();
    virtual void importAudioToArrangement();
    virtual void exportAudio();
    virtual void exportDB();
    virtual void pageClear();
    virtual void cleanupProjectDir();
    virtual void refreshCBFromProjectDir();
    virtual void editClipProperties();
    virtual int importSPOOLeditNX();
    virtual int importSPOOLedit();
    virtual int makeAllAudioLocal();

protected slots:
    // Sets every text of the frame in the current language.
    virtual void languageChange();

protected:
    void changeEvent(QEvent *event) override;

private:
    void createActions();
    void createToolbars();
    void createMenus();
    void connectActions();

    std::vector<QAction *> _actions;
    std::vector<QToolBar *> _toolbars;
};
