#pragma once
// A plain frame that shows the arranger view "tracks" for a project and answers the
// view's requests for other views as the arranger's controller does: the document's
// length in whole minutes, the time view kept inside the document, the track view kept
// inside the tracks, and at binding the whole document with as many tracks as fit.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/track/ArrangerDoc.h"

#include <QFrame>

class ArrangerEdit;
class ArrangerPositionBar;
class TextMarkerBar;
class TrackHeadScrollView;

// The arrangement's content: the end of its longest track and its last markers.
LocatorPos arrangementContentLength(const ref_ptr<ArrangerDoc> &arrangement);
// The time axis of an arrangement: its content rounded up to the next whole multiple of k
// minutes (k grows by one every ten minutes); an exact multiple gains one more unit, an
// empty arrangement has one minute. 0 without an arrangement.
LocatorDiff arrangementDocLength(const ref_ptr<ArrangerDoc> &arrangement, int sampleRate);
// A time view kept inside a document of length docLength (at least 100 samples long).
void clampTimeView(LocatorDiff docLength, LocatorPos &start, LocatorDiff &length);
// A track view kept inside trackCount tracks (at least one track long).
void clampTrackView(int trackCount, int &start, int &length);
// As many tracks as fit at 26 pixels each, in thousandths of a track, at least one.
int fittingTrackLength(int trackCount, int viewHeight);

class ArrangerPanel : public QFrame, public Observer {
    Q_OBJECT
public:
    explicit ArrangerPanel(QWidget *parent = nullptr);
    ~ArrangerPanel() override;

    ArrangerEdit *view() const { return _view; }
    TrackHeadScrollView *trackHeads() const { return _heads; }
    TextMarkerBar *markerLine() const { return _markerBar; }
    ArrangerPositionBar *timePositionBar() const { return _positionBar; }
    // Shows the arrangement (null: none) over its whole length.
    void setArrangement(const ref_ptr<ArrangerDoc> &arrangement);
    int notify(ObservedSubject *subject, Event *event) override;

public slots:
    void timeViewChanged(LocatorPos start, LocatorDiff length);
    void trackViewChanged(int start, int length);
    void locatorChanged(LocatorPos pos);
    void selectionChanged(LocatorPos start, LocatorDiff length);
    // The head column asks to scroll to a pixel offset: the track view moves, the column follows.
    void trackHeadsMoving(int x, int y);

private:
    void updateDocLength();

    ArrangerEdit *_view;
    TrackHeadScrollView *_heads;
    TextMarkerBar *_markerBar;
    ArrangerPositionBar *_positionBar;
    ref_ptr<ArrangerDoc> _arrangement;
    int _trackCount = 0;
    bool _placed = false;
};
