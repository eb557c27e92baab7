#pragma once
// The main window and main controller of the editor. There is exactly one; the program
// entry creates it after the application object. It owns the user settings, the current
// project, the engine, the box controllers and the status bar, replaces and stores the
// project (new, open, save, save as, snapshots, recent projects), keeps its journals and
// journal copies up to date from the UI timer and shows the progress of long operations.

#include "app/ControllerSeams.h"
#include "app/MTMainWindow.h"
#include "app/ProjectEngine.h"
#include "basic/ref_ptr.h"
#include "control/IMergeController.h"

#include <QDateTime>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class ClickLabel;
class CopyProgress;
class HotKeyAccel;
class IMidiBackend;
class ISoundProblemReactions;
class MidiConnection;
class MidiControllerInput;
class SoundProblemWatch;
class MTDoc;
class MTSettings;
#include <QDialog>
class QLabel;
class QMenu;
class QProgressBar;
struct AudioFormat;
struct ProjectConfig;

class MT : public MTMainWindow, public IMergeController {
    Q_OBJECT

public:
    explicit MT(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~MT() override;

    // After the plug-in scan: the screen's GUI scale, the stored window layout, then the
    // window is shown (maximised when the settings say so), unless it is visible already.
    void finishStartup();

    MTSettings *Settings() const { return _settings; }
    const ref_ptr<MTDoc> &Doc() const { return _doc; }
    IProjectEngine *Engine() const { return _engine.get(); }
    IBoxControl *BoxControl() const { return _controllers.box.get(); }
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
    HotKeyAccel *hotKeys() const { return _hotKeys; }
    IBoxActions *boxActions() const { return _controllers.boxActions.get(); }
    SoundProblemWatch *soundProblemWatch() const { return _soundWatch; }

    // ---- disk space ----
    int _countNonLocalFiles();
    // True when the caller is to abandon: free space below needed and not "Fortfahren".
    static bool checkDiskSpace(QWidget *parent, const QString &dir, qint64 needed);

    // ---- window layout ----
    void storeWindowLayout();
    void storeToolbarState();
    void applyWindowLayout();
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
    QString projectDir() override;
    int mpegBitrate() override;
    int sampleFormat() override { return 1; }
    QDialog *progressWindow() const { return _progress; }
    bool dbAvailable() const { return false; }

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
    void cancelProgress() { _progressCancelled = 1; }
    void storeLayoutAsDefault();
    void showMaximized();

protected:
    void closeEvent(QCloseEvent *event) override;

protected slots:
    void languageChange() override;

private:
    void connectToolbarActions();
    void createStatusLabels();
    void createSnapshotMenu();
    // Fault-tolerant ends of a failed load: the previous project, else a new empty one.
    int recoverAfterFailedLoad(const QString &failedDir, const QString &previousDir, bool previousWasSaved);
    void attachEmptyProject();
    void warnUnloggedOnce();
    int saveAsFromWorkDir(const QString &target, const QString &oldDir, bool &copied);
    void showSaveFailure(const QString &name, const QString &dir);
    QString newProjectDir() const;
    int logFailure(const char *function, const char *expression, int rc);
    // Construction and teardown of the hot keys, the MIDI devices and the sound-card watch.
    void createMidiAndSoundWatch();
    void closeMidiAndSoundWatch();

    QTimer _uiTimer;
    ref_ptr<MTDoc> _doc;
    std::unique_ptr<IProjectEngine> _engine;
    MTSettings *_settings = nullptr;
    ControllerSet _controllers;
    CopyProgress *_copyProgress = nullptr;
    ClickLabel *_diskSpaceLabel = nullptr;
    QLabel *_versionLabel = nullptr;
    ClickLabel *_soundProblemLabel = nullptr;
    QLabel *_modifiedLabel = nullptr;
    QPointer<QDialog> _progress;
    qint16 _progressCancelled = 0;
    std::unique_ptr<AudioFormat> _exportFormat;
    bool _logUpkeepPending = false;
    bool _snapshotPending = false;
    qint32 _tickCount = 0;
    QMenu *_recentMenu = nullptr;
    QMenu *_snapshotMenu = nullptr;
    QSize _iconSize;
    float _lastScaleFactor = 1.0f;
    // The project whose journals could not run was warned about once.
    QString _unloggedWarnedFor;
    // The project in _doc came from a snapshot: it differs from the saved one.
    bool _loadedSnapshot = false;

    HotKeyAccel *_hotKeys = nullptr;
    std::unique_ptr<IMidiBackend> _midiBackend;
    std::unique_ptr<MidiConnection> _midi;
    std::unique_ptr<MidiControllerInput> _midiInput;
    std::unique_ptr<ISoundProblemReactions> _soundReactions;
    SoundProblemWatch *_soundWatch = nullptr;
};
