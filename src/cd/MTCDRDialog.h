#pragma once
// The CD dialog "Audio CD erstellen": the CD tracks of the current arrangement as a list
// that can be edited in place, previewed and renumbered, the choice of audio CD, data CD or
// folder, the recorder and its options, and the flow behind the burn button: check the
// medium, render every track, burn the files or leave them in the folder. Modeless, at most
// one; GUI thread only. Edits that need the arranger's undo groups leave as signals for the
// arranger control; in-place edits go straight to the CD markers.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "cd/CdBackEnds.h"
#include "cd/CdBurner.h"
#include "control/CdDialogSeam.h"
#include "control/IMergeController.h"

#include <QDialog>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>
#include <vector>

class ArrangerDoc;
class CDRAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTextEdit;
class QTimeDisplay;
class QToolButton;
class QTreeWidget;

// A row of the track list; columns 1 to 3 sort as times, the others as text.
class TrackListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override;
};

class MTCDRDialog : public QDialog, public ICdDialog, public Observer, public IMergeController {
    Q_OBJECT

public:
    struct TrackInfo {
        LocatorPos start = 0;
        LocatorDiff length = 0; // end marker - start marker: the track covers length + 1
        QString filename;
        QString title;
        // The frames the rendered file holds (-1 before the render).
        int64_t frames = -1;
        // The size of the rendered file in bytes.
        int64_t bytes = 0;
    };
    enum Destination { AudioCD = 0, DataCD = 1, Folder = 2 };

    MTCDRDialog(ICdDialogHost &host, QWidget *parent = nullptr);
    ~MTCDRDialog() override;

    // ---- ICdDialog ----
    void openFor(const ref_ptr<ArrangerDoc> &arrangement, LocatorPos locator) override;
    void setArrangement(const ref_ptr<ArrangerDoc> &arrangement) override;
    void setLocator(LocatorPos pos) override;
    void timer() override;
    QWidget *widget() override { return this; }
    int selectedTrackAction(TrackAction action) override
    {
        return action == Remove ? remove() : action == Up ? up() : down();
    }

    // ---- Observer ----
    int notify(ObservedSubject *subject, Event *event) override;

    // ---- IMergeController ----
    bool startProgress(const QString &, const QString &) override { return true; }
    void stopProgress() override {}
    bool setProgress(int percent) override;
    void setProgressText(const QString &, const QString &) override {}
    AudioFormat *dbExportFormat() override;
    int registerFile2DB(const QString &path, const QString &title) override;
    QString dbExportTarget() override;
    bool databaseServes() override;
    QString projectDir() override;
    int mpegBitrate() override;
    int sampleFormat() override { return 1; }

    // ---- what tests and tools read and steer ----
    const std::vector<TrackInfo> &tracks() const { return _tracks; }
    int64_t totalLength() const { return _total; }
    QTreeWidget *trackView() const { return _trackView; }
    CdBackEnds &backEnds() { return _backEnds; }
    // The recorder list: each entry's libburn address (the image recorder's is empty until
    // a file is chosen).
    const std::vector<CdDrive> &recorders() const { return _recorders; }
    // Replaces the recorder list by one address (tools and tests: "stdio:PATH").
    void setRecorders(const std::vector<CdDrive> &drives);
    void setDestination(int id);
    int destination() const;
    void setPauseSeconds(int seconds);
    int pauseSeconds() const;
    void selectFormat(const QString &name);
    QString logText() const;
    QString phaseText() const;
    double rateRatio() const { return _ratio; }
    bool busy() const { return _busy; }
    bool abortRequested() const { return _abort; }
    // The result of the last flow: 0, or the code of the step that ended it.
    int lastResult() const { return _lastResult; }
    // The files of the last render, in track order.
    const std::vector<TrackInfo> &lastRender() const { return _lastRender; }
    // Stops the burn after the write plan is made (tools that show the layout only).
    bool prepareOnly = false;
    // Whether a recorder writes audio without pauses; empty asks the drive (tests answer
    // for drives this machine does not have).
    std::function<bool(const QString &address)> rawAudioProbe;
    CdBurner::AudioLayout lastLayout;
    CdWritePlan lastPlan;
    // Cell edits as the delegate hands them in: column 1..4 of row.
    void itemRenamed(QTreeWidgetItem *item, int column, const QString &text);
    int updateTrackList();
    int currentDeviceIndex() const;
    int currentSpeed() const;
    // Fills the speed combo with "maximum" and the speeds, keeping it when they are shown already.
    void applySpeedList(const std::vector<int> &speeds);
    // Chooses the speed item of that multiple (-1 "maximum"); false when it is not offered.
    bool selectSpeed(int speed);
    int progressValue() const;

    static const char *kImageRecorderName;

signals:
    void actionNewCDTrack();
    void actionAppendCDTrack();
    void actionEndCDTrack();
    void actionAutoCreateCDTrack();
    void setCDTrackIdx(LocatorPos pos, int newIndex);
    void removeCDTrack(LocatorPos pos);
    void selectionChanged(LocatorPos start, LocatorDiff length);

public slots:
    void burn();
    void abort() { _abort = true; }
    int remove();
    int up();
    int down();
    int play();
    void add() { emit actionNewCDTrack(); }
    void next() { emit actionAppendCDTrack(); }
    void end() { emit actionEndCDTrack(); }
    void autoCreate() { emit actionAutoCreateCDTrack(); }
    void mediaInserted() { _mediumRefresh = true; }
    void destTypeActivated(int id);
    void pauseChanged(int index);
    void appendLog(const QString &text);
    void LogAndPhaseMsg(const QString &text);
    void showLog(bool on);
    void browseForFolder();
    void show();
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    QHBoxLayout *buildDisplays();
    QHBoxLayout *buildTrackList();
    QFrame *buildActionFrame();
    QGroupBox *buildFormatGroup();
    QWidget *buildCdPage();
    QWidget *buildFolderPage();
    QGroupBox *buildProgressGroup();
    void readSettings();
    void writeSettings();
    void chooseBackEnd(bool tryLibrary, bool zeroPausesNotNeeded);
    bool switchBackEnd(bool zeroPausesNotNeeded);
    void listRecorders();
    void fillPauseList();
    void updateDestinationControls();
    void updateBurnButton();
    void enableControls(bool idle);
    void rowSelected();
    void rowDoubleClicked(QTreeWidgetItem *item);
    void refreshSpeedList();
    int trackOfItem(QTreeWidgetItem *item) const;
    void selectTrack(int index);
    int mediumReady(int recorder, QString &text);
    // Version 2 serves a disc without pauses only on a recorder that writes it as one
    // session; otherwise the user may burn it with pauses. asked tells that the question
    // came (the medium is looked at again); false ends the flow.
    bool offerPausesWhenGaplessFails(int &recorder, bool &asked);
    bool cdProgress(double percent, const QString &phase);
    void drivePoll();
    // The render of every track (into folder, or the temporary folder when empty); 0 or a code.
    int _mergeTracks(std::vector<TrackInfo> &tracks, const QString &folder);
    int _mergeSeparatedTracks(std::vector<TrackInfo> &tracks, const struct AudioFormat &format,
                              const QString &folder, bool nameByTitle);
    // One gapless render of all tracks, split into one file per track at their boundaries.
    int _mergeContinuousTracks(std::vector<TrackInfo> &tracks, const struct AudioFormat &format,
                               const QString &folder);
    // The warning for a track of a gapless disc that ends between two CD frames.
    void noteFrameAlignment(int n, const TrackInfo &t);
    // "Effekte einrechnen" is ticked and the master stack has something to run.
    bool effectsWanted();
    bool burnTracks(int recorder, const std::vector<TrackInfo> &tracks);
    QString tempFolder();
    class MTSettings *settings() const;

    ICdDialogHost &_host;
    ref_ptr<ArrangerDoc> _arrangement;
    std::unique_ptr<CDRAction> _cdr;
    std::vector<TrackInfo> _tracks;
    std::vector<TrackInfo> _lastRender;
    int64_t _total = 0;
    LocatorPos _stopPosition = -1;
    LocatorPos _locator = 0;
    bool _abort = false;
    bool _stopWaiting = false;
    bool _rowsDirty = false;
    bool _busy = false;
    bool _closeRequested = false;
    bool _mediumRefresh = false;
    bool _shownOnce = false;
    int _refreshTicks = 0;
    int _lastResult = 0;
    int _logHeight = 120;
    QList<int> _splitterSizes;
    double _ratio = 1.0;
    QString _lastPhase;
    QString _cdArtist;
    QString _cdTitle;
    CdBackEnds _backEnds;
    CdBurner _burner;
    std::vector<CdDrive> _recorders;
    bool _recordersFixed = false;
    std::unique_ptr<struct AudioFormat> _dbFormat;
    // The clip of a gapless render and the length of each of its files; the render thread
    // reads both when the clip closes a file.
    ref_ptr<class WritableClipDoc> _renderClip;
    std::vector<int32_t> _fileLengths;

    QTimeDisplay *_trackDisplay = nullptr;
    QTimeDisplay *_titleLengthDisplay = nullptr;
    QTimeDisplay *_fullLengthDisplay = nullptr;
    QSplitter *_splitter = nullptr;
    QFrame *_upper = nullptr;
    QTreeWidget *_trackView = nullptr;
    QFrame *_actionFrame = nullptr;
    QPushButton *_playButton = nullptr;
    QGroupBox *_formatGroup = nullptr;
    QButtonGroup *_destGroup = nullptr;
    QCheckBox *_applyEffects = nullptr;
    QComboBox *_formatCombo = nullptr;
    QComboBox *_bitrateCombo = nullptr;
    QStackedWidget *_optionStack = nullptr;
    QComboBox *_cdrCombo = nullptr;
    QComboBox *_speedCombo = nullptr;
    QLineEdit *_artistEdit = nullptr;
    QLabel *_artistLabel = nullptr;
    QComboBox *_pauseCombo = nullptr;
    QLabel *_pauseLabel = nullptr;
    QLineEdit *_titleEdit = nullptr;
    QLabel *_titleLabel = nullptr;
    QLineEdit *_folderEdit = nullptr;
    QProgressBar *_progressBar = nullptr;
    QToolButton *_logButton = nullptr;
    QLabel *_phaseLabel = nullptr;
    QPushButton *_abortButton = nullptr;
    QPushButton *_burnButton = nullptr;
    QTextEdit *_logText = nullptr;
};
