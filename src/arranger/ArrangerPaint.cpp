// Painting the arranger view: track bands, clips, fades, crossfades, ducking envelopes,
// markers, carried clips, the rubber band and the locators. Only what meets the damaged
// rectangle is drawn; pixel positions reach the painter limited to that rectangle widened
// by 8 px, so that a clip hours long at sample zoom never hands it coordinates near 2^30.

#include "arranger/ArrangerEdit.h"

#include "arranger/DuckClipDoc.h"
#include "basic/Globals.h"
#include "basic/timetext.h"
#include "doc/actions/TrackActions.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/markers/FadeTmpVolumeMarkerList.h"
#include "doc/markers/MarkerLock.h"
#include "doc/track/DisplayData.h"
#include "file/AudioFactory.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>

// The margin keeps an edge that lies outside the damaged rectangle outside it, so no false border
// appears within. With damaged columns 100 to 199, an x of 1,000,000 becomes 207 and -5000 becomes
// 92, while 150 stays 150.
int ArrangerEdit::clampX(int x, const QRect &damaged)
{
    return std::clamp(x, damaged.left() - 8, damaged.right() + 8);
}

void ArrangerEdit::paintEvent(QPaintEvent *e)
{
    // A paint arriving while another is running would share the painting state, so it only asks
    // for a later repaint. Every path that sets _drawing must reach the reset at the end, or the
    // view would stop painting.
    if (_drawing) {
        update();
        return;
    }
    if (width() <= 0 || height() <= 0)
        return;
    _drawing = true;
    // The new count makes aloneFlags discard what it worked out in the previous paint. It has to
    // change before any track is drawn.
    ++_paintCount;
    // Display data missing for a clip is built while it is drawn; a progress display would
    // run the event loop inside this paint and hand it a second paint event.
    AudioFactory *fab = Globals::AudioFab();
    progressFileCallBack *progress = fab ? fab->progressCallBack() : nullptr;
    if (fab)
        fab->setProgressCallBack(nullptr);
    // Painted straight into the widget: the window's backing store already keeps the
    // picture, and a second one of our own cost a copy of every pixel per repaint.
    {
        QPainter p(this);
        p.setFont(font());
        const QRect damaged = e->rect().adjusted(-1, -1, 1, 1) & p.window();
        fillBackground(p, damaged);
        _paintRect = p.window();
        _bigTracks = _trackHeight > 39;
        if (_arrangement) {
            p.setClipRect(damaged);
            // Bodies and frames of all tracks come first, then the selection tiles over them, then
            // waveforms, fades, titles and envelopes. In a single pass the tiles would cover the
            // waveforms and titles.
            paintTracks(p, damaged, LayerBand | LayerSelectionFill | LayerBody | LayerFrame);
            drawSelectionTiles(&p, p.window());
            paintTracks(p, damaged, LayerWave | LayerFades | LayerTitle | LayerDuck);
            // The clip whose envelope is being edited is left out of the layer pass and drawn here
            // instead, above everything before it and with its handles.
            if (_duckClip)
                drawDuckEnvelope(p, damaged, _duckClip, true);
            if (_showMarker)
                drawMarkerLines(p, damaged, ref_ptr<TextMarkerList>(_arrangement->TextMarkers().get()));
            if (_showCDMarkers)
                drawMarkerLines(p, damaged, ref_ptr<TextMarkerList>(_arrangement->CDMarkers().get()));
            drawCarriedClips(p, damaged);
            // A band that was only just started in mode 29, 30 or 32 has width and height 0 and
            // counts as null, so a plain click shows no stray dot.
            if (_editMode >= 29 && _editMode <= 32 && !_rubberBand.isNull()) {
                p.setPen(QPen(palette().color(backgroundRole()), 0, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(_rubberBand.normalized());
            }
            drawStopLocatorLine(p, damaged);
            drawLocatorLine(p, damaged);
        }
    }
    if (fab)
        fab->setProgressCallBack(progress);
    _drawing = false;
}

// The running y is the first row not yet covered. Bands must come in order from top to bottom, and
// the bottom of a band is exclusive. With damaged rows 0 to 99 and bands 0 to 40 and 42 to 82,
// only rows 40 to 41 and 82 to 99 are filled.
void ArrangerEdit::fillBackground(QPainter &p, const QRect &damaged)
{
    const QColor back = palette().color(backgroundRole());
    // The bands cover the background: under opaque band colours only the gaps between
    // them are filled, not every pixel twice.
    const bool opaqueBands = _trackColor.alpha() == 255 && _mutedBackColor.alpha() == 255 &&
                             _otoneBackColor.alpha() == 255 && _mutedOtoneColor.alpha() == 255;
    if (!_arrangement || !opaqueBands) {
        p.fillRect(damaged, back);
        return;
    }
    int y = damaged.top();
    for (int i = 0; i < _arrangement->TrackCount() && y <= damaged.bottom(); ++i) {
        if (!_arrangement->Track(i))
            continue;
        const int top = trackBandTop(i), bottom = trackBandBottom(i);
        if (bottom <= y || top > damaged.bottom())
            continue;
        if (top > y)
            p.fillRect(QRect(QPoint(damaged.left(), y), QPoint(damaged.right(), top - 1)), back);
        y = std::max(y, bottom);
    }
    if (y <= damaged.bottom())
        p.fillRect(QRect(QPoint(damaged.left(), y), damaged.bottomRight()), back);
}

// The layer bits in m choose what is drawn, so the same walk over the tracks serves both passes of
// paintEvent. Solo has to be known over all tracks before the first one is drawn, because one solo
// track gives the others their muted look.
void ArrangerEdit::paintTracks(QPainter &p, const QRect &damaged, int m)
{
    const int n = _arrangement->TrackCount();
    bool anySolo = false;
    for (int i = 0; i < n; ++i) {
        const ref_ptr<TrackDoc> t = _arrangement->Track(i);
        anySolo = anySolo || (t && t->Solo());
    }
    for (int i = 0; i < n; ++i) {
        const ref_ptr<TrackDoc> track = _arrangement->Track(i);
        if (!track)
            continue;
        const int top = trackBandTop(i), bottom = trackBandBottom(i);
        if (bottom <= damaged.top() || top > damaged.bottom())
            continue;
        QColor band;
        bool mutedLook = false;
        if (i == _otoneTrack) {
            mutedLook = track->Muted();
            band = mutedLook ? _mutedOtoneColor : _otoneBackColor;
        } else {
            // As long as any track is the _otoneTrack, all others look muted, whatever their own
            // mute and solo states are.
            mutedLook = _otoneTrack >= 0 || track->Muted() || (anySolo && !track->Solo());
            band = mutedLook ? _mutedBackColor : _trackColor;
        }
        const QRect bandRect(QPoint(damaged.left(), top), QPoint(damaged.right(), bottom - 1));
        if (m & LayerBand)
            p.fillRect(bandRect, band);
        if (m & LayerSelectionFill)
            drawSelectionFill(&p, bandRect);
        const int muted = mutedLook ? LayerMutedLook : 0;
        // Within a layer the unselected clips are drawn before the selected ones, so a selected
        // clip lies on top where clips overlap. A call whose layer bit is missing from m returns
        // at once.
        paintTrackLayer(p, damaged, i, (m & LayerBody) | LayerUnselected | muted);
        paintTrackLayer(p, damaged, i, (m & LayerBody) | LayerSelected | muted);
        paintTrackLayer(p, damaged, i, (m & LayerWave) | muted);
        paintTrackLayer(p, damaged, i, m & LayerFades);
        paintTrackLayer(p, damaged, i, (m & LayerFrame) | LayerUnselected);
        paintTrackLayer(p, damaged, i, (m & LayerFrame) | LayerSelected);
        paintTrackLayer(p, damaged, i, (m & LayerTitle) | LayerUnselected);
        paintTrackLayer(p, damaged, i, (m & LayerTitle) | LayerSelected);
    }
    // The envelope of track i is drawn in the band below it, i + 1. It therefore needs a second
    // walk after all bands are done, and the visibility test looks at the lower band.
    if (m & LayerDuck) {
        for (int i = 0; i < n; ++i) {
            const int top = trackBandTop(i + 1), bottom = trackBandBottom(i + 1);
            if (bottom > damaged.top() && top <= damaged.bottom())
                paintTrackLayer(p, damaged, i, LayerDuck);
        }
    }
}

// With LayerUnselected or LayerSelected only that group of clips is drawn, and with neither bit
// both are. Clips are visited in track order, which decides what covers what. Frames and cut
// titles may be collected on the way and are drawn at the end at the latest.
void ArrangerEdit::paintTrackLayer(QPainter &p, const QRect &damaged, int i, int m)
{
    if (!(m & (LayerBody | LayerFrame | LayerWave | LayerFades | LayerTitle | LayerDuck)))
        return;
    const ref_ptr<TrackDoc> track = _arrangement->Track(i);
    if (!track)
        return;
    ref_ptr<DuckClipDoc> duck;
    // The envelope of the track above shapes the waveforms of this one. It is the same for all
    // clips of the track, so it is fetched once before the loop.
    if ((m & LayerWave) && _showWaveForm != 0 && i > 0)
        duck = duckOfTrack(i - 1);
    const int top = trackBandTop(i), bottom = trackBandBottom(i);
    FrameBatch frames;
    TitleBatch titles;
    for (int k = 0; k < track->ClipCount(); ++k) {
        const ref_ptr<ClipDoc> clip = track->Clip(k);
        const TrackClipData *P = track->clipData(k);
        if (!clip || !P)
            continue;
        const bool selected = isSelected(clip.get());
        if (((m & LayerUnselected) && selected) || ((m & LayerSelected) && !selected))
            continue;
        // Stands before the horizontal visibility test because the envelope can extend beyond its
        // clip. drawDuckEnvelope does its own test.
        if ((m & LayerDuck) && P->DuckMaster() && clip != _duckClip)
            drawDuckEnvelope(p, damaged, clip, false);
        // 64 bits, because the start plus the length of a late clip can exceed the largest 32-bit
        // position.
        const int64_t S = P->Locator();
        const int x1 = xAt(S), x2 = xAt(S + clip->Length());
        if (x2 < damaged.left() || damaged.right() < x1)
            continue;
        // This rectangle keeps the true edges, which the fades and the centred title need for
        // their geometry. The next one is limited and meant for the painter.
        const QRect rect(QPoint(x1, top), QPoint(x2 - 1, bottom - 1));
        const QRect drawn(QPoint(clampX(x1, damaged), top), QPoint(clampX(x2 - 1, damaged), bottom - 1));
        // Leaves out the two-pixel frame on each side. A clip from x 100 to 104 has no inside, as
        // 102 to 101 is invalid, so body and waveform are skipped. One pixel more leaves the
        // single column 102.
        const QRect inner(QPoint(std::max(damaged.left(), x1 + 2), top + 2),
                          QPoint(std::min(x2 - 3, damaged.right()), bottom - 3));
        QColor body = P->Frozen() ? _frozenClipColor : _clipColor;
        if (selected)
            body = P->Frozen() ? _selectFrozenClipColor : _selectClipColor;
        if (m & LayerFrame) {
            // The frames of clips that touch no other cover pixels of their own only, so
            // they are drawn together, one call per shade, instead of eight fills each.
            const bool batched = k < int(aloneFlags(i).size()) && aloneFlags(i)[std::size_t(k)] && frames.add(body, drawn);
            // A frame that cannot wait is drawn at once, so the waiting ones have to be drawn
            // first to keep the track order.
            if (!batched) {
                flushFrames(p, frames);
                drawClipFrame(p, body, drawn);
            }
        }
        const bool mutedLook = (m & LayerMutedLook) || P->Muted();
        if ((m & LayerBody) && inner.isValid()) {
            p.fillRect(inner, body);
            if (mutedLook && _mutedClipColor.alpha() > 0)
                fillTiled(p, inner, _mutedTile);
        }
        // The flag spares the overlap searches for clips that meet no other. If the list has no
        // entry for k the clip counts as not alone, and the searches decide.
        const bool alone = (m & (LayerWave | LayerFades)) && k < int(aloneFlags(i).size()) && aloneFlags(i)[std::size_t(k)];
        if ((m & LayerWave) && _showWaveForm != 0 && inner.isValid()) {
            p.setPen(mutedLook ? _mutedWaveColor : _waveColor);
            const int prev = alone ? -1 : track->previousOverlappingClip(clip.get(), P->Locator());
            const int next = alone ? -1 : track->nextOverlappingClip(clip.get(), P->Locator());
            // Without a neighbour the clip is drawn by itself. Otherwise both neighbours are
            // handed along with their places and crossfade clips, so that the overlapping parts
            // can be drawn with the crossfade applied.
            if (prev < 0 && next < 0) {
                drawClipWaveform(p, inner, clip, P->Locator(), duck.get(), true);
            } else {
                drawCrossfadedWaveform(p, inner, clip, P->Locator(), track->crossfadeClip(k),
                                       prev >= 0 ? track->Clip(prev) : nullptr, prev >= 0 ? track->ClipLocator(prev) : 0,
                                       prev >= 0 ? track->crossfadeClip(prev) : nullptr,
                                       next >= 0 ? track->Clip(next) : nullptr, next >= 0 ? track->ClipLocator(next) : 0,
                                       next >= 0 ? track->crossfadeClip(next) : nullptr, duck.get());
            }
        }
        if (m & LayerFades)
            drawClipFades(p, damaged, track, k, rect, alone);
        if (m & LayerTitle) {
            drawClipTitle(p, damaged, clip, rect, inner, titles);
            // Cut titles wait for their group only among titles: the next clip's other
            // layers are drawn over them.
            if (m & (LayerBody | LayerFrame | LayerWave | LayerFades | LayerDuck))
                flushTitles(p, damaged, titles);
        }
    }
    flushFrames(p, frames);
    flushTitles(p, damaged, titles);
}

// The offset ties the pattern to the widget's origin instead of the rectangle's corner. A partial
// repaint then continues the pattern around it without a seam: with a tile 8 wide, a rectangle at
// x 21 starts in tile column 5.
void ArrangerEdit::fillTiled(QPainter &p, const QRect &r, const QPixmap &tile)
{
    if (r.isValid() && !tile.isNull())
        p.drawTiledPixmap(r, tile, QPoint(r.left() % tile.width(), r.top() % tile.height()));
}

// Looks up the four shades by the body colour including its alpha and makes them on first use. The
// reference points into the store and can become invalid with the next call, so use it before
// asking for another colour.
const ArrangerEdit::FrameShades &ArrangerEdit::frameShades(const QColor &c)
{
    const QRgb key = c.rgba();
    for (const FrameShades &f : _frameShades)
        if (f.body == key)
            return f;
    // A handful of body colours are in use; a stale set from changed colours is dropped.
    if (_frameShades.size() >= 16)
        _frameShades.clear();
    _frameShades.push_back({key, c.lighter(200), c.lighter(150), c.darker(300), c.darker(200)});
    return _frameShades.back();
}

namespace {
// A one-pixel line along a row or a column, as a drawn line covers it (both ends, in either
// order), filled without a pen.
QRect rowRect(int x1, int x2, int y)
{
    return QRect(QPoint(std::min(x1, x2), y), QPoint(std::max(x1, x2), y));
}
QRect columnRect(int x, int y1, int y2)
{
    return QRect(QPoint(x, std::min(y1, y2)), QPoint(x, std::max(y1, y2)));
}
// The frame's eight lines in drawing order, two per shade: light2, light15, dark3, dark2.
std::array<QRect, 8> frameLines(const QRect &r)
{
    return {rowRect(r.left(), r.right(), r.top()),
            columnRect(r.left(), r.top(), r.bottom()),
            rowRect(r.left() + 1, r.right() - 1, r.top() + 1),
            columnRect(r.left() + 1, r.top() + 1, r.bottom() - 1),
            rowRect(r.left(), r.right(), r.bottom()),
            columnRect(r.right(), r.top(), r.bottom()),
            rowRect(r.left() + 1, r.right() - 1, r.bottom() - 1),
            columnRect(r.right() - 1, r.top() + 1, r.bottom() - 1)};
}
} // namespace

void ArrangerEdit::drawClipFrame(QPainter &p, const QColor &c, const QRect &r)
{
    const FrameShades &f = frameShades(c);
    const QColor *shades[] = {&f.light2, &f.light15, &f.dark3, &f.dark2};
    const std::array<QRect, 8> lines = frameLines(r);
    for (std::size_t i = 0; i < lines.size(); ++i)
        p.fillRect(lines[i], *shades[i / 2]);
}

// Sorts the eight lines of a frame into the group of its body colour, one list per shade. False
// means that nothing was stored and the caller must draw the frame itself.
bool ArrangerEdit::FrameBatch::add(const QColor &body, const QRect &r)
{
    // Narrower frames reach a pixel beyond their clip, which the next clip's frame may
    // cover: those keep their place in the drawing order.
    if (r.width() < 3)
        return false;
    const QRgb key = body.rgba();
    auto it = std::find_if(groups.begin(), groups.end(), [key](const Group &g) { return g.body == key; });
    if (it == groups.end()) {
        groups.push_back({key, body, {}});
        it = groups.end() - 1;
    }
    const std::array<QRect, 8> lines = frameLines(r);
    for (std::size_t i = 0; i < lines.size(); ++i)
        it->lines[i / 2].push_back(lines[i]);
    return true;
}

void ArrangerEdit::flushFrames(QPainter &p, FrameBatch &batch)
{
    if (batch.groups.empty())
        return;
    const QPen pen = p.pen();
    const QBrush brush = p.brush();
    p.setPen(Qt::NoPen);
    // Shades are drawn from light to dark, the order drawClipFrame uses, so corners look the same
    // either way. Without a pen each rectangle fills exactly its own pixels. The caller's pen and
    // brush are put back at the end.
    for (FrameBatch::Group &g : batch.groups) {
        const FrameShades &f = frameShades(g.color);
        const QColor *shades[] = {&f.light2, &f.light15, &f.dark3, &f.dark2};
        for (std::size_t s = 0; s < 4; ++s) {
            if (g.lines[s].empty())
                continue;
            p.setBrush(*shades[s]);
            p.drawRects(g.lines[s].data(), int(g.lines[s].size()));
        }
    }
    batch.groups.clear();
    p.setPen(pen);
    p.setBrush(brush);
}

void ArrangerEdit::drawCross(QPainter &p, const QRect &r)
{
    p.drawLine(r.left() + 2, r.top() + 2, r.right() - 2, r.bottom() - 2);
    p.drawLine(r.left() + 2, r.bottom() - 2, r.right() - 2, r.top() + 2);
}

// Overlaps are dealt with first, since they decide whether the clip's own fade handles are shown:
// a crossfade takes the handle on its side, and a containing clip takes both. R holds the true
// edges of the clip, and each drawn coordinate is limited separately. A clip known to be alone
// skips the search.
void ArrangerEdit::drawClipFades(QPainter &p, const QRect &damaged, const ref_ptr<TrackDoc> &track, int k,
                                 const QRect &R, bool alone)
{
    const ref_ptr<ClipDoc> clip = track->Clip(k);
    const TrackClipData *P = track->clipData(k);
    if (!clip || !P)
        return;
    const int64_t S = P->Locator(), L = clip->Length();
    const QRect Rd(QPoint(clampX(R.left(), damaged), R.top()), QPoint(clampX(R.right(), damaged), R.bottom()));
    bool inHandle = true, outHandle = true;
    int cursor = -1;
    // findOverlap starts from -1 and is called again with the cursor of the last hit, until it
    // reports no further overlap. The cursor is also the index of the other clip on the track.
    while (!alone) {
        const int kind = track->findOverlap(cursor, clip.get(), P->Locator());
        if (kind == TrackDoc::NotOnTrack)
            return;
        if (kind == TrackDoc::NoOverlap)
            break;
        const ref_ptr<ClipDoc> other = track->Clip(cursor);
        const TrackClipData *O = track->clipData(cursor);
        if (!other || !O)
            continue;
        const int64_t ol = O->Locator(), oe = ol + other->Length();
        switch (kind) {
        case TrackDoc::OtherContainsGiven:
            p.setPen(_overlapColor);
            drawCross(p, Rd);
            inHandle = outHandle = false;
            break;
        case TrackDoc::GivenContainsOther:
            // A shorter clip inside this one gets its cross when its own turn comes, as the
            // contained clip. Only the case of equal length is marked from this side.
            if (other->Length() == L) {
                p.setPen(_overlapColor);
                drawCross(p, QRect(QPoint(clampX(xAt(ol), damaged), R.top()),
                                   QPoint(clampX(xAt(oe) - 1, damaged), R.bottom())));
            }
            break;
        case TrackDoc::OtherOverlapsStart: {
            const int xa = xAt(S), xb = xAt(oe) - 1;
            const QRect over(QPoint(clampX(xa, damaged), R.top()), QPoint(clampX(xb, damaged), R.bottom()));
            p.setPen(_xfadeColor);
            // Below 32 pixels the two curves could not be told apart, so a cross stands for the
            // crossfade. The width counts both edge columns: xa 100 and xb 131 make 32 and get
            // curves.
            if (xb - xa + 1 < 32) {
                drawCross(p, over);
            } else {
                const int64_t overlap = oe - S;
                // Both curves of a crossfade are drawn from the later clip, the one whose start is
                // overlapped. The earlier clip sees the same overlap at its end and only gives up
                // its handle, so nothing is drawn twice.
                drawFadeOut(p, damaged, LocatorPos(std::min<int64_t>(oe, INT32_MAX)),
                            LocatorDiff(shareLength(overlap, O->fadeoutLen())), CurveLinear, O->fadeoutStretchHor(),
                            O->fadeoutStretchVer(), R, true);
                drawFadeIn(p, damaged, LocatorPos(S), LocatorDiff(shareLength(overlap, P->fadeinLen())), CurveLinear,
                           P->fadeinStretchHor(), P->fadeinStretchVer(), R, true);
            }
            inHandle = false;
            break;
        }
        case TrackDoc::OtherOverlapsEnd:
            outHandle = false;
            break;
        default:
            break;
        }
    }
    // The clip's own fades are left out on clips narrower than 32 pixels. Crossfades above are
    // drawn even when _showFades is off.
    if (!_showFades || R.right() - R.left() + 1 < 32)
        return;
    p.setPen(_fadeColor);
    const FadeParams &fi = clip->Fadein(), &fo = clip->Fadeout();
    // The fade reaches from the clip's start over its offset and its length, limited to the clip.
    // Offset 500 and length 2000 in a clip of 1000 give 1000. The sum is taken in 64 bits so that
    // it cannot overflow first.
    drawFadeIn(p, damaged, LocatorPos(S), LocatorDiff(std::clamp<int64_t>(int64_t(fi.Position()) + fi.Length(), 0, L)),
               fi.Type(), fi.StretchHor(), fi.StretchVer(), R, inHandle);
    drawFadeOut(p, damaged, LocatorPos(std::min<int64_t>(S + L, INT32_MAX)),
                LocatorDiff(std::clamp<int64_t>(int64_t(fo.Position()) + fo.Length(), 0, L)), fo.Type(),
                fo.StretchHor(), fo.StretchVer(), R, outHandle);
}

// The curve is made by a temporary volume list and read back from it, so type and stretch give the
// shape that such lists compute. S is the fade's start and n its length.
void ArrangerEdit::drawFadeIn(QPainter &p, const QRect &damaged, LocatorPos S, LocatorDiff n, int type, float h,
                              float v, const QRect &R, bool handles)
{
    const int xa = xAt(S), xb = xAt(int64_t(S) + n);
    p.setBrush(Qt::NoBrush);
    // Drawn before the test for an empty fade, so that a fade of length 0 still shows a handle to
    // drag.
    if (handles)
        p.drawRect(handleRect(clampX(xb + 4, damaged), R.top() + 4, 4));
    if (xa == xb || n <= 0)
        return;
    if (_bigTracks && handles) {
        const QRect h2 = risingCurveHandle(S, 0, n, h, v, R);
        // Only the horizontal centre is limited and the handle moved by the difference. This keeps
        // its size, which limiting both edges separately could squash.
        if (!h2.isEmpty())
            p.drawRect(h2.translated(clampX(h2.center().x(), damaged) - h2.center().x(), 0));
    }
    // The parent's length leaves room for a marker at n and one behind it. A fade of 1000 has
    // markers at 0, 1000 and 1001 in a length of 1002.
    ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(n + 2));
    ref_ptr<FadeTmpVolumeMarkerList> listRef(new FadeTmpVolumeMarkerList(owner.get(), 0.0f, 1.0f));
    FadeTmpVolumeMarkerList &list = *listRef;
    const int k = list._insertVolumeMarker(0, 0.0f, type);
    if (k >= 0) {
        list._setVolumeMarkerStretchHor(k, stretchOf(h));
        list._setVolumeMarkerStretchVer(k, stretchOf(v));
    }
    list._insertVolumeMarker(n, 1.0f, CurveLinear);
    list._insertVolumeMarker(n + 1, 1.0f, CurveLinear);
    drawVolumeCurve(p, damaged, QRect(QPoint(xa, R.top() + 1), QPoint(xb, R.bottom() + 1)), S, list);
}

// The mirror of drawFadeIn: E is the end of the fade, so the curve starts at E - n and the handle
// sits at its left edge. The list is relative to that start, not to the clip.
void ArrangerEdit::drawFadeOut(QPainter &p, const QRect &damaged, LocatorPos E, LocatorDiff n, int type, float h,
                               float v, const QRect &R, bool handles)
{
    const int xa = xAt(int64_t(E) - n), xb = xAt(E);
    p.setBrush(Qt::NoBrush);
    if (handles)
        p.drawRect(handleRect(clampX(xa - 3, damaged), R.top() + 4, 4));
    if (xa == xb || n <= 0)
        return;
    if (_bigTracks && handles) {
        const QRect h2 = fallingCurveHandle(E, 0, n, h, v, R);
        if (!h2.isEmpty())
            p.drawRect(h2.translated(clampX(h2.center().x(), damaged) - h2.center().x(), 0));
    }
    ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(n + 2));
    ref_ptr<FadeTmpVolumeMarkerList> listRef(new FadeTmpVolumeMarkerList(owner.get(), 1.0f, 0.0f));
    FadeTmpVolumeMarkerList &list = *listRef;
    const int k = list._insertVolumeMarker(0, 1.0f, type);
    if (k >= 0) {
        list._setVolumeMarkerStretchHor(k, stretchOf(h));
        list._setVolumeMarkerStretchVer(k, stretchOf(v));
    }
    list._insertVolumeMarker(n, 0.0f, CurveLinear);
    list._insertVolumeMarker(n + 1, 1.0f, CurveLinear);
    drawVolumeCurve(p, damaged, QRect(QPoint(xa, R.top() + 1), QPoint(xb - 1, R.bottom() + 1)),
                    LocatorPos(int64_t(E) - n), list);
}

// Takes one point per visible pixel column, so the cost depends on the width of the damaged part
// and not on the length of the fade. s0 is the position that counts as 0 in the list.
void ArrangerEdit::drawVolumeCurve(QPainter &p, const QRect &damaged, const QRect &r, LocatorPos s0,
                                   const VolumeMarkerList &list)
{
    // Full level (1.0) is the top line, silence the bottom line.
    const int left = std::max({r.left(), 0, damaged.left() - 1});
    const int right = std::min({r.right() + 1, width(), damaged.right() + 2});
    if (right <= left)
        return;
    QPolygon line;
    line.reserve(right - left);
    int64_t last = INT64_MIN;
    for (int x = left; x < right; ++x) {
        const int64_t s = locatorAtX(x);
        // At high zoom several columns fall on the same position, and repeated points are left
        // out. The last column is added anyway, so the line reaches its right end.
        if (s == last && x + 1 < right)
            continue;
        last = s;
        const int32_t rel = int32_t(std::clamp<int64_t>(s - s0, 0, INT32_MAX));
        const double v = std::clamp(double(list.VolumeAt(rel)), 0.0, 1.0);
        // The height is linear in the level. With r from row 10 to 110, level 1.0 lands on row 11,
        // 0.5 on row 59 and 0.0 on row 108.
        line.append(QPoint(x, int(std::trunc(r.bottom() - 2 - (r.bottom() - r.top() - 3) * v))));
    }
    p.save();
    p.setClipRect(r & damaged.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    p.drawPolyline(line);
    p.restore();
}

// The title is centred in the clip but shifted to stay in view while the clip is partly scrolled
// out. Text that fits is drawn at once. Text that must be cut needs a clip region, and changing
// that is costly, so it may be collected in cut and drawn later with others.
void ArrangerEdit::drawClipTitle(QPainter &p, const QRect &damaged, const ref_ptr<ClipDoc> &clip, const QRect &R,
                                 const QRect &inner, TitleBatch &cut)
{
    const QRect textRect = R.adjusted(2, 2, -2, -2);
    if (textRect.height() <= 4)
        return;
    const QRect vis = rect();
    const int w = R.width();
    const QFont font = p.font();
    // shapedTitle also sets _titleHeight for the current font, so it has to be called before the
    // box is made below.
    const ShapedTitle *shaped = &shapedTitle(clip->Title() + lengthSuffix(clip->Length()), font);
    int tw = shaped->width;
    const int visiblePart = std::min(R.right(), vis.right()) - vis.left();
    // The length in brackets goes first when space is short: when the text is not narrower than
    // the clip, or when the clip starts left of the view and the text exceeds its visible part.
    // The bare title is then limited to the clip's width.
    if (tw >= w || (R.left() < vis.left() && tw > visiblePart)) {
        shaped = &shapedTitle(clip->Title(), font);
        tw = std::min(shaped->width, w);
    }
    // For a clip over columns 100 to 299 and a text 80 wide this gives 160, leaving 60 columns on
    // either side. The sum is made in 64 bits because R holds unlimited coordinates.
    int left = int((int64_t(R.left()) + R.right() + 1 - tw) / 2);
    // Holds the title at the view's left edge while the clip scrolls out, but not beyond the
    // clip's own right end.
    if (left < vis.left())
        left = std::min(vis.left(), R.right() - tw);
    if (left + tw > vis.right())
        left = std::max(vis.right() - tw, R.left());
    const QRect box(left, textRect.top(), std::max(tw, 0), _titleHeight);
    // Titles waiting to be drawn paint inside their boxes only.
    if (cut.meets(box))
        flushTitles(p, damaged, cut);
    const QRect back = box & inner;
    if (back.isValid()) {
        if (_titleBackColor.alpha() == 255)
            p.fillRect(back, _titleBackColor);
        else if (_titleBackColor.alpha() > 0)
            fillTiled(p, back, _titleTile);
    }
    if (!(box & damaged).isValid())
        return;
    const QColor pen = palette().color(QPalette::WindowText);
    // A title wider than its box is cut at the box, as a text drawn into a rectangle is.
    // The painter clips to the damaged rectangle here (paintEvent); it does so again after.
    if (shaped->width > box.width()) {
        if (_batchCutTitles) {
            cut.pen = pen;
            const TitleBatch::Title t{box & damaged, shaped->ink.translated(box.topLeft()), box.topLeft(), shaped->text};
            // The add fails only when there is no room left in any group. After the flush the
            // batch is empty, so the second add succeeds.
            if (!cut.add(t)) {
                flushTitles(p, damaged, cut);
                cut.add(t);
            }
            return;
        }
        p.setPen(pen);
        p.setClipRect(box & damaged);
        p.drawStaticText(box.topLeft(), shaped->text);
        p.setClipRect(damaged);
    } else {
        // An uncut text is drawn immediately, ahead of titles still waiting. If its ink touches
        // the box of one of them, the waiting ones go first to keep the order of the clips.
        if (cut.meets(shaped->ink.translated(box.topLeft())))
            flushTitles(p, damaged, cut);
        p.setPen(pen);
        p.drawStaticText(box.topLeft(), shaped->text);
    }
}

bool ArrangerEdit::TitleBatch::meets(const QRect &r) const
{
    for (const std::vector<Title> &g : groups)
        for (const Title &t : g)
            if (t.box.intersects(r))
                return true;
    return false;
}

// Puts the title into the first group that has room and does not conflict with it, or opens a new
// group. At most 8 groups of 4, that is 32 titles, wait at once. False means that the title was
// not stored and the batch has to be flushed first.
bool ArrangerEdit::TitleBatch::add(const Title &t)
{
    // Small groups: each glyph's scan lines step over every box of its group's region, each
    // new region costs scan lines for the whole window height (four measured best).
    constexpr std::size_t kGroupSize = 4, kGroups = 8;
    for (std::vector<Title> &g : groups) {
        if (g.size() >= kGroupSize)
            continue;
        // A group is drawn under one clip region, the union of all its boxes. Overhanging ink of
        // one title would show through in the box of another, so both directions have to be
        // checked.
        const bool apart = std::none_of(g.begin(), g.end(), [&t](const Title &o) {
            return o.ink.intersects(t.box) || t.ink.intersects(o.box);
        });
        if (apart) {
            g.push_back(t);
            return true;
        }
    }
    if (groups.size() >= kGroups)
        return false;
    groups.push_back({t});
    return true;
}

void ArrangerEdit::flushTitles(QPainter &p, const QRect &damaged, TitleBatch &batch)
{
    if (batch.groups.empty())
        return;
    // One pen serves the whole batch, because the titles take the same palette colour.
    p.setPen(batch.pen);
    for (const std::vector<TitleBatch::Title> &g : batch.groups) {
        QRegion cut;
        for (const TitleBatch::Title &t : g)
            cut += t.box;
        p.setClipRegion(cut);
        for (const TitleBatch::Title &t : g)
            p.drawStaticText(t.at, t.text);
    }
    batch.groups.clear();
    // Restores the clipping that paintEvent has set. Without it, everything drawn next would be
    // confined to the last group's boxes.
    p.setClipRect(damaged);
}

// The text depends on the time display, the frame rate and the sample rate, so a change of any of
// them empties the store. So does growth beyond 4000 entries. The returned reference may not
// outlive the next call.
const QString &ArrangerEdit::lengthSuffix(LocatorDiff length)
{
    const int mode = timeMode(), rate = ::sampleRate();
    const float fps = framesPerSecond();
    if (mode != _suffixTimeMode || fps != _suffixFps || rate != _suffixRate || _lengthSuffixes.size() > 4000) {
        _lengthSuffixes.clear();
        _suffixTimeMode = mode;
        _suffixFps = fps;
        _suffixRate = rate;
    }
    auto it = _lengthSuffixes.find(length);
    if (it == _lengthSuffixes.end())
        it = _lengthSuffixes.emplace(length, QStringLiteral(" [ %0 ]").arg(formatTime(length, 0, false))).first;
    return it->second;
}

// Measures and prepares each text once per font. A changed font, or more than 4000 entries,
// empties the store, after which earlier references are invalid; drawClipTitle finishes with one
// before it asks for the next.
const ArrangerEdit::ShapedTitle &ArrangerEdit::shapedTitle(const QString &text, const QFont &font)
{
    if (font != _titleFont || _titleHeight <= 0 || _titles.size() > 4000) {
        _titles.clear();
        _titleFont = font;
        _titleHeight = QFontMetrics(font).height();
    }
    auto it = _titles.find(text);
    if (it == _titles.end()) {
        ShapedTitle t;
        const QFontMetrics metrics(font);
        t.width = metrics.horizontalAdvance(text);
        // The glyphs' own bounds, met with the advance and widened by a few pixels for
        // anti-aliasing and bounds a font reports too tightly.
        t.ink = (metrics.boundingRect(text).translated(0, metrics.ascent()) | QRect(0, 0, t.width, metrics.height()))
                    .adjusted(-3, -3, 3, 3);
        t.text.setText(text);
        t.text.setTextFormat(Qt::PlainText);
        t.text.prepare(QTransform(), font);
        it = _titles.insert(text, t);
    }
    return *it;
}

// The flags are kept for one track and one paint, so the several layer calls for a track share a
// single sort. The reference is to shared storage that a call for another track overwrites. For a
// missing track the list is empty, which is why callers check the index against its size.
const std::vector<char> &ArrangerEdit::aloneFlags(int i)
{
    if (i == _aloneTrack && _paintCount == _alonePaint)
        return _alone;
    _aloneTrack = i;
    _alonePaint = _paintCount;
    _alone.clear();
    const ref_ptr<TrackDoc> track = _arrangement ? _arrangement->Track(i) : nullptr;
    if (!track)
        return _alone;
    // Every kind of overlap the track's searches report needs the two closed spans to meet;
    // in the order of their starts a placement meets another exactly when the next one
    // starts before its end or one before it ends at or after its start.
    const int n = track->ClipCount();
    struct Span {
        int64_t start, end;
        int index;
    };
    std::vector<Span> spans;
    spans.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const TrackClipData *P = track->clipData(k);
        const ref_ptr<ClipDoc> clip = track->Clip(k);
        if (P)
            spans.push_back({int64_t(P->Locator()), int64_t(P->Locator()) + (clip ? clip->Length() : 0), k});
    }
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });
    // Clips start as not alone, so a placement without data keeps 0 and goes through the full
    // overlap search.
    _alone.assign(std::size_t(n), 0);
    int64_t maxEnd = INT64_MIN;
    for (std::size_t j = 0; j < spans.size(); ++j) {
        const Span &c = spans[j];
        // Ends count as part of the span, so clips that merely touch are not alone. Spans 0 to
        // 100, 100 to 200 and 250 to 300 give the flags 0, 0 and 1.
        const bool before = maxEnd >= c.start;
        const bool after = j + 1 < spans.size() && spans[j + 1].start <= c.end;
        _alone[std::size_t(c.index)] = before || after ? 0 : 1;
        // The largest end so far is kept rather than the previous clip's, because a long early
        // clip can reach past shorter ones. After 0 to 500 and 100 to 150, a clip starting at 300
        // still meets the first.
        maxEnd = std::max(maxEnd, c.end);
    }
    return _alone;
}

// duckGeometry supplies the four corner points, as pixels x1 to x4 and as positions a, b, c and e:
// the level falls from a to b, stays at depth until c and rises again until e. Any nonzero result
// from it means there is nothing to draw.
void ArrangerEdit::drawDuckEnvelope(QPainter &p, const QRect &damaged, const ref_ptr<ClipDoc> &clip, bool handles)
{
    DuckGeometry g;
    TrackClipData *P = nullptr;
    if (!duckGeometry(clip, g, nullptr, &P))
        return;
    if (g.x4 < damaged.left() - 8 || g.x1 > damaged.right() + 8)
        return;
    p.setPen(_duckEditColor);
    p.setBrush(Qt::NoBrush);
    if (handles) {
        p.drawRect(handleRect(clampX(g.x1 - 2, damaged), g.yTop, 4));
        p.drawRect(handleRect(clampX(g.x2 + 2, damaged), g.yDepth, 4));
        p.drawRect(handleRect(clampX(g.x3 - 2, damaged), g.yDepth, 4));
        p.drawRect(handleRect(clampX(g.x4 + 2, damaged), g.yTop, 4));
        const QRect band(QPoint(g.x1, g.yTop), QPoint(g.x4, g.yDepth));
        // The curve handles are those of the fades, but a duck ramp runs the other way, falling at
        // the start and rising at the end. The vertical stretch is therefore passed with its sign
        // reversed.
        for (const QRect &h : {risingCurveHandle(g.a, 0, P->duckinLength(), P->duckinStretchHor(),
                                                 -stretchOf(P->duckinStretchVer()), band),
                               fallingCurveHandle(g.e, 0, P->duckoutLength(), P->duckoutStretchHor(),
                                                  -stretchOf(P->duckoutStretchVer()), band)})
            if (!h.isEmpty() && h.intersects(damaged))
                p.drawRect(h);
    }
    // The ramps are drawn relative to their start, so that positions near the largest
    // one stay in range.
    const int64_t span = g.e - g.a;
    // The list below needs a length of span + 2, which has to fit into 32 bits.
    if (span <= 0 || span > INT32_MAX - 2)
        return;
    ref_ptr<SimpleMarkerListParent> owner(new SimpleMarkerListParent(int32_t(span + 2)));
    ref_ptr<FadeTmpVolumeMarkerList> listRef(new FadeTmpVolumeMarkerList(owner.get(), 1.0f, 1.0f));
    FadeTmpVolumeMarkerList &list = *listRef;
    const float depth = depthOf(P->duckDepth());
    int k = list._insertVolumeMarker(0, 1.0f, CurveLinear);
    if (k >= 0) {
        list._setVolumeMarkerStretchHor(k, stretchOf(P->duckinStretchHor()));
        list._setVolumeMarkerStretchVer(k, stretchOf(P->duckinStretchVer()));
    }
    // A marker's stretch shapes the ramp that starts at it, so the one at c carries the duck-out
    // values. The one at b gets them too, which does not show, as b and c have the same level.
    for (const int64_t pos : {g.b, g.c}) {
        k = list._insertVolumeMarker(int32_t(pos - g.a), depth, CurveLinear);
        if (k >= 0) {
            list._setVolumeMarkerStretchHor(k, stretchOf(P->duckoutStretchHor()));
            list._setVolumeMarkerStretchVer(k, stretchOf(P->duckoutStretchVer()));
        }
    }
    list._insertVolumeMarker(int32_t(span), 1.0f, CurveLinear);
    drawDuckCurve(p, damaged, QRect(QPoint(g.x1, g.yTop), QPoint(g.x4, g.yTop + _trackHeight - 5)),
                  LocatorPos(std::clamp<int64_t>(g.a, INT32_MIN, INT32_MAX)), list,
                  LocatorPos(g.b - g.a), LocatorPos(g.c - g.a));
}

// Reads the level once per pixel column on the ramps and jumps over the flat part. Positions in
// the list, flatFrom and flatTo all count from a.
void ArrangerEdit::drawDuckCurve(QPainter &p, const QRect &damaged, const QRect &r, LocatorPos a,
                                 const VolumeMarkerList &list, LocatorPos flatFrom, LocatorPos flatTo)
{
    const int left = std::max({r.left(), damaged.left() - 1, 0});
    const int right = std::min({r.right(), damaged.right() + 1, width()});
    if (right < left)
        return;
    auto yOf = [&](double v) {
        v = std::clamp(v, 0.0, 1.0);
        // The square root spreads the low levels over more of the height than a linear scale
        // would. With a track height of 64, level 1.0 is at the top, 0.25 lies 30 pixels below it
        // and 0.0 lies 60 below.
        return r.top() + int(std::trunc((1.0 - std::sqrt(v)) * (_trackHeight - 4)));
    };
    QPolygon line;
    for (int x = left; x <= right; ++x) {
        const int64_t rel = int64_t(locatorAtX(x)) - a;
        if (rel > flatFrom && rel < flatTo) {
            // The flat part between the two ramps is one straight segment.
            const int xe = std::min(right, xAt(int64_t(a) + flatTo));
            line.append(QPoint(x, yOf(list.VolumeAt(flatFrom))));
            // The second point is never left of x, and x moves there as well, so the loop goes
            // forward even when the flat part ends within the current column.
            line.append(QPoint(std::max(x, xe), yOf(list.VolumeAt(flatFrom))));
            x = std::max(x, xe);
            continue;
        }
        line.append(QPoint(x, yOf(list.VolumeAt(int32_t(std::clamp<int64_t>(rel, 0, INT32_MAX))))));
    }
    p.drawPolyline(line);
}

void ArrangerEdit::drawMarkerLines(QPainter &p, const QRect &damaged, const ref_ptr<TextMarkerList> &list)
{
    if (!list)
        return;
    // The colour is chosen by identity: the list is compared with the arrangement's own CD marker
    // list, not by its contents.
    const bool cd = _arrangement && list.get() == _arrangement->CDMarkers().get();
    p.setPen(cd ? _CDMarkerColor : _textMarkerColor);
    const int64_t end = int64_t(_viewStart) + _viewLength;
    // Held until the method ends, so that the count and the markers read in the loop belong to the
    // same state of the list.
    MarkerReadLocker lock(list->lockWord());
    for (int i = 0; i < list->Count(); ++i) {
        const int64_t pos = list->Marker(i)->Locator();
        if (pos < _viewStart || pos > end)
            continue;
        const int x = xAt(pos);
        if (x >= damaged.left() && x <= damaged.right())
            p.drawLine(x, 0, x, height() - 1);
    }
}

// Shows the clips being carried from _previewPos and _previewTrack on. The preview list has
// precedence, and the hanging clips are used only when it is empty. Place and track advance for
// clips outside the damaged area as well, or those after them would be drawn in the wrong spot;
// null entries take no room.
void ArrangerEdit::drawCarriedClips(QPainter &p, const QRect &damaged)
{
    const ClipDocList &clips = _previewClips.isEmpty() ? _hangingClips : _previewClips;
    int64_t pos = _previewPos;
    int track = _previewTrack;
    for (const ref_ptr<ClipDoc> &clip : clips) {
        if (!clip)
            continue;
        const int rate = clip->SampleRate() > 0 ? clip->SampleRate() : sampleRate();
        // Scales the length from the clip's sample rate to the current one: 44100 samples recorded
        // at 44100 take 48000 positions at 48000. A clip without a rate counts as having the
        // current one. The product is formed in 64 bits before the division.
        const int64_t len = int64_t(clip->Length()) * sampleRate() / rate;
        const int x1 = xAt(pos), x2 = xAt(pos + len);
        const int top = trackBandTop(track), bottom = trackBandBottom(track);
        if (x2 >= damaged.left() && x1 <= damaged.right() && bottom > damaged.top() && top <= damaged.bottom()) {
            const QRect r(QPoint(clampX(x1, damaged), top), QPoint(clampX(x2 - 1, damaged), bottom - 1));
            drawClipFrame(p, _dragClipColor, r);
            const QRect inner = r.adjusted(2, 2, -2, -2) & damaged;
            if (inner.isValid())
                p.fillRect(inner, _dragClipColor);
            if (_showWaveForm != 0 && inner.isValid() && clip->RegionCount() > 0 && checkClipDisplayFiles(clip) == 0) {
                p.setPen(_waveColor);
                drawClipWaveform(p, inner, clip, LocatorPos(std::clamp<int64_t>(pos, 0, INT32_MAX)), nullptr, false);
            }
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, clip->Title());
        }
        // Laid out horizontally, each clip starts where the one before it ends. Otherwise all
        // start at the same position, each one track lower.
        if (_previewHorizontal)
            pos += len;
        else
            ++track;
    }
}

void ArrangerEdit::drawLocatorLine(QPainter &p, const QRect &damaged)
{
    if (_locator < _viewStart || int64_t(_locator) > int64_t(_viewStart) + _viewLength)
        return;
    const int x = xAt(_locator);
    if (x < damaged.left() || x > damaged.right())
        return;
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's transformation.
    p.setPen(QPen(_headColor, 0));
    p.drawLine(x, 0, x, height() - 1);
}

void ArrangerEdit::drawStopLocatorLine(QPainter &p, const QRect &damaged)
{
    // A negative stop locator means that none is set. The right end is compared in 64 bits, since
    // the view's start plus its length can pass the 32-bit range.
    if (_stopLocator < 0 || _stopLocator < _viewStart || int64_t(_stopLocator) > int64_t(_viewStart) + _viewLength)
        return;
    const int x = xAt(_stopLocator);
    if (x < damaged.left() || x > damaged.right())
        return;
    p.setPen(QPen(_headColor, 0, Qt::DotLine));
    p.drawLine(x, 0, x, height() - 1);
}

// Wraps the ducking envelope of track i in a new clip object for the waveform drawing of the track
// below. Null means that there is nothing to duck, and the waveform is then drawn at its own
// level.
ref_ptr<DuckClipDoc> ArrangerEdit::duckOfTrack(int i)
{
    const ref_ptr<TrackDoc> track = _arrangement ? _arrangement->Track(i) : nullptr;
    if (!track)
        return nullptr;
    auto it = _trackCache.find(track->uid());
    // The envelope is worked out once per track and kept under the track's uid, an empty result
    // included. Nothing here renews an entry, so a change of the ducking shows only after the
    // entry has been removed from _trackCache.
    if (it == _trackCache.end())
        it = _trackCache.emplace(track->uid(), duckedTrackVolume(track)).first;
    const ref_ptr<TmpVolumeMarkerList> &envelope = it->second;
    if (!envelope || envelope->Count() < 1)
        return nullptr;
    const int64_t last = envelope->Marker(envelope->Count() - 1)->Locator();
    // The clip has to reach over the whole document and also contain the last marker, which at
    // position p needs a length of p + 1. The result is limited to the 32-bit range when the clip
    // is made.
    const int64_t length = std::max<int64_t>(docLength(), last + 1);
    ref_ptr<DuckClipDoc> duck(new DuckClipDoc(int32_t(std::min<int64_t>(length, INT32_MAX))));
    duck->setSecondVolumeList(ref_ptr<VolumeMarkerList>(envelope.get()));
    return duck;
}
