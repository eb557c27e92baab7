#pragma once
// The narrow strip above the arranger's tracks: the arrangement's text markers and, when
// shown, its CD markers, each list in its colour, with the marker texts or CD track
// numbers. Markers are dragged, edited and opened in their menu; the locator is dragged
// and the time selection drawn. Like the arranger view it changes nothing itself: marker
// edits go out as signals to the arranger control, locator and selection changes as the
// time view's requests.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/markers/TextMarkerList.h"
#include "gui/view/TimeViewBase.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <vector>

class TextMarkerBar : public TimeViewBase, public Observer {
    Q_OBJECT
    Q_PROPERTY(bool showText READ showText WRITE setShowText)
public:
    struct MarkerDoc {
        ref_ptr<TextMarkerList> list;
        QColor color;
    };

    explicit TextMarkerBar(QWidget *parent = nullptr, const char *name = nullptr);
    ~TextMarkerBar() override;

    void setMarkerLists(const ref_ptr<TextMarkerList> &list, const QColor &color);
    void addMarkerList(const ref_ptr<TextMarkerList> &list, const QColor &color);
    const std::vector<MarkerDoc> &markerLists() const { return _markerLists; }

    bool currentMarkerPos(LocatorPos *out) const;
    void endDrag();
    QString tipText(const QPoint &point, QRect *rect) const;

    bool showText() const { return _showText; }
    void setShowText(bool on);
    LocatorDiff length() const { return _length; }
    LocatorPos barLocator() const { return _barLocator; }
    QRect markerArea() const { return _markerArea; }
    // Sets the area where markers are drawn and hit, as a paint would (for a bar that
    // was not painted yet).
    void setMarkerArea(const QRect &r) { _markerArea = r; }
    // The marker nearest to the point within half the area's height; index -1 for none.
    MarkerRef markerAt(const QPoint &point, QRect *diamond = nullptr) const;
    // The CD track numbers the last paint wrote, left to right.
    const std::vector<int> &drawnNumbers() const { return _drawnNumbers; }

    LocatorPos locatorAtX(int x) const override;
    int xOfLocator(LocatorPos pos) const override;
    int notify(ObservedSubject *subject, Event *event) override;

    using TimeViewBase::draw;

public slots:
    void draw(QPainter &p);
    void setLength(LocatorDiff length);
    void setLocator(LocatorPos pos) override;
    void TimedAction() override;

signals:
    void startCommandGroup(const QString &name);
    void endCommandGroup(bool rollBack);
    void addTextMarker(ref_ptr<TextMarkerList> list, LocatorPos pos, const QString &text);
    void editTextMarker(ref_ptr<TextMarkerList> list, int index);
    void moveTextMarker(ref_ptr<TextMarkerList> list, int index, LocatorPos pos, int &newIndex);
    void openMarkerMenu(ref_ptr<TextMarkerList> list, int index, const QPoint &globalPos);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintView(QPainter &p) override;
    void mousePress(QMouseEvent *e) override;
    void mouseRelease(QMouseEvent *e) override;
    void mouseMove(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    bool gestureRunning() const;
    void drawMarkers(QPainter &p, const MarkerDoc &doc);
    LocatorPos clampToLength(int64_t s) const;

    QRect _markerArea;
    LocatorDiff _length = 0;
    LocatorPos _barLocator = 0;
    int _grabOffset = 0;
    QPoint _pressPoint;
    bool _locatorDrag = false;
    bool _markerMoving = false;
    bool _selStartDrag = false;
    bool _selEndDrag = false;
    MarkerRef _grabbedMarker;
    std::vector<MarkerDoc> _markerLists;
    bool _showText = true;
    std::vector<int> _drawnNumbers;
};
