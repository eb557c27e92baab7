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
#include <QWidget>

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
class IClipMixerHost;
class IClipMixerWindow;
class IMixdownTools;
class MergeTools;
class IHotKeyActionSetup;
class IPlayer;
class QAction;
class QToolBar;
class ITrackRecording;
class MTSettings;
class MTSlider;
class PositionBar;
class Q2PixmapButton;
class Q3PixmapButton;
class Q4PixmapButton;
class QDateTime;
class QFrame;
class QLabel;
class QPoint;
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
    // Whether a dropped clip's audio must be copied or converted into the project.
    bool _needsImport(const ref_ptr<const ClipDoc> &source) const;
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

    // ---- the key and MIDI tables ----
    // The box that makes the table's actions; null leaves the table without actions.
    void setHotKeySetup(IHotKeyActionSetup *setup) { _hotKeySetup = setup; }
    // The action of table row (0 for the first row); null before registration.
    QAction *rowAction(int row) const;
    static int rowCount();
    // All actions but the five toggles follow the focus; the database export also needs
    // the database.
    void enableActions(bool on);
    QToolBar *toolBar() const;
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

    // Removes the clips from their tracks, one step "Clips löschen".
    int deleteClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips);

    // ---- the context menus and the commands on the view's selection ----
    void trackMenu(const QPoint &globalPos, int track);
    void clipMenu(const QPoint &globalPos);
    void selectionMenu(const QPoint &globalPos);
    int selectAllClips();
    int editClip();
    int propertiesClip();
    int deleteClips();
    int duplicateClips();
    int duplicateClipsSameTrack();
    int normalizeClips();
    int toggleFreezeClips();
    int freezeClips();
    int meltClips();
    int toggleMuteClips();
    int muteClips();
    int unmuteClips();
    int toggleDuckClips();
    int duckClips();
    int unduckClips();
    int toggleEditDuckClips();
    int mixClips();
    int splitClips();
    int moveClipsToClipboard();
    int copyClipsToClipboard();
    int setStandardFade();
    int deleteTrack();
    int duplicateTrack();
    int insertTrack();
    int cutArrangerSelection();
    int copyArrangerSelection();
    int merge2DBArrangerSelection();
    int merge2FileArrangerSelection();
    int merge2TakeArrangerSelection();
    int merge2TakeArrangerClips();
    int merge2FileArrangerClips();
    int merge2DBArrangerClips();
    // The whole content from 0 into a file the user names, or to the database under the
    // project directory's name: -945 without an arrangement or content.
    int merge2FileProject() override;
    int merge2DBProject() override;

    // Tracks.
    int deleteTrack(ref_ptr<ArrangerDoc> arrangement, int index);
    int duplicateTrack(ref_ptr<ArrangerDoc> arrangement, int index);
    int insertTrack(ref_ptr<ArrangerDoc> arrangement, int index);

    // Clips arriving on tracks.
    int addClip2Arrangement(ref_ptr<TrackDoc> track, ref_ptr<ClipDoc> clip, LocatorPos pos, bool crossfade, bool duck);
    int insertClip(ref_ptr<ClipDoc> clip, int track, LocatorPos pos, const QString &title);
    int insertClip(ref_ptr<ClipDoc> clip, int track, LocatorPos pos) { return insertClip(clip, track, pos, QString()); }

    // Ranges across every track, each range start and length in samples. The copy fills the
    // box's clip ring with the parts of the clips inside it; the cut copies and then takes
    // the range out in one step "Bereich ausschneiden", closing the gap when
    // "arrangerAdjustFollowing" is on.
    int copyArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length);
    int cutArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length);
    // A copy of the arrangement with only these clips (all tracks and markers kept), start
    // and end the earliest start and the latest end of them; null when none lies on a track.
    ref_ptr<ArrangerDoc> createArrangementFromSelection(LocatorPos &start, LocatorPos &end, const ClipDocList &clips);
    // Mixdowns of a range: 0 also when the user cancelled a question, -945 for an empty range.
    int merge2FileArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length);
    int merge2TakeArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length);
    int merge2DBArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length);
    int _merge2DBArrangerSelection(ref_ptr<ArrangerDoc> arrangement, const QString &title, LocatorPos start,
                                   LocatorDiff length);
    // The arrangement's text markers at 0 and every clip's at its position, for the take.
    int _insertMergeMarkerLists(MergeTools &tools, const ref_ptr<ArrangerDoc> &arrangement);
    // The file the last mixdown wrote; empty before one.
    const QString &lastMixdownFile() const { return _lastMixdownFile; }
    // The clip mixer on the clips: opened once, then reused; it adds strips it lacks.
    int mixClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips);
    void mixerDestroyed();
    IClipMixerWindow *clipMixer() const { return _mixer; }
    bool dbButtons() const { return _dbButtons; }
    // Copies of the clips into the pool; newTime gives them the present creation time.
    int copyClipsToClipboard(const ClipDocList &clips, bool newTime);
    // A clip into a cutter (the cutters' locators follow the arranger's with
    // "arrangerSyncLocator"), into the clip property window, and the open property window
    // following a clicked clip (ArrangerClipWindows.cpp).
    int editClip(ref_ptr<ClipDoc> clip);
    int propertiesClip(ref_ptr<ClipDoc> clip);
    int updatePropertiesClip(ref_ptr<ClipDoc> clip);
    // Dropped clips placed as new clips, one per track from track or end to end on it
    // (sameTrack); one step "Clips einfügen". code carries the crossfades' result. The
    // view's drop being sent names the pool clips it moves; they leave the pool after
    // success, takes never.
    int dropClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorPos pos, int track,
                  bool sameTrack, int &code, bool nameTakes);
    int dropClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorPos pos, int track,
                  bool sameTrack, int &code)
    {
        return dropClips(arrangement, clips, pos, track, sameTrack, code, false);
    }
    int dropClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips, LocatorPos pos, int track,
                  bool sameTrack, int &code, bool nameTakes, const ClipDocList &movedPoolClips);
    // Fills clip from source with its audio brought into the project, or as a clone.
    int importClip(ref_ptr<const ClipDoc> source, ref_ptr<ClipDoc> clip);
    int noimportClip(ref_ptr<const ClipDoc> source, ref_ptr<ClipDoc> clip);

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
    // What the take dialog answered, with the defaults when it is not shown.
    struct TakeAnswer {
        QString title;
        int button = 1;
        int channelSelection = -1;
        bool effects = false;
        double tempoRatio = 1.0;
    };
    // The button (0 cancelled, 1 arranger, 2 pool, 3 cutter), the answers in take.
    int askTakeDialog(TakeAnswer &take, int channels, LocatorDiff length);
    std::unique_ptr<IMixdownTools> mixdownTools();
    // The part of a clip spanning the cut range after it, as a clip of its own from end on.
    int splitAroundRange(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, int k, int64_t end,
                         int64_t startLength, int64_t endLength);
    // Deleting with "deleteMovesClip": one step that takes the clips out of the arrangement
    // and puts copies into the pool.
    int moveSelectionToPool(const ClipDocList &clips);
    // The clips taken off their tracks in one step "Clips löschen", out of every editor and
    // the clip mixer.
    int removeClips(const ref_ptr<ArrangerDoc> &arrangement, const ClipDocList &clips);
    // A deleted clip out of every editor through the host, or out of this one alone.
    void forgetClipEverywhere(const ref_ptr<ClipDoc> &clip);
    template <class T> T *widget(const char *name) const;
    void connectMenus();
    // The chosen entry of a menu carried out.
    void runClipMenuEntry(int id);
    void runSelectionMenuEntry(int id);
    int setSelectionState(int which, bool on);
    // Operations of the range and mixdown work and of the clip editing, called by name so
    // that this file does not depend on their declarations; false when there is none.
    bool invokeRange(const char *name, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, LocatorDiff length,
                     int &result);
    bool invokeClipList(const char *name, const ClipDocList &clips, int &result);
    QString menuKey(const QString &module, const QString &command) const;
    ClipDocList selection() const;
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
    // The locator's two displays, without telling anyone the locator moved.
    void showLocatorTexts();
    void showTotalTime();
    void showSelection();
    // The displays' headers come from this control: a language switch lets the form put
    // its own back, which this control then replaces with what it shows.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void colourCaption();
    // Moves the locator to pos and brings it into view; the cutters follow when set so.
    void moveLocatorTo(LocatorPos pos);
    IPlayer *boxPlayer() const;
    void updateLoopToolTip();
    void registerActions(int id);
    void runTrackMidi(int track, int word, float value);
    // A view toggle's new value to its setting and the other holders.
    void applyViewToggle(ViewToggle which, bool on);
    // Resets: one group, one command per track whose flag is set.
    int resetTracks(int which);
    // Speed 1, loop mode 4 to 3 and O-Ton left: what prepared and started recording share.
    void enterRecordMode();
    // After a stop in O-Ton mode the locator goes on to the next block of the O-Ton track.
    void otoneLocatorAfterStop();

    IArrangerHost *_host;
    IHotKeyActionSetup *_hotKeySetup = nullptr;
    std::vector<QPointer<QAction>> _rowActions;
    QPointer<QToolBar> _toolBar;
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
    // The selection display shows the selection's length, not the time left.
    bool _selectionShown = false;
    int _blinkState = 0;
    LocatorDiff _minDocLength = 0;
    QString _lastMixdownFile;
    IClipMixerWindow *_mixer = nullptr;
    std::unique_ptr<IClipMixerHost> _mixerHost;
    QPointer<QObject> _mixerObject;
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

// The largest channel count over the tracks, a mono track panned off the middle counting as
// two; 0 without tracks.
int arrangementChannels(const ArrangerDoc *arrangement);
// A take title from the template: "%t" the time "hh-mm-ss", "%d" the date "dd-MM-yyyy", "%p"
// the project directory's name, "%s" and "%e" the range's start and end as time text.
QString mergeTakeTitle(const QString &pattern, const QDateTime &now, const QString &projectDir, LocatorPos start,
                       LocatorPos end);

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
