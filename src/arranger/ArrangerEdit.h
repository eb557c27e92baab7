#pragma once
// The arranger's time line: every track of an arrangement as a row, the clips on it with
// their waveforms, fades, crossfades and ducking, the text and CD markers, the locators and
// the time selection. The view owns no document logic: it draws, finds what lies under the
// mouse (edit zones), selects clips, zooms with rubber bands and keeps a short view
// history; every change it wants goes out as a signal to its controller, which answers
// through the setters. GUI thread only.
//
// Positions are 32-bit sample counts, vertical positions thousandths of a track. Every
// product of a position with a pixel count is taken in 64 bits, because a view may show a
// placement near the largest position at sample zoom.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/actions/MarkerActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"
#include "gui/view/TimeViewBase.h"
#include "gui/view/TraceMouseMoveRequest.h"
#include "gui/widgets/DragAutoScroll.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QStaticText>

#include <deque>
#include <map>
#include <memory>
#include <vector>

class DisplayData;
class QDropEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QMimeData;
class DuckClipDoc;
class FadeClipDoc;
class QPainter;
class TmpVolumeMarkerList;
class VolumeMarkerList;

using ErrorCode = int;

// The largest locator position (one below the largest 32-bit signed number).
constexpr LocatorPos MaximumLocatorPosition = 2147483646;

// One placement waiting in the view's drop queue for the controller. It holds its own
// references to the clips, so a placement sent ticks after the drop still has them.
struct ArrangerDropData {
    ArrangerDropData(const ClipDocList &clips, LocatorPos position, int track, bool horizontal, bool setTitleAsTakeName)
        : clips(clips), position(position), track(track), horizontal(horizontal), titleAsTake(setTitleAsTakeName)
    {
    }
    ClipDocList clips;
    LocatorPos position = 0;
    int track = 0;
    bool horizontal = true;
    bool titleAsTake = false;
    // Pool clips dragged with "dragMovesClip" on (takes never among them): the placement
    // takes exactly these out of the pool once it succeeded. The drag itself deletes nothing,
    // because placing happens ticks later and may still fail.
    ClipDocList movedPoolClips;
};

// One clip the hit test offers zones for: the best zone so far and its distance in pixels.
struct HitCandidate {
    ref_ptr<ClipDoc> clip;
    int zone = 0;
    int distance = 4;
};

// The priority class of an edit zone; a higher class wins only within 3 px.
int zonePriority(int zone);
// Offers zone at signed pixel distance d for clip: replaces the candidate when the zone's
// class is higher and |d| < 4, or the class is equal and |d| is smaller.
void offerZone(int d, int zone, const ref_ptr<ClipDoc> &clip, HitCandidate &candidate);
// Adds the deviation of a crossfade row b from the lane middle to the clip row a where
// both have a point at the same x (both rows ordered by x).
void addCrossfadeRow(QPolygon &a, const QPolygon &b, int middle);
// A 64 x 64 tile of the colour with its alpha, for translucent fills.
QPixmap colorTile(const QColor &colour);

class ArrangerEdit : public TimeViewBase, public Observer, public TraceMouseMoveRequest {
    Q_OBJECT
    Q_PROPERTY(int trackHeight READ trackHeight WRITE setTrackHeight)
    Q_PROPERTY(int trackSpace READ trackSpace WRITE setTrackSpace)
    Q_PROPERTY(long docLength READ docLengthValue WRITE setDocLength)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor)
    Q_PROPERTY(QColor clipColor READ clipColor WRITE setClipColor)
    Q_PROPERTY(QColor waveColor READ waveColor WRITE setWaveColor)
    Q_PROPERTY(QColor textMarkerColor READ textMarkerColor WRITE setTextMarkerColor)
    Q_PROPERTY(QColor CDMarkerColor READ CDMarkerColor WRITE setCDMarkerColor)
    Q_PROPERTY(QColor selectClipColor READ selectClipColor WRITE setSelectClipColor)
    Q_PROPERTY(QColor frozenClipColor READ frozenClipColor WRITE setFrozenClipColor)
    Q_PROPERTY(QColor selectFrozenClipColor READ selectFrozenClipColor WRITE setSelectFrozenClipColor)
    Q_PROPERTY(QColor dragClipColor READ dragClipColor WRITE setDragClipColor)
    Q_PROPERTY(QColor titleBackColor READ titleBackColor WRITE setTitleBackColor)
    Q_PROPERTY(QColor xfadeColor READ xfadeColor WRITE setXFadeColor)
    Q_PROPERTY(QColor fadeColor READ fadeColor WRITE setFadeColor)
    Q_PROPERTY(QColor overlapColor READ overlapColor WRITE setOverlapColor)
    Q_PROPERTY(QColor duckEditColor READ duckEditColor WRITE setDuckEditColor)
    Q_PROPERTY(QColor otoneBackColor READ otoneBackColor WRITE setOtoneBackColor)
    Q_PROPERTY(QColor mutedBackColor READ mutedBackColor WRITE setMutedBackColor)
    Q_PROPERTY(QColor mutedClipColor READ mutedClipColor WRITE setMutedClipColor)
    Q_PROPERTY(QColor mutedWaveColor READ mutedWaveColor WRITE setMutedWaveColor)
    Q_PROPERTY(QColor mutedOtoneColor READ mutedOtoneColor WRITE setMutedOtoneColor)
    Q_PROPERTY(int showWaveForm READ showWaveForm WRITE setShowWaveForm)
    Q_PROPERTY(bool showMarker READ showMarker WRITE setShowMarker)
    Q_PROPERTY(bool showFades READ showFades WRITE setShowFades)
    Q_PROPERTY(bool showDuck READ showDuck WRITE setShowDuck)
    Q_PROPERTY(bool snapMarker READ snapMarker WRITE setSnapMarker)
    Q_PROPERTY(bool snapSample READ snapSample WRITE setSnapSample)
    Q_PROPERTY(bool trimSingleClip READ trimSingleClip WRITE setTrimSingleClip)
    Q_PROPERTY(bool fadeSingleClip READ fadeSingleClip WRITE setFadeSingleClip)

public:
    // Button-state bits of the hit test (Qt's): buttons, then modifiers.
    enum StateBits { LeftButton = 1, RightButton = 2, MidButton = 4, ShiftKey = 0x100, ControlKey = 0x200, AltKey = 0x400 };
    // The layer bits of the track painter.
    enum Layer {
        LayerUnselected = 0x1,
        LayerSelected = 0x2,
        LayerBody = 0x4,
        LayerFrame = 0x8,
        LayerWave = 0x10,
        LayerFades = 0x20,
        LayerTitle = 0x40,
        LayerDuck = 0x80,
        LayerBand = 0x100,
        LayerSelectionFill = 0x200,
        LayerMutedLook = 0x400,
    };
    // How a waveform is drawn at the current zoom.
    enum ZoomMode { ZoomColumns = 0, ZoomSamples = 1, ZoomSquares = 2 };

    explicit ArrangerEdit(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~ArrangerEdit() override;

    // Binding.
    void setArrangement(ref_ptr<ArrangerDoc> arrangement);
    const ref_ptr<ArrangerDoc> &arrangement() const { return _arrangement; }
    int notify(ObservedSubject *subject, Event *event) override;

    // TimeViewBase.
    bool hasDoc() const override { return bool(_arrangement); }
    LocatorDiff docLength() const override;
    LocatorPos locatorAtX(int x) const override;
    int xOfLocator(LocatorPos pos) const override;
    // The same for a 64-bit position (a placement's end may lie past the largest position).
    int xAt(int64_t pos) const;
    void setStopLocator(LocatorPos pos) override;
    void TimedAction() override;

    // TraceMouseMoveRequest: only while carried clips are being placed.
    bool wantsTracedMoves() const override { return _editMode == 39; }

    // Vertical view, in thousandths of a track.
    void setTrackView(int start, int length);
    int trackViewStart() const { return _trackViewStart; }
    int trackViewLength() const { return _trackViewLength; }

    // Selection.
    const ClipDocList &selectedClips() const { return _selectedClips; }
    void setSelectedClips(const ClipDocList &clips, bool replace);
    void countSelectedClipStates(int *frozen, int *duckMaster, int *underLocator, int *muted) const;
    void forgetRemovedClips();
    void forgetClip(ref_ptr<ClipDoc> clip);
    bool isSelected(const ClipDoc *clip) const;

    // Other setters of the controller.
    void setDuckClip(ref_ptr<ClipDoc> clip);
    const ref_ptr<ClipDoc> &duckClip() const { return _duckClip; }
    void setOtoneTrack(int track);
    int otoneTrack() const { return _otoneTrack; }
    void setShowCDMarkers(bool on);
    bool showCDMarkers() const { return _showCDMarkers; }
    void addDropClip(ref_ptr<ClipDoc> clip);
    void clearDropClips();
    const ClipDocList &hangingClips() const { return _hangingClips; }

    // Drops (drag and drop, and the clips hanging on the pointer). The main UI timer sends
    // one queued placement per tick as a dropClips request.
    void processDropQueue();
    int dropQueueLength() const { return int(_dropQueue.size()); }
    const ArrangerDropData *queuedDrop(int index) const;
    // The placement being sent, while its dropClips request runs (null otherwise): the
    // controller reads the pool clips the drop moves from it.
    const ArrangerDropData *sendingDrop() const { return _sendingDrop; }
    // Decodes a drag into the preview: true when it brings at least one clip. A payload of
    // files is read once per drag (at its enter, or its first move or drop without one).
    bool decodeDrop(QDropEvent *e);
    // A new clip of the whole file, made outside every project command manager; null when
    // the file neither opens nor yields a duration.
    ref_ptr<ClipDoc> makeClipFromFile(const QString &path, const QString &title);
    const ClipDocList &previewClips() const { return _previewClips; }
    LocatorPos previewPos() const { return _previewPos; }
    int previewTrack() const { return _previewTrack; }
    bool previewHorizontal() const { return _previewHorizontal; }
    bool dropFromDatabase() const { return _dropFromDatabase; }
    void setDragMovesClip(bool on) { _dragMovesClip = on; }
    bool dragMovesClip() const { return _dragMovesClip; }
    // The sample rate of clips made from files the plug-ins cannot open (0: the configured one).
    void setDropSampleRate(int rate) { _dropSampleRate = rate; }
    int locatorTrack() const { return _locatorTrack; }
    const ref_ptr<ClipDoc> &editClip() const { return _editClip; }
    int editMode() const { return _editMode; }

    // Queries.
    bool dragPosition(int *pos, int *trackPos) const;
    TextMarkerLists markerListsForSnap() const;
    QString clipTipText(const QPoint &p) const;
    LocatorPos snapPosition(const TextMarkerLists &lists, LocatorPos pos, bool toMarkers, bool toStarts, bool toEnds,
                            const MarkerRef &excludedMarker, int track, const ClipDocList *excludedClips,
                            bool *snapped = nullptr, MarkerRef *foundMarker = nullptr) const;

    // Vertical mappings: row tops, track positions, envelope gains within a row.
    int trackTop(int track) const;
    int yOfTrackPos(int trackPos) const;
    int trackPosAtY(int y) const;
    float envelopeGainAtY(int y) const;
    int envelopeYOfGain(float gain) const;

    // Hit testing (edit zones).
    int hitTest(const QPoint &p, int state, ref_ptr<TrackDoc> *track, ref_ptr<ClipDoc> *clip) const;
    int trackAt(const QPoint &p, bool clamp) const;
    int trackBandTop(int track) const;
    int trackBandBottom(int track) const;
    QRect clipRect(const ref_ptr<ClipDoc> &clip, int track, LocatorPos locator) const;
    // Zones of the placement at index on track, whose rectangle is r.
    int clipZones(const QPoint &p, int state, const QRect &r, int track, int index, HitCandidate &candidate) const;
    int duckZones(const QPoint &p) const;
    MarkerRef markerAt(const QPoint &p) const;
    ref_ptr<ClipDoc> clipAt(const QPoint &p, QRect *rect = nullptr, int *track = nullptr) const;
    QRect clipRectOf(const ref_ptr<ClipDoc> &clip) const;
    LocatorDiff overlapAtStart(int track, const ref_ptr<ClipDoc> &clip) const;
    LocatorDiff overlapAtEnd(int track, const ref_ptr<ClipDoc> &clip) const;
    int crossfadeSpanAt(LocatorPos pos, int track, const ref_ptr<ClipDoc> &clip, LocatorPos locator,
                        LocatorPos *spanStart = nullptr, LocatorDiff *spanLength = nullptr) const;
    double horizontalStretchAt(int x, int64_t start, int64_t span) const;
    double verticalStretchAt(int y, const QRect &r) const;
    double fadeInStretchAt(int x, const ref_ptr<ClipDoc> &clip, LocatorPos locator) const;
    double fadeOutStretchAt(int x, const ref_ptr<ClipDoc> &clip, LocatorPos locator) const;
    QRect risingCurveHandle(int64_t start, int64_t offset, int64_t extent, float h, float v, const QRect &r) const;
    QRect fallingCurveHandle(int64_t end, int64_t offset, int64_t extent, float h, float v, const QRect &r) const;
    QRect fadeInCurveHandle(const ref_ptr<ClipDoc> &clip, LocatorPos locator, const QRect &r) const;
    QRect fadeOutCurveHandle(const ref_ptr<ClipDoc> &clip, LocatorPos locator, const QRect &r) const;
    QRect crossfadeInCurveHandle(const TrackClipData &placement, LocatorDiff overlap, const QRect &r) const;
    QRect crossfadeOutCurveHandle(const TrackClipData &placement, LocatorDiff overlap, const QRect &r) const;
    // The cursor shape of an edit zone while hovering.
    static Qt::CursorShape cursorOfZone(int zone);
    // The hover test: the left button first, then the right one over empty space.
    int hoverZone(const QPoint &p, int modifiers) const;

    // Selection by mouse, rubber bands and the view history.
    bool selectAt(const QPoint &p, int state);
    void toggleSelected(const ref_ptr<ClipDoc> &clip, bool toggle);
    void selectForMenu(const ref_ptr<ClipDoc> &clip, int state);
    void rubberBandSelect(const QPoint &q);
    void rubberBandZoomIn(const QPoint &q, int mode);
    void rubberBandZoomOut(const QPoint &q);
    void pushView(bool append);
    void stepView(bool forward);
    QRect visibleRect() const;
    QRect clipZoomRect(const ref_ptr<ClipDoc> &clip) const;
    const ClipDocList &gestureClips(bool oneClip);
    LocatorDiff snapMoveDelta(LocatorDiff delta, int trackOffset) const;
    const QList<QRect> &viewHistory() const { return _viewHistory; }
    int viewHistoryIndex() const { return _viewHistoryIndex; }
    const QRect &rubberBand() const { return _rubberBand; }

    // Templates: a fade, crossfade or duck template file applied as the gestures' requests
    // in one undo group, and the template menus of the handles. The load failure's code,
    // else the code of the last request (the duck template: 0).
    int setFadeFromTemplate(bool fadeOut, const ClipDocList &clips, const QString &path, bool curveOnly);
    int setCrossFadeFromTemplate(ref_ptr<ClipDoc> first, ref_ptr<ClipDoc> second, const QString &path);
    int setDuckFromTemplate(ref_ptr<ClipDoc> clip, const QString &path);
    void fadeTemplateMenu(bool fadeOut, const QPoint &globalPos, ref_ptr<ClipDoc> clip);
    void crossfadeTemplateMenu(const QPoint &globalPos, ref_ptr<ClipDoc> clip);
    void duckTemplateMenu(const QPoint &globalPos, int track, int clipIndex);

    // Properties.
    int trackHeight() const { return _trackHeight; }
    int trackSpace() const { return _trackSpace; }
    long docLengthValue() const { return _docLength; }
    QColor trackColor() const { return _trackColor; }
    QColor clipColor() const { return _clipColor; }
    QColor waveColor() const { return _waveColor; }
    QColor textMarkerColor() const { return _textMarkerColor; }
    QColor CDMarkerColor() const { return _CDMarkerColor; }
    QColor selectClipColor() const { return _selectClipColor; }
    QColor frozenClipColor() const { return _frozenClipColor; }
    QColor selectFrozenClipColor() const { return _selectFrozenClipColor; }
    QColor dragClipColor() const { return _dragClipColor; }
    QColor titleBackColor() const { return _titleBackColor; }
    QColor xfadeColor() const { return _xfadeColor; }
    QColor fadeColor() const { return _fadeColor; }
    QColor overlapColor() const { return _overlapColor; }
    QColor duckEditColor() const { return _duckEditColor; }
    QColor otoneBackColor() const { return _otoneBackColor; }
    QColor mutedBackColor() const { return _mutedBackColor; }
    QColor mutedClipColor() const { return _mutedClipColor; }
    QColor mutedWaveColor() const { return _mutedWaveColor; }
    QColor mutedOtoneColor() const { return _mutedOtoneColor; }
    int showWaveForm() const { return _showWaveForm; }
    bool showMarker() const { return _showMarker; }
    bool showFades() const { return _showFades; }
    bool showDuck() const { return _showDuck; }
    bool snapMarker() const { return _snapMarker; }
    bool snapSample() const { return _snapSample; }
    bool trimSingleClip() const { return _trimSingleClip; }
    bool fadeSingleClip() const { return _fadeSingleClip; }
    // The colour the controller sets beside the others; the view keeps it without drawing.
    QColor extraColor() const { return _extraColor; }
    void setExtraColor(const QColor &c) { _extraColor = c; }

    void setTrackHeight(int h);
    void setTrackSpace(int s);
    void setDocLength(long length);
    void setTrackColor(const QColor &c);
    void setClipColor(const QColor &c);
    void setWaveColor(const QColor &c);
    void setTextMarkerColor(const QColor &c);
    void setCDMarkerColor(const QColor &c);
    void setSelectClipColor(const QColor &c);
    void setFrozenClipColor(const QColor &c);
    void setSelectFrozenClipColor(const QColor &c);
    void setDragClipColor(const QColor &c);
    void setTitleBackColor(const QColor &c);
    void setXFadeColor(const QColor &c);
    void setFadeColor(const QColor &c);
    void setOverlapColor(const QColor &c);
    void setDuckEditColor(const QColor &c);
    void setOtoneBackColor(const QColor &c);
    void setMutedBackColor(const QColor &c);
    void setMutedClipColor(const QColor &c);
    void setMutedWaveColor(const QColor &c);
    void setMutedOtoneColor(const QColor &c);
    void setShowWaveForm(int mode);
    void setShowMarker(bool on);
    void setShowFades(bool on);
    void setShowDuck(bool on);
    void setSnapMarker(bool on) { _snapMarker = on; }
    void setSnapSample(bool on) { _snapSample = on; }
    void setTrimSingleClip(bool on) { _trimSingleClip = on; }
    void setFadeSingleClip(bool on) { _fadeSingleClip = on; }

    // Painting (read by tests): the number of paints run, and whether a clip's display
    // data was still being built during the last one.
    int paintCount() const { return _paintCount; }
    bool bigTracks() const { return _bigTracks; }

    // Waveforms.
    int setupDisplayRows(DisplayData &data, const ref_ptr<ClipDoc> &clip) const;
    // cached: the clip lies on a track, whose changes reach notify(); its rows are kept for
    // the next paint with the same geometry.
    void drawClipWaveform(QPainter &p, const QRect &r, const ref_ptr<ClipDoc> &clip, LocatorPos locator,
                          DuckClipDoc *duck, bool cached);
    void drawCrossfadedWaveform(QPainter &p, const QRect &r, const ref_ptr<ClipDoc> &clip, LocatorPos locator,
                                const ref_ptr<FadeClipDoc> &fade, const ref_ptr<ClipDoc> &prev, LocatorPos prevLocator,
                                const ref_ptr<FadeClipDoc> &prevFade, const ref_ptr<ClipDoc> &next,
                                LocatorPos nextLocator, const ref_ptr<FadeClipDoc> &nextFade, DuckClipDoc *duck);
    int buildWaveformRows(const QRect &r, int mode, const ref_ptr<ClipDoc> &source, LocatorPos locator,
                          const ref_ptr<FadeClipDoc> &fade, DuckClipDoc *duck, QList<QPolygon> &rows,
                          QList<QPolygon> &squares);

signals:
    void selectedClipsChanged();                                                                      // 0
    void changeTrackView(int start, int length);                                                      // 1
    void startCommandGroup(const QString &name);                                                      // 2
    void endCommandGroup(bool cancel);                                                                // 3
    void editClip(ref_ptr<ClipDoc> clip);                                                             // 4
    void propertiesClip(ref_ptr<ClipDoc> clip);                                                       // 5
    void updatePropertiesClip(ref_ptr<ClipDoc> clip);                                                 // 6
    void deleteClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips);                             // 7
    void normalizeClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips);                          // 8
    void freezeClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, bool on);                    // 9
    void muteClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, bool on);                      // 10
    void duckClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, bool on);                      // 11
    void mixClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips);                                // 12
    void splitClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, LocatorPos pos);              // 13
    void moveClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, LocatorDiff offset, int trackOffset,
                   ErrorCode &rc);                                                                    // 14
    void trimClipStart(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, LocatorDiff offset, ErrorCode &rc); // 15
    void trimClipEnd(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, LocatorDiff offset, ErrorCode &rc);   // 16
    void fadeInClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, LocatorDiff length, ErrorCode &rc);   // 17
    void fadeOutClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, LocatorDiff length, ErrorCode &rc);  // 18
    void fadeInStretchClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, double h, double v,
                            ErrorCode &rc);                                                           // 19
    void fadeOutStretchClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, double h, double v,
                             ErrorCode &rc);                                                          // 20
    void setClipCrossFadeIn(ref_ptr<ArrangerDoc> arr, ref_ptr<ClipDoc> clip, double length, double h, double v,
                            ErrorCode &rc);                                                           // 21
    void setClipCrossFadeOut(ref_ptr<ArrangerDoc> arr, ref_ptr<ClipDoc> clip, double length, double h, double v,
                             ErrorCode &rc);                                                          // 22
    void setClipDuckin(ref_ptr<ArrangerDoc> arr, ref_ptr<ClipDoc> clip, LocatorPos start, LocatorDiff length,
                       float h, float v);                                                             // 23
    void setClipDuckout(ref_ptr<ArrangerDoc> arr, ref_ptr<ClipDoc> clip, LocatorPos end, LocatorDiff length,
                        float h, float v);                                                            // 24
    void setClipDuckDepth(ref_ptr<ArrangerDoc> arr, ref_ptr<ClipDoc> clip, float depth);              // 25
    void deleteTrack(ref_ptr<ArrangerDoc> arr, int track);                                            // 26
    void duplicateTrack(ref_ptr<ArrangerDoc> arr, int track);                                         // 27
    void insertTrack(ref_ptr<ArrangerDoc> arr, int track);                                            // 28
    void dropClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, LocatorPos pos, int track, bool horizontal,
                   ErrorCode &rc, bool titleAsTake);                                                  // 29
    void duplicateClips(ref_ptr<ArrangerDoc> arr, const ClipDocList &clips, bool nextTrack);         // 30
    void copyClipsToClipboard(const ClipDocList &clips, bool newTime);                                // 31
    void cutArrangerSelection(ref_ptr<ArrangerDoc> arr, LocatorPos start, LocatorDiff length);       // 32
    void copyArrangerSelection(ref_ptr<ArrangerDoc> arr, LocatorPos start, LocatorDiff length);      // 33
    void merge2DBArrangerSelection(ref_ptr<ArrangerDoc> arr, LocatorPos start, LocatorDiff length);  // 34
    void merge2FileArrangerSelection(ref_ptr<ArrangerDoc> arr, LocatorPos start, LocatorDiff length); // 35
    void addTextMarker(ref_ptr<TextMarkerList> list, LocatorPos pos, const QString &text);           // 36
    void editTextMarker(ref_ptr<TextMarkerList> list, int index);                                     // 37
    void moveTextMarker(ref_ptr<TextMarkerList> list, int index, LocatorPos pos, int &newIndex);      // 38
    void delTextMarker(ref_ptr<TextMarkerList> list, int index);                                      // 39
    void openMarkerMenu(ref_ptr<TextMarkerList> list, int index, const QPoint &globalPos);            // 40
    void trackMenu(const QPoint &globalPos, int track);                                               // 41
    void clipMenu(const QPoint &globalPos);                                                           // 42
    void selectionMenu(const QPoint &globalPos);                                                      // 43
    void otoneTrackSelected(int track);                                                               // 44
    void resized(const QSize &size);                                                                  // 45

protected:
    // Qt widget events.
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    // The clips of a drag's file payload (database entry list or URI list).
    ClipDocList clipsOfPayload(const QMimeData *mime);
    void forgetPayload();
    // TimeViewBase.
    void paintView(QPainter &) override {}
    void mousePress(QMouseEvent *e) override;
    void mouseRelease(QMouseEvent *e) override;
    void mouseMove(QMouseEvent *e) override;

    // Painting layers.
    void paintTracks(QPainter &p, const QRect &damaged, int mask);
    void paintTrackLayer(QPainter &p, const QRect &damaged, int track, int mask);
    void fillBackground(QPainter &p, const QRect &damaged);
    void drawClipFrame(QPainter &p, const QColor &c, const QRect &r);
    void drawClipFades(QPainter &p, const QRect &damaged, const ref_ptr<TrackDoc> &track, int k, const QRect &r,
                       bool alone);
    void drawFadeIn(QPainter &p, const QRect &damaged, LocatorPos start, LocatorDiff n, int type, float h, float v,
                    const QRect &r, bool handles);
    void drawFadeOut(QPainter &p, const QRect &damaged, LocatorPos end, LocatorDiff n, int type, float h, float v,
                     const QRect &r, bool handles);
    void drawVolumeCurve(QPainter &p, const QRect &damaged, const QRect &r, LocatorPos s0, const VolumeMarkerList &list);
    struct TitleBatch;
    void drawClipTitle(QPainter &p, const QRect &damaged, const ref_ptr<ClipDoc> &clip, const QRect &r,
                       const QRect &inner, TitleBatch &cut);
    void drawDuckEnvelope(QPainter &p, const QRect &damaged, const ref_ptr<ClipDoc> &clip, bool handles);
    void drawDuckCurve(QPainter &p, const QRect &damaged, const QRect &r, LocatorPos a, const VolumeMarkerList &list,
                       LocatorPos flatFrom, LocatorPos flatTo);
    void drawMarkerLines(QPainter &p, const QRect &damaged, const ref_ptr<TextMarkerList> &list);
    void drawCarriedClips(QPainter &p, const QRect &damaged);
    void drawLocatorLine(QPainter &p, const QRect &damaged);
    void drawStopLocatorLine(QPainter &p, const QRect &damaged);
    void drawCross(QPainter &p, const QRect &r);
    void fillTiled(QPainter &p, const QRect &r, const QPixmap &tile);

    // A clip title shaped once: a repaint of thousands of clips measures and lays out no
    // text it has shown before. Kept per font, forgotten when it grows past a few thousand.
    struct ShapedTitle {
        int width = 0;
        // Every pixel its glyphs may reach, from the top left corner it is drawn at.
        QRect ink;
        QStaticText text;
    };
    const ShapedTitle &shapedTitle(const QString &text, const QFont &font);
    // Titles cut at their boxes, drawn together under one clip region per group instead of
    // one clip rectangle each: the raster engine builds the scan lines of every new clip for
    // the whole window height, which made the cut titles of narrow clips most of a repaint.
    // A group holds titles whose glyphs reach no other box of it, so the region cuts each
    // title exactly at its own box; the boxes of all titles waiting are disjoint, so the
    // order they are drawn in changes no pixel.
    struct TitleBatch {
        struct Title {
            QRect box, ink;
            QPoint at;
            QStaticText text;
        };
        std::vector<std::vector<Title>> groups;
        QColor pen;
        // Whether anything waiting may paint a pixel of r.
        bool meets(const QRect &r) const;
        // False when no group takes the title without its glyphs reaching another box.
        bool add(const Title &t);
    };
    void flushTitles(QPainter &p, const QRect &damaged, TitleBatch &batch);
    // Off: each cut title under a clip rectangle of its own, as comparisons draw them.
    void setBatchCutTitles(bool on) { _batchCutTitles = on; }
    // The four frame shades of a body colour, computed once per colour.
    struct FrameShades {
        QRgb body = 0;
        QColor light2, light15, dark3, dark2;
    };
    const FrameShades &frameShades(const QColor &body);
    // Clip frames gathered per body colour and shade, drawn with one call per shade.
    struct FrameBatch {
        struct Group {
            QRgb body = 0;
            QColor color;
            std::vector<QRect> lines[4];
        };
        std::vector<Group> groups;
        // False for a frame that must be drawn in its own place.
        bool add(const QColor &body, const QRect &r);
    };
    void flushFrames(QPainter &p, FrameBatch &batch);
    // Per placement of track i: true when no other placement even touches it, so that the
    // overlap searches of the layers can be left out. Computed once per track and paint.
    const std::vector<char> &aloneFlags(int track);

    // The duck geometry of a duck-master placement: the four ramp points and the rows.
    struct DuckGeometry {
        int64_t a = 0, b = 0, c = 0, e = 0;
        int x1 = 0, x2 = 0, x3 = 0, x4 = 0;
        int yTop = 0, yDepth = 0;
    };
    bool duckGeometry(const ref_ptr<ClipDoc> &clip, DuckGeometry &g, int *track = nullptr,
                      TrackClipData **placement = nullptr) const;
    // A placement value as the view maps it: values from a project file may be out of
    // range or not numbers, the document keeps them as read.
    static float shareOf(float v);
    static float stretchOf(float v);
    static float depthOf(float v);
    static int64_t shareLength(int64_t overlap, float share);
    // The ducking the duck masters of a track cause, for the waveforms of the track below.
    ref_ptr<DuckClipDoc> duckOfTrack(int track);
    // Keeps a pixel within the damaged area widened by 8 px, so the painter never sees
    // coordinates far outside it.
    static int clampX(int x, const QRect &damaged);

    void updateHoverCursor(const QPoint &p, int modifiers);
    // The hanging clips follow the pointer; a click (zone 39) queues them.
    void previewHangingClips();
    void placeHangingClips(const QPoint &p, Qt::KeyboardModifiers modifiers);
    int _fakeInsertRegion(const ref_ptr<ClipDoc> &clip, const QString &path);

    // Gestures: the undo group a zone opens, the track of a clip (-1 when it left its
    // tracks), one drag step, and the crossfade and ducking steps.
    QString gestureGroupName(int zone) const;
    int trackOfClip(const ref_ptr<ClipDoc> &clip, int *index = nullptr) const;
    void gestureStep(QMouseEvent *e);
    void crossfadeStep(int zone, const QPoint &p, LocatorPos pos, int modifiers);
    void duckStep(int zone, const QPoint &p, LocatorPos pos);
    // Reads a template; a failure shows its box once per path and gesture.
    int loadTemplate(TrackClipData &data, const char *root, const QString &path, const QString &title);
    std::map<QString, int> _failedTemplates;

    ref_ptr<ArrangerDoc> _arrangement;
    int _trackViewStart = 0;
    int _trackViewLength = 1000;
    int _trackHeight = 30;
    int _trackSpace = 1;
    long _docLength = 480000;
    int _showWaveForm = 1;
    int _otoneTrack = -1;
    bool _showMarker = true;
    bool _showFades = true;
    bool _showDuck = true;
    bool _snapMarker = false;
    bool _snapSample = true;
    bool _trimSingleClip = false;
    bool _fadeSingleClip = false;
    QColor _trackColor;
    QColor _clipColor;
    QColor _waveColor;
    QColor _textMarkerColor;
    QColor _CDMarkerColor;
    QColor _selectClipColor;
    QColor _frozenClipColor;
    QColor _selectFrozenClipColor;
    QColor _dragClipColor;
    QColor _titleBackColor;
    QColor _xfadeColor;
    QColor _fadeColor;
    QColor _overlapColor;
    QColor _duckEditColor;
    QColor _otoneBackColor;
    QColor _mutedBackColor;
    QColor _mutedClipColor;
    QColor _mutedWaveColor;
    QColor _mutedOtoneColor;
    QColor _extraColor;
    int _editMode = 0;
    int _mouseX = 0;
    int _mouseY = 0;
    int _pressY = 0;
    int _pressButton = 0;
    int _pressState = 0;
    int _grabOffset = 0;
    LocatorPos _anchorPos = 0;
    int _anchorY = 0;
    int _pressTrack = 0;
    ref_ptr<ClipDoc> _editClip;
    ClipDocList _selectedClips;
    ClipDocList _oneClip;
    MarkerRef _editMarker;
    QRect _rubberBand;
    ClipDocList _previewClips;
    LocatorPos _previewPos = 0;
    int _previewTrack = 0;
    bool _previewHorizontal = true;
    ClipDocList _hangingClips;
    std::deque<std::unique_ptr<ArrangerDropData>> _dropQueue;
    bool _inDropQueue = false;
    bool _resizeReportDue = false;
    const ArrangerDropData *_sendingDrop = nullptr;
    ClipDocList _previewMoves;
    // The clips a drag's payload brought, decoded once when it entered: its moves only
    // move them, and a list of thousands of files is read and opened once per drag.
    ClipDocList _payloadClips;
    bool _payloadDecoded = false;
    bool _dragMovesClip = false;
    int _dropSampleRate = 0;
    int _locatorTrack = -1;
    bool _bigTracks = false;
    ref_ptr<ClipDoc> _duckClip;
    QList<QRect> _viewHistory;
    int _viewHistoryIndex = 0;
    QPixmap _titleTile;
    QPixmap _mutedTile;
    bool _showCDMarkers = true;
    bool _dropFromDatabase = false;
    std::unique_ptr<DragAutoScroll> _autoScroll;
    // The ducked volume envelope of each track, by the track's uid.
    std::map<Uid, ref_ptr<TmpVolumeMarkerList>> _trackCache;
    int _paintCount = 0;
    std::unique_ptr<DisplayData> _waveData;
    // The waveform rows of the clips on the tracks as last drawn, with what they were
    // computed for. Any change of the arrangement (notify) empties it.
    struct WaveRows {
        QRect rect;
        int mode = 0;
        int64_t viewStart = 0, viewLength = 0;
        int showWaveForm = 0;
        LocatorPos locator = 0;
        int32_t length = 0;
        int regions = 0;
        const void *duck = nullptr;
        bool filled = false;
        // Rows at fine zoom; at coarse zoom the joined columns of each row instead.
        QList<QPolygon> rows, squares;
        std::vector<std::vector<QLine>> lines;
    };
    static std::vector<QLine> joinedColumns(QPolygon segments);
    // The joined columns of the rows as one-pixel-wide rectangles inside r, the very pixels a
    // one-pixel pen draws them with; false when one is no upright line or leaves r.
    static bool columnRects(const std::vector<std::vector<QLine>> &rows, const QRect &r, std::vector<QRect> &out);
    std::vector<QRect> _columnRects;
    std::map<const ClipDoc *, WaveRows> _waveRows;
    QHash<QString, ShapedTitle> _titles;
    // " [ length ]" of the titles, by length, for the time format it was written in.
    const QString &lengthSuffix(LocatorDiff length);
    std::map<LocatorDiff, QString> _lengthSuffixes;
    int _suffixTimeMode = -1;
    float _suffixFps = 0.0f;
    int _suffixRate = 0;
    QFont _titleFont;
    int _titleHeight = 0;
    bool _batchCutTitles = true;
    std::vector<FrameShades> _frameShades;
    std::vector<char> _alone;
    int _aloneTrack = -1;
    int _alonePaint = -1;
};
