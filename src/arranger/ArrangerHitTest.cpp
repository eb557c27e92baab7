// What lies under a point of the arranger view: the edit zone, its track and its clip.

#include "arranger/ArrangerEdit.h"

#include "doc/markers/MarkerLock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Turns a point of the arranger view into a numeric zone saying what is under it, with the track
// and clip if asked. hitTest finds the track from the height, tries the ducking handles, then lets
// each clip near the point put its zones into one shared HitCandidate, where rank and distance
// decide. If no clip claims the point, markers, the selection and finally the empty track are
// tried. The rectangle helpers turn fade, crossfade and ducking values into handle positions, and
// the stretch helpers turn pixels back into values. Hovering runs the same test with a pretended
// button, so the cursor agrees with what a press would hit.
int zonePriority(int zone)
{
    if (zone == 0)
        return 0;
    if ((zone >= 1 && zone <= 6) || (zone >= 29 && zone <= 32))
        return 1;
    if ((zone >= 7 && zone <= 9) || zone == 28)
        return 2;
    if (zone == 10)
        return 3;
    if (zone == 11 || zone == 12)
        return 4;
    if ((zone >= 13 && zone <= 20) || (zone >= 36 && zone <= 38))
        return 5;
    if ((zone >= 21 && zone <= 27) || zone == 35)
        return 6;
    // Ranks below even zone 0, so a zone missing from the lists can never win an offer. Zones 33
    // and 34 are like this: hitTest returns them directly.
    return -1;
}

// A higher rank wins within 3 pixels even if the present candidate is nearer; an equal rank must
// be strictly nearer, so the first offer survives a tie. For example, zone 13 at distance 3
// replaces zone 11 at distance 0, but at distance 4 it does not. A lower rank never replaces
// anything.
void offerZone(int d, int zone, const ref_ptr<ClipDoc> &clip, HitCandidate &candidate)
{
    const int ad = std::abs(d);
    const int mine = zonePriority(zone), theirs = zonePriority(candidate.zone);
    if ((mine > theirs && ad < 4) || (mine == theirs && ad < candidate.distance)) {
        candidate.distance = ad;
        candidate.zone = zone;
        candidate.clip = clip;
    }
}

float ArrangerEdit::shareOf(float v)
{
    // The finite test comes first because std::clamp would let a NaN through. Such a value counts
    // as the full share.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

float ArrangerEdit::stretchOf(float v)
{
    // Zero is the neutral value: it puts a curve handle in the middle of its ramp.
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

float ArrangerEdit::depthOf(float v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.5f;
}

// An overlap of 1000 with share 0.25 gives 250; a share that is not finite gives the whole 1000.
int64_t ArrangerEdit::shareLength(int64_t overlap, float share)
{
    // Single precision, as the crossfade itself is computed.
    return int64_t(std::trunc(float(overlap) * shareOf(share)));
}

int ArrangerEdit::trackBandTop(int track) const
{
    return trackTop(track) + _trackSpace / 2;
}

int ArrangerEdit::trackBandBottom(int track) const
{
    // Integer division puts the odd pixel of the gap below the band. With a space of 5, a band
    // starts 2 pixels under its track top and ends 3 above the next, so neighbouring bands stay
    // exactly 5 apart.
    return trackTop(track + 1) - _trackSpace + _trackSpace / 2;
}

// Takes the first track whose band ends below the point, which relies on trackTop rising with the
// index. With clamp, a point in a gap goes to the track under it and a point beneath all tracks to
// the last one; without clamp both give -1.
int ArrangerEdit::trackAt(const QPoint &p, bool clamp) const
{
    if (!_arrangement)
        return -1;
    const int n = _arrangement->TrackCount();
    for (int i = 0; i < n; ++i) {
        if (p.y() >= trackBandBottom(i))
            continue;
        if (clamp || p.y() >= trackBandTop(i))
            return i;
        return -1;
    }
    // With no tracks, n - 1 is -1 too, so clamping still reports no track.
    return clamp ? n - 1 : -1;
}

// A QRect built from two corners includes both, so the column at the clip's end belongs to the
// rectangle, and a null clip gives one a single pixel wide. The end is summed in 64 bits to keep
// it from overflowing.
QRect ArrangerEdit::clipRect(const ref_ptr<ClipDoc> &clip, int track, LocatorPos locator) const
{
    const int64_t len = clip ? clip->Length() : 0;
    return QRect(QPoint(xAt(locator), trackBandTop(track)), QPoint(xAt(int64_t(locator) + len), trackBandBottom(track)));
}

QRect ArrangerEdit::clipRectOf(const ref_ptr<ClipDoc> &clip) const
{
    if (!_arrangement || !clip)
        return QRect();
    int k = -1;
    const int t = _arrangement->findTrackOfClip(clip.get(), &k);
    const ref_ptr<TrackDoc> track = t >= 0 ? _arrangement->Track(t) : nullptr;
    if (!track || k < 0)
        return QRect();
    return clipRect(clip, t, track->ClipLocator(k));
}

ref_ptr<ClipDoc> ArrangerEdit::clipAt(const QPoint &p, QRect *rect, int *trackOut) const
{
    const int t = trackAt(p, false);
    // trackAt returns -1 without an arrangement, so t >= 0 also guards this dereference.
    const ref_ptr<TrackDoc> track = t >= 0 ? _arrangement->Track(t) : nullptr;
    if (!track)
        return nullptr;
    // Runs from the last clip to the first, so where clips overlap the higher index is found. The
    // outputs are written only on a hit.
    for (int k = track->ClipCount() - 1; k >= 0; --k) {
        const ref_ptr<ClipDoc> clip = track->Clip(k);
        if (!clip)
            continue;
        const QRect r = clipRect(clip, t, track->ClipLocator(k));
        if (r.contains(p)) {
            if (rect)
                *rect = r;
            if (trackOut)
                *trackOut = t;
            return clip;
        }
    }
    return nullptr;
}

// The ramp runs from s + o to s + e, and the stretches move the handle from its centre by up to
// half the ramp's width and the band's height. With the ramp at pixels 100 to 200, h of -1, 0 and
// 1 gives x 100, 150 and 200. Positive v moves the handle down.
QRect ArrangerEdit::risingCurveHandle(int64_t s, int64_t o, int64_t e, float h, float v, const QRect &r) const
{
    const int g = xAt(s + o), k = xAt(s + e);
    // The edge and the ramp end share a pixel column, so there is no handle. clipZones and
    // duckZones test for the empty rectangle before using it.
    if (xAt(s) == k)
        return QRect();
    h = stretchOf(h);
    v = stretchOf(v);
    const int cx = int(std::trunc(double(float(k - g) * h) * 0.5 + (double(k) + g) * 0.5 + 0.5));
    const int cy = int(std::trunc(double(float(r.bottom() - r.top() + 1) * v) * 0.5 + (r.top() + r.bottom()) / 2 + 0.5));
    return handleRect(cx, cy, 4);
}

// Mirror of risingCurveHandle: o and e are measured backwards from s, and a positive v moves the
// handle up instead of down. A positive h still moves it right.
QRect ArrangerEdit::fallingCurveHandle(int64_t s, int64_t o, int64_t e, float h, float v, const QRect &r) const
{
    const int f = xAt(s - e), g = xAt(s - o);
    if (xAt(s) == f)
        return QRect();
    h = stretchOf(h);
    v = stretchOf(v);
    const int cx = int(std::trunc(double(float(g - f) * h) * 0.5 + (double(g) + f) * 0.5 + 0.5));
    const int cy = int(std::trunc((r.top() + r.bottom()) / 2 - double(float(r.bottom() - r.top() + 1) * v) * 0.5 + 0.5));
    return handleRect(cx, cy, 4);
}

QRect ArrangerEdit::fadeInCurveHandle(const ref_ptr<ClipDoc> &clip, LocatorPos S, const QRect &r) const
{
    const FadeParams &f = clip->Fadein();
    return risingCurveHandle(S, f.Position(), int64_t(f.Position()) + f.Length(), f.StretchHor(), f.StretchVer(), r);
}

QRect ArrangerEdit::fadeOutCurveHandle(const ref_ptr<ClipDoc> &clip, LocatorPos S, const QRect &r) const
{
    const FadeParams &f = clip->Fadeout();
    return fallingCurveHandle(int64_t(S) + clip->Length(), f.Position(), int64_t(f.Position()) + f.Length(),
                              f.StretchHor(), f.StretchVer(), r);
}

QRect ArrangerEdit::crossfadeInCurveHandle(const TrackClipData &P, LocatorDiff overlap, const QRect &r) const
{
    // A crossfade ramp starts right at the clip's locator, hence offset 0, and covers only the
    // clip's share of the overlap.
    return risingCurveHandle(P.Locator(), 0, shareLength(overlap, P.fadeinLen()), P.fadeinStretchHor(),
                             P.fadeinStretchVer(), r);
}

QRect ArrangerEdit::crossfadeOutCurveHandle(const TrackClipData &P, LocatorDiff overlap, const QRect &r) const
{
    const int64_t len = P.Clip() ? P.Clip()->Length() : 0;
    return fallingCurveHandle(int64_t(P.Locator()) + len, 0, shareLength(overlap, P.fadeoutLen()),
                              P.fadeoutStretchHor(), P.fadeoutStretchVer(), r);
}

// Inverse of the handle placement: for a span at pixels 100 to 200, x 100 gives -1, 150 gives 0
// and 175 gives 0.5. Points outside are clamped, and a span of one pixel or less gives 0, which
// also avoids dividing by zero.
double ArrangerEdit::horizontalStretchAt(int x, int64_t s, int64_t n) const
{
    const int a = xAt(s), b = xAt(s + n);
    if (b - a <= 1)
        return 0.0;
    return std::clamp(double(x - a) * 2.0 / double(b - a) - 1.0, -1.0, 1.0);
}

// Grows downwards from -1 at the top, as in risingCurveHandle; fallingCurveHandle uses the
// opposite sign.
double ArrangerEdit::verticalStretchAt(int y, const QRect &r) const
{
    const int h = r.bottom() - r.top() + 1;
    if (h <= 1)
        return 0.0;
    return std::clamp(double(y - r.top()) / h * 2.0 - 1.0, -1.0, 1.0);
}

double ArrangerEdit::fadeInStretchAt(int x, const ref_ptr<ClipDoc> &clip, LocatorPos S) const
{
    return horizontalStretchAt(x, int64_t(S) + clip->Fadein().Position(), clip->Fadein().Length());
}

double ArrangerEdit::fadeOutStretchAt(int x, const ref_ptr<ClipDoc> &clip, LocatorPos S) const
{
    const FadeParams &f = clip->Fadeout();
    // The fade is measured back from the clip's end: with the end at 1500, position 20 and length
    // 100, the span starts at 1380.
    return horizontalStretchAt(x, int64_t(S) + clip->Length() - f.Position() - f.Length(), f.Length());
}

// Adds this clip's zones to a candidate that may already hold those of clips tested earlier. It
// needs an arrangement, and leaves the candidate alone if the clip or its placement is missing.
int ArrangerEdit::clipZones(const QPoint &p, int state, const QRect &R, int t, int k, HitCandidate &cand) const
{
    const ref_ptr<TrackDoc> track = _arrangement->Track(t);
    const ref_ptr<ClipDoc> clip = track ? track->Clip(k) : nullptr;
    const TrackClipData *P = track ? track->clipData(k) : nullptr;
    if (!clip || !P)
        return cand.zone;
    const int64_t S = P->Locator(), L = clip->Length();
    const int prev = track->previousOverlappingClip(clip.get(), P->Locator());
    const int next = track->nextOverlappingClip(clip.get(), P->Locator());
    const int x = p.x();
    int64_t inOverlap = 0, outOverlap = 0;
    // The previous clip's end minus this start: a clip at 100 of length 50 reaches 30 into one at
    // 120.
    if (prev >= 0 && track->Clip(prev))
        inOverlap = int64_t(track->ClipLocator(prev)) + track->Clip(prev)->Length() - S;
    if (next >= 0)
        outOverlap = S + L - track->ClipLocator(next);

    if (_showFades && R.right() - R.left() + 1 >= 32) {
        if (std::abs(p.y() - R.top()) <= 7) {
            // The length handles sit where they are drawn: beside the fade's end.
            const FadeParams &fi = clip->Fadein(), &fo = clip->Fadeout();
            // An overlapping neighbour on a side replaces the clip's own fade handle there with
            // the crossfade handle. With a fade ending at x 300 the target is 304, so 301 to 307
            // can win.
            if (prev < 0)
                offerZone(x - (xAt(S + fi.Position() + fi.Length()) + 4), 13, clip, cand);
            else
                offerZone(x - (xAt(S + shareLength(inOverlap, P->fadeinLen())) + 2), 17, clip, cand);
            if (next < 0)
                offerZone(x - (xAt(S + L - fo.Position() - fo.Length()) - 4), 15, clip, cand);
            else
                offerZone(x - (xAt(S + L - shareLength(outOverlap, P->fadeoutLen())) - 2), 19, clip, cand);
        }
        if (_bigTracks) {
            auto offerHandle = [&](const QRect &h, int zone) {
                // offerZone compares only one distance, here the horizontal one, so the rectangle
                // must check the height first.
                if (!h.isEmpty() && h.contains(p))
                    offerZone(x - (h.left() + h.right()) / 2, zone, clip, cand);
            };
            if (prev < 0)
                offerHandle(fadeInCurveHandle(clip, P->Locator(), R), 14);
            else
                offerHandle(crossfadeInCurveHandle(*P, LocatorDiff(std::clamp<int64_t>(inOverlap, 0, INT32_MAX)), R), 18);
            if (next < 0)
                offerHandle(fadeOutCurveHandle(clip, P->Locator(), R), 16);
            else
                offerHandle(crossfadeOutCurveHandle(*P, LocatorDiff(std::clamp<int64_t>(outOverlap, 0, INT32_MAX)), R),
                            20);
        }
    }
    // The edges rank below the fade handles, so a handle within 3 pixels beats an edge even when
    // the edge is nearer.
    if ((state & LeftButton) && R.right() - R.left() + 1 >= 16) {
        offerZone(x - R.left(), 11, clip, cand);
        offerZone(x - R.right(), 12, clip, cand);
    }
    // Must follow the handle offers, whose result it translates, and precede the body offer. Zones
    // 36 to 38 keep the handles' rank, so the body cannot displace them and clips tested later
    // still compete on equal terms.
    if (state & RightButton) {
        switch (cand.zone) {
        case 13:
        case 14:
            cand.zone = 36;
            break;
        case 15:
        case 16:
            cand.zone = 37;
            break;
        case 17:
        case 18:
            cand.zone = 38;
            // A crossfade at this clip's start is reported with the previous clip. Zones 19 and 20
            // keep this clip, so either side of a crossfade names the clip whose end is in it.
            if (cand.clip == clip && prev >= 0)
                cand.clip = track->Clip(prev);
            break;
        case 19:
        case 20:
            cand.zone = 38;
            break;
        default:
            if (cand.zone >= 21 && cand.zone <= 27)
                cand.zone = 35;
        }
    }
    // Distance 0 makes the whole clip count. As ties keep the first offer, the clip with the
    // highest index keeps the body zone where several overlap.
    if (state & LeftButton)
        offerZone(0, 7, clip, cand);
    else if (state & MidButton)
        offerZone(0, 8, clip, cand);
    else if (state & RightButton)
        offerZone(0, 28, clip, cand);
    return cand.zone;
}

// Returns false and leaves the outputs untouched if the clip is not placed on a track.
bool ArrangerEdit::duckGeometry(const ref_ptr<ClipDoc> &clip, DuckGeometry &g, int *trackOut,
                                TrackClipData **placement) const
{
    if (!clip || !_arrangement)
        return false;
    int k = -1;
    const int t = _arrangement->findTrackOfClip(clip.get(), &k);
    const ref_ptr<TrackDoc> track = t >= 0 ? _arrangement->Track(t) : nullptr;
    TrackClipData *P = track ? track->clipData(k) : nullptr;
    if (!P)
        return false;
    const int64_t loc = P->Locator(), end = loc + clip->Length();
    // The four corners are forced to increase by at least one unit, so an empty ramp still has two
    // distinct ends. A clip at 1000 of length 500 with duck-in start -100 and length 0, duck-out
    // end 200 and length 300 gives 900, 901, 1400 and 1700.
    g.a = loc + P->duckinStart();
    g.b = std::max(g.a + P->duckinLength(), g.a + 1);
    g.c = std::max(g.b + 1, end + P->duckoutEnd() - P->duckoutLength());
    g.e = std::max(g.c + 1, end + P->duckoutEnd());
    g.x1 = xAt(g.a);
    g.x2 = xAt(g.b);
    g.x3 = xAt(g.c);
    g.x4 = xAt(g.e);
    // The shape lies on the track below the clip's own, hence t + 1.
    g.yTop = trackTop(t + 1) + 2;
    // The square root spreads out small depths: with a track height of 104, depth 1 stays at yTop,
    // 0.25 lies 50 pixels lower and 0 lies 100 lower.
    g.yDepth = g.yTop + int(std::trunc((1.0 - std::sqrt(double(depthOf(P->duckDepth())))) * (_trackHeight - 4)));
    if (trackOut)
        *trackOut = t;
    if (placement)
        *placement = P;
    return true;
}

// The first match wins without comparing distances, so the order of the tests decides where
// handles overlap on a short shape.
int ArrangerEdit::duckZones(const QPoint &p) const
{
    DuckGeometry g;
    TrackClipData *P = nullptr;
    if (!duckGeometry(_duckClip, g, nullptr, &P))
        return 0;
    if (handleRect(g.x1 - 2, g.yTop, 4).contains(p))
        return 21;
    if (handleRect(g.x2 + 2, g.yDepth, 4).contains(p))
        return 22;
    if (handleRect(g.x3 - 2, g.yDepth, 4).contains(p))
        return 25;
    if (handleRect(g.x4 + 2, g.yTop, 4).contains(p))
        return 24;
    const QRect band(QPoint(g.x1, g.yTop), QPoint(g.x4, g.yDepth));
    // The sign is flipped for both curves, so a positive vertical stretch moves the duck-in handle
    // up and the duck-out handle down. The stored length is used, not the widened corner, so an
    // empty ramp has no curve handle.
    const QRect in = risingCurveHandle(g.a, 0, P->duckinLength(), P->duckinStretchHor(), -stretchOf(P->duckinStretchVer()), band);
    if (!in.isEmpty() && in.contains(p))
        return 23;
    const QRect out =
        fallingCurveHandle(g.e, 0, P->duckoutLength(), P->duckoutStretchHor(), -stretchOf(P->duckoutStretchVer()), band);
    if (!out.isEmpty() && out.contains(p))
        return 26;
    if (std::abs(g.yDepth - p.y()) < 4 && g.x2 < p.x() && p.x() < g.x3)
        return 27;
    return 0;
}

MarkerRef ArrangerEdit::markerAt(const QPoint &p) const
{
    MarkerRef found;
    if (!_arrangement)
        return found;
    const int64_t s = locatorAtX(p.x());
    int64_t bestDist = 0;
    TextMarkerLists lists;
    lists.append(ref_ptr<TextMarkerList>(_arrangement->TextMarkers().get()));
    if (_showCDMarkers)
        lists.append(ref_ptr<TextMarkerList>(_arrangement->CDMarkers().get()));
    for (const ref_ptr<TextMarkerList> &list : lists) {
        // Held over the whole scan, so that the count and the markers read belong to the same
        // state of the list.
        MarkerReadLocker lock(list->lockWord());
        for (int i = 0; i < list->Count(); ++i) {
            const int64_t m = list->Marker(i)->Locator();
            // Reach is measured in pixels but the nearest marker is chosen in locator units, which
            // still tells apart markers that share a pixel when zoomed out. On a tie the text
            // marker wins, because its list is scanned first.
            if (std::abs(p.x() - xAt(m)) >= 4)
                continue;
            const int64_t d = std::llabs(s - m);
            if (!found.isValid() || d < bestDist) {
                found = MarkerRef(i, list);
                bestDist = d;
            }
        }
    }
    return found;
}

// The first stage that matches decides, so clips hide the markers and the selection beneath them.
// trackOut is set once the track is known, even if the result is 0, but not for a ducking hit;
// clipOut is set only for a clip or a ducking handle hit without the right button.
int ArrangerEdit::hitTest(const QPoint &p, int state, ref_ptr<TrackDoc> *trackOut, ref_ptr<ClipDoc> *clipOut) const
{
    const int t = trackAt(p, false);
    if (t < 0)
        return 0;
    // Tested before the clips because the shape lies over another track, whose clips would
    // otherwise claim the point.
    const int duck = duckZones(p);
    if (duck != 0) {
        if (state & RightButton)
            return 35;
        if (clipOut)
            *clipOut = _duckClip;
        return duck;
    }
    const ref_ptr<TrackDoc> track = _arrangement->Track(t);
    if (!track)
        return 0;
    if (trackOut)
        *trackOut = track;
    HitCandidate cand;
    for (int k = track->ClipCount() - 1; k >= 0; --k) {
        const ref_ptr<ClipDoc> clip = track->Clip(k);
        if (!clip)
            continue;
        const QRect R = clipRect(clip, t, track->ClipLocator(k));
        // The margin lets an edge be caught from just outside: with the right edge at 200, x 203
        // is still within reach.
        if (QRect(QPoint(R.left() - 4, R.top()), QPoint(R.right() + 4, R.bottom())).contains(p))
            clipZones(p, state, R, t, k, cand);
    }
    if (cand.zone != 0) {
        if (clipOut)
            *clipOut = cand.clip;
        return cand.zone;
    }
    if (_showMarker && markerAt(p).isValid())
        return (state & RightButton) ? 33 : 10;
    const bool shift = state & ShiftKey, ctrl = state & ControlKey;
    if (_selLength > 0 && !shift && (state & RightButton)) {
        const int xs = xAt(_selStart), xe = xAt(int64_t(_selStart) + _selLength);
        const int d1 = std::abs(p.x() - xs), d2 = std::abs(p.x() - xe);
        // With Ctrl an edge can be caught from up to a view width away. The nearer one wins, and
        // at equal distance the end does.
        const int tolerance = ctrl ? width() : 4;
        if (d1 < tolerance && d1 < d2)
            return 3;
        if (d2 < tolerance)
            return 4;
        if (xs <= p.x() && p.x() < xe)
            return 34;
    }
    const bool left = state & LeftButton, right = state & RightButton;
    // The combinations come before the single modifiers, whose tests would also match them.
    if (left && shift && ctrl)
        return 31;
    if (left && ctrl)
        return 30;
    if (right && shift && ctrl)
        return 32;
    if (left && shift)
        return 29;
    if (left)
        return 1;
    if (right)
        return 6;
    return 0;
}

// Returns 0 if the clip is not on the track or nothing overlaps its start.
LocatorDiff ArrangerEdit::overlapAtStart(int t, const ref_ptr<ClipDoc> &clip) const
{
    const ref_ptr<TrackDoc> track = _arrangement ? _arrangement->Track(t) : nullptr;
    const int k = track && clip ? track->indexOfClip(clip) : -1;
    if (k < 0)
        return 0;
    const LocatorPos S = track->ClipLocator(k);
    const int prev = track->previousOverlappingClip(clip.get(), S);
    if (prev < 0 || !track->Clip(prev))
        return 0;
    return LocatorDiff(int64_t(track->ClipLocator(prev)) + track->Clip(prev)->Length() - S);
}

LocatorDiff ArrangerEdit::overlapAtEnd(int t, const ref_ptr<ClipDoc> &clip) const
{
    const ref_ptr<TrackDoc> track = _arrangement ? _arrangement->Track(t) : nullptr;
    const int k = track && clip ? track->indexOfClip(clip) : -1;
    if (k < 0)
        return 0;
    const LocatorPos S = track->ClipLocator(k);
    const int next = track->nextOverlappingClip(clip.get(), S);
    if (next < 0)
        return 0;
    return LocatorDiff(int64_t(S) + clip->Length() - track->ClipLocator(next));
}

// Finds the overlap of the clip, taken to lie at locator, that contains pos, and returns its kind
// or 0. The span excludes its end: a clip at 120 against one at 100 of length 50 gives 120 up to
// but not including 150.
int ArrangerEdit::crossfadeSpanAt(LocatorPos pos, int t, const ref_ptr<ClipDoc> &clip, LocatorPos locator,
                                  LocatorPos *spanStart, LocatorDiff *spanLength) const
{
    const ref_ptr<TrackDoc> track = _arrangement ? _arrangement->Track(t) : nullptr;
    if (!track || !clip)
        return 0;
    const int64_t end = int64_t(locator) + clip->Length();
    int cursor = -1;
    for (;;) {
        // findOverlap has to advance cursor on every call, since the continue branches rely on
        // that to end the loop.
        const int kind = track->findOverlap(cursor, clip.get(), locator);
        if (kind == TrackDoc::NoOverlap || kind == TrackDoc::NotOnTrack)
            return 0;
        const ref_ptr<ClipDoc> other = track->Clip(cursor);
        if (!other)
            continue;
        const int64_t ol = track->ClipLocator(cursor), oe = ol + other->Length();
        int64_t a = 0, b = 0;
        if (kind == TrackDoc::OtherOverlapsStart) {
            a = locator;
            b = oe;
        } else if (kind == TrackDoc::OtherOverlapsEnd) {
            a = ol;
            b = end;
        } else {
            // Other kinds of overlap have no single start or end span, so the search goes on.
            continue;
        }
        if (pos >= a && pos < b) {
            if (spanStart)
                *spanStart = LocatorPos(a);
            if (spanLength)
                *spanLength = LocatorDiff(b - a);
            return kind;
        }
    }
}

Qt::CursorShape ArrangerEdit::cursorOfZone(int zone)
{
    switch (zone) {
    case 3: case 4: case 10: case 11: case 12: case 13: case 15: case 17: case 19: case 21: case 24: case 33:
        return Qt::SizeHorCursor;
    case 5: case 34:
        return Qt::SplitHCursor;
    case 7: case 8: case 9:
        return Qt::PointingHandCursor;
    case 14: case 16: case 18: case 20: case 22: case 23: case 25: case 26:
        return Qt::SizeAllCursor;
    case 27:
        return Qt::SizeVerCursor;
    // Covers the empty track and the right-button zones 28 and 35 to 38, among others.
    default:
        return Qt::ArrowCursor;
    }
}

int ArrangerEdit::hoverZone(const QPoint &p, int modifiers) const
{
    const int mods = modifiers & (ShiftKey | ControlKey | AltKey);
    int z = hitTest(p, mods | LeftButton, nullptr, nullptr);
    // hitTest reports the selection zones 3, 4 and 34 only for the right button, so a left test
    // that finds nothing or plain track is repeated with it. Buttons really held were masked out
    // above and do not affect the result.
    if (z == 0 || z == 1)
        z = hitTest(p, mods | RightButton, nullptr, nullptr);
    return z;
}

void ArrangerEdit::updateHoverCursor(const QPoint &p, int modifiers)
{
    const Qt::CursorShape shape = cursorOfZone(hoverZone(p, modifiers));
    if (cursor().shape() != shape)
        setCursor(shape);
}
