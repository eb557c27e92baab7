#pragma once
// The scroll bar of a cutter pane with a waveform overview of the whole clip under its
// half-transparent thumb, and the locator and the clip's text markers over it. The overview
// is painted once per clip change, wave colour or width into a cache and then blitted, so
// scrolling and locator moves cost a copy. GUI thread only.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/DisplayData.h"
#include "gui/widgets/PositionBar.h"

#include <QColor>
#include <QPixmap>
#include <QPolygon>

class ClipPositionBar : public PositionBar, public Observer {
    Q_OBJECT
    Q_PROPERTY(QColor waveColor READ waveColor WRITE setWaveColor)
    Q_PROPERTY(QColor locatorColor READ locatorColor WRITE setLocatorColor)
    Q_PROPERTY(QColor markerColor READ markerColor WRITE setMarkerColor)
    Q_PROPERTY(bool useAlphaSlider READ useAlphaSlider WRITE setUseAlphaSlider)

public:
    enum Overview { OverviewNone = 0, OverviewPolygon, OverviewPolyline };

    explicit ClipPositionBar(QWidget *parent = nullptr, const char *name = nullptr);
    ~ClipPositionBar() override;

    void setClip(ref_ptr<ClipDoc> clip);
    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    LocatorPos locator() const { return _locator; }
    int notify(ObservedSubject *subject, Event *event) override;

    QColor waveColor() const { return _waveColor; }
    QColor locatorColor() const { return _locatorColor; }
    QColor markerColor() const { return _markerColor; }
    bool useAlphaSlider() const { return _useAlphaSlider; }
    void setWaveColor(const QColor &c);
    void setLocatorColor(const QColor &c);
    void setMarkerColor(const QColor &c);
    void setUseAlphaSlider(bool on);

    // What the paints did: the overview lane, how the overview was drawn at its last
    // rebuild, and how many rebuilds there were.
    QRect laneRect() const { return _lane; }
    int overview() const { return _overview; }
    int rebuilds() const { return _rebuilds; }
    bool cacheValid() const { return _cacheWidth > 0; }

    // Moves the points so that their largest distance from oldCentre becomes half of
    // height around newCentre.
    static void normalisePoints(QPolygon &points, double oldCentre, double newCentre, double height);

public slots:
    void setLocator(LocatorPos pos);

protected:
    void drawBackground(QPainter *p, const QRect &r, const QPalette &pal) override;
    void drawThumb(QPainter *p, const QRect &r, const QPalette &pal, int state) override;

private:
    void invalidate() { _cacheWidth = 0; }
    void rebuild(const QRect &r, const QPalette &pal);
    int pixelOf(LocatorPos pos) const;

    ref_ptr<ClipDoc> _clip;
    LocatorPos _locator = -1;
    QColor _waveColor{Qt::blue};
    QColor _locatorColor{Qt::green};
    QColor _markerColor{Qt::yellow};
    bool _useAlphaSlider = true;
    QPixmap _cache;
    int _cacheWidth = 0;
    QRect _lane;
    int _overview = OverviewNone;
    int _rebuilds = 0;
    DisplayData _data;
    QPolygon _points;
    QPolygon _curve;
};
