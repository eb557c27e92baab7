/*
 * Keeps one head for each track of the arrangement, stacked by track height. The column does not
 * scroll on its own: a request to move goes out as trackHeadsMoving, and the position is set
 * through setTrackGeometry, with _internalScroll marking the moves made from inside. Events of the
 * arrangement adjust the number of heads and pass solo changes on to all of them. The stream names
 * are stored so that heads created later get them too.
 */
#include "arranger/TrackHeadScrollView.h"

#include "arranger/TrackHeadControl.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "doc/track/TrackEvents.h"
#include "gui/widgets/MTSlider.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>

TrackHeadScrollView::TrackHeadScrollView(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : FakeScrollView(parent, name, flags), RepaintScheduler(this)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
}

TrackHeadScrollView::~TrackHeadScrollView()
{
    if (_arrangement)
        _arrangement->detach(this);
    // The heads are owned here although their Qt parent is the viewport. Deleting them while it
    // exists takes them off its child list, so Qt does not delete them again.
    _heads.clear();
}

TrackHeadControl *TrackHeadScrollView::head(int i) const
{
    return i >= 0 && i < int(_heads.size()) ? _heads[size_t(i)].get() : nullptr;
}

void TrackHeadScrollView::setArrangement(const ref_ptr<ArrangerDoc> &arrangement)
{
    if (_arrangement)
        _arrangement->detach(this);
    // The heads leave the old tracks before the new arrangement is set and their number changes.
    for (auto &h : _heads)
        h->setTrack(nullptr);
    _arrangement = arrangement;
    setTrackCount(_arrangement ? _arrangement->TrackCount() : 0);
    if (_arrangement) {
        _arrangement->attach(this);
        rebind();
    }
}

// Head i always shows track i. If the second of four tracks is removed, the last head is deleted
// and heads 2 and 3 take over the former tracks 3 and 4.
void TrackHeadScrollView::rebind()
{
    for (size_t i = 0; i < _heads.size(); ++i) {
        TrackHeadControl *h = _heads[i].get();
        h->setInputNames(_inputNames);
        h->setOutputNames(_outputNames);
        h->setTrack(_arrangement ? _arrangement->Track(int(i)) : ref_ptr<TrackDoc>());
    }
}

void TrackHeadScrollView::setTrackCount(int n)
{
    const RepaintHold hold;
    n = std::max(n, 0);
    // Heads go from the end because each keeps the index it was created with.
    while (int(_heads.size()) > n)
        _heads.pop_back();
    const int w = viewport()->width();
    while (int(_heads.size()) < n) {
        const int index = int(_heads.size());
        auto head = std::make_unique<TrackHeadControl>(this, index, viewport());
        head->numberLabel()->setText(QString::number(index + 1));
        head->resize(w, _trackHeight);
        head->setFixedWidth(w);
        addChild(head.get(), 0, _trackHeight * index);
        _heads.push_back(std::move(head));
    }
    rebind();
    // Should resizing move the contents, the flag keeps setContentsPos from reporting that as a
    // request to the arranger.
    _internalScroll = true;
    resizeContents(w, _trackHeight * int(_heads.size()));
    _internalScroll = false;
}

void TrackHeadScrollView::setTrackGeometry(int y, int h)
{
    if (h == _trackHeight && y == contentsY())
        return;
    _trackHeight = h;
    const int w = viewport()->width();
    for (size_t i = 0; i < _heads.size(); ++i) {
        // Still uses the old offset; the new y is applied below. With height 40 and an offset of
        // 100, the third head lies at 80 - 100 = -20.
        _heads[i]->move(0, int(i) * h - contentsY());
        _heads[i]->resize(w, h);
    }
    _internalScroll = true;
    resizeContents(w, int(_heads.size()) * h);
    // Called on the base class directly, so answering the arranger does not emit trackHeadsMoving
    // again.
    FakeScrollView::setContentsPos(0, y);
    _internalScroll = false;
    emit trackHeadsResized();
    scheduleRepaint();
}

void TrackHeadScrollView::setInputNames(const QStringList &names)
{
    _inputNames = names;
    for (auto &h : _heads)
        h->setInputNames(names);
}

void TrackHeadScrollView::setOutputNames(const QStringList &names)
{
    _outputNames = names;
    for (auto &h : _heads)
        h->setOutputNames(names);
}

// Covers the three sliders whose press opens a command group.
void TrackHeadScrollView::endActions()
{
    for (auto &h : _heads) {
        h->gainSlider()->ensureEndAction();
        h->panSlider()->ensureEndAction();
        h->recordGainSlider()->ensureEndAction();
    }
}

// Asks the arrangement rather than the heads, so the answer does not depend on how far they are
// bound.
bool TrackHeadScrollView::anySolo() const
{
    if (!_arrangement)
        return false;
    for (int i = 0; i < _arrangement->TrackCount(); ++i) {
        const ref_ptr<TrackDoc> t = _arrangement->Track(i);
        if (t && t->Solo())
            return true;
    }
    return false;
}

void TrackHeadScrollView::setContentsPos(int x, int y)
{
    // Only the arranger moves the column: it answers with setTrackGeometry.
    if (_internalScroll)
        FakeScrollView::setContentsPos(x, y);
    else
        emit trackHeadsMoving(x, y);
}

int TrackHeadScrollView::notify(ObservedSubject *, Event *event)
{
    if (!_arrangement)
        return 0;
    // A differing count means tracks came or went; setTrackCount rebinds and so refreshes the
    // heads that get another track.
    if (int(_heads.size()) != _arrangement->TrackCount()) {
        setTrackCount(_arrangement->TrackCount());
        return 0;
    }
    // Track events arrive wrapped in a child event. One track's solo changes the mute picture of
    // the others, whose own tracks send nothing, so all heads refresh.
    if (auto *child = dynamic_cast<ChildChangedEvent *>(event))
        if (dynamic_cast<TrackSoloChangedEvent *>(child->childEvent()))
            for (auto &h : _heads)
                h->refresh();
    return 0;
}

void TrackHeadScrollView::resizeEvent(QResizeEvent *event)
{
    _internalScroll = true;
    FakeScrollView::resizeEvent(event);
    _internalScroll = false;
    // A change of height alone leaves the heads as they are, since their height comes from
    // setTrackGeometry.
    if (event->size().width() != event->oldSize().width()) {
        const int w = viewport()->width();
        for (auto &h : _heads)
            h->setFixedWidth(w);
    }
    emit trackHeadsResized();
}

void TrackHeadScrollView::repaintNow()
{
    // Qt cannot tell a widget's pending update region: each control is asked to update,
    // and Qt merges what is pending; the column itself is never repainted whole.
    for (auto &h : _heads)
        for (QObject *o : h->headControls()->children())
            if (auto *w = qobject_cast<QWidget *>(o))
                w->update();
}
