// The arranger's share of the common pane operations that need no clip ring: zooming in
// and out (around the item a gesture holds, else the locator), the vertical zoom, and the
// markers at the locator.

#include "arranger/ArrangerClipActions.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerMarkers.h"
#include "arranger/ArrangerPositionBar.h"
#include "arranger/MTArrangerControl.h"
#include "arranger/TextMarkerBar.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/actions/MarkerActions.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "gui/templates/Templates.h"
#include "gui/widgets/PositionBar.h"

#include <QCursor>
#include <QMouseEvent>

#include <algorithm>
#include <type_traits>

namespace {

// The time under a gesture in progress: the pointer in the view, else the marker being
// dragged on the marker line.
bool zoomAnchor(const ArrangerEdit *view, const TextMarkerBar *markers, int64_t &anchor)
{
    // The pointer wins over the marker. With neither gesture running, anchor is left untouched, so
    // callers must go by the returned flag and not by the value.
    int pos = 0, trackPos = 0;
    if (view && view->dragPosition(&pos, &trackPos)) {
        anchor = pos;
        return true;
    }
    LocatorPos m = 0;
    if (markers && markers->currentMarkerPos(&m)) {
        anchor = m;
        return true;
    }
    return false;
}

} // namespace

int MTArrangerControl::zoomIn()
{
    if (!_tracks)
        return 0;
    const int64_t S = _tracks->viewStart(), L = _tracks->viewLength(), D = docLength();
    int64_t anchor = 0;
    const bool anchored = zoomAnchor(_tracks, _markerLine, anchor);
    int64_t start;
    // The distance from the view start to the anchor halves along with the length, so the anchor
    // keeps its column: S 1000, L 800 and anchor 1400 give start 1200 and length 400, halfway in
    // both. A visible locator lands in the middle instead: at 1300 the start is 1100. With
    // neither, the middle of the old view is kept.
    if (anchored)
        start = anchor - (anchor - S) / 2;
    else if (S <= _locator && _locator <= S + L)
        start = _locator - L / 4;
    else
        start = S + L / 4;
    // A length of 1 would halve to 0, so 1 is the floor here. The inner max below keeps the
    // clamp's upper bound from falling under 0, which std::clamp does not allow.
    const int64_t length = L / 2 == 0 ? 1 : std::min(D, L / 2);
    timeViewChanged(LocatorPos(std::clamp<int64_t>(start, 0, std::max<int64_t>(D - length, 0))),
                    LocatorDiff(length));
    // Limiting the view can shift the anchor to another column, so the pointer is put back over
    // it. This has to follow timeViewChanged, because xAt must answer for the new view. The
    // pointer's height stays as it was.
    if (anchored)
        QCursor::setPos(_tracks->mapToGlobal(QPoint(_tracks->xAt(anchor), _tracks->mapFromGlobal(QCursor::pos()).y())));
    return 0;
}

int MTArrangerControl::zoomOut()
{
    if (!_tracks)
        return 0;
    const int64_t S = _tracks->viewStart(), L = _tracks->viewLength(), D = docLength();
    int64_t anchor = 0;
    const bool anchored = zoomAnchor(_tracks, _markerLine, anchor);
    // Doubles the anchor's distance from the start: S 1000 and anchor 1400 give start 600, so 400
    // becomes 800 while the length doubles too. Without a gesture the middle of the view stays
    // put; the locator plays no part here, unlike in zoomIn.
    const int64_t start = anchored ? 2 * S - anchor : S - L / 2;
    // From half the document on, the view takes in all of it: with D 1000 a length of 400 becomes
    // 800, and 500 becomes 1000.
    const int64_t length = L < D / 2 ? std::max<int64_t>(2 * L, 1) : D;
    timeViewChanged(LocatorPos(std::clamp<int64_t>(start, 0, std::max<int64_t>(D - length, 0))),
                    LocatorDiff(length));
    if (anchored)
        QCursor::setPos(_tracks->mapToGlobal(QPoint(_tracks->xAt(anchor), _tracks->mapFromGlobal(QCursor::pos()).y())));
    return 0;
}

// Takes the wanted view height in thousandths of a track, so 2500 means two and a half tracks. It
// is brought between one track and all of them; a track count of 0 is taken as one, so that the
// bounds stay in order.
void MTArrangerControl::zoomTrackView(int len)
{
    if (!_trackPositionBar)
        return;
    const int64_t S = _trackPositionBar->viewStart(), V = std::max<int64_t>(_trackPositionBar->viewLength(), 1);
    const int64_t all = int64_t(std::max(_trackCount, 1)) * 1000;
    const int64_t d = std::clamp<int64_t>(len, 1000, all);
    int pos = 0, p = 0;
    const bool gesture = _tracks && _tracks->dragPosition(&pos, &p);
    // Keeps the dragged point at the same fraction of the view, rounded: S 0, V 4000, p 3000 and d
    // 3000 give 3000 - 2250 = 750, three quarters down before and after. Otherwise the middle
    // stays: the same S, V and d give 500.
    const int64_t start = gesture ? p - (d * (p - S) + V / 2) / V : S + (V - d) / 2;
    trackViewChanged(int(std::clamp<int64_t>(start, 0, all - d)), int(d));
    if (gesture) {
        const int row = int((int64_t(_tracks->trackHeight()) * p + 500) / 1000);
        const QPoint local = _tracks->mapFromGlobal(QCursor::pos());
        if (local.y() != row)
            QCursor::setPos(_tracks->mapToGlobal(QPoint(local.x(), row)));
        // The gesture goes on with the new geometry.
        QMouseEvent move(QEvent::MouseMove, QPointF(_tracks->mapFromGlobal(QCursor::pos())), QCursor::pos(),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns and takes no ownership, so a local object
        // will do.
        QCoreApplication::sendEvent(_tracks, &move);
    }
}

int MTArrangerControl::zoomInVert()
{
    // With one track in view the request becomes 0, and zoomTrackView lifts it back to 1000.
    if (_trackPositionBar)
        zoomTrackView(int(_trackPositionBar->viewLength()) - 1000);
    return 0;
}

int MTArrangerControl::zoomOutVert()
{
    if (_trackPositionBar)
        zoomTrackView(int(_trackPositionBar->viewLength()) + 1000);
    return 0;
}

int MTArrangerControl::delMarker()
{
    if (!_doc || !_tracks || !CmdMgr())
        return 0;
    const int x = _tracks->xAt(_locator);
    // Three pixels expressed as time, so the catch range on screen is the same at each zoom: at
    // 100 samples per pixel it is 300.
    const LocatorDiff reach = std::max<LocatorDiff>(_tracks->locatorAtX(x + 3) - _tracks->locatorAtX(x), 0);
    // One marker is taken from all the snap lists together. If it belongs to another list nothing
    // is deleted, even with a text marker slightly farther off but still within reach.
    const MarkerRef m = findNearestMarker(_tracks->markerListsForSnap(), _locator, reach);
    // Only a text marker of the arrangement: CD markers belong to the CD actions.
    if (!m.isValid() || m.list.get() != _doc->TextMarkers().get())
        return 0;
    return arrangermarkers::delTextMarker(*CmdMgr(), m.list, m.index);
}

int MTArrangerControl::setMarker()
{
    if (!_doc)
        return rc::NO_OBJECT;
    if (!CmdMgr())
        return rc::NO_OBJECT;
    return arrangermarkers::addTextMarker(*CmdMgr(), ref_ptr<TextMarkerList>(_doc->TextMarkers().get()), _locator,
                                          QString());
}

int MTArrangerControl::nextMarker()
{
    if (!_doc || !_tracks)
        return rc::NO_OBJECT;
    const MarkerRef m = findNextMarker(_tracks->markerListsForSnap(), _locator);
    // Without a marker ahead, the largest 32-bit value is clamped to the document length, so the
    // locator jumps to the end.
    const int64_t p = m.isValid() ? int64_t(m.list->Marker(m.index)->Locator()) : INT32_MAX;
    moveLocatorByHotkey(LocatorPos(std::clamp<int64_t>(p, 0, docLength())));
    return 0;
}

int MTArrangerControl::prevMarker()
{
    if (!_doc || !_tracks)
        return rc::NO_OBJECT;
    const MarkerRef m = findPreviousMarker(_tracks->markerListsForSnap(), _locator);
    // Without one the locator goes to the end of the document, as the next-marker jump does.
    const int64_t p = m.isValid() ? int64_t(m.list->Marker(m.index)->Locator()) : INT32_MAX;
    moveLocatorByHotkey(LocatorPos(std::clamp<int64_t>(p, 0, docLength())));
    return 0;
}

int MTArrangerControl::editMarker()
{
    if (!_doc)
        return rc::NO_OBJECT;
    const ref_ptr<TextMarkerList> list(_doc->TextMarkers().get());
    const int i = list->indexOfMarkerAt(_locator);
    if (i < 0)
        return rc::NO_OBJECT;
    // Without a host no dialog opens, yet the result is still 0.
    if (_host)
        _host->openMarkerDialog(list, i);
    return 0;
}

// Names the view's signals that connectClipActions handles. connectWidgets adds them to the list
// of requests the log leaves out, so a signal connected there must be named here as well. The
// names are plain strings, so the compiler will not notice a slip.
QStringList MTArrangerControl::clipActionRequests()
{
    return {QStringLiteral("fadeInClips"),  QStringLiteral("fadeOutClips"), QStringLiteral("fadeInStretchClips"),
            QStringLiteral("fadeOutStretchClips"), QStringLiteral("deleteClips"), QStringLiteral("muteClips"),
            QStringLiteral("freezeClips"),  QStringLiteral("duckClips"),    QStringLiteral("normalizeClips")};
}

QStringList MTArrangerControl::markerRequests()
{
    return {QStringLiteral("addTextMarker"), QStringLiteral("editTextMarker"), QStringLiteral("moveTextMarker"),
            QStringLiteral("delTextMarker"), QStringLiteral("openMarkerMenu")};
}

void MTArrangerControl::connectClipActions()
{
    using A = ref_ptr<ArrangerDoc>;
    using L = ClipDocList;
    using M = ref_ptr<TextMarkerList>;
    using arrangeractions::PlacementState;
    // code refers to the emitter's variable, which holds the result once the signal returns. That
    // works only with a direct connection, and without a command manager the variable keeps its
    // old value.
    const auto fades = [this](const L &clips, LocatorDiff length, bool out, ErrorCode &code) {
        if (CommandManager *mgr = CmdMgr())
            code = arrangeractions::fadeClips(*mgr, clips, length, out, templateDefaultPath);
    };
    const auto stretch = [this](const L &clips, double h, double v, bool out) {
        if (CommandManager *mgr = CmdMgr())
            arrangeractions::fadeStretchClips(*mgr, clips, h, v, out);
    };
    const auto state = [this](A a, const L &clips, PlacementState which, bool on) {
        CommandManager *mgr = CmdMgr();
        if (!mgr || !a)
            return;
        const auto duckTemplate = [this](const ref_ptr<ClipDoc> &clip) {
            const QString path = templateDefaultPath(QStringLiteral(".duck"));
            return path.isEmpty() || !_tracks ? 0 : _tracks->setDuckFromTemplate(clip, path);
        };
        arrangeractions::setClipsState(*mgr, *a, clips, which, on, duckTemplate);
    };
    // The handlers copy fades, stretch and state, since these locals are gone by the time a signal
    // arrives.
    if (ArrangerEdit *v = _tracks) {
        connect(v, &ArrangerEdit::fadeInClips, this,
                [fades](A, const L &c, LocatorDiff n, ErrorCode &rc) { fades(c, n, false, rc); });
        connect(v, &ArrangerEdit::fadeOutClips, this,
                [fades](A, const L &c, LocatorDiff n, ErrorCode &rc) { fades(c, n, true, rc); });
        connect(v, &ArrangerEdit::fadeInStretchClips, this,
                [stretch](A, const L &c, double h, double vv, ErrorCode &) { stretch(c, h, vv, false); });
        connect(v, &ArrangerEdit::fadeOutStretchClips, this,
                [stretch](A, const L &c, double h, double vv, ErrorCode &) { stretch(c, h, vv, true); });
        connect(v, &ArrangerEdit::muteClips, this,
                [state](A a, const L &c, bool on) { state(a, c, PlacementState::Muted, on); });
        connect(v, &ArrangerEdit::freezeClips, this,
                [state](A a, const L &c, bool on) { state(a, c, PlacementState::Frozen, on); });
        connect(v, &ArrangerEdit::duckClips, this,
                [state](A a, const L &c, bool on) { state(a, c, PlacementState::DuckMaster, on); });
        connect(v, &ArrangerEdit::deleteClips, this, [this](A a, const L &c) { deleteClips(a, c); });
        connect(v, &ArrangerEdit::normalizeClips, this, [this](A, const L &c) {
            // The level is read on each request, so a changed setting applies without connecting
            // again.
            if (CommandManager *mgr = CmdMgr(); mgr && _host)
                arrangeractions::normalizeClips(*mgr, c, _host->settings().normalizeLevel);
        });
    }
    // Works for both widget classes: a signal pointer needs the class, which is taken here from
    // the type of the argument.
    const auto markers = [this](auto *source) {
        connect(source, &std::remove_pointer_t<decltype(source)>::addTextMarker, this,
                [this](M list, LocatorPos pos, const QString &text) {
                    if (CommandManager *mgr = CmdMgr())
                        arrangermarkers::addTextMarker(*mgr, list, pos, text);
                });
        connect(source, &std::remove_pointer_t<decltype(source)>::editTextMarker, this, [this](M list, int i) {
            if (_host && list && !isCDMarkerList(list.get()))
                _host->openMarkerDialog(list, i);
        });
        connect(source, &std::remove_pointer_t<decltype(source)>::moveTextMarker, this,
                [this](M list, int i, LocatorPos pos, int &newIndex) {
                    // newIndex refers to the emitter's variable, so this too needs a direct
                    // connection; without a command manager it stays unchanged.
                    if (CommandManager *mgr = CmdMgr())
                        arrangermarkers::moveTextMarker(*mgr, list, i, pos, LocatorPos(_maxLocator), newIndex);
                });
        connect(source, &std::remove_pointer_t<decltype(source)>::openMarkerMenu, this,
                [this](M list, int i, const QPoint &) {
                    if (CommandManager *mgr = CmdMgr(); mgr && _doc)
                        arrangermarkers::openMarkerMenu(*mgr, list, i, [this](const M &l, int k) {
                            if (_host)
                                _host->openMarkerDialog(l, k);
                        });
                });
    };
    if (_tracks) {
        markers(_tracks);
        connect(_tracks, &ArrangerEdit::delTextMarker, this, [this](M list, int i) {
            if (CommandManager *mgr = CmdMgr())
                arrangermarkers::delTextMarker(*mgr, list, i);
        });
    }
    if (_markerLine)
        markers(_markerLine);
}
