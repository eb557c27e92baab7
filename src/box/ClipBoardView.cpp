// The clip pool list: binding to the pool and the arrangement, visibility, order, filter
// and the queue of dropped files.

#include "box/ClipBoardView.h"

#include "doc/track/TrackDoc.h"
#include "doc/track/TrackEvents.h"
#include "gui/view/ClipDrag.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

// ---- ClipBoard ----

ClipBoard::ClipBoard(ClipListView *view, const char *name, int lineHeight, bool showLength, bool showIndex)
    : ClipList(view, name, lineHeight, showLength, showIndex)
{
    setAcceptDrops(true);
}

ClipBoard::~ClipBoard()
{
    if (_clipBoard)
        _clipBoard->detach(this);
    if (_arrangement)
        _arrangement->detach(this);
}

void ClipBoard::setClipBoard(const ref_ptr<ClipBoardDoc> &doc)
{
    // The old pool's rows leave while _clipBoard still names it, because the list of rows to
    // remove is read from it. A null document just empties the pool part; rows that came from the
    // arrangement stay.
    if (_clipBoard) {
        _clipBoard->detach(this);
        std::vector<const ClipDoc *> clips;
        clips.reserve(std::size_t(_clipBoard->Clips().size()));
        for (const ref_ptr<ClipDoc> &clip : _clipBoard->Clips())
            clips.push_back(clip.get());
        removeItems(clips, ClipListItem::FromPool);
    }
    // The row container must know the new pool before the layout below, since isItemShown and sort
    // mode 6 both look up pool positions in it.
    _items.setDocument(doc);
    _clipBoard = doc;
    if (_clipBoard) {
        _clipBoard->attach(this);
        for (const ref_ptr<ClipDoc> &clip : _clipBoard->Clips())
            addItem(clip, rowCount(), false, ClipListItem::FromPool);
    }
    layoutItems(0);
}

void ClipBoard::addTrackRows(const ref_ptr<TrackDoc> &track)
{
    if (!track)
        return;
    for (int k = 0; k < track->ClipCount(); ++k)
        addItem(track->Clip(k), rowCount(), false, ClipListItem::FromArrangement);
}

void ClipBoard::removeTrackRows(const ref_ptr<TrackDoc> &track)
{
    if (!track)
        return;
    std::vector<const ClipDoc *> clips;
    clips.reserve(std::size_t(track->ClipCount()));
    for (int k = 0; k < track->ClipCount(); ++k)
        clips.push_back(track->Clip(k).get());
    // The origin spares a pool row that shows the same clip.
    removeItems(clips, ClipListItem::FromArrangement);
}

void ClipBoard::setArrangement(const ref_ptr<ArrangerDoc> &arrangement)
{
    if (_arrangement) {
        _arrangement->detach(this);
        for (int t = 0; t < _arrangement->TrackCount(); ++t)
            removeTrackRows(_arrangement->Track(t));
    }
    _arrangement = arrangement;
    if (_arrangement) {
        _arrangement->attach(this);
        for (int t = 0; t < _arrangement->TrackCount(); ++t)
            addTrackRows(_arrangement->Track(t));
    }
    layoutItems(0);
}

bool ClipBoard::isItemShown(const ClipListItem *row) const
{
    // A row without a clip counts as a clip with an empty title.
    const ClipDoc *c = row->clip().get();
    bool shown;
    // With an arrangement bound, pool membership decides and not the row's origin: a clip with no
    // place in the pool obeys the arranger switch alone, even when it is a take. Otherwise the
    // take and clip switches apply.
    if (_arrangement && (!_clipBoard || !c || _items.documentIndex(c) < 0))
        shown = _showArrangerClips;
    else
        shown = c && c->isTake() ? _showTakes : _showClips;
    if (!shown)
        return false;
    const QString title = c ? c->Title() : QString();
    // Every word must occur somewhere in the title, in any order and any case: with the words
    // "bass" and "2", "Slap Bass 12" stays and "Bass 1" goes. Without words each row passes.
    for (const QString &word : _filterWords)
        if (!title.contains(word, Qt::CaseInsensitive))
            return false;
    return true;
}

void ClipBoard::layoutItems(int from)
{
    // The mode is copied here, so setSortMode has no effect on the rows until the next layout.
    _items.sortMode = _sortMode;
    doLayout(from);
}

int ClipBoard::notify(ObservedSubject *subject, Event *event)
{
    const bool fromArrangement = _arrangement && subject == static_cast<ObservedSubject *>(_arrangement.get());
    if (dynamic_cast<RemoveObservedSubjectEvent *>(event)) {
        if (fromArrangement)
            setArrangement(nullptr);
        else if (_clipBoard && subject == static_cast<ObservedSubject *>(_clipBoard.get()))
            setClipBoard(nullptr);
        return 0;
    }
    if (fromArrangement) {
        if (auto *removed = dynamic_cast<RemoveTrackEvent *>(event)) {
            removeTrackRows(removed->track);
            // Rows follow the arrangement even while its clips are switched off, so switching them
            // on takes a layout and no rebuilding. Only the repaint can be skipped.
            if (_showArrangerClips)
                scheduleRepaint();
            return 0;
        }
        if (auto *added = dynamic_cast<AddedTrackEvent *>(event)) {
            addTrackRows(added->track);
            if (_showArrangerClips)
                scheduleRepaint();
            return 0;
        }
        if (auto *child = dynamic_cast<ChildChangedEvent *>(event)) {
            // Placements put on or taken off a track add or remove that track's rows only.
            Event *inner = child->childEvent();
            if (auto *added = dynamic_cast<AddedClipEvent *>(inner)) {
                addItem(added->clip, rowCount(), false, ClipListItem::FromArrangement);
                scheduleRepaint();
            } else if (auto *removed = dynamic_cast<RemoveClipEvent *>(inner)) {
                // If the clip has several placements, one row goes, the first found, which matches
                // the one placement taken off.
                removeItem(removed->clip, false, ClipListItem::FromArrangement);
                scheduleRepaint();
            } else if (!dynamic_cast<ClipMovedEvent *>(inner)) {
                // One wrapper is peeled off, so the base can find a clip's title or length change
                // inside the inner event. Moves are kept from it: no sort mode uses the position
                // on a track, and the base would schedule a repaint for them.
                ClipList::notify(subject, inner);
            }
        }
        return 0;
    }
    return ClipList::notify(subject, event);
}

void ClipBoard::setFilter(const QString &text)
{
    _filterText = text;
    _filterWords = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    layoutItems(0);
}

void ClipBoard::decodeDrag(const QMimeData *mime)
{
    _dragEntries.clear();
    _dragAccepted = false;
    // Set before the early returns, so that a refused drag is not decoded again at each move.
    _dragDecoded = true;
    QString text;
    if (hasSectionString(mime)) {
        if (!sectionStringText(mime, text))
            return;
        QList<DroppedFile> entries = sectionStringEntries(text);
        // One packed project among the entries refuses the whole drag.
        for (const DroppedFile &entry : entries)
            if (isPackedProjectEntry(entry))
                return;
        _dragEntries = std::move(entries);
        _dragAccepted = true;
    } else if (hasDropText(mime) && dropText(mime, text)) {
        _dragEntries = fileListEntries(text);
        _dragAccepted = true;
    }
}

void ClipBoard::forgetDrag()
{
    _dragEntries.clear();
    _dragAccepted = false;
    _dragDecoded = false;
}

void ClipBoard::dragEnterEvent(QDragEnterEvent *e)
{
    decodeDrag(e->mimeData());
    if (_dragAccepted)
        e->acceptProposedAction();
    else
        e->ignore();
}

void ClipBoard::dragMoveEvent(QDragMoveEvent *e)
{
    if (!_dragDecoded)
        decodeDrag(e->mimeData());
    if (_dragAccepted)
        e->acceptProposedAction();
    else
        e->ignore();
}

void ClipBoard::dragLeaveEvent(QDragLeaveEvent *e)
{
    forgetDrag();
    ClipList::dragLeaveEvent(e);
}

void ClipBoard::dropEvent(QDropEvent *e)
{
    if (!_dragDecoded)
        decodeDrag(e->mimeData());
    const QList<DroppedFile> entries = _dragAccepted ? _dragEntries : QList<DroppedFile>();
    forgetDrag();
    int queued = 0;
    for (const DroppedFile &entry : entries) {
        // Only files that can be read become entries; the rest of the drop still counts.
        if (!isDroppableFile(entry.file) || isPackedProjectEntry(entry))
            continue;
        _dropQueue.push_back(entry);
        ++queued;
    }
    // Three files with one unreadable still make an accepted drop of two; with none usable the
    // drop is refused. The source is told it was a copy, even if it proposed a move.
    if (queued > 0) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void ClipBoard::processDrop()
{
    // A slot of addClipFromFile may let the timer run again before it returns; the flag makes that
    // nested call do nothing, so one file is finished before the next starts.
    if (_busy)
        return;
    _busy = true;
    if (!_dropQueue.empty()) {
        const DroppedFile entry = _dropQueue.front();
        // Off the queue before the signal, so a file is handed over once whatever the slots do.
        _dropQueue.pop_front();
        if (auto *v = qobject_cast<ClipBoardView *>(_view)) {
            emit v->addClipFromFile(entry.file, entry.title);
            // A leftover filter could hide the clip just added. The filter line is a separate
            // widget, so it learns of the change through the signal.
            setFilter(QString());
            emit v->filterCleared();
        }
    }
    _busy = false;
}

// ---- ClipBoardView ----

ClipBoardView::ClipBoardView(QWidget *parent, const char *name, int lineHeight, bool showLength, bool showIndex)
    : ClipListView(parent, name, lineHeight, showLength, showIndex)
{
    // board() casts the list to ClipBoard unchecked, so this has to be one.
    setList(new ClipBoard(this, "ClipBoard", lineHeight, showLength, showIndex));
}

void ClipBoardView::setClipBoard(const ref_ptr<ClipBoardDoc> &doc)
{
    board()->setClipBoard(doc);
}

void ClipBoardView::setArrangement(const ref_ptr<ArrangerDoc> &arrangement)
{
    board()->setArrangement(arrangement);
}

void ClipBoardView::setSortMode(int mode)
{
    board()->setSortMode(mode);
    // This only repaints; layoutItems is what takes over the mode and reorders the rows.
    board()->update();
}

int ClipBoardView::sortMode() const
{
    return board()->sortMode();
}

ClipBoardDoc *ClipBoardView::poolDocument() const
{
    return board() ? board()->clipBoard().get() : nullptr;
}

void ClipBoardView::showClips(int on)
{
    board()->setShowClips(on != 0);
    board()->layoutItems(0);
}

void ClipBoardView::showTakes(int on)
{
    board()->setShowTakes(on != 0);
    board()->layoutItems(0);
}

void ClipBoardView::showArrangerClips(int on)
{
    board()->setShowArrangerClips(on != 0);
    board()->layoutItems(0);
}

void ClipBoardView::sortByDate()
{
    // The first press from another order gives mode 0, newest first; pressing again gives 3,
    // oldest first, and then 0 again.
    board()->setSortMode(board()->sortMode() == 0 ? 3 : 0);
    board()->layoutItems(0);
}

void ClipBoardView::sortByName()
{
    // Alternates 1, ascending names, with 4, descending; coming from a date or length order it
    // starts with 1.
    board()->setSortMode(board()->sortMode() == 1 ? 4 : 1);
    board()->layoutItems(0);
}

void ClipBoardView::sortByLen()
{
    // Mode 2 puts the shortest clip first, 5 the longest.
    board()->setSortMode(board()->sortMode() == 2 ? 5 : 2);
    board()->layoutItems(0);
}

void ClipBoardView::processDrop()
{
    board()->processDrop();
}

void ClipBoardView::setFilter(const QString &text)
{
    board()->setFilter(text);
}
