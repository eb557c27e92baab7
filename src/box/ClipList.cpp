// The clip list: rows, selection, the band of realised row widgets, and its scroll view.

#include "box/ClipList.h"

#include "doc/clip/ClipDocEvents.h"
#include "doc/track/TrackEvents.h"
#include "gui/widgets/CachedScrollBarStyle.h"

#include <QCollator>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <unordered_map>

// ---- ClipListItems ----

int ClipListItems::compareItems(const ClipListItem *a, const ClipListItem *b) const
{
    const ClipDoc *ca = a->clip().get();
    const ClipDoc *cb = b->clip().get();
    // A row without a clip compares as an empty name, time 0 and length 0, so it needs no special
    // case below.
    auto name = [](const ClipDoc *c) { return c ? c->Name() : QString(); };
    auto byName = [&] { return QString::localeAwareCompare(name(ca), name(cb)); };
    auto created = [](const ClipDoc *c) { return c ? c->CreationTime().toSecsSinceEpoch() : 0; };
    auto length = [](const ClipDoc *c) { return c ? int64_t(c->Length()) : 0; };
    // Differences are reduced to a sign in 64 bits: cast straight to int, a difference of
    // 4294967296 would come out as 0, a false tie.
    auto sign = [](int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; };
    switch (sortMode) {
    // Mode 0 is newest first, 3 oldest first, 2 shortest first, 5 longest first. Ties in these
    // four fall back to ascending names, whichever way the main key runs.
    case 0:
        if (created(ca) != created(cb))
            return sign(created(cb) - created(ca));
        return byName();
    case 2:
        if (length(ca) != length(cb))
            return sign(length(ca) - length(cb));
        return byName();
    case 3:
        if (created(ca) != created(cb))
            return sign(created(ca) - created(cb));
        return byName();
    case 4:
        return -byName();
    case 5:
        if (length(ca) != length(cb))
            return sign(length(cb) - length(ca));
        return byName();
    // Pool order. A clip outside the pool has index -1 and so comes before the first pooled one;
    // without a document the rows tie and keep their order in the stable sort.
    case 6:
        if (!document)
            return 0;
        return sign(int64_t(documentIndex(ca)) - documentIndex(cb));
    default:
        return byName();
    }
}

bool ClipListItems::isSorted() const
{
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (compareItems(rows[i - 1].get(), rows[i].get()) > 0)
            return false;
    return true;
}

void ClipListItems::sort()
{
    // A name compared through the collator and a creation time turned into seconds (a time
    // zone conversion) at every comparison cost more than all the rest of a large list's
    // layout: each row's keys are taken once instead, and the rows move only when out of
    // order. The order is compareItems' own (isSorted holds after it).
    const std::size_t n = rows.size();
    const bool names = sortMode != 6;
    const bool byCreation = sortMode == 0 || sortMode == 3;
    const bool byLength = sortMode == 2 || sortMode == 5;
    std::vector<QCollatorSortKey> nameKeys;
    std::vector<char> emptyName(n, 1);
    std::vector<int64_t> key(n, 0);
    if (names)
        nameKeys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ClipDoc *c = rows[i]->clip().get();
        if (names) {
            const QString name = c ? c->Name() : QString();
            emptyName[i] = name.isEmpty();
            nameKeys.push_back(QCollator::defaultSortKey(name));
        }
        if (c && byCreation)
            key[i] = c->CreationTime().toSecsSinceEpoch();
        else if (c && byLength)
            key[i] = int64_t(c->Length());
        else if (sortMode == 6)
            key[i] = documentIndex(c);
    }
    auto sign = [](int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; };
    // An empty name comes before any other, as QString::localeAwareCompare has it.
    auto byName = [&](std::size_t a, std::size_t b) {
        // With a empty and b not, this gives 0 - 1 = -1, so a goes first; two empty names give 0.
        if (emptyName[a] || emptyName[b])
            return int(emptyName[b]) - int(emptyName[a]);
        return nameKeys[a].compare(nameKeys[b]);
    };
    auto compare = [&](std::size_t a, std::size_t b) {
        switch (sortMode) {
        case 0:
        case 5:
            return key[a] != key[b] ? sign(key[b] - key[a]) : byName(a, b);
        case 2:
        case 3:
            return key[a] != key[b] ? sign(key[a] - key[b]) : byName(a, b);
        case 4:
            return -byName(a, b);
        case 6:
            return document ? sign(key[a] - key[b]) : 0;
        default:
            return byName(a, b);
        }
    };
    bool ordered = true;
    for (std::size_t i = 1; i < n && ordered; ++i)
        ordered = compare(i - 1, i) <= 0;
    if (ordered)
        return;
    // Indices are sorted and not rows, because the keys are addressed by the old row number. An
    // order of 2, 0, 1 then puts the old row 2 first.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    // Stability keeps rows that compare equal, such as two clips of one name, from changing places
    // between layouts.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; });
    std::vector<std::unique_ptr<ClipListItem>> sorted;
    sorted.reserve(n);
    for (std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

void ClipListItems::buildDocumentIndex() const
{
    _index.clear();
    const int count = document ? document->ClipCount() : 0;
    _index.reserve(std::size_t(count));
    // A clip pooled twice answers with its first place.
    for (int i = 0; i < count; ++i)
        _index.emplace(document->clipAt(i).get(), i);
    _indexedCount = count;
    _indexed = true;
}

int ClipListItems::documentIndex(const ClipDoc *clip) const
{
    if (!document)
        return -1;
    // The table answers only while it matches the document; an answer it gives is checked.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!_indexed || _indexedCount != document->ClipCount())
            buildDocumentIndex();
        const auto it = _index.find(clip);
        // A miss is not checked against the pool, so the table has to be dropped when clips change
        // but their number does not; ClipList::notify does that.
        if (it == _index.end())
            return -1;
        if (document->clipAt(it->second).get() == clip)
            return it->second;
        // Another clip sits at that place, as after a reordering. If the table says 3 and the clip
        // is now at 5, the check at 3 fails and the second attempt answers 5 from a new table.
        _indexed = false;
    }
    return document->indexOf(clip);
}

// ---- ClipList ----

ClipList::ClipList(ClipListView *view, const char *name, int lineHeight, bool showLength, bool showIndex)
    : QFrame(view ? view->viewport() : nullptr), RepaintScheduler(this), _view(view), _lineHeight(lineHeight),
      _showLength(showLength), _showIndex(showIndex)
{
    setObjectName(QLatin1String(name));
}

ClipList::~ClipList()
{
    // Rows give their widgets back first; the cached widgets go with the list's children.
    _items.rows.clear();
    for (QWidget *w : _widgetCache)
        delete w;
    _widgetCache.clear();
}

QWidget *ClipList::takeCachedWidget()
{
    if (_widgetCache.empty())
        return nullptr;
    QWidget *w = _widgetCache.front();
    _widgetCache.erase(_widgetCache.begin());
    return w;
}

void ClipList::cacheWidget(QWidget *w)
{
    _widgetCache.push_back(w);
}

void ClipList::itemPressed(ClipListItem *r, int state)
{
    if (_view)
        emit _view->updatePropClip(r->clip());
    if (!_multiSelection)
        return;
    const bool shift = state & 0x100;
    const bool control = state & 0x200;
    // A press on a selected row leaves the others selected, so a group survives being clicked;
    // control takes just this row out. The anchor does not move in either case.
    if (r->isSelected()) {
        if (control)
            r->setSelected(false);
        return;
    }
    if (!shift && !control)
        for (auto &row : _items.rows)
            if (row->isSelected())
                row->setSelected(false);
    r->setSelected(true);
    // listIndex numbers the shown rows from 1, and n counts the same way. With the anchor at 2 and
    // a press on 5, rows 2, 3 and 4 are selected here; 5 was selected above. Pressing upwards, the
    // row at hi is the anchor, which a shift press does not clear. Hidden rows in between are
    // passed over.
    if (shift && _anchor >= 0) {
        const int lo = std::min(_anchor, r->listIndex());
        const int hi = std::max(_anchor, r->listIndex());
        int n = 0;
        for (auto &row : _items.rows) {
            if (!isItemShown(row.get()))
                continue;
            ++n;
            if (n >= lo && n < hi)
                row->setSelected(true);
        }
    }
    _anchor = r->listIndex();
}

void ClipList::requestEdit(const ref_ptr<ClipDoc> &clip)
{
    if (_view)
        emit _view->editClip(ref_ptr<const ClipDoc>(clip.get()));
}

void ClipList::requestPlay(const ref_ptr<ClipDoc> &clip)
{
    if (_view)
        emit _view->playClip(clip);
}

void ClipList::requestDelete(const ref_ptr<ClipDoc> &clip)
{
    if (_view)
        emit _view->delClip(clip);
}

void ClipList::requestDeleteDelayed(const ref_ptr<ClipDoc> &clip)
{
    if (_view)
        emit _view->delClipDelayed(clip);
}

void ClipList::requestProperties(const ref_ptr<ClipDoc> &clip)
{
    if (_view)
        emit _view->propClip(clip);
}

void ClipList::requestCopyAudio(const ref_ptr<ClipDoc> &clip)
{
    if (_view)
        emit _view->copyAudio(clip);
}

void ClipList::selectedClips(ClipDocList &out) const
{
    for (const auto &row : _items.rows)
        if (row->isSelected() && row->clip())
            out.append(row->clip());
}

void ClipList::deleteSelected()
{
    if (!_multiSelection || !_view)
        return;
    ClipDocList clips;
    selectedClips(clips);
    emit _view->delMultipleClips(clips);
}

void ClipList::selectAll()
{
    // Hidden rows are deselected, not merely skipped, so a delete that follows directly does not
    // take clips the filter conceals.
    for (auto &row : _items.rows)
        row->setSelected(isItemShown(row.get()));
}

void ClipList::clearSelection()
{
    for (auto &row : _items.rows)
        if (row->isSelected())
            row->setSelected(false);
}

void ClipList::deleteSelectedDelayed()
{
    if (!_multiSelection || !_view)
        return;
    ClipDocList clips;
    selectedClips(clips);
    // The selection is copied out first, so slots that remove rows do not disturb this loop.
    // Unlike deleteSelected, it emits one signal for each clip.
    for (const ref_ptr<ClipDoc> &clip : clips)
        emit _view->delClipDelayed(clip);
}

// Takes y in list coordinates and scrolls just far enough. With the top at 100 and a viewport of
// 200, y 350 sets the bar to 151, making 350 the last visible line; y from 100 to 299 leaves it
// alone.
void ClipList::ensureVisible(int, int y)
{
    if (!_view)
        return;
    QScrollBar *bar = _view->verticalScrollBar();
    const int top = bar->value();
    const int h = _view->viewport()->height();
    if (y < top)
        bar->setValue(y);
    else if (y >= top + h)
        bar->setValue(y - h + 1);
}

void ClipList::openContextMenu(ClipListItem *r)
{
    if (!_view || !r)
        return;
    if (r->isSelected()) {
        ClipDocList clips;
        selectedClips(clips);
        // The list is a local, so the pointer is good only while the signal runs; a slot that
        // needs it later has to copy the list.
        emit _view->clipContextMenu(r->clip(), &clips);
    } else {
        emit _view->clipContextMenu(r->clip());
    }
}

ClipListItem *ClipList::addItem(const ref_ptr<ClipDoc> &clip, int index, bool relayout, ClipListItem::Origin origin)
{
    auto row = std::make_unique<ClipListItem>(this, index + 1, _showLength, _showIndex, origin);
    const int w = parentWidget() ? parentWidget()->width() - 24 : 176;
    row->setGeometry(QRect(0, 0, w, _lineHeight));
    ClipListItem *raw = row.get();
    // Out-of-range indices are clamped: -1 inserts at the front, 9 in a list of 5 rows at the end.
    const std::size_t at = std::min<std::size_t>(std::size_t(std::max(index, 0)), _items.rows.size());
    raw->setPosition(int(at));
    _items.rows.insert(_items.rows.begin() + std::ptrdiff_t(at), std::move(row));
    raw->setClip(clip);
    if (relayout)
        layoutItems(0);
    return raw;
}

void ClipList::removeRowAt(int index, bool relayout)
{
    _items.rows.erase(_items.rows.begin() + index);
    // The anchor counts from 1, so with 4 rows left an anchor of 4 still fits and 5 is dropped.
    if (_anchor > rowCount())
        _anchor = -1;
    if (relayout)
        layoutItems(index);
}

void ClipList::removeItem(const ref_ptr<ClipDoc> &clip, bool relayout, ClipListItem::Origin origin)
{
    // Clip and origin must both match, since the same clip can have a pool row and an arrangement
    // row.
    for (int i = 0; i < rowCount(); ++i)
        if (row(i)->clip() == clip && row(i)->origin() == origin) {
            removeRowAt(i, relayout);
            return;
        }
}

void ClipList::removeItems(const std::vector<const ClipDoc *> &clips, ClipListItem::Origin origin)
{
    // Each clip takes the first row of its own still there, as removeItem does: a clip
    // listed twice takes its first two rows.
    std::unordered_map<const ClipDoc *, int> wanted;
    for (const ClipDoc *c : clips)
        ++wanted[c];
    auto &rows = _items.rows;
    // One pass over the rows replaces a search per clip. The counts are captured by reference, so
    // they hold across the calls even if the algorithm copies the predicate. The layout is left to
    // the caller.
    auto kept = std::remove_if(rows.begin(), rows.end(), [&](const std::unique_ptr<ClipListItem> &r) {
        if (r->origin() != origin)
            return false;
        auto it = wanted.find(r->clip().get());
        if (it == wanted.end() || it->second == 0)
            return false;
        --it->second;
        return true;
    });
    rows.erase(kept, rows.end());
    if (_anchor > rowCount())
        _anchor = -1;
}

void ClipList::refreshItems()
{
    for (auto &row : _items.rows)
        row->setClip(row->clip());
}

int ClipList::rowWidth() const
{
    return _view ? _view->width() - 24 : 176;
}

bool ClipList::isItemShown(const ClipListItem *) const
{
    // The base hides nothing. Range selection, selectAll and doLayout ask this method, so a
    // subclass filters rows by overriding it.
    return true;
}

void ClipList::retranslateItems()
{
    refreshItems();
}

void ClipList::updateItemWidget(ClipListItem *r)
{
    if (!r->isShown())
        return;
    // Rows that touch the viewport are realised and the rest give their widgets up, so the widget
    // count follows the view's height and not the number of clips. Scrolled to 100 in a view 200
    // high, rows of height 20 qualify with a top from 80 to 300, both included.
    const int scroll = _view ? _view->scrollPosition() : 0;
    const int viewHeight = _view ? _view->viewport()->height() : height();
    const int y = r->geometry().top();
    if (scroll - r->geometry().height() <= y && y <= scroll + viewHeight)
        r->realize();
    else
        r->unrealize();
}

void ClipList::updateItemWidgets()
{
    for (auto &row : _items.rows)
        updateItemWidget(row.get());
}

void ClipList::moveEvent(QMoveEvent *e)
{
    QFrame::moveEvent(e);
    // Scrolling moves the list inside the viewport, which makes this the place where rows entering
    // and leaving the view are noticed.
    updateItemWidgets();
}

int ClipList::shownCount() const
{
    int n = 0;
    for (const auto &row : _items.rows)
        if (row->isShown())
            ++n;
    return n;
}

int ClipList::liveWidgetCount() const
{
    int n = 0;
    for (const auto &row : _items.rows)
        if (row->widget())
            ++n;
    return n;
}

void ClipList::doLayout(int from)
{
    setUpdatesEnabled(false);
    _items.sort();
    const int w = rowWidth();
    int y = 0;
    int n = 1;
    // The loop starts at 0 even when from is larger, because y and n add up over the shown rows
    // before it. With three shown rows of height 20 and from at 3, a shown row 3 gets y 60 and
    // number 4.
    for (int d = 0; d < rowCount(); ++d) {
        ClipListItem *r = row(d);
        r->setPosition(d);
        if (isItemShown(r)) {
            if (d >= from) {
                const QRect target(0, y, w, _lineHeight);
                if (r->geometry() != target)
                    r->setGeometry(target);
                if (r->listIndex() != n)
                    r->setListIndex(n);
                if (!r->isShown())
                    r->show();
            }
            y += _lineHeight;
            ++n;
        } else if (d >= from) {
            r->hide();
        }
        updateItemWidget(r);
    }
    // The two view frame terms cancel: a viewport of 300 gives at least 300 less the list's own
    // frame. The list thus fills the viewport even with few rows, and drops in the empty space
    // reach it.
    const int frames = _view ? 2 * (frameWidth() + _view->frameWidth()) : 0;
    const int h = std::max(y, (_view ? _view->viewport()->height() + 2 * _view->frameWidth() : 0) - frames);
    if (size() != QSize(w, h)) {
        resize(w, std::max(h, 0));
        if (_view)
            _view->updateScrollBars();
    }
    setUpdatesEnabled(true);
}

void ClipList::setLineHeight(int h)
{
    _lineHeight = std::max(h, 1);
}

void ClipList::setShowIndex(bool on)
{
    _showIndex = on;
    for (auto &row : _items.rows)
        row->setShowIndex(on);
}

void ClipList::setShowLength(bool on)
{
    _showLength = on;
    for (auto &row : _items.rows)
        row->setShowLength(on);
}

void ClipList::setPlayState(const ref_ptr<ClipDoc> &clip)
{
    for (auto &row : _items.rows)
        row->setPlaying(clip);
}

int ClipList::notify(ObservedSubject *subject, Event *event)
{
    // Events of the pool itself may shift places without changing its count, so the lookup table
    // is dropped before anything else. A child's change moves no clip and keeps it.
    if (_items.document && subject == static_cast<ObservedSubject *>(_items.document.get()) &&
        !dynamic_cast<ChildChangedEvent *>(event))
        _items.forgetDocumentIndex();
    if (auto *added = dynamic_cast<AddedClipEvent *>(event)) {
        addItem(added->clip, added->index, false);
        scheduleRepaint();
    } else if (auto *removed = dynamic_cast<RemoveClipEvent *>(event)) {
        removeItem(removed->clip, false);
        scheduleRepaint();
    } else if (auto *child = dynamic_cast<ChildChangedEvent *>(event)) {
        Event *inner = child->childEvent();
        // The title feeds the filter and the length a sort key, so such a change can hide a row or
        // move it.
        if (dynamic_cast<ClipTextChangedEvent *>(inner) || dynamic_cast<ClipTitleChangedEvent *>(inner) ||
            dynamic_cast<ClipLengthChangedEvent *>(inner))
            scheduleRepaint();
    } else if (dynamic_cast<ClipMovedEvent *>(event)) {
        scheduleRepaint();
    }
    return 0;
}

// ---- ClipListView ----

ClipListView::ClipListView(QWidget *parent, const char *name, int lineHeight, bool showLength, bool showIndex)
    : QAbstractScrollArea(parent), _lineHeight(lineHeight), _showLength(showLength), _showIndex(showIndex)
{
    setObjectName(QLatin1String(name));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(3);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Full height beside the arranger or short above the cutters, traded at each layout switch.
    verticalScrollBar()->setStyle(CachedScrollBarStyle::shared());
    _clipColor = QColor(Qt::red).darker(200);
    _takeColor = QColor(Qt::blue).lighter(150);
    _notInCBColor = Qt::darkGray;
}

ClipListView::~ClipListView()
{
    // The list is a child of the viewport and would otherwise go in the base destructor, when this
    // class's part of the view is already gone, while the list still holds a pointer to it.
    delete _list.data();
}

void ClipListView::setList(ClipList *list)
{
    _list = list;
    list->move(0, 0);
    list->show();
}

int ClipListView::scrollPosition() const
{
    return verticalScrollBar()->value();
}

void ClipListView::updateScrollBars()
{
    if (!_list)
        return;
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(std::max(page, 1));
    bar->setSingleStep(std::max(_lineHeight, 1));
    // Fifty rows of 20 make 1000; with a page of 300 the range is 0 to 700. setRange may clamp the
    // value, so the list is moved after it, and directly, because an unchanged value triggers no
    // scrollContentsBy.
    bar->setRange(0, std::max(_list->height() - page, 0));
    _list->move(0, -bar->value());
}

void ClipListView::scrollContentsBy(int, int)
{
    if (_list)
        _list->move(0, -verticalScrollBar()->value());
}

void ClipListView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (_list)
        _list->layoutItems(0);
    // doLayout calls this only if the list's size changed, but the page can change with the
    // viewport alone, so it is called here as well.
    updateScrollBars();
}

void ClipListView::setShowLength(bool on)
{
    _showLength = on;
    if (_list) {
        _list->setShowLength(on);
        _list->layoutItems(0);
    }
}

void ClipListView::setShowIndex(bool on)
{
    _showIndex = on;
    if (_list)
        _list->setShowIndex(on);
}

void ClipListView::setLineHeight(int h)
{
    _lineHeight = std::max(h, 1);
    if (_list) {
        _list->setLineHeight(_lineHeight);
        _list->layoutItems(0);
    }
}

void ClipListView::setUseCommonColors(bool on)
{
    // Stored before the refresh, so rows that ask the view for it get the new value.
    _useCommonColors = on;
    if (_list)
        _list->refreshItems();
}

void ClipListView::setClipColor(const QColor &c)
{
    _clipColor = c;
    if (_list)
        _list->refreshItems();
}

void ClipListView::setTakeColor(const QColor &c)
{
    _takeColor = c;
    if (_list)
        _list->refreshItems();
}

void ClipListView::setSelectedColor(const QColor &c)
{
    _selectedColor = c;
    if (_list)
        _list->refreshItems();
}

void ClipListView::setNotInCBColor(const QColor &c)
{
    _notInCBColor = c;
    if (_list)
        _list->refreshItems();
}

void ClipListView::setPlayState(ref_ptr<ClipDoc> clip)
{
    if (_list)
        _list->setPlayState(clip);
}

void ClipListView::selectAll()
{
    if (_list)
        _list->selectAll();
}

void ClipListView::clearSelection()
{
    if (_list)
        _list->clearSelection();
}
