#pragma once
// The main window and main controller of the editor. There is exactly one; the program
// entry creates it after the application object. It owns the user settings, the current
// project, the engine, the box controllers and the status bar, replaces and stores the
// project (new, open, save, save as, snapshots, recent projects), keeps its journals and
// journal copies up to date from the UI timer and shows the progress of long operations.

#include "app/shell/window/ControllerSeams.h"
#include "app/shell/window/MTMainWindow.h"
#include "app/shell/window/ProgressWindow.h"
#include "app/engine/ProjectEngine.h"
#include "app/shell/window/ToolWindows.h"
#include "basic/ref_ptr.h"
#include "control/CdDialogSeam.h"
#include "control/IMergeController.h"

#include <QDateTime>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class MTBoxBase;
class MTBoxControl;
class IArrangerHost;
class IBoxHost;
class IClipBoardHost;
class ArrangerEdit;
class ClipBoardView;
class ClickLabel;
class ColorSettings;
class CopyProgress;
class MarkerListParent;
class IDatabaseServer;
class IDigasServer;
class IInputSettingsTarget;
class IOConfigDialog;
class HotKeyAccel;
class IMidiBackend;
class ISoundProblemReactions;
class MidiConnection;
class MidiControllerInput;
class SoundProblemWatch;
class MTDoc;
class MTMarkerDialog;
class RecordDialog;
struct FaderStartWindow;
class TextMarkerList;
class UndoRedoList;
class HelpWindow;
class UndoRedoPopupMenu;
class MTSettings;
class SettingsDialog;
class ISettingsDialogHost;
class IProjectMenuHost;
class progressFileCallBack;
#include <QDialog>
#include <QRect>
class QLabel;
class QMenu;
struct AudioFormat;
struct ProjectConfig;

class MT : public MTMainWindow, public IMergeController {
    Q_OBJECT

public:
    explicit MT(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~MT() override;
    using MTMainWindow::options;

    // After the plug-in scan: the screen's GUI scale, the stored window layout, then the
    // window is shown (maximised when the settings say so), unless it is visible already.
    void finishStartup();
    // Returns once a window manager has framed the shown window (at most a few seconds).
    void waitForWindowFrame();
    // On a screen too narrow for the box with both cutters beside the pool (1024 pixels), the
    // second cutter closes; true when it did.
    bool fitContentToScreen();
    // The same for a maximised window, which then takes its screen anew; the status bar
    // tells why. True when the cutter closed.
    bool keepMaximisedOnScreen();
    // The same for a window that is or was maximised just before.
    bool keepOnScreen(bool maximised);
    // The layout requests of the window's parts, delivered until the window's minimum size
    // is that of its parts.
    void settleLayout();

    MTSettings *Settings() const { return _settings; }
    const ref_ptr<MTDoc> &Doc() const { return _doc; }
    // The progress display of file copies and imports.
    CopyProgress *copyProgress() const { return _copyProgress; }
    IProjectEngine *Engine() const { return _engine.get(); }
    IBoxControl *BoxControl() const { return _controllers.box.get(); }
    // The box controller of the program's own controller set; null under a factory's set.
    MTBoxControl *MTCtrl() const;
    IArrangerHost *arrangerHost() const;
    IClipBoardControl *ClipBoardControl() const { return _controllers.pool.get(); }
    QLabel *versionLabel() const { return _versionLabel; }
    QLabel *modifiedLabel() const { return _modifiedLabel; }
    QLabel *diskSpaceLabel() const;
    QLabel *sampleRateLabel() const;
    QMenu *recentMenu() const { return _recentMenu; }

    // Scales widgets, application font and icon sizes from the last applied factor to the
    // factor of mode; relayout also takes back the screen's scale from the fonts.
    bool applyScale(int mode, bool relayout);
    float lastScaleFactor() const { return _lastScaleFactor; }

    // " v1.45.2223 (Jul 13 2019) " from the version text.
    static QString applicationText();

    // ---- project flows: 0, -938 cancelled (nothing shown), or the failing code ----
    int load(const QString &dir, const QString &postFix, bool attach);
    int doFileNew(bool atStart, int dialogMode);
    int createNew(const QString &dir, const ProjectConfig &config);
    int createNewFromReference(const QString &dir);
    int loadProjectFromFile(const QString &file);
    void enableProjectActions(bool on);
    // The start-up choice: a given path, else the working directory when it holds journals
    // or an arrangement, else the new-project flow. The result of that choice.
    int openAtStartup(const QString &projectPath, int dialogMode);

    // ---- attaching ----
    void attachProject();
    void attachFXRacks();
    void detachFXRacks();
    void detachProject(bool clearCutterClips);
    // The clip pool list of the window (null without one) and its wiring: the list follows
    // the project through the pool view seam, its header drives it, its drops go to the pool
    // controller, and every UI tick hands over one queued drop of the list and of the
    // arranger view.
    ClipBoardView *clipBoardView() const;
    ArrangerEdit *arrangerView() const;
    void connectPoolView();
    void processDrops();
    void projectLoaded(bool startJournals);
    bool storeEditorSetups();
    void updateCaption();
    int applyAudioIOSettings();

    // ---- closing ----
    int _testSave(const QString &caption, const QString &question);
    int _testOpenRecord(const QString &caption);

    // ---- snapshots, recent projects ----
    int saveSnapshot(bool force);
    int loadSnapshot(const QString &postFix);
    static QString snapshotPostfix(const QDateTime &when);
    void addRecentProject(const QString &dir);
    void updateRecentProjectsMenu();
    int fileOpenRecent(const QString &dir);
    void loadDefaultXFade();

    // ---- tool windows, undo and redo drop-downs, audio import ----
    MTMarkerDialog *markerDialog() const { return _markerDialog; }
    RecordDialog *recordDialog() const { return _recordDialog; }
    // What the fader-start box reaches of this window.
    FaderStartWindow faderStartWindow();
    ICdDialog *cdDialog() const { return _cdDialog; }
    // The CD dialog, made on first use; null when none can be made.
    ICdDialog *ensureCdDialog();
    UndoRedoList *undoRedoList() const { return _undoRedoList; }
    // The user's guide window while it is open.
    HelpWindow *helpWindow() const;
    UndoRedoPopupMenu *undoPopupMenu() const { return _undoPopup; }
    UndoRedoPopupMenu *redoPopupMenu() const { return _redoPopup; }
    void updateUndoRedoActions();
    // Asks for audio files and brings them into the pool or the arrangement; the number of
    // files that could not be imported.
    int importAudioFiles(bool toArrangement);
    // Tells the user that a file could not be brought into the pool (result of
    // addClipFromFile), with the reason; a cancel is not told.
    void warnImportFailed(const QString &file, int result);
    // ---- imports, database hand-over and project maintenance ----
    int importSPOOLeditNX() override;
    int importSPOOLedit() override;
    // -996 unless the folder holds exactly one "*.arr" file.
    int importFromFolder(const QString &projectDir, const QString &folder);
    // 0, -936 partly imported, or the failure (then the project is empty and unlogged).
    int importArrangement(const QString &projectDir, const QString &file);
    int Project2DB() override;
    int makeAllAudioLocal() override;
    void cleanupProjectDir() override { cleanupProject(); }
    // 0, or -938 when the user cancelled.
    int cleanupProject();
    void refreshCBFromProjectDir() override;
    bool clipTitleUsed(const QString &title, bool inArrangement, bool inPool) const;
    QString uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) const;
    // The database application's server; null while none is configured.
    void setDigasServer(std::unique_ptr<IDigasServer> server);
    // The configured DIGAS server when it speaks the database calls; null otherwise.
    IDigasServer *digasLink() const;

    // ---- UI timer ----
    bool tickDue(qint64 periodMs) const;
    int tickCount() const { return _tickCount; }

    // ---- hot keys and MIDI (MTMidi.cpp) ----
    void registerHotKeys();
    // Closes the MIDI devices and opens the named ones; two null names only close. 0 or -9999.
    int openMIDIDevices(const QString &inName, const QString &outName);
    // Reads the MIDI input queue and runs the bound actions; the number of messages read.
    int pollMIDIInput();
    QString midiMessageText(uint32_t message, bool withValue) const;
    void setMIDIActionsEnabled(bool on);
    MidiConnection *midi() const { return _midi.get(); }
    MidiControllerInput *midiInput() const { return _midiInput.get(); }
    IMidiBackend *midiBackend() const { return _midiBackend.get(); }
    HotKeyAccel *hotKeys() const { return _hotKeys; }
    // The box controller's tables; a set of stand-ins (tests) brings its own holder.
    IBoxActions *boxActions() const;
    SoundProblemWatch *soundProblemWatch() const { return _soundWatch; }

    // ---- disk space ----
    int _countNonLocalFiles();
    // True when the caller is to abandon: free space below needed and not "Fortfahren".
    static bool checkDiskSpace(QWidget *parent, const QString &dir, qint64 needed);

    // ---- window layout ----
    void storeWindowLayout();
    void storeToolbarState();
    void applyWindowLayout();
    // Position and size of the window from the settings.
    void applyWindowGeometry();
    int _storeSettingsToFile(const QString &file, bool journal);
    int _loadSettingsFromFile(const QString &file);
    static int writeDefaultProjectSettings(const QString &file);
    void syncLargeIcons();

    // ---- IMergeController ----
    bool startProgress(const QString &text, const QString &caption) override;
    void stopProgress() override;
    bool setProgress(int percent) override;
    void setProgressText(const QString &text, const QString &caption) override;
    AudioFormat *dbExportFormat() override;
    int registerFile2DB(const QString &path, const QString &title) override;
    QString dbExportTarget() override;
    bool databaseServes() override { return dbAvailable(); }
    // Lets the user choose the database table exports go to; cancelled is set when the
    // choice was cancelled (no table is set then). 0 or the database's failure code.
    virtual int selectDBTable(bool &cancelled);
    QString projectDir() override;
    int mpegBitrate() override;
    int sampleFormat() override { return 1; }
    std::optional<int> handOverToDatabase(const DatabaseMergeRequest &request) override;
    QDialog *progressWindow() const { return _progress.dialog(); }
    bool dbAvailable() const;

    // ---- applying the settings (options flow, settings files, audio channel window) ----
    // Pushes the settings into engine, views and controllers; with the flag the plug-in
    // folder is scanned again.
    void updateFromSettings(bool rescanPlugins);
    void createDatabaseServer();
    void updateDatabaseActions(bool available);
    void applyStyleAndColors();
    // The no-erase pass over a window's widget tree.
    static void disableBackgroundErase(QWidget *top);
    SettingsDialog *settingsDialog() const { return _settingsDialog; }
    const QRect &settingsDialogRect() const { return _settingsDialogRect; }
    IOConfigDialog *ioConfigDialog() const;
    IDatabaseServer *digasServer() const { return _digasserver.get(); }
    IDatabaseServer *spooldbServer() const { return _spooldbserver.get(); }
    bool dbmProgramExists() const { return _dbmProgramExists; }
    // The hot keys and MIDI devices applying the settings reaches (not owned; null: none).
    void setInputSettingsTarget(IInputSettingsTarget *target) { _inputSettings = target; }
    // The plug-in scan of a settings change; tests install their own.
    static inline std::function<int(const QString &dir, progressFileCallBack *progress)> pluginScan;

    // Injection points of tests: free bytes of a path, and the clock of the snapshots.
    static inline std::function<qint64(const QString &)> freeSpaceSource;
    static inline std::function<QDateTime()> clock;
    static qint64 freeSpace(const QString &path);

signals:
    void inputGainChanged(int position);
    void outputGainChanged(int position);
    void monitorGainChanged(int position);

public slots:
    void updateApplicationText();
    // Switches the translators to the language of the settings when it differs.
    void applyLanguageSettings();
    // Another start with "-Single" asked this instance to come to the front.
    void activateFromOtherInstance();
    void fileExit() override;
    int fileNew() override;
    int fileOpen() override;
    int fileSave() override;
    int fileSaveAs() override;
    void editUndo() override;
    void editRedo() override;
    void helpContents() override;
    void helpIndex() override;
    void switchToDigas() override;
    void timer();
    void hotKeyActivated(int id);
    // The sound-card reaction: when the pending check fires and when the label is clicked.
    void soundProblems();
    void _updateDiskspaceDisplay();
    void diskspaceProblems();
    void setInputGain(int position);
    void setOutputGain(int position);
    void setMonitorGain(int position);
    void startProgress(const QString &text) { startProgress(text, QString()); }
    void setProgressText(const QString &text) { setProgressText(text, QString()); }
    void cancelProgress() { _progress.cancel(); }
    void storeLayoutAsDefault();
    void showMaximized();
    // ---- options ----
    void options(int page) override;
    void openAudioSettings();
    // True when the sound configuration names an output device and, unless recording is
    // off, an input device.
    static bool hasUsableAudioDevice(const AudioDeviceConfig &config);
    bool applySettings();
    void okSettings();
    void cancelSettings();
    void settingsDestroyed();
    void saveSettingsDialogRect(const QRect &rect);
    void exportOptions();
    void switchOptions();
    void applyColorSettings(const ColorSettings &colors);
    void toggleIOConfigDialog(bool show);
    void toggleIOConfigDialog() { toggleIOConfigDialog(false); }
    void openIOConfigDialog() { toggleIOConfigDialog(true); }
    void enableRecord(bool on);
    void enableFX(bool on);
    void enableDB(bool on);
    void enableMIDI(bool on);

    // "CD&R → CD erstellen": the CD dialog on the current arrangement.
    void openCDDialog();
    void openMarkerDialog(ref_ptr<MarkerListParent> owner, ref_ptr<TextMarkerList> list, int index);
    void markerDialogDestroyed();
    void openRecordDialog();
    void recordDialogDestroyed();
    void openUndoRedoList();
    void undoRedoListDestroyed();
    void updateUndoRedoList(bool flag);
    void focusNextWindow();
    void focusPrevWindow() {}
    void importAudio() override;
    void importAudioToArrangement() override;
    void helpAbout() override;
    // A clip leaving the project, out of both cutters, the project's cutter slots, the
    // arranger, the pool, the marker dialog and the clip property window.
    void uneditClip(ref_ptr<ClipDoc> clip);
    // The clip in the clip property window, through the pool's controller: its result.
    int ClipProperties(ref_ptr<ClipDoc> clip);
    // The tool bars' icons large or of the normal size, at the GUI scale.
    void setUsesBigPixmaps(bool on);

protected:
    // A window maximised on a narrow screen makes room for itself (fitContentToScreen).
    void changeEvent(QEvent *event) override;
    // A maximised window whose parts grew (the second cutter opened by its action, its
    // button or its splitter) makes room for itself too, once the layout has settled.
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

protected slots:
    void languageChange() override;

private:
    // The user's guide in the language of the settings, from its top or from an anchor.
    void openGuide(const QString &anchor);
    void connectToolbarActions();
    // The settings dialog on its audio page, "ohne Aufnahme" ticked when no input exists.
    void openAudioSettingsWithoutDevice();
    // Creates or raises the settings dialog and shows the page (page >= 0), without showing
    // the dialog.
    void prepareSettingsDialog(int page);
    void showWaitingSettingsDialog();
    void createStatusLabels();
    void createSnapshotMenu();
    void createUndoRedoMenus();
    void storeToolWindowGeometry();
    void deleteToolWindows();
    // Fault-tolerant ends of a failed load: the previous project, else a new empty one.
    int recoverAfterFailedLoad(const QString &failedDir, const QString &previousDir, bool previousWasSaved);
    void attachEmptyProject();
    void warnUnloggedOnce();
    int saveAsFromWorkDir(const QString &target, const QString &oldDir, bool &copied);
    void showSaveFailure(const QString &name, const QString &dir);
    // Before a save into the project's folder: for each document that could not be read and
    // whose stand-in was changed, whether the file stays (the default) or the stand-in
    // replaces it. -938 when the user cancels the save.
    int askAboutUnreadFiles();
    // The hand-over behind Project2DB, which tells the user when it fails.
    int exportToDB(QString &name);
    QString newProjectDir() const;
    int logFailure(const char *function, const char *expression, int rc);
    // Construction and teardown of the hot keys, the MIDI devices and the sound-card watch.
    void createMidiAndSoundWatch();
    void createCdDialogEntry();
    void deleteCdDialog();
    void closeMidiAndSoundWatch();

    QTimer _uiTimer;
    ref_ptr<MTDoc> _doc;
    std::unique_ptr<IProjectEngine> _engine;
    MTSettings *_settings = nullptr;
    // Outlives the controllers: the arranger's controller and its track recorder call it.
    std::unique_ptr<IArrangerHost> _arrangerHost;
    std::unique_ptr<IBoxHost> _boxHost;
    std::unique_ptr<IClipBoardHost> _clipBoardHost;
    ControllerSet _controllers;
    MTBoxBase *_boxForm = nullptr;
    CopyProgress *_copyProgress = nullptr;
    ClickLabel *_diskSpaceLabel = nullptr;
    QLabel *_versionLabel = nullptr;
    ClickLabel *_soundProblemLabel = nullptr;
    QLabel *_modifiedLabel = nullptr;
    ProgressWindow _progress;
    std::unique_ptr<AudioFormat> _exportFormat;
    bool _logUpkeepPending = false;
    bool _snapshotPending = false;
    qint32 _tickCount = 0;
    QMenu *_recentMenu = nullptr;
    QMenu *_snapshotMenu = nullptr;
    QMenu *_colorTemplateMenu = nullptr;
    std::unique_ptr<IProjectMenuHost> _menuHost;
    // The style's tool bar and large icon sizes before any scaling.
    QSize _iconSize;
    QSize _largeIconSize;
    float _iconFactor = 1.0f;
    bool _largeIcons = false;
    // The tool bars' icon size: large or not, at the scale factor of the mode applied last.
    void applyIconSize();
    float _lastScaleFactor = 1.0f;
    bool _fitPending = false;
    // The project whose journals could not run was warned about once.
    QString _unloggedWarnedFor;
    // The name question of the database export; off for the rest of the run once ticked.
    bool _askProjectName = true;
    // The database table chosen last, offered first at the next choice; for the run only.
    int _lastTableUsed = 0;
    // The project in _doc came from a snapshot: it differs from the saved one.
    bool _loadedSnapshot = false;
    // The windows that exist at most once; each clears itself when destroyed.
    QPointer<MTMarkerDialog> _markerDialog;
    QPointer<RecordDialog> _recordDialog;
    std::unique_ptr<ICdDialogHost> _cdHost;
    ICdDialog *_cdDialog = nullptr;
    QPointer<UndoRedoList> _undoRedoList;
    QPointer<HelpWindow> _helpWindow;
    UndoRedoPopupMenu *_undoPopup = nullptr;
    UndoRedoPopupMenu *_redoPopup = nullptr;

    // ---- options ----
    void connectSettingsActions();
    // Shows what a tolerant load collected and ends the collecting.
    void showLoadProblems();
    // What construction and a switch of settings files put in place: multi-channel track
    // controls, the audio channel action, database link, MIDI devices, effect racks and
    // the playback-speed frame.
    void enableOptionalParts();
    void deleteDatabaseServers();
    SettingsDialog *_settingsDialog = nullptr;
    // The dialog was opened before the window was shown and is shown after it.
    bool _settingsDialogWaits = false;
    std::unique_ptr<ISettingsDialogHost> _settingsDialogHost;
    QRect _settingsDialogRect;
    QPointer<IOConfigDialog> _ioConfigDialog;
    std::unique_ptr<IDatabaseServer> _digasserver;
    std::unique_ptr<IDatabaseServer> _spooldbserver;
    bool _dbmProgramExists = false;
    IInputSettingsTarget *_inputSettings = nullptr;

    HotKeyAccel *_hotKeys = nullptr;
    std::unique_ptr<IMidiBackend> _midiBackend;
    std::unique_ptr<MidiConnection> _midi;
    std::unique_ptr<MidiControllerInput> _midiInput;
    std::unique_ptr<ISoundProblemReactions> _soundReactions;
    SoundProblemWatch *_soundWatch = nullptr;
    // The hot keys and MIDI devices as applying the settings reaches them.
    friend class MTInputSettings;
    std::unique_ptr<IInputSettingsTarget> _inputSettingsOfMidi;
};
