#pragma once
// The waveform view of a cutter pane: one clip with its channel lanes, region borders,
// fades, the crossfade at the edit locator, the volume and pan envelopes and the text
// markers, under a marker line. The view changes no document: every mouse gesture becomes
// a named request (a signal) that the cutter controller turns into commands and answers
// synchronously by setting the locators, the selection and the view back into the view.
// Gestures that change documents open a command group at the press and commit it at the
// release, so each one is one undo step. GUI thread only.

#include "doc/track/DisplayData.h"
#include "gui/view/ClipEditBase.h"

#include <QColor>
#include <QPolygon>
#include <QRect>

#include <memory>
#include <vector>

class DragAutoScroll;
class XFadeDoc;

class MTClipEdit : public ClipEditBase {
    Q_OBJECT
    Q_PROPERTY(bool useClipColor READ useClipColor WRITE setUseClipColor)
    Q_PROPERTY(QColor clipColor READ clipColor WRITE setClipColor)
    Q_PROPERTY(QColor fadeMarkerColor READ fadeMarkerColor WRITE setFadeMarkerColor)
    Q_PROPERTY(QColor xfadeMarkerColor READ xfadeMarkerColor WRITE setXfadeMarkerColor)
    Q_PROPERTY(int channelSpacing READ channelSpacing WRITE setChannelSpacing)
    Q_PROPERTY(bool snapMarker READ snapMarker WRITE setSnapMarker)
    Q_PROPERTY(QColor zeroLineColor READ zeroLineColor WRITE setZeroLineColor)
    Q_PROPERTY(bool showText READ showText WRITE setShowText)

public:
    // The gestures; 0 is none (hover).
    enum Mode {
        ModeNone = 0,
        ModeLocator = 1,
        ModeNewSelection = 3,
        ModeSelStart = 4,
        ModeSelEnd = 5,
        ModeSelMove = 6,
        ModeVolMove = 7,
        ModeVolDelete = 8,
        ModeVolCreate = 9,
        ModePanMove = 10,
        ModePanDelete = 11,
        ModePanCreate = 12,
        ModeTrimStart = 13,
        ModeTrimEnd = 14,
        ModeXFadeStart = 15,
        ModeXFadeEnd = 16,
        ModeXFadeOffset = 17,
        ModeXFadePower = 18,
        ModeTextMarker = 19,
        ModeTextMarkerOther = 20,
        ModeRegionBorder = 21,
        ModeFadeInLength = 22,
        ModeFadeOutLength = 23,
        ModeFadeInCurve = 24,
        ModeFadeOutCurve = 25,
        ModeMoveAudio = 26,
        ModeRubberBand = 27,
    };
    // What the waveform step of the last paint drew.
    enum WaveDraw { DrawNone = 0, DrawPolygon, DrawPolyline, DrawMarks };

    struct XView {
        LocatorPos start;
        LocatorDiff length;
    };

    explicit MTClipEdit(QWidget *parent = nullptr, const char *name = nullptr);
    ~MTClipEdit() override;

    bool hasDoc() const override;
    QRect viewRect() const override;
    virtual void drawMarkerLine(QPainter *p, const QRect &r, bool flipped, int size);

    // The clip, also in the middle of a gesture: a replaced clip ends the gesture as a
    // focus loss would, and nothing of it is emitted any more.
    void setClip(ref_ptr<ClipDoc> clip);
    int notify(ObservedSubject *subject, Event *event) override;

    bool useClipColor() const { return _useClipColor; }
    QColor clipColor() const { return _clipColor; }
    QColor fadeMarkerColor() const { return _fadeMarkerColor; }
    QColor xfadeMarkerColor() const { return _xfadeMarkerColor; }
    int channelSpacing() const { return _channelSpacing; }
    bool snapMarker() const { return _snapMarker; }
    QColor zeroLineColor() const { return _zeroLineColor; }
    bool showText() const { return _showText; }
    void setUseClipColor(bool on);
    void setClipColor(const QColor &c);
    void setFadeMarkerColor(const QColor &c);
    void setXfadeMarkerColor(const QColor &c);
    void setChannelSpacing(int n);
    void setSnapMarker(bool on) { _snapMarker = on; }
    void setZeroLineColor(const QColor &c);
    void setShowText(bool on);

    // The position the zoom keys keep in place while a gesture runs.
    int dragValue() const;
    int editMode() const { return _mode; }
    int hitTest(const QPoint &p, int state) const;
    LocatorPos snapPosition(LocatorPos pos, bool *snapped = nullptr) const;
    // The border (0, a region end or the clip end) within 4 pixels of x; -1 when none.
    LocatorPos regionBorderAt(int x) const;

    // The geometry of the last paint and its handles, for the controller and the tests.
    QRect waveformRect() const { return _waveRect; }
    const std::vector<QRect> &lanes() const { return _lanes; }
    int waveDraw() const { return _waveDraw; }
    int paintCount() const { return _paintCount; }
    // How often the zoomed-out waveform was read from the display data (not kept).
    int waveComputes() const { return _waveComputes; }
    QRect rubberBand() const { return _rubberBand; }
    const std::vector<XView> &viewHistory() const { return _history; }
    std::size_t pointArrayCapacity() const;
    QRect fadeInLengthHandle() const;
    QRect fadeOutLengthHandle() const;
    QRect fadeInCurveHandle() const;
    QRect fadeOutCurveHandle() const;
    // The crossfade handles (start, end, offset); false when the edit locator is not on an
    // inner region boundary.
    bool xfadeHandles(QRect &start, QRect &end, QRect &offset) const;

public slots:
    void TimedAction() override;
    void setEditMarker(int which);

signals:
    void startCommandGroup(const QString &name);
    void endCommandGroup(bool cancel);
    void moveRegionTo(LocatorPos to, LocatorPos start, LocatorDiff length);
    void moveTextMarkers(int idx, LocatorDiff toLocator, int &newIdx);
    void insertVolumeMarker(LocatorPos pos, float gain, int curveType);
    void moveVolumeMarkers(int first, int last, LocatorDiff by, float gain);
    void removeVolumeMarkers(int first, int last);
    void insertPanMarker(LocatorPos pos, float gain, int curveType);
    void movePanMarkers(int first, int last, LocatorDiff by, float gain);
    void removePanMarkers(int first, int last);
    void trimLeftRegion(LocatorPos boundary, LocatorDiff samples);
    void trimRightRegion(LocatorPos boundary, LocatorDiff samples);
    void setXFadeOut(uint idx, LocatorDiff length);
    void setXFadeIn(uint idx, LocatorDiff length);
    void setXFadeEqualPower(uint idx, bool on);
    void setXFadeCenter(uint idx, double offset, double steep);
    void setFadeOutLength(LocatorDiff length);
    void setFadeInLength(LocatorDiff length);
    void setFadeOutType(int type);
    void setFadeInType(int type);
    void setFadeInStretch(float hor, float ver);
    void setFadeOutStretch(float hor, float ver);
    void openSelectionMenu();
    void openRegionBorderMenu(LocatorPos border);
    void openMarkerMenu();
    void openMenu();
    void openXFadeMenu();
    void openVolumeMarkerMenu(uint idx);
    void openPanMarkerMenu(uint idx);
    void openFadeInMenu();
    void openFadeOutMenu();
    void stopPlay(bool resetLocator);
    void moveTextMarker(int idx, LocatorPos pos, int &newIdx);
    void ScrollBarModeChanged(bool on);

protected:
    void paintView(QPainter &p) override;
    bool selectionChangeDamage(LocatorPos oldStart, LocatorDiff oldLength, QRegion &part) const override;
    void mousePress(QMouseEvent *e) override;
    void mouseRelease(QMouseEvent *e) override;
    void mouseMove(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    // Drawing.
    void drawWaveform(QPainter &p);
    void drawBorders(QPainter &p);
    void drawZeroLines(QPainter &p, int lanes);
    void drawXFade(QPainter &p);
    void drawFadeIn(QPainter &p);
    void drawFadeOut(QPainter &p);
    void drawEnvelopes(QPainter &p);
    int scaledHeight(int laneHeight) const;
    // The crossfade under the edit locator: its boundary and the region index before it.
    bool xfadeAtEditLocator(LocatorPos &boundary, int &index, XFadeDoc &xfade) const;

    // Gestures.
    bool regionBorderNear(int x, LocatorPos *border) const;
    int textMarkerNear(int x) const;
    void pressAction(QMouseEvent *e);
    void grabEnvelopeNodes(const ref_ptr<ClipDoc> &clip, const QPoint &at);
    void deleteEnvelopeNode(const ref_ptr<ClipDoc> &clip, const QPoint &at);
    void createEnvelopeNode(const ref_ptr<ClipDoc> &clip, const QPoint &at, LocatorPos pos);
    void grabTextMarker(const ref_ptr<ClipDoc> &clip, const QPoint &at);
    void moveAction(const QPoint &at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    void releaseAction(const QPoint &at, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void moveEnvelope(const QPoint &at, bool pan);
    void moveSelectedRange(int64_t len);
    void trimRegion(const QPoint &at, int64_t len);
    void moveXFadeBorder(const ref_ptr<ClipDoc> &clip, const QPoint &at, int64_t len, bool ctrl);
    void moveXFadeCenter(const QPoint &at, bool ctrl);
    void shapeFadeIn(const ref_ptr<ClipDoc> &clip, const QPoint &at);
    void shapeFadeOut(const ref_ptr<ClipDoc> &clip, const QPoint &at, LocatorPos C, int64_t len);
    void openGroup(const QString &name);
    void closeOwnGroup();
    // Ends the running gesture as a focus loss does; menu-less, signal-less for a gone clip.
    void abortGesture(bool clipGone);
    void hoverCursor(const QPoint &at, Qt::KeyboardModifiers mods);
    int clampedX(int x) const;
    LocatorPos clipLength() const;

    bool _useClipColor = false;
    QColor _clipColor;
    QColor _fadeMarkerColor;
    QColor _xfadeMarkerColor;
    int _channelSpacing = 0;
    bool _snapMarker = false;
    QColor _zeroLineColor;
    bool _showText = true;

    int _mode = ModeNone;
    bool _groupOpen = false;
    bool _moved = false;
    QPoint _pressPos;
    int _pressX = 0;
    QPoint _lastPos;
    Qt::MouseButton _lastButton = Qt::NoButton;
    Qt::MouseButtons _lastButtons;
    Qt::KeyboardModifiers _lastMods;
    int _lastClampedX = 0;
    LocatorPos _grabOffset = 0;
    LocatorPos _pressViewStart = 0;
    LocatorDiff _pressViewLength = 0;
    LocatorPos _pressSelStart = -1;
    LocatorDiff _pressSelLength = -1;
    LocatorPos _hitMarkerPos = -1;
    int _firstNode = -1;
    int _lastNode = -1;
    QRect _rubberBand;
    std::vector<XView> _history;
    std::unique_ptr<DragAutoScroll> _autoScroll;

    QRect _waveRect;
    std::vector<QRect> _lanes;
    int _waveDraw = DrawNone;
    int _paintCount = 0;
    // The zoomed-out waveform of the last paint, kept while nothing it depends on changes:
    // a paint of a few strips (a selection drag) draws the kept columns of those strips
    // instead of reading the display data across the whole width again. Any event of the
    // clip, another clip and every change of the view's geometry or zoom let it go.
    struct WaveKey {
        const ClipDoc *clip = nullptr;
        int x0 = 0, x1 = 0;
        int64_t start = 0, frames = 0;
        int scaled = 0, offset = 0, rows = 0, spacing = 0;
        QRect wave;
        int channelMode = 0;
        ChannelMask mask = 0;
        bool operator==(const WaveKey &) const = default;
    };
    WaveKey _waveKey;
    bool _waveKept = false;
    int _waveComputes = 0;
    DisplayData _data;
    std::vector<QPolygon> _points;
    std::vector<QPolygon> _marks;
    QPolygon _scratch;
    QPolygon _scratchMarks;
};
