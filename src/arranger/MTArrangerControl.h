#pragma once
// The arranger's controller. It owns no widget: it finds the arranger pane's widgets in the
// box form by their object names, keeps the views in step with the bound arrangement (the
// document length, the time and track views, the locator and selection), applies colours
// and settings, stores and applies the pane's view setup as an undo step, and runs the
// track meters on every UI tick. It runs the view's and the track heads' edit requests as
// commands on the arrangement's command manager, each request one named group, a gesture
// one undo step; requests whose handling comes with later work are written to the log as
// "arranger: NAME ARGS" lines meanwhile. GUI thread only.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "control/ControllerInterfaces.h"
#include "control/ICommonControl.h"
#include "doc/track/ArrangerDoc.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class ArrangerEdit;
class CommandGroup;
class QAction;
class ArrangerPositionBar;
class AxisLine;
class ColorSettings;
class Command;
class CommandManager;
class FocusControl;
class IArrangerHost;
class IPlayer;
class ITrackRecording;
class MTSettings;
class MTSlider;
class PositionBar;
class Q2PixmapButton;
class Q3PixmapButton;
class Q4PixmapButton;
class QFrame;
class QLabel;
class QPushButton;
class QTimeDisplay;
class QWidget;
class TextMarkerBar;
class TrackDoc;
class TrackHeadScrollView;
class UIRealtimeEngineInterface;
class WheelLineEdit;

// Two clips of one track, the second overlapping the end of the first: a crossfade.
struct ClipPair {
    ref_ptr<ClipDoc> c1;
    ref_ptr<ClipDoc> c2;
    bool operator==(const ClipPair &o) const { return c1.get() == o.c1.get() && c2.get() == o.c2.get(); }
};
using ClipPairList = std::vector<ClipPair>;

class MTArrangerControl : public QObject, public Observer, public IArrangerControl, public ICommonControl {
    Q_OBJECT
public:
    // box: the box form holding the arranger pane's widgets by name.
    MTArrangerControl(IArrangerHost *host, QWidget *box, QObject *parent = nullptr);
    ~MTArrangerControl() override;

    virtual CommandManager *CmdMgr();
    virtual QWidget *Box() { return _box; }
    virtual UIRealtimeEngineInterface *Player();

    // Binding: null unbinds; an arrangement without tracks is taken as none.
    void setDoc(ref_ptr<ArrangerDoc> doc);
    const ref_ptr<ArrangerDoc> &Doc() const { return _doc; }

    // The document length: the content rounded up to whole multiples of k minutes (k grows
    // by one every ten minutes), never past the largest locator position.
    LocatorDiff docLength() const;
    void setMinDocLength(LocatorDiff len);
    LocatorPos contentLength() const;
    void updateDocLength();

    void applyColors(const ColorSettings &colors);
    void shadeTrackHeads(int otoneTrack, const ColorSettings &colors);
    LocatorPos locator() const { return _locator; }
    LocatorPos selectionStart() const { return _selectionStart; }
    LocatorDiff selectionLength() const { return _selectionLength; }
    void updateTrackMeters();
    ITrackRecording *trackRecorder() const { return _trackRecorder.get(); }

    int notify(ObservedSubject *subject, Event *event) override;

    // IEditorSetup.
    void applySetup(const EditorSetup &setup) override;
    bool storeSetup(EditorSetup &setup) override;
    int executeEditorSetupCommand() override;

    // IArrangerControl.
    void uneditClip(const ref_ptr<ClipDoc> &clip) override;
    void timeViewChanged(LocatorPos start, LocatorDiff len) override;
    void trackViewChanged(int start, int len) override;
    int dropRecordClip(const ref_ptr<const ClipDoc> &clip, LocatorPos pos) override;
    int addDropClip(const ref_ptr<const ClipDoc> &clip) override;
    void startStop() override;
    void refreshLocatorDisplays() override;
    void applyEditSettings(const MTSettings &settings) override;
    void updateTrackIODevices() override;
    void enableDBButtons(bool on) override;
    void enableMultiIO(bool on) override;

    // ICommonControl.
    bool canChangeSpeed() override;
    void startPlay() override;
    void stopPlay(bool resetLocator) override;
    void resetLocator() override;
    bool keyAction(int id) override;
    bool midiAction(int id, float value) override;
    int editCut() override;
    int editCopy() override;
    int editPaste() override;
    int editProperties() override;
    int delMarker() override;
    int setMarker() override;
    int nextMarker() override;
    int prevMarker() override;
    int deleteSelected() override;
    int zoomIn() override;
    int zoomOut() override;
    int zoomInVert() override;
    int zoomOutVert() override;
    int zoomComplete() override;
    int jumpToLocator() override;
    int zoom300s() override;
    int zoom60s() override;
    int zoom30s() override;
    int zoom10s() override;
    int zoom2s() override;
    int setLocatorToSelectionStart() override;
    int setLocatorToSelectionEnd() override;
    int setLocatorToStart() override;
    int setLocatorToEnd() override;
    int setSelectionStartToLocator() override;
    int setSelectionEndToLocator() override;
    int scrollLeft() override;
    int scrollRight() override;
    int scrollUp() override;
    int scrollDown() override;
    int clearSelection() override;
    int selectAll() override;
    int selectIncludeLoopMode() override;
    int selectExcludeLoopMode() override;
    int selectNoLoopMode() override;
    int SelectionToClipboard() override;
    int SelectionToTake() override;
    int SelectionToDB() override;
    int SelectionToFile() override;

    // Any argument -1 leaves that half alone.
    virtual void ensureVisible(LocatorPos timePos, LocatorDiff timeLen, int trackPos, int trackLen);
    int zoomToClips(const ClipDocList &clips);

    // The title made unique in the project (the counter in round brackets).
    QString uniqueClipTitle(const QString &title, bool inPool = true);
    // The overlapping neighbours of the arrangement, track by track.
    void _collectClipPairs(const ref_ptr<ArrangerDoc> &arrangement, ClipPairList &pairs) const;
    // Gives the overlaps that are not in before (and not between two excluded clips) the
    // standard crossfade; 0 without a standard crossfade template.
    int _setNewCrossFades(const ref_ptr<ArrangerDoc> &arrangement, const ClipPairList &before,
                          const ClipDocList &excluded);
    // The count of command groups opened by startCommandGroup and not yet ended.
    int openGroups() const { return int(_groups.size()); }

    // The widgets, read by the dump and by tests.
    ArrangerEdit *tracks() const { return _tracks; }
    TrackHeadScrollView *trackHeads() const { return _trackHeads; }
    ArrangerPositionBar *timePositionBar() const { return _timePositionBar; }
    PositionBar *trackPositionBar() const { return _trackPositionBar; }
    TextMarkerBar *markerLine() const { return _markerLine; }
    bool otoneMode() const;

    // ---- transport and speed ----
    bool playing() const { return _playing; }
    int loopMode() const { return _loopMode; }
    LocatorPos playStartLocator() const { return _playStartLocator; }
    // One timer step while playing: the locator and the view follow the play position;
    // false once the box no longer plays.
    bool followPlayback();
    // The common end of the speed slider and field: the factor of the faster speed in use
    // (normal speed switches to the first faster one when the speed may change).
    int setSpeed(float factor);
    void updatePlayButton();

    // ---- navigation ----
    // pos on the snapping targets the settings switch on (markers, clip starts and ends).
    LocatorPos snapLocator(LocatorPos pos) const;
    // In O-Ton mode the start of a clip of the O-Ton track: the one at or after pos in a
    // gap, the next block's inside a block, the first clip when nothing follows.
    LocatorPos otoneLocator(LocatorPos pos) const;
    // Snapped and O-Ton adjusted; while playing only the view's stop position moves.
    void moveLocatorSnapped(LocatorPos pos);
    // The track view of len thousandths (at least one track, at most all), the track under
    // a gesture in progress staying where it is, else the middle.
    void zoomTrackView(int len);
    // The clip ring at the locator, its topmost entry on track (the locator's track when
    // negative); tracks are appended as the entries need them. One step "Clips einfügen".
    virtual int editPaste(int track);
    // The marker dialog on the arrangement's text marker exactly at the locator.
    virtual int editMarker();
    // The clip starting nearest to pos, closer than |range|; a selected clip wins a tie.
    ref_ptr<ClipDoc> nearestClipStart(LocatorPos pos, LocatorDiff range) const;

    // ---- O-Ton mode, view toggles, track recording ----
    // The five view toggles of the key table: each is a setting, a toggle action and, for
    // the snaps, a property of the view.
    enum ViewToggle { SnapMarker, SnapSample, FollowLocator, SyncLocator, AdjustFollowing, ViewToggleCount };
    // The toggle action kept in step with the setting (its toggled(bool) runs the setting's
    // Changed slot); null removes it.
    void setViewToggleAction(ViewToggle which, QAction *action);
    QAction *viewToggleAction(ViewToggle which) const;
    bool viewToggle(ViewToggle which) const;
    // Arms the recorder of the armed tracks: normal speed, loop mode 4 becomes 3, O-Ton
    // mode is left, armed tracks are muted in playback.
    int _prepareTrackRecord();
    int _unprepareTrackRecord();
    // Starts the prepared recorder at the play start, looped over the selection when there
    // is one; nothing (0) unless prepared.
    int _startTrackRekord();
    // The O-Ton track of the view, -1 when the mode is off.
    int otoneTrack() const;

signals:
    void DocLengthChanged(LocatorDiff length);
    void LocatorChanged(LocatorPos pos);

public slots:
    // Gesture groups: a start pushes a named group, an end commits (cancel false) or rolls
    // back (cancel true) the innermost one.
    void startCommandGroup(const QString &name);
    void endCommandGroup(bool cancel);
    void endCommandGroup() { endCommandGroup(false); }

    // The track heads' requests: switches and texts are one step each; gain, record gain
    // and pan join the group the head opened for its slider drag.
    int setTrackName(ref_ptr<TrackDoc> track, const QString &name);
    int setTrackMute(ref_ptr<TrackDoc> track, bool on);
    int setTrackSolo(ref_ptr<TrackDoc> track, bool on);
    int setTrackRecord(ref_ptr<TrackDoc> track, bool on);
    int setTrackInput(ref_ptr<TrackDoc> track, const QString &device);
    int setTrackOutput(ref_ptr<TrackDoc> track, const QString &device);
    int setTrackGain(ref_ptr<TrackDoc> track, float gain);
    int setTrackRecordGain(ref_ptr<TrackDoc> track, float gain);
    int setTrackPan(ref_ptr<TrackDoc> track, float pan);

    int showClip(ref_ptr<ClipDoc> clip);
    int showClips(const ClipDocList &clips);
    int selectClips(const ClipDocList &clips, bool replace = true);
    int selectClip(ref_ptr<ClipDoc> clip);

    // Clip edits, each one named undo group.
    int moveClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorDiff diff, int dt,
                  int &rc);
    int trimClipStart(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorDiff d, int &rc);
    int trimClipEnd(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorDiff d, int &rc);
    int splitClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorPos pos);
    int duplicateClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, bool sameTrack);

    // A placement's crossfade and ducking, in the group of the gesture.
    int setClipCrossFadeIn(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, double share, double h, double v,
                           int &rc);
    int setClipCrossFadeOut(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, double share, double h, double v,
                            int &rc);
    int setClipDuckin(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, LocatorPos start, LocatorDiff length,
                      float h, float v);
    int setClipDuckout(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, LocatorPos end, LocatorDiff length,
                       float h, float v);
    int setClipDuckDepth(ref_ptr<ArrangerDoc> arrangement, ref_ptr<ClipDoc> clip, float depth);

    // Tracks.
    int deleteTrack(ref_ptr<ArrangerDoc> arrangement, int index);
    int duplicateTrack(ref_ptr<ArrangerDoc> arrangement, int index);
    int insertTrack(ref_ptr<ArrangerDoc> arrangement, int index);

    // Clips arriving on tracks.
    int addClip2Arrangement(ref_ptr<TrackDoc> track, ref_ptr<ClipDoc> clip, LocatorPos pos, bool crossfade, bool duck);
    int insertClip(ref_ptr<ClipDoc> clip, int track, LocatorPos pos, const QString &title);
    int insertClip(ref_ptr<ClipDoc> clip, int track, LocatorPos pos) { return insertClip(clip, track, pos, QString()); }

    void timer();
    void trackViewResized(const QSize &size);
    void trackHeadsMoving(int x, int y);
    void setTrackView(int start, int len);
    void selectionChanged(LocatorPos start, LocatorDiff len);
    void locatorChanged(LocatorPos pos);
    void locatorChangedFinished(LocatorPos pos);
    void setLocator(LocatorPos pos);
    void timePositionBarGrabbed(bool grabbed);
    void otoneChanged(bool on);
    void otoneTrackSelected(int track);
    void trackRecordChanged(bool on);
    void clickedStopButton();
    void startRecord();
    void displayFocus(bool focused);
    void loopModeChanged();
    void playFaster();
    void increaseSpeed();
    void decreaseSpeed();
    void moveLocatorByHotkey(LocatorPos pos);
    int prevClip();
    int nextClip();
    int speedChanged(int pos);
    int speedTextChanged(const QString &text);
    int updateSpeedControls();

    void toggleOtone();
    void snapMarkerChanged(bool on);
    void snapSampleChanged(bool on);
    void followLocatorChanged(bool on);
    void syncLocatorChanged(bool on);
    void adjustFollowingChanged(bool on);
    void snapMarkerToggled();
    void snapSampleToggled();
    void followLocatorToggled();
    void syncLocatorToggled();
    void adjustFollowingToggled();
    // Solo, mute or record off on every track, one step; a track whose flag is off runs
    // nothing, so with none set no step is left.
    int resetTrackSolo();
    int resetTrackMute();
    int resetTrackRecord();
    void toggleTrackRecord();

    // The CD-track actions at the locator; remove, up and down act on the track selected in
    // the CD dialog while it is open.
    int actionNewCDTrack();
    int actionAppendCDTrack();
    int actionEndCDTrack();
    int actionRemoveCDTrack();
    int actionUpCDTrack();
    int actionDownCDTrack();
    int actionAutoCreateCDTrack();
    // The single CD-track changes, each one named step.
    int createCDTrack(LocatorPos pos, LocatorDiff length, int number, const QString &title);
    int setCDTrack(LocatorPos oldStart, LocatorPos newStart, LocatorDiff length, const QString &title);
    int setCDTrackIdx(LocatorPos start, int number);
    int removeCDTrack(LocatorPos start);

private:
    template <class T> T *widget(const char *name) const;
    void connectEditRequests();
    // The view's clip-set and marker requests and the marker bar's, to their operations.
    void connectClipActions();
    static QStringList clipActionRequests();
    static QStringList markerRequests();
    // A track setter's own group around one command.
    int runTrackCommand(const QString &name, Command *cmd, const char *what);
    // A command straight on the manager, joining the open group.
    int executeDirect(Command *cmd, const char *what);
    void connectWidgets();
    void applyStartSettings();
    void showLocator();
    void showTotalTime();
    void showSelection();
    void colourCaption();
    // Moves the locator to pos and brings it into view; the cutters follow when set so.
    void moveLocatorTo(LocatorPos pos);
    IPlayer *boxPlayer() const;
    void updateLoopToolTip();
    // A view toggle's new value to its setting and the other holders.
    void applyViewToggle(ViewToggle which, bool on);
    // Resets: one group, one command per track whose flag is set.
    int resetTracks(int which);
    // Speed 1, loop mode 4 to 3 and O-Ton left: what prepared and started recording share.
    void enterRecordMode();
    // After a stop in O-Ton mode the locator goes on to the next block of the O-Ton track.
    void otoneLocatorAfterStop();

    IArrangerHost *_host;
    QPointer<QWidget> _box;
    ref_ptr<ArrangerDoc> _doc;
    int _maxLocator = 0;
    LocatorPos _selectionStart = -1;
    LocatorDiff _selectionLength = -1;
    LocatorPos _locator = 0;
    LocatorPos _playStartLocator = 0;
    LocatorPos _playEndLocator = 0;
    int _loopMode = 0;
    int _trackCount = 0;
    bool _playing = false;
    bool _positionBarGrabbed = false;
    bool _locatorDragging = false;
    bool _focused = false;
    bool _multiIO = false;
    bool _dbButtons = false;
    int _blinkState = 0;
    LocatorDiff _minDocLength = 0;
    std::unique_ptr<FocusControl> _focusControl;
    std::unique_ptr<ITrackRecording> _trackRecorder;
    // The gesture groups, innermost last.
    std::vector<std::unique_ptr<CommandGroup>> _groups;
    bool _strayEndLogged = false;

    ArrangerEdit *_tracks = nullptr;
    TrackHeadScrollView *_trackHeads = nullptr;
    ArrangerPositionBar *_timePositionBar = nullptr;
    AxisLine *_timeLine = nullptr;
    TextMarkerBar *_markerLine = nullptr;
    PositionBar *_trackPositionBar = nullptr;
    QFrame *_trackFrame = nullptr;
    QFrame *_captionFrame = nullptr;
    Q4PixmapButton *_playButton = nullptr;
    Q2PixmapButton *_stopButton = nullptr;
    Q3PixmapButton *_loopButton = nullptr;
    Q3PixmapButton *_recButton = nullptr;
    Q2PixmapButton *_otoneButton = nullptr;
    Q2PixmapButton *_trackRecButton = nullptr;
    Q2PixmapButton *_maximizeButton = nullptr;
    QPushButton *_resetTrackRecord = nullptr;
    QPushButton *_resetTrackMute = nullptr;
    QPushButton *_resetTrackSolo = nullptr;
    QTimeDisplay *_locatorDisplay = nullptr;
    QTimeDisplay *_selectionDisplay = nullptr;
    QTimeDisplay *_totalDisplay = nullptr;
    MTSlider *_speedSlider = nullptr;
    WheelLineEdit *_speedEdit = nullptr;
    QLabel *_speedmode = nullptr;
    QPointer<QAction> _toggleActions[ViewToggleCount];
};

// The document length of content len at a sample rate: len rounded up to the next whole
// multiple of k minutes (an exact multiple gains one unit), k = len / 10 min + 1, computed
// in 64 bits and clamped to the largest locator position.
LocatorDiff arrangerDocLength(int64_t len, int sampleRate);

// Where the arranger view of start S and length L (document length D) goes while it follows
// the play position pos: in page mode it jumps when pos passes nine tenths, so that pos
// lands at one tenth; with the fixed head pos settles at three quarters and the view then
// moves on in steps of at least a tenth of a second. S when the view stays.
LocatorPos arrangerFollowStart(int64_t S, int64_t L, int64_t D, int64_t pos, bool fixedHead, int sampleRate);

// The O-Ton blocks of a track: runs of clips each starting before the end of the run so
// far. The end of the block starting at clip i (i is left on the first clip after it), the
// start of the block holding clip i, and the start of the block before pos (-1 without
// clips).
LocatorPos otoneBlockEnd(const TrackDoc &track, int &i);
LocatorPos otoneBlockStart(const TrackDoc &track, int i);
LocatorPos prevOtoneBlockStart(const TrackDoc &track, LocatorPos pos);
