#pragma once
// The recording window: records one input or a stereo pair into split, named files with a
// meter, clocks, markers and a level trigger, and hands the recording so far to the
// arrangement or the pool, or deletes it, while the recording goes on.
//
// Threads. The recording clip reports new and closed files from the disk thread: notify
// only sets flags, queues file names under a mutex and sets the next split length from
// the split settings, which travel in one atomic word. All widget work happens in timer().

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "control/IRecordingHost.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/WritableClipDoc.h"
#include "recording/AudioRecorder.h"
#include "recording/RecordLog.h"
#include "recording/SplitPlan.h"

#include <QMutex>
#include <QPointer>
#include <QQueue>
#include <QStringList>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

class HotKeyAccel;
class QTimer;
class QTreeWidgetItem;
class RecorderSettings;
class MarkerEditDelegate;

class RecordDialog : public AudioRecorder, public Observer {
    Q_OBJECT
public:
    RecordDialog(const QString &caption, QWidget *parent, const char *name, Qt::WindowFlags flags);
    ~RecordDialog() override;

    virtual void setRecorderSettings(IRecordingHost *host, RecorderSettings *settings);
    virtual void showAndActivate();
    // True while a recording waits to be placed.
    virtual bool hasRecording() const;

    void showMaximized() {}
    int notify(ObservedSubject *subject, Event *event) override;

    // The window's own recorder (null before setRecorderSettings or without an engine).
    IRecorder *recorder() const { return _recorder.get(); }
    // 1 idle or prepared, 2 recording without an open file, 3 recording into a file.
    int recordState() const;
    const recording::RecordLog &log() const { return _log; }
    // The answers of the window's questions; a tool sets it to answer without a user. It
    // gets the question's text and its buttons' texts and gives the chosen button's index.
    using Answerer = std::function<int(const QString &text, const QStringList &buttons)>;
    void setAnswerer(Answerer answerer) { _answerer = std::move(answerer); }
    // The key table's commands in order (the module "Aufnahme").
    static QStringList keyCommands();
    // Runs the entry of the key table of that command, as a bound key would.
    void runKeyCommand(const QString &command);

    // Free space of the target folder in bytes; tests inject a low disk.
    using FreeSpaceProbe = std::function<qint64(const QString &folder)>;
    void setFreeSpaceProbe(FreeSpaceProbe probe) { _freeSpace = std::move(probe); }
    // The wall clock of the date and time display, milliseconds since the epoch; tests set
    // their own.
    using WallClock = std::function<qint64()>;
    void setWallClock(WallClock clock) { _wallClock = std::move(clock); }

public slots:
    void RecordOutSideProjectChanged(bool on);
    void keyAction(int id);
    void midiAction(int id, float value);
    void LogEntry(const QString &text);
    void LogEntry(const QString &text, bool error);
    void updateRessortList() {}
    void digasTableActivated(int);
    void optionsToggled(bool on);
    void markersToggled(bool on);
    void channelActivated(int index);
    void formatChanged(int index);
    void monitorInputToggled(bool on);
    void deviceSetupSelected();
    void deviceActivated(int index);
    void selectPathSelected();
    void timer();
    void gainSliderChanged(int value);
    void pegelValueChanged(int);
    void play();
    void stop();
    void record();
    void setMarker();
    void cutAudio();
    void cutAndPlaceAudio();
    void cutAndDropAudio();
    void deleteAudio();
    void recstartstop();
    void stopButtonClicked();
    void markerRenamed(QTreeWidgetItem *item, int column, const QString &text);
    void fileDestinationClicked(int id);
    void clearLog();
    void Plus6dBButtonClicked();
    void sampleRateActivated(int index);
    void editSchedule() {}
    void scheduleUnitChanged(int) {}
    void useSchedulerChanged(int) {}
    void closeAndCancel();
    void closeAndPlace();
    void faderChanged(int input, int state);

signals:
    void addToClipBoard(ref_ptr<const ClipDoc> clip, bool take, bool select);
    void addToArrangement(ref_ptr<const ClipDoc> clip, LocatorPos pos);
    void dropToArrangement(ref_ptr<const ClipDoc> clip);
    void startStopArrangement();

protected:
    void closeEvent(QCloseEvent *event) override;
    void languageChange() override;

    // Taking over and deleting (RecordTakeOver.cpp).
    ref_ptr<ClipDoc> takeRecording(bool toArrangement);
    void removeRecordedRegions(bool keepFiles, int n);
    void renameTakeFiles(const ref_ptr<ClipDoc> &take, const QString &pattern, bool toArrangement);
    // requestUpdate with waiting, and a check that none of the first n regions is still the
    // open file; logs the failure.
    bool separateRecording(int n);
    // The clip's region count, and whether it writes a file, read under the recorder's lock.
    // -1 when the lock did not come free in time.
    int regionCountLocked(const WritableClipDoc &clip);
    // The longest the window waits for the recorder's lock: about the disk pass waits of a
    // take, so a stalled pass costs the window no more than the take would.
    static constexpr int kClipLockWaitMs = 2000;
    bool isWritingLocked(const WritableClipDoc &clip) const;

    IRecordingHost *_host = nullptr;
    RecorderSettings *_recorderSettings = nullptr;

private:
    bool recorderKeyAction(int id);
    bool recorderMidiAction(int id);
    QString targetPath() const;
    bool checkTargetDir(const QString &folder);
    void updateRecorder();
    void updateSplitControls();
    void publishSplitSettings();
    void setNextSplit();
    void showFreeTime();
    void showRecordLength();
    void showWallClock();
    double freeRecordSeconds() const;
    void updateMarkerList();
    void endMarkerRename();
    void storeRecorderSettings();
    void fillFormats();
    void observeClip(bool on);
    int ask(const QString &caption, const QString &text, const QStringList &buttons, int defaultButton);
    double currentGain() const;
    int channelCountOfEntry() const;

    QString _caption;
    std::unique_ptr<IRecorder> _recorder;
    ref_ptr<WritableClipDoc> _observed;
    QTimer *_timer = nullptr;
    HotKeyAccel *_accel = nullptr;
    MarkerEditDelegate *_markerDelegate = nullptr;
    recording::RecordLog _log;
    recording::SplitPlan _splitPlan;
    struct FileEntry {
        QString title;
        QString file;
    };
    QMutex _queueMutex;
    QQueue<FileEntry> _fileQueue;
    std::atomic<bool> _markersChanged{false};
    std::atomic<bool> _fileClosed{false};
    bool _renameNewMarker = false;
    bool _ready = false;
    bool _fillingMarkers = false;
    int _tick = 0;
    int _optionsFrameWidth = 200;
    int _markerFrameHeight = 100;
    bool _recOnPicture = false;
    // Why the last recording stopped, shown in the status line until the next recording
    // starts: the window arms itself again at once, and "being prepared" would hide the
    // reason.
    QString _failureShown;
    Answerer _answerer;
    FreeSpaceProbe _freeSpace;
    WallClock _wallClock;
    // The second since the epoch the date and time display shows.
    qint64 _shownClockSecond = std::numeric_limits<qint64>::min();
};
