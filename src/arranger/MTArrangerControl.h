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
class ArrangerPositionBar;
class AxisLine;
class ColorSettings;
class Command;
class CommandManager;
class FocusControl;
class IArrangerHost;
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

private:
    template <class T> T *widget(const char *name) const;
    void connectEditRequests();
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

    IArrangerHost *_host;
    QPointer<QWidget> _box;
    ref_ptr<ArrangerDoc> _doc;
    int _maxLocator = 0;
    LocatorPos _selectionStart = -1;
    LocatorDiff _selectionLength = -1;
    LocatorPos _locator = 0;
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
};

// The document length of content len at a sample rate: len rounded up to the next whole
// multiple of k minutes (an exact multiple gains one unit), k = len / 10 min + 1, computed
// in 64 bits and clamped to the largest locator position.
LocatorDiff arrangerDocLength(int64_t len, int sampleRate);
