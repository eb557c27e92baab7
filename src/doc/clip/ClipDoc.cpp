/*
 * Keeps a clip as audio regions laid end to end, with its gain, pan, fades and the values derived
 * from the regions: positions, length, channel counts and scratch buffer sizes. An edit of the
 * layout first checks index, crossfade room and what a shorter clip would cut off. It then changes
 * the list under _mutex, where storeRegionFields renews the derived values, and calls
 * announceRegionChange once the mutex is free. The crossfade at a boundary is stored in the
 * earlier of its two regions. Copying and clearing write the fields directly, without these
 * checks.
 */
#include "doc/clip/ClipDoc.h"

#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/markers/FadeTmpVolumeMarkerList.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/ReadFailures.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"
#include "file/AudioFactory.h"

#include <QMutexLocker>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

// ---- FadeParams -------------------------------------------------------------------------

FadeParams &FadeParams::operator=(const FadeParams &o)
{
    setPosition(o.Position());
    setLength(o.Length());
    setType(o.Type());
    setStretchHor(o.StretchHor());
    setStretchVer(o.StretchVer());
    return *this;
}

// The values are compared exactly, so a stretch that differs only by rounding makes two fades
// unequal.
bool FadeParams::operator==(const FadeParams &o) const
{
    return Position() == o.Position() && Length() == o.Length() && Type() == o.Type() &&
           StretchHor() == o.StretchHor() && StretchVer() == o.StretchVer();
}

namespace {

// The index count itself is refused. _insertRegion does its own check because there that index is
// the place to append.
bool validIndex(int idx, int count)
{
    return idx >= 0 && idx < count;
}

// The local time of now. Placing it in the time zone costs more than the rest of a new
// clip; an import makes dozens of clips within one millisecond, which share the result.
QDateTime localNow()
{
    // One cache per thread, so no lock is needed. The start value -1 matches no present-day clock
    // reading, which makes the first call fill last.
    thread_local qint64 lastMs = -1;
    thread_local QDateTime last;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms != lastMs) {
        last = QDateTime::fromMSecsSinceEpoch(ms);
        lastMs = ms;
    }
    return last;
}

} // namespace

// ---- construction -----------------------------------------------------------------------

ClipDoc::ClipDoc() : MarkerListParent(true), _creationTime(localNow()) {}

ClipDoc::~ClipDoc()
{
    // Regions release their files through the factory; the marker lists go with the base.
    _regions.clear();
}

// ---- accessors --------------------------------------------------------------------------

int ClipDoc::SampleRate() const
{
    // The first region speaks for the whole clip; without one, or without its file, the global
    // rate is used. Lookups here and below count on at() answering null for an index outside the
    // list.
    if (const ClipRegion *r = _regions.at(0); r && r->File())
        return r->File()->SampleRate();
    return ::sampleRate();
}

// Adds up lengths until the sum passes pos, then steps back one. With regions of 100 and 50
// samples, 99 gives 0 and 100 gives 1. A position past the end, such as 500, gives the last
// region; a negative one or an empty clip gives -1.
int ClipDoc::regionIndexAt(int32_t pos) const
{
    const int n = _regions.count();
    if (pos < 0 || n == 0)
        return -1;
    int64_t sum = 0;
    int i = 0;
    while (i < n && pos >= sum) {
        sum += _regions.at(i)->Length();
        ++i;
    }
    return i - 1;
}

// Gain and pan are compared with their neutral values exactly. The gains of the single regions are
// not looked at here.
bool ClipDoc::hasVolumeChanges() const
{
    return MarkerListParent::hasVolumeChanges() || Gain() != 1.0f || Pan() != 0.0f || _fadein.isSet() ||
           _fadeout.isSet();
}

// Panning needs two channels, so a mono clip with a pan value or at least one pan node counts as
// 2, even if that node changes nothing. Clips of two or more channels keep their count: 6 stays 6.
int32_t ClipDoc::channelsByRule(int32_t widest) const
{
    if (widest < 2 && (PanMarkers()->Count() > 0 || Pan() != 0.0f))
        return 2;
    return widest;
}

// Derives the count again from the widest file and the present pan state. Nothing is stored or
// announced when it comes out the same, so it can be called after a change that may not matter.
void ClipDoc::updateChannels()
{
    const int32_t n = channelsByRule(WidestFileChannels());
    if (n == Channels())
        return;
    {
        QMutexLocker lock(&_mutex);
        _channels.store(n, std::memory_order_relaxed);
    }
    notify(new ClipChannelsChangedEvent);
}

// The arguments are not needed, since the count is worked out from the present state and not from
// the nodes that changed.
void ClipDoc::updateChannels(VolumeMarkerList *, int, int)
{
    updateChannels();
}

// ---- property setters -------------------------------------------------------------------

int ClipDoc::setTitle(const QString &text)
{
    // The setters from here to setIsTake store without the mutex and announce even a value equal
    // to the old one, unlike setGain and setPan.
    _title = text;
    notify(new ClipTitleChangedEvent);
    return 0;
}

int ClipDoc::setText(const QString &text)
{
    _text = text;
    notify(new ClipTextChangedEvent);
    return 0;
}

int ClipDoc::setTextBeforeAudio(bool flag)
{
    _textBeforeAudio = flag;
    notify(new ClipTextBeforeAudioChangedEvent);
    return 0;
}

int ClipDoc::setColor(ArgbColor colour)
{
    _color = colour;
    notify(new ClipColorChangedEvent);
    return 0;
}

int ClipDoc::setCreationTime(const QDateTime &time)
{
    _creationTime = time;
    notify(new ClipCreationTimeChangedEvent);
    return 0;
}

int ClipDoc::setIsTake(bool flag)
{
    _isTake = flag;
    notify(new ClipIsTakeChangedEvent);
    return 0;
}

int ClipDoc::setGain(float gain)
{
    {
        QMutexLocker lock(&_mutex);
        // Compared inside the lock, so that test and store belong together. The locker also
        // releases the mutex on this early return, and no event is sent.
        if (gain == Gain())
            return 0;
        _gain.store(gain, std::memory_order_relaxed);
    }
    // Announced after the mutex is released: an observer (an engine stream) may wait for a
    // reader that itself waits for this clip's mutex.
    notify(new ClipGainChangedEvent);
    return 0;
}

int ClipDoc::setPan(float pan)
{
    if (pan == Pan())
        return 0;
    {
        QMutexLocker lock(&_mutex);
        _pan.store(pan, std::memory_order_relaxed);
    }
    notify(new ClipPanChangedEvent);
    // Leaving or reaching pan 0 can move a mono clip between one and two channels: with a widest
    // file of 1, a pan of 0.3 gives 2. Called outside the block above because updateChannels takes
    // the mutex itself; its event follows the pan event.
    updateChannels();
    return 0;
}

// ---- fades ------------------------------------------------------------------------------

// The change under the mutex, the announcement after it.
#define RM_FADE_SETTER(Name, fade, Event, check, call)      \
    int ClipDoc::Name                                        \
    {                                                        \
        {                                                    \
            QMutexLocker lock(&_mutex);                      \
            if (!(check)) {                                  \
                RM_LOG_FAILURE(#call, rc::FADE_DOES_NOT_FIT); \
                return rc::FADE_DOES_NOT_FIT;                \
            }                                                \
            call;                                            \
        }                                                    \
        notify(new Event);                                   \
        return 0;                                            \
    }

// Length and position are each tested against the current value of the other, so changing both
// needs an order whose middle state fits. In a clip of 1000 with position 600 and length 300,
// going to position 100 and length 800 works only position first: 800 + 600 is refused, 100 + 300
// and then 800 + 100 fit. The sums are 64-bit so that large values cannot wrap. Type and stretch
// are accepted unchecked.
RM_FADE_SETTER(_setFadeinLength(int32_t length), _fadein, ClipFadeinChangedEvent,
               length >= 0 && int64_t(length) + _fadein.Position() <= Length(), _fadein.setLength( length ))
RM_FADE_SETTER(_setFadeinPosition(int32_t pos), _fadein, ClipFadeinChangedEvent,
               pos >= 0 && int64_t(pos) + _fadein.Length() <= Length(), _fadein.setPosition( pos ))
RM_FADE_SETTER(_setFadeinType(int32_t type), _fadein, ClipFadeinChangedEvent, true, _fadein.setType( type ))
RM_FADE_SETTER(_setFadeinStretchHor(float stretch), _fadein, ClipFadeinChangedEvent, true,
               _fadein.setStretchHor( stretch ))
RM_FADE_SETTER(_setFadeinStretchVer(float stretch), _fadein, ClipFadeinChangedEvent, true,
               _fadein.setStretchVer( stretch ))
RM_FADE_SETTER(_setFadeoutLength(int32_t length), _fadeout, ClipFadeoutChangedEvent,
               length >= 0 && int64_t(length) + _fadeout.Position() <= Length(), _fadeout.setLength( length ))
RM_FADE_SETTER(_setFadeoutPosition(int32_t pos), _fadeout, ClipFadeoutChangedEvent,
               pos >= 0 && int64_t(pos) + _fadeout.Length() <= Length(), _fadeout.setPosition( pos ))
RM_FADE_SETTER(_setFadeoutType(int32_t type), _fadeout, ClipFadeoutChangedEvent, true, _fadeout.setType( type ))
RM_FADE_SETTER(_setFadeoutStretchHor(float stretch), _fadeout, ClipFadeoutChangedEvent, true,
               _fadeout.setStretchHor( stretch ))
RM_FADE_SETTER(_setFadeoutStretchVer(float stretch), _fadeout, ClipFadeoutChangedEvent, true,
               _fadeout.setStretchVer( stretch ))

#undef RM_FADE_SETTER

// ---- region properties ------------------------------------------------------------------

int ClipDoc::_setRegionGain(int idx, float gain)
{
    if (!validIndex(idx, RegionCount())) {
        RM_LOG_FAILURE("Region( idx )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    // A gain alters neither length nor channels, so no crossfade check is needed; _updateRegions
    // is called for its RegionsChangedEvent.
    _regions.at(idx)->_setGain(gain);
    return _updateRegions(idx);
}

int ClipDoc::_setRegionPitch(int idx, float pitch)
{
    if (!validIndex(idx, RegionCount())) {
        RM_LOG_FAILURE("Region( idx )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    // Stored before _updateRegions, because that call sizes the pitch buffer from the value it
    // finds in the region.
    _regions.at(idx)->_setPitch(ClipRegion::safePitch(pitch));
    return _updateRegions(idx);
}

int ClipDoc::_setRegionReverse(int idx, bool reverse)
{
    if (!validIndex(idx, RegionCount())) {
        RM_LOG_FAILURE("Region( idx )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    ClipRegion *r = _regions.at(idx);
    // An unchanged direction ends here without an event, while the gain and pitch setters announce
    // in any case.
    if (r->Reverse() == reverse)
        return 0;
    r->_setReverse(reverse);
    return _updateRegions(idx);
}

// Sets the crossfade between region idx and the one after it. The last region has no neighbour to
// measure against, so any valid lengths are stored; _insertRegion tests them when a region is put
// behind it.
int ClipDoc::_setRegionXFade(int idx, int32_t leftLength, int32_t rightLength, double equalPower, double steep,
                             double offCenter)
{
    if (!validIndex(idx, RegionCount()) || !XFadeDoc::validLength(leftLength) || !XFadeDoc::validLength(rightLength) ||
        !XFadeDoc::validEqualPower(equalPower) || !XFadeDoc::validSteep(steep) || !XFadeDoc::validOffCenter(offCenter)) {
        RM_LOG_FAILURE("Region( idx )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    ClipRegion *rg = _regions.at(idx);
    const ClipRegion *next = _regions.at(idx + 1);
    if (next) {
        // The samples the file still holds behind the region's end, which the right part of the
        // crossfade plays on into. A file of 1000 with first sample 200 and length 600 leaves 200,
        // so a right length of 300 is refused.
        const int64_t postRoll =
            rg->File() ? int64_t(rg->File()->Length()) - rg->FirstSample() - rg->Length() : int64_t(0);
        // The left part lies before the boundary: this region must contain it and the next one
        // must have as much file ahead of its first sample. _checkRegionsXFade cannot be used
        // because it reads the stored crossfade, not the new values.
        if (rg->Length() < leftLength || postRoll < rightLength || next->FirstSample() < leftLength ||
            next->Length() < rightLength) {
            RM_LOG_FAILURE("_checkRegionsXFade( rg, next )", rc::FADE_DOES_NOT_FIT);
            return rc::FADE_DOES_NOT_FIT;
        }
    }
    {
        QMutexLocker lock(&_mutex);
        rg->_setXFade(XFadeDoc(leftLength, rightLength, equalPower, steep, offCenter));
        // Follows the store because the sizes are taken from the stored crossfade, and shares its
        // lock so that a reader holding the mutex never meets the longer crossfade with the old
        // buffer. Positions and length do not change, so storeRegionFields is not needed.
        prepareReadScratch(idx, idx);
    }
    return notify(new RegionXFadeChangedEvent(idx));
}

// ---- crossfade room ---------------------------------------------------------------------

int ClipDoc::_checkRegionsXFade(const ClipRegion *prev, const ClipRegion *rg, const ClipRegion *next)
{
    // Tests a region, often one not yet in the list, against the neighbours it is to have. Only
    // its own side of each boundary is measured: with a crossfade of left 50 and right 80 in prev,
    // rg needs 50 samples of file before its start and a length of 80. A null neighbour means no
    // boundary there.
    if (!rg)
        return 0;
    if (prev) {
        const XFadeDoc x = prev->XFade();
        if (rg->FirstSample() < x.LeftLength() || rg->Length() < x.RightLength())
            return rc::FADE_DOES_NOT_FIT;
    }
    if (next) {
        const XFadeDoc x = rg->XFade();
        const int64_t postRoll =
            rg->File() ? int64_t(rg->File()->Length()) - rg->FirstSample() - rg->Length() : int64_t(0);
        if (rg->Length() < x.LeftLength() || postRoll < x.RightLength())
            return rc::FADE_DOES_NOT_FIT;
    }
    return 0;
}

// Room for the left part of the crossfade at boundary i, which lies between regions i - 1 and i.
int32_t ClipDoc::_maxXFadeLeftLength(int i) const
{
    const ClipRegion *prev = _regions.at(i - 1);
    const ClipRegion *rg = _regions.at(i);
    if (!prev || !rg)
        return 0;
    // The start of prev may already be taken by the right part of the crossfade before it. With a
    // prev of 100 samples, 30 of them taken, and a first sample of 50 in rg, the room is min(70,
    // 50) = 50.
    const int32_t before = i >= 2 ? _regions.at(i - 2)->XFade().RightLength() : 0;
    return std::max(0, std::min(prev->Length() - before, rg->FirstSample()));
}

// Room for the right part at boundary i: prev plays on past its end while rg begins, so without a
// file in prev there is none.
int32_t ClipDoc::_maxXFadeRightLength(int i) const
{
    const ClipRegion *prev = _regions.at(i - 1);
    const ClipRegion *rg = _regions.at(i);
    if (!prev || !rg || !prev->File())
        return 0;
    // The end of rg is kept for the left part of the next crossfade, if a region follows. With a
    // length of 300, 250 of it kept, and a post-roll of 100, the room is min(50, 100) = 50.
    const int32_t after = _regions.at(i + 1) ? rg->XFade().LeftLength() : 0;
    const int64_t postRoll = int64_t(prev->File()->Length()) - prev->FirstSample() - prev->Length();
    return int32_t(std::max<int64_t>(0, std::min<int64_t>(rg->Length() - after, postRoll)));
}

// Shortens the stored crossfade to the room at boundary i without changing what is stored, so the
// full lengths apply again when the room comes back. Boundary 0 and indexes past the last region
// give a default crossfade.
XFadeDoc ClipDoc::effectiveXFade(int i) const
{
    const ClipRegion *prev = _regions.at(i - 1);
    if (!prev || !_regions.at(i))
        return XFadeDoc();
    const XFadeDoc x = prev->XFade();
    // Most boundaries have no crossfade; their room need not be measured (the scratch is
    // sized over every boundary on each region edit).
    if (x.LeftLength() <= 0 && x.RightLength() <= 0)
        return XFadeDoc(0, 0, x.EqualPower(), x.Steep(), x.OffCenter());
    const int32_t left = std::max(0, std::min(x.LeftLength(), _maxXFadeLeftLength(i)));
    const int32_t right = std::max(0, std::min(x.RightLength(), _maxXFadeRightLength(i)));
    return XFadeDoc(left, right, x.EqualPower(), x.Steep(), x.OffCenter());
}

// Markers and fades do not move when regions go, so what counts is the clip's new end and not
// where the range lies; pos serves only the bounds check.
int ClipDoc::_canDeleteRange(int32_t pos, int32_t len) const
{
    const int64_t L = Length();
    if (pos < 0 || len < 0 || int64_t(pos) + len > L)
        return rc::OUT_OF_RANGE;
    const int64_t rest = L - len;
    if (int64_t(_fadein.Position()) + _fadein.Length() > rest || int64_t(_fadeout.Length()) + _fadeout.Position() > rest)
        return rc::FADE_DOES_NOT_FIT;
    // The tail the shorter clip loses: (L - len, L - 1]; a node at the new end may stay.
    const int32_t tailStart = int32_t(rest + 1);
    // For a length of 1000 and 300 samples deleted, rest is 700 and the tail is 701 to 999, 299
    // samples. Deleting 0 or 1 samples gives -1 or 0 and needs no marker test.
    const int32_t tailLen = int32_t(L - 1 - rest);
    if (tailLen > 0 && (TextMarkers()->hasMarkerIn(tailStart, tailLen) || VolumeMarkers()->hasMarkerIn(tailStart, tailLen) ||
                        PanMarkers()->hasMarkerIn(tailStart, tailLen)))
        return rc::RANGE_BLOCKED;
    return 0;
}

// ---- region list edits ------------------------------------------------------------------

int64_t ClipDoc::updateLocators(int first)
{
    // The number of regions is a legal first: after the last region is removed nothing moves, and
    // only the sum is wanted. The sum stays 64-bit so the caller sees the true total even when
    // stored positions wrap.
    first = std::clamp(first, 0, _regions.count());
    int64_t sum = 0;
    if (first > 0) {
        const ClipRegion *before = _regions.at(first - 1);
        // A stored position wraps beyond 32 bits: then the sum is taken from the start.
        if (before->Locator() >= 0 && int64_t(before->Locator()) + before->Length() <= INT32_MAX)
            sum = int64_t(before->Locator()) + before->Length();
        else
            first = 0;
    }
    for (int i = first; i < _regions.count(); ++i) {
        ClipRegion *r = _regions.at(i);
        // Written only when it moves: the property setters update without the mutex while
        // the engine reads, and an unchanged position must not count as a write.
        if (r->Locator() != int32_t(sum))
            r->_setLocator(int32_t(sum));
        sum += r->Length();
    }
    return sum;
}

// Only the number is stored, at least 1. A clip takes it up the next time its prepareReadScratch
// runs and finds it different from _scratchBlock.
void ClipDoc::setLargestReadBlock(int32_t frames)
{
    s_largestReadBlock.store(std::max<int32_t>(frames, 1), std::memory_order_relaxed);
}

// Measures the whole clip without touching its buffers. The formulas are those of
// prepareReadScratch and must change together with them. For a block of 1024 and a highest pitch
// of 1.5 the pitch buffer needs 1536 + 9 = 1545 frames.
ClipDoc::ReadScratchSize ClipDoc::neededReadScratch() const
{
    QMutexLocker lock(&_mutex);
    const int32_t block = largestReadBlock();
    ReadScratchSize need;
    int32_t channels = 2, zone = 0;
    float pitch = 1.0f;
    for (int i = 0; i < _regions.count(); ++i) {
        const ClipRegion *r = _regions.at(i);
        channels = std::max(channels, r->Channels());
        pitch = std::max(pitch, ClipRegion::safePitch(r->Pitch()));
        if (i > 0) {
            const XFadeDoc x = effectiveXFade(i);
            zone = std::max({zone, x.LeftLength(), x.RightLength()});
        }
    }
    if (zone > 0)
        need.xfadeFrames = std::min(zone, block);
    if (pitch != 1.0f)
        need.pitchFrames = int32_t(double(block) * pitch + 9);
    if (zone > 0 || pitch != 1.0f)
        need.channels = channels;
    return need;
}

// The counterpart of neededReadScratch: what the buffers hold now. A buffer without frames does
// not count towards the channels, and with neither in use the channels are 0.
ClipDoc::ReadScratchSize ClipDoc::heldReadScratch() const
{
    QMutexLocker lock(&_mutex);
    // The channels of the narrower buffer in use.
    int32_t channels = INT32_MAX;
    if (_xfadeScratch.Length() > 0)
        channels = std::min(channels, _xfadeScratch.Channels());
    if (_pitchScratch.Length() > 0)
        channels = std::min(channels, _pitchScratch.Channels());
    return {channels == INT32_MAX ? 0 : channels, _xfadeScratch.Length(), _pitchScratch.Length()};
}

// Sizes the buffers at edit time for the regions first to last and the boundaries around them. The
// caller holds _mutex, since the buffers may be reallocated here.
void ClipDoc::prepareReadScratch(int first, int last)
{
    const int32_t block = largestReadBlock();
    const int count = _regions.count();
    // A new block size affects regions outside the edited range as well, so the whole clip is
    // measured again.
    if (block != _scratchBlock) {
        _scratchBlock = block;
        first = 0;
        last = count - 1;
    }
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    int32_t zone = 0;
    float pitch = 1.0f;
    for (int i = first; i <= last; ++i) {
        const ClipRegion *r = _regions.at(i);
        // Kept at the widest count met so far; it is not lowered when a wide region goes.
        _scratchChannels = std::max(_scratchChannels, r->Channels());
        pitch = std::max(pitch, ClipRegion::safePitch(r->Pitch()));
    }
    // The room of the crossfade at boundary i depends on the regions i - 2 .. i + 1.
    const int lo = std::max(first - 2, 1);
    // After a removal last is first - 1 and the loop above is empty; taking the larger of the two
    // still covers the boundaries near the gap. An edit of region 5 alone measures boundaries 3 to
    // 8, as far as they exist.
    const int hi = std::min(std::max(last, first) + 3, count - 1);
    for (int i = lo; i <= hi; ++i) {
        const XFadeDoc x = effectiveXFade(i);
        zone = std::max({zone, x.LeftLength(), x.RightLength()});
    }
    // The sizes a read computes for itself: a crossfade piece is at most one block and one
    // zone long; a pitched read needs count * pitch frames and the interpolator's taps. A
    // buffer sized before keeps up with a wider region that came since.
    auto grow = [this](SampleBuffer &b, int32_t frames) {
        // Buffers only grow, so an edit that needs no more room than before allocates nothing.
        if (b.Channels() < _scratchChannels)
            b.setChannelCount(_scratchChannels);
        if (b.Length() < frames)
            b.setLength(frames);
    };
    // A buffer already in use is passed on with 0 frames even if these regions do not need it, so
    // that its channels still keep up.
    if (zone > 0 || _xfadeScratch.Length() > 0)
        grow(_xfadeScratch, zone > 0 ? std::min(zone, block) : 0);
    if (pitch != 1.0f || _pitchScratch.Length() > 0)
        grow(_pitchScratch, pitch != 1.0f ? int32_t(double(block) * pitch + 9) : 0);
}

// Renews the derived fields after an edit; the caller holds _mutex. gone and added are the channel
// counts of a region taken out or put in, -1 for none. The result says which events
// announceRegionChange has to send after unlocking.
unsigned ClipDoc::storeRegionFields(int first, int last, int32_t gone, int32_t added)
{
    const bool whole = first <= 0 && last >= _regions.count() - 1;
    const int64_t sum = updateLocators(first);
    prepareReadScratch(first, last);
    int32_t widest = WidestFileChannels();
    // _widestCount is the number of regions that have the widest channel count, which spares a
    // scan on ordinary edits. If the one stereo region is replaced by a mono one, it falls to 0
    // and the scan below finds 1 as the new widest; replaced by one of 6 channels, it becomes 1
    // and no scan is needed.
    if (!whole && gone >= 0 && gone == widest)
        --_widestCount;
    if (!whole && added > widest) {
        widest = added;
        _widestCount = 1;
    } else if (!whole && added >= 0 && added == widest) {
        ++_widestCount;
    }
    if (whole || _widestCount <= 0 || gone > widest) {
        // The last region of the widest count went (or nothing is known): count again.
        widest = 0;
        _widestCount = 0;
        for (int i = 0; i < _regions.count(); ++i) {
            const int32_t c = _regions.at(i)->Channels();
            if (c > widest) {
                widest = c;
                _widestCount = 0;
            }
            if (c == widest)
                ++_widestCount;
        }
    }
    unsigned changed = 0;
    // A total beyond 32 bits is held at the largest value instead of wrapping to a negative
    // length.
    const int32_t length = int32_t(std::min<int64_t>(sum, INT32_MAX));
    if (length != Length()) {
        _length.store(length, std::memory_order_relaxed);
        changed |= kLengthChanged;
    }
    // The flag follows the widest file, not the resulting count: a panned clip going from mono to
    // stereo files has 2 channels before and after, yet is reported as changed.
    if (widest != WidestFileChannels()) {
        _widestFileChannels.store(widest, std::memory_order_relaxed);
        _channels.store(channelsByRule(widest), std::memory_order_relaxed);
        changed |= kChannelsChanged;
    }
    return changed;
}

// Called after the mutex is released. Length and channels are announced before the regions, and by
// then the new values are already stored.
int ClipDoc::announceRegionChange(unsigned changed, int idx)
{
    if (changed & kLengthChanged)
        notify(new ClipLengthChangedEvent);
    if (changed & kChannelsChanged)
        notify(new ClipChannelsChangedEvent);
    return notify(new RegionsChangedEvent(idx));
}

int ClipDoc::_updateRegions(int idx)
{
    unsigned changed;
    {
        QMutexLocker lock(&_mutex);
        changed = storeRegionFields(idx, idx);
    }
    return announceRegionChange(changed, idx);
}

int ClipDoc::_insertRegion(int idx, const QString &filename, int32_t firstsample, int32_t length)
{
    if (idx < 0 || idx > RegionCount()) {
        RM_LOG_FAILURE("idx <= RegionCount()", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    auto region = std::make_unique<ClipRegion>();
    RM_CHECK(region->_setFilename(filename, firstsample, length));
    // The region now at idx is the one that will follow. The list is still untouched here, and the
    // unique_ptr deletes the new region if either check refuses.
    RM_CHECK(_checkRegionsXFade(_regions.at(idx - 1), region.get(), _regions.at(idx)));
    unsigned changed;
    {
        QMutexLocker lock(&_mutex);
        // Read before release(), which leaves region empty.
        const int32_t channels = region->Channels();
        _regions.insert(idx, region.release());
        changed = storeRegionFields(idx, idx, -1, channels);
    }
    announceRegionChange(changed, idx);
    return 0;
}

int ClipDoc::_removeRegion(int idx)
{
    if (!validIndex(idx, RegionCount())) {
        RM_LOG_FAILURE("idx < RegionCount()", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    const ClipRegion *r = _regions.at(idx);
    // Refuses when the fades would no longer fit the shorter clip or a marker would lie beyond its
    // end.
    RM_CHECK(_canDeleteRange(r->Locator(), r->Length()));
    // The regions on both sides will meet, so the one behind must suit the crossfade stored in the
    // one before. If the last region goes, no new boundary arises.
    if (_regions.at(idx + 1))
        RM_CHECK(_checkRegionsXFade(_regions.at(idx - 1), _regions.at(idx + 1), _regions.at(idx + 2)));
    // Taken out under the mutex and deleted after it: the region gives its file back to
    // the factory, which takes the factory's lock and may close the file.
    std::unique_ptr<ClipRegion> gone;
    unsigned changed;
    {
        QMutexLocker lock(&_mutex);
        gone.reset(_regions.take(idx));
        // The range idx to idx - 1 is empty: no edited region is left to measure, but the
        // positions from idx on still move up. Removing the only region makes it cover the whole
        // list, so the channels are counted afresh to 0.
        changed = storeRegionFields(idx, idx - 1, gone->Channels(), -1);
    }
    gone.reset();
    announceRegionChange(changed, idx);
    return 0;
}

// A region edit is tried on a copy first, so a refused edit leaves the region as it was.
int ClipDoc::_trialRegionCopy(int idx, std::unique_ptr<ClipRegion> &copy) const
{
    if (!validIndex(idx, RegionCount())) {
        RM_LOG_FAILURE("Region( idx )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    copy = _regions.at(idx)->copy();
    if (!copy) {
        RM_LOG_FAILURE("rg->copy()", rc::FILE_OPEN);
        return rc::FILE_OPEN;
    }
    return 0;
}

int ClipDoc::_setRegionStart(int idx, int32_t firstsample)
{
    std::unique_ptr<ClipRegion> copy;
    if (const int r = _trialRegionCopy(idx, copy))
        return r;
    ClipRegion *r = _regions.at(idx);
    RM_CHECK(copy->_setFirstSample(firstsample));
    // The changed copy stands in for the region between its real neighbours. Only when it passes
    // is the same value set on the region itself, under the mutex.
    RM_CHECK(_checkRegionsXFade(_regions.at(idx - 1), copy.get(), _regions.at(idx + 1)));
    unsigned changed;
    {
        QMutexLocker lock(&_mutex);
        RM_CHECK(r->_setFirstSample(firstsample));
        changed = storeRegionFields(idx, idx);
    }
    announceRegionChange(changed, idx);
    return 0;
}

int ClipDoc::_setRegionLength(int idx, int32_t length)
{
    std::unique_ptr<ClipRegion> copy;
    if (const int r = _trialRegionCopy(idx, copy))
        return r;
    ClipRegion *r = _regions.at(idx);
    RM_CHECK(copy->_setLength(length));
    RM_CHECK(_checkRegionsXFade(_regions.at(idx - 1), copy.get(), _regions.at(idx + 1)));
    // Only a shorter region can cut off fades or markers. At position 100, going from 500 to 300
    // samples means deleting 200 from 400 on.
    if (length < r->Length())
        RM_CHECK(_canDeleteRange(r->Locator() + length, r->Length() - length));
    unsigned changed;
    {
        QMutexLocker lock(&_mutex);
        RM_CHECK(r->_setLength(length));
        changed = storeRegionFields(idx, idx);
    }
    announceRegionChange(changed, idx);
    return 0;
}

int ClipDoc::_setRegionFilename(int idx, const QString &filename, int32_t start, int32_t length)
{
    if (!validIndex(idx, RegionCount())) {
        RM_LOG_FAILURE("Region( idx )", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    const ClipRegion *r = _regions.at(idx);
    // The new region is made whole here, files opened, and only swapped in under the mutex;
    // the old one gives its file back after the mutex is released. The factory's lock and
    // file-system calls never run inside this clip's lock.
    auto fresh = std::make_unique<ClipRegion>();
    RM_CHECK(fresh->_setFilename(filename, start, length));
    // Set before the check, which reads the crossfade towards the next region from the region it
    // is given.
    fresh->_setXFade(r->XFade());
    RM_CHECK(_checkRegionsXFade(_regions.at(idx - 1), fresh.get(), _regions.at(idx + 1)));
    // Held by a handle, so every refusal below gives the use back.
    AudioFileHandle opened;
    if (length == -1) {
        AudioFactory *fab = Globals::AudioFab();
        opened.reset(fab ? fab->openEx(filename, true, true) : nullptr);
        if (!opened) {
            RM_LOG_FAILURE("AudioFab()->openEx( filename )", rc::FILE_OPEN);
            return rc::FILE_OPEN;
        }
        // A length of -1 means up to the end of the file: 1000 samples from start 200 give 800.
        // The tests below rely on length holding the real value from here on.
        length = opened->Length() - start;
        RM_CHECK(fresh->_setAudioFile(opened.get(), start, length));
        // Without this the handle would give back, on leaving the function, the use that now
        // belongs to the region.
        opened.take(); // the region holds this use now
    }
    if (length < r->Length())
        RM_CHECK(_canDeleteRange(r->Locator() + length, r->Length() - length));
    // The remaining properties are carried over before the swap, so a reader never sees the new
    // region with default ones and the pitch buffer is sized from the right pitch.
    fresh->_setGain(r->Gain());
    fresh->_setPitch(r->Pitch());
    fresh->_setReverse(r->Reverse());
    fresh->_setLocator(r->Locator());
    std::unique_ptr<ClipRegion> gone;
    unsigned changed;
    {
        QMutexLocker lock(&_mutex);
        const int32_t channels = fresh->Channels();
        // Both steps share one lock, so a reader holding the mutex does not find the list with the
        // region missing.
        gone.reset(_regions.take(idx));
        _regions.insert(idx, fresh.release());
        changed = storeRegionFields(idx, idx, gone->Channels(), channels);
    }
    gone.reset();
    announceRegionChange(changed, idx);
    return 0;
}

// ---- copies -----------------------------------------------------------------------------

ref_ptr<ClipDoc> ClipDoc::clone(const ref_ptr<ClipDoc> &target, const char *tag, bool keepCreationTime) const
{
    // A given target is filled as it is; the tag matters only when a new clip has to be created.
    ref_ptr<ClipDoc> t = target ? target : createClipByTag(tag);
    copyTo(*t, keepCreationTime);
    return t;
}

void ClipDoc::copyTo(ClipDoc &target, bool keepCreationTime) const
{
    if (&target == this)
        return;
    VolumeMarkers()->copyTo(*target.VolumeMarkers());
    PanMarkers()->copyTo(*target.PanMarkers());
    TextMarkers()->copyTo(*target.TextMarkers());
    {
        // The copies open their files before the target's mutex is taken.
        std::vector<std::unique_ptr<ClipRegion>> copies;
        for (int i = 0; i < _regions.count(); ++i)
            if (std::unique_ptr<ClipRegion> r = _regions.at(i)->copy())
                copies.push_back(std::move(r));
        QMutexLocker lock(&target._mutex);
        int at = 0;
        // The copies are put in front and nothing is taken out, so the target must come without
        // regions.
        for (std::unique_ptr<ClipRegion> &r : copies)
            target._regions.insert(at++, r.release());
        target.updateLocators();
        target.prepareReadScratch();
        // Counted against this clip's widest count, because the target's own field is not written
        // until further down.
        target._widestCount = 0;
        for (int i = 0; i < target._regions.count(); ++i)
            if (target._regions.at(i)->Channels() == WidestFileChannels())
                ++target._widestCount;
    }
    target._fadein = _fadein;
    target._fadeout = _fadeout;
    target._gain.store(Gain(), std::memory_order_relaxed);
    target._pan.store(Pan(), std::memory_order_relaxed);
    target._title = _title;
    target._text = _text;
    target._color = _color;
    target._textBeforeAudio = _textBeforeAudio;
    target._isTake = _isTake;
    target._channels.store(Channels(), std::memory_order_relaxed);
    target._widestFileChannels.store(WidestFileChannels(), std::memory_order_relaxed);
    target._length.store(Length(), std::memory_order_relaxed);
    // The flag refers to the target's own time: when set, a new clip keeps the moment it was made,
    // otherwise it takes over the time of this clip.
    if (!keepCreationTime)
        target._creationTime = _creationTime;
}

ref_ptr<DocumentObject> ClipDoc::copyInto(const ref_ptr<DocumentObject> &target) const
{
    // The false makes the target take over the creation time as well.
    return clone(ref_ptr_cast<ClipDoc>(target), nullptr, false);
}

void ClipDoc::clear()
{
    VolumeMarkers()->clear();
    PanMarkers()->clear();
    TextMarkers()->clear();
    {
        // Taken although edits of a clip come from one thread: a clip cleared while the
        // engine still plays it must not pull regions from under a read. The regions give
        // their files back after the mutex is released.
        vnPtrVector<ClipRegion> gone;
        {
            QMutexLocker lock(&_mutex);
            std::swap(gone, _regions);
            _widestCount = 0;
        }
    }
    _fadein.clear();
    _fadeout.clear();
    // Stored directly, without events, so whoever clears a clip that is on display must see to the
    // refresh. The scratch buffers keep their size.
    _gain.store(1.0f, std::memory_order_relaxed);
    _pan.store(0.0f, std::memory_order_relaxed);
    _title.clear();
    _text.clear();
    _color = ArgbColor(0, 0, 0);
    _textBeforeAudio = false;
    _isTake = false;
    _channels.store(0, std::memory_order_relaxed);
    _widestFileChannels.store(0, std::memory_order_relaxed);
    _length.store(0, std::memory_order_relaxed);
    // The clip counts as created now, just like one fresh from the constructor.
    _creationTime = localNow();
}
