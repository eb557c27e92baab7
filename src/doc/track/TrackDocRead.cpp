// The engine's side of a track: mixing the placements, their automatic crossfades, the
// volume stages and the duck curves. Nothing here allocates once the work buffer has
// grown to the largest block, so it may run in the audio path.

#include "doc/track/TrackDoc.h"

#include "basic/resultcodes.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/FadeClipDoc.h"
#include "doc/markers/FadeTmpVolumeMarkerList.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/ReadFailures.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QMutexLocker>

#include <algorithm>
#include <cfloat>

namespace {
struct Span {
    int32_t start = 0;
    int32_t length = 0;
    bool isEmpty() const { return length <= 0; }
};

// The part of [a, a + alen) inside [b, b + blen).
Span intersect(int64_t a, int64_t alen, int64_t b, int64_t blen)
{
    const int64_t s = std::max(a, b);
    const int64_t e = std::min(a + alen, b + blen);
    if (e <= s)
        return {};
    return {int32_t(s), int32_t(e - s)};
}

// The curve of one fade segment over the frames of [segStart, segEnd) that the block
// [clipPos, clipPos + count) holds.
int applySegment(const VolumeMarker &from, const VolumeMarker &to, int32_t clipPos, int32_t count,
                 SampleBuffer &buffer, int32_t offset, int channels)
{
    const Span s = intersect(from.Locator(), int64_t(to.Locator()) - from.Locator(), clipPos, count);
    if (s.isEmpty())
        return 0;
    return from.apply(&to, s.start, s.length, buffer.data(), offset + (s.start - clipPos), channels, FLT_MAX);
}
} // namespace

int AutoCrossfade::apply(int32_t clipPos, int32_t count, SampleBuffer &buffer, int32_t offset, int channels) const
{
    channels = std::min(channels, int(buffer.Channels()));
    if (fadeinLength > 0) {
        VolumeMarker from(0, 0.0f, 0);
        from.setStretchHor(fadeinStretchHor);
        from.setStretchVer(fadeinStretchVer);
        const VolumeMarker to(fadeinLength, 1.0f, 0);
        const int rc = applySegment(from, to, clipPos, count, buffer, offset, channels);
        if (rc != 0)
            return rc;
    }
    if (fadeoutLength > 0) {
        VolumeMarker from(clipLength - fadeoutLength, 1.0f, 0);
        from.setStretchHor(fadeoutStretchHor);
        from.setStretchVer(fadeoutStretchVer);
        const VolumeMarker to(clipLength, 0.0f, 0);
        const int rc = applySegment(from, to, clipPos, count, buffer, offset, channels);
        if (rc != 0)
            return rc;
    }
    return 0;
}

bool TrackDoc::autoCrossfade(int i, AutoCrossfade &fade) const
{
    const TrackClipData *p = _clips.at(i);
    if (!p || !p->Clip())
        return false;
    const ClipDoc *clip = p->Clip().get();
    const int prev = previousOverlappingClip(clip, p->Locator());
    const int next = nextOverlappingClip(clip, p->Locator());
    const float inFactor = p->fadeinLen();
    const float outFactor = p->fadeoutLen();
    if (!((prev >= 0 && inFactor != 0.0f) || (next >= 0 && outFactor != 0.0f)))
        return false;
    fade = AutoCrossfade();
    fade.clipLength = clip->Length();
    // A fade that does not fit the clip is refused, as a clip's own fade setter refuses it.
    auto fits = [&](float length) { return length >= 0.0f && length <= float(fade.clipLength); };
    if (prev >= 0) {
        const TrackClipData *o = _clips.at(prev);
        const int64_t overlap = int64_t(o->Locator()) + o->Clip()->Length() - p->Locator();
        const float length = float(overlap) * inFactor;
        if (fits(length))
            fade.fadeinLength = int32_t(length);
        fade.fadeinStretchHor = p->fadeinStretchHor();
        fade.fadeinStretchVer = p->fadeinStretchVer();
    }
    if (next >= 0) {
        const TrackClipData *o = _clips.at(next);
        const int64_t overlap = int64_t(p->Locator()) + fade.clipLength - o->Locator();
        const float length = float(overlap) * outFactor;
        if (fits(length))
            fade.fadeoutLength = int32_t(length);
        fade.fadeoutStretchHor = p->fadeoutStretchHor();
        fade.fadeoutStretchVer = p->fadeoutStretchVer();
    }
    return true;
}

ref_ptr<FadeClipDoc> TrackDoc::crossfadeClip(int i) const
{
    AutoCrossfade fade;
    if (!autoCrossfade(i, fade))
        return nullptr;
    ref_ptr<FadeClipDoc> clip(new FadeClipDoc(fade.clipLength));
    clip->_setFadeinLength(fade.fadeinLength);
    clip->_setFadeinType(0);
    clip->_setFadeinStretchHor(fade.fadeinStretchHor);
    clip->_setFadeinStretchVer(fade.fadeinStretchVer);
    clip->_setFadeoutLength(fade.fadeoutLength);
    clip->_setFadeoutType(0);
    clip->_setFadeoutStretchHor(fade.fadeoutStretchHor);
    clip->_setFadeoutStretchVer(fade.fadeoutStretchVer);
    return clip;
}

int32_t TrackDoc::_readClips(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset, bool withVolume,
                             TrackReadCursors *cursors)
{
    const int channels = Channels();
    // Sized on the editing side (prepareWork); a read only grows it when it is longer or
    // wider than that, and an empty track keeps its arrays.
    if (channels > 0)
        _work.setChannelCount(channels);
    _work.setLength(length);
    ClipReadOptions options;
    for (int i = 0; i < _clips.count(); ++i) {
        const TrackClipData *p = _clips.at(i);
        if (p->Muted() || !p->Clip())
            continue;
        ClipDoc *clip = p->Clip().get();
        const int clipChannels = clip->Channels();
        const Span range = intersect(p->Locator(), clip->Length(), start, length);
        if (range.isEmpty() || clipChannels <= 0)
            continue;
        // A clip that just grew wider than the track's last count still fits the buffer.
        if (clipChannels > _work.Channels())
            _work.setChannelCount(clipChannels);
        const int32_t clipPos = range.start - p->Locator();
        const int32_t destPos = range.start - start + destOffset;
        const int32_t n = range.length;
        options.envelopes = cursors ? cursors->forClip(clip) : nullptr;
        const int32_t got =
            withVolume ? clip->readEx(clipPos, n, _work, 0, options) : clip->readSamples(clipPos, n, _work, 0);
        // The clip's length was taken before its read: a trim in between (or a failing read)
        // delivers fewer frames. The placement plays what it got and silence for the rest,
        // and the block stays whole for the other placements.
        if (got < n) {
            const int32_t kept = std::max(got, 0);
            _work.fill(kept, n - kept);
            if (int64_t(clipPos) + n <= clip->Length()) // not a trim: the clip failed
                readfailures::trackRead().count(rc::REGION_SHORT_READ);
        }
        AutoCrossfade fade;
        if (autoCrossfade(i, fade) && fade.apply(clipPos, n, _work, 0, clipChannels) != 0)
            return 0;
        if (clipChannels < channels)
            _work.copyFirstChannel(clipChannels, 0, n);
        dest.addFrom(destPos, _work, 0, n);
    }
    return length;
}

int32_t TrackDoc::readSamples(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset)
{
    if (length <= 0)
        return 0;
    QMutexLocker lock(&_mutex);
    return _readClips(start, length, dest, destOffset, false);
}

int TrackDoc::applyEnvelopes(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset, int channels,
                             bool fromReadEx, EnvelopeCursors *cursors)
{
    // The engine's path: failures are counted here and logged by the editing side.
    FailureCounter &failures = fromReadEx ? readfailures::trackRead() : readfailures::trackVolume();
    const VolumeMarkerList *own = VolumeMarkers().get();
    if (const int rc = cursors ? own->applyVolume(start, length, dest, destOffset, channels, cursors->own)
                               : own->applyVolume(start, length, dest, destOffset, channels);
        rc != 0) {
        failures.count(rc);
        return rc;
    }
    const SecondVolumeListRead second(*this);
    if (second) {
        if (const int rc = cursors ? second->applyVolume(start, length, dest, destOffset, channels, cursors->second)
                                   : second->applyVolume(start, length, dest, destOffset, channels);
            rc != 0) {
            failures.count(rc);
            return rc;
        }
    }
    return 0;
}

int32_t TrackDoc::readEx(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset,
                         TrackReadCursors *cursors)
{
    if (length <= 0)
        return 0;
    QMutexLocker lock(&_mutex);
    const int32_t n = _readClips(start, length, dest, destOffset, true, cursors);
    if (n <= 0)
        return n;
    // The envelopes touch only the channels the destination has: a stereo track may be
    // read into a mono buffer.
    const int channels = std::min<int>(Channels(), dest.Channels());
    const int rc = applyEnvelopes(start, n, dest, destOffset, channels, true, cursors ? &cursors->track : nullptr);
    return rc != 0 ? rc : n;
}

int TrackDoc::applyVolume(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset)
{
    const int channels = std::min<int>(Channels(), dest.Channels());
    if (const int rc = applyEnvelopes(start, length, dest, destOffset, channels, false); rc != 0)
        return rc;
    QMutexLocker lock(&_mutex);
    for (int i = 0; i < _clips.count(); ++i) {
        const TrackClipData *p = _clips.at(i);
        if (!p->Clip())
            continue;
        const Span range = intersect(p->Locator(), p->Clip()->Length(), start, length);
        if (range.isEmpty())
            continue;
        const int rc = p->Clip()->applyVolume(range.start - p->Locator(), range.length, dest,
                                              destOffset + range.start - start, channels, ClipDoc::kApplyAll);
        if (rc != 0) {
            readfailures::trackVolume().count(rc);
            return rc;
        }
    }
    return 0;
}

namespace {
// The four nodes of a placement's duck curve, in track samples.
struct DuckNodes {
    VolumeMarker n1, n2, n3, n4;
};

DuckNodes duckNodes(const TrackClipData &p)
{
    const DuckPositions at = duckPositions(p);
    DuckNodes d{VolumeMarker(at.p1, 1.0f, 0), VolumeMarker(at.p2, p.duckDepth(), 0),
                VolumeMarker(at.p3, p.duckDepth(), 0), VolumeMarker(at.p4, 1.0f, 0)};
    d.n1.setStretchHor(p.duckinStretchHor());
    d.n1.setStretchVer(p.duckinStretchVer());
    d.n2.setStretchHor(p.duckoutStretchHor());
    d.n2.setStretchVer(p.duckoutStretchVer());
    d.n3.setStretchHor(p.duckoutStretchHor());
    d.n3.setStretchVer(p.duckoutStretchVer());
    return d;
}
} // namespace

int TrackDoc::applyDucking(int32_t start, int32_t length, SampleBuffer &dest, int channels, int32_t destOffset)
{
    channels = std::min<int>(channels, dest.Channels());
    if (length <= 0 || channels <= 0)
        return 0;
    // The GUI may insert, remove or move placements meanwhile: the walk holds this track's
    // mutex. The engine calls this after it has released the mutex of the track it read.
    QMutexLocker lock(&_mutex);
    for (int i = 0; i < _clips.count(); ++i) {
        const TrackClipData *p = _clips.at(i);
        if (!p->DuckMaster() || !duckRegionOverlaps(i, start, length))
            continue;
        const DuckNodes d = duckNodes(*p);
        // Before the first node and after the last the curve is 1.0.
        const VolumeMarker *nodes[] = {&d.n1, &d.n2, &d.n3, &d.n4};
        for (int k = 0; k < 3; ++k) {
            const Span s = intersect(nodes[k]->Locator(), int64_t(nodes[k + 1]->Locator()) - nodes[k]->Locator(), start,
                                     length);
            if (s.isEmpty())
                continue;
            const int rc = nodes[k]->apply(nodes[k + 1], s.start, s.length, dest.data(),
                                           destOffset + (s.start - start), channels, FLT_MAX);
            if (rc != 0) {
                readfailures::trackDucking().count(rc);
                return rc;
            }
        }
    }
    return 0;
}

ref_ptr<FadeTmpVolumeMarkerList> TrackDoc::duckingCurve(int i, ref_ptr<MarkerListParent> &owner) const
{
    const TrackClipData *p = _clips.at(i);
    if (!p)
        return nullptr;
    const DuckNodes d = duckNodes(*p);
    owner = new SimpleMarkerListParent(d.n4.Locator() + 2);
    ref_ptr<FadeTmpVolumeMarkerList> curve(new FadeTmpVolumeMarkerList(owner.get(), 1.0f, 1.0f));
    for (const VolumeMarker *n : {&d.n1, &d.n2, &d.n3, &d.n4}) {
        const int idx = curve->_insertVolumeMarker(n->Locator(), n->Gain(), 0);
        if (idx < 0)
            continue;
        curve->_setVolumeMarkerStretchHor(idx, n->StretchHor());
        curve->_setVolumeMarkerStretchVer(idx, n->StretchVer());
    }
    return curve;
}

float TrackDoc::VolumeAt(int32_t pos, int32_t len) const
{
    // The largest clip gain under the range times the envelope; a stretch without clips
    // is silent.
    bool any = false;
    float best = 0.0f;
    const int64_t end = int64_t(pos) + std::max(len, 1);
    for (int i = 0; i < _clips.count(); ++i) {
        const TrackClipData *p = _clips.at(i);
        if (!p->Clip())
            continue;
        if (p->Locator() >= end)
            break;
        const Span range = intersect(p->Locator(), p->Clip()->Length(), pos, end - pos);
        if (range.isEmpty())
            continue;
        const float v = p->Clip()->VolumeAt(range.start - p->Locator(), range.length);
        best = any ? std::max(best, v) : v;
        any = true;
    }
    if (!any)
        return 0.0f;
    return best * MarkerListParent::VolumeAt(pos, len);
}
