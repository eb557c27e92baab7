#pragma once
// The generic time view of one clip. It keeps the display settings of a clip view (which
// envelopes and markers are shown and editable, their colours, which channels are drawn)
// and offers the drawing and hit-test building blocks of the clip editor's view: the
// envelopes with their node handles, the text markers, the waveform from display data,
// the mapping between an envelope value and a row of a lane, and the hit test of nodes.
// It accepts clips dragged from a clip list and announces the drop. Every change of the
// clip goes through the controller.

#include "basic/ChannelMask.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "gui/view/TimeDocViewBase.h"

#include <QColor>
#include <QPolygon>

#include <functional>

class DisplayData;
class QMimeData;
class TextMarkerList;
class VolumeMarkerList;

class ClipEditBase : public TimeDocViewBase {
    Q_OBJECT
    Q_PROPERTY(bool showVolumeMarker READ showVolumeMarker WRITE setShowVolumeMarker)
    Q_PROPERTY(bool showClipMarker READ showClipMarker WRITE setShowClipMarker)
    Q_PROPERTY(bool editPanMarker READ editPanMarker WRITE setEditPanMarker)
    Q_PROPERTY(bool editVolMarker READ editVolMarker WRITE setEditVolMarker)
    Q_PROPERTY(int channelMode READ channelMode WRITE setChannelMode)
    Q_PROPERTY(QColor textMarkerColor READ textMarkerColor WRITE setTextMarkerColor)
    Q_PROPERTY(QColor volMarkerColor READ volMarkerColor WRITE setVolMarkerColor)
    Q_PROPERTY(QColor panMarkerColor READ panMarkerColor WRITE setPanMarkerColor)
    Q_PROPERTY(QColor skipMarkerColor READ skipMarkerColor WRITE setSkipMarkerColor)

public:
    // 0: all channels mixed into one row; 1: the channels of showChannelMask, a row each;
    // 2: every channel of the clip, a row each.
    enum ChannelModes { Mixed = 0, MaskedChannels = 1, AllChannels = 2 };

    explicit ClipEditBase(QWidget *parent = nullptr, const char *name = nullptr);
    ~ClipEditBase() override;

    ref_ptr<ClipDoc> Clip() const;
    void setClip(ref_ptr<ClipDoc> clip);

    virtual void drawPanEnvelope(QPainter *p, const QRect &lane);
    virtual void drawVolumeEnvelope(QPainter *p, const QRect &lane);
    virtual void drawTextMarkers(QPainter *p, QPolygon glyph, ref_ptr<TextMarkerList> markers, LocatorDiff offset);

    // The row of a lane on which an envelope value lies, and its inverse.
    int yOfValue(double v, const QRect &lane) const;
    float valueAtY(int y, const QRect &lane) const;
    // The index of the first node whose handle holds p, -1 when none.
    int nodeIndexAt(ref_ptr<VolumeMarkerList> envelope, const QRect &lane, const QPoint &p) const;
    void drawEnvelope(QPainter *painter, const QRect &lane, ref_ptr<VolumeMarkerList> envelope, const QColor &colour,
                      int handleRadius);
    // Points display data at the clip with the view's channel mode; the rows to draw.
    int setupDisplayData(DisplayData *data, ref_ptr<ClipDoc> clip);
    // A waveform given as one vertical pair per pixel column, drawn so that neighbouring
    // columns touch. The adjusted pairs are left in segments.
    static void drawWaveformPolygon(QPainter *p, QPolygon &segments);
    static void joinWaveformColumns(QPolygon &segments);

    // The clip pool's side of a drop: whether a drag carries clips (its MIME type), and the
    // clip of the clip-list row that a drag source widget belongs to. Until the pool
    // installs its own, drags are checked for the clip MIME type and no row is known.
    using ClipRowLookup = std::function<ref_ptr<ClipDoc>(QObject *row)>;
    static void setClipRowLookup(ClipRowLookup lookup);
    static bool canDecodeClip(const QMimeData *mime);
    // The clip a drag brings, null when it brings none from a clip-list row.
    static ref_ptr<ClipDoc> clipOfDrag(const QMimeData *mime, QObject *source);
    // The handlers' decisions, callable without a drag in progress.
    bool acceptsDrag(const QMimeData *mime, QObject *source) const;
    bool dropClip(const QMimeData *mime, QObject *source);

    bool showVolumeMarker() const { return _showVolumeMarker; }
    bool showClipMarker() const { return _showClipMarker; }
    bool showPanMarker() const { return _showPanMarker; }
    bool editPanMarker() const { return _editPanMarker; }
    bool editVolMarker() const { return _editVolMarker; }
    int channelMode() const { return _channelMode; }
    void setChannelMode(int mode);
    ChannelMask showChannelMask() const { return _showChannelMask; }
    QColor textMarkerColor() const { return _textMarkerColor; }
    QColor volMarkerColor() const { return _volMarkerColor; }
    QColor panMarkerColor() const { return _panMarkerColor; }
    QColor skipMarkerColor() const { return _skipMarkerColor; }
    void setTextMarkerColor(const QColor &c);
    void setVolMarkerColor(const QColor &c);
    void setPanMarkerColor(const QColor &c) { _panMarkerColor = c; }
    void setSkipMarkerColor(const QColor &c);
    double maxGain() const { return _maxGain; }

public slots:
    virtual void setShowChannelMask(ChannelMask mask);
    void setEditPanMarker(bool on);
    void setEditVolMarker(bool on);
    void setShowVolumeMarker(bool on);
    void setShowPanMarker(bool on);
    void setShowClipMarker(bool on);

signals:
    void ClipDrop(LocatorPos pos, ref_ptr<const ClipDoc> clip);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

    int _editMarker = -1;
    double _maxGain = 2.0;
    bool _showClipMarker = false;
    bool _showVolumeMarker = false;
    bool _showPanMarker = false;
    bool _editPanMarker = false;
    bool _editVolMarker = false;
    QColor _textMarkerColor{Qt::cyan};
    QColor _volMarkerColor{255, 0, 0};
    QColor _panMarkerColor;
    QColor _skipMarkerColor{Qt::lightGray};
    int _channelMode = AllChannels;
    ChannelMask _showChannelMask = ~ChannelMask(0);
};
