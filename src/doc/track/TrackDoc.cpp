/*
 * Keeps a track's clips ordered by start sample and tells observers what an edit changed. _addClip
 * and moveClip check the target with locatorFits, change the list under _mutex and send their
 * events outside it, as _removeClip does. Length and channel count are cached: an insertion
 * compares them with the new clip alone, while a removal or a clip event that may affect them
 * measures the list again. The track observes its clips, and notify passes their events on as
 * track events. Edits of placements return 0 or a negative code.
 */
#include "doc/track/TrackDoc.h"

#include "basic/Globals.h"
#include "basic/log.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
int64_t placementEnd(const TrackClipData *p)
{
    // 64 bits, because a locator plus a length may exceed a 32-bit position. A placement without a
    // clip ends where it starts.
    return int64_t(p->Locator()) + (p->Clip() ? p->Clip()->Length() : 0);
}

// The rule of _addClip and moveClip: the whole clip lies in [0, maxTimeLength()].
bool locatorFits(int64_t locator, int64_t clipLength)
{
    const int64_t limit = maxTimeLength();
    // The end may touch the limit: with a limit of 1000, a clip of 400 fits at 600 but not at 601.
    return locator >= 0 && locator <= limit && double(locator) + double(clipLength) <= double(limit);
}
} // namespace

TrackDoc::TrackDoc() : MarkerListParent(false)
{
    // Gives the work buffer its stereo minimum and block length before the first clip arrives.
    prepareWork();
}

void TrackDoc::prepareWork()
{
    // The widest clip's count, but never fewer than stereo: a mono clip panned later
    // becomes a stereo one without an edit of the track.
    const int32_t channels = std::max<int32_t>(Channels(), 2);
    // The buffer grows but doesn't shrink here, so removing the widest clip leaves its size alone.
    // insertSorted and notify call this with _mutex held.
    if (_work.Channels() < channels)
        _work.setChannelCount(channels);
    if (_work.Length() < ClipDoc::largestReadBlock())
        _work.setLength(ClipDoc::largestReadBlock());
}

TrackDoc::~TrackDoc()
{
    // Someone still listening sees every placement leave as an edit would take it off.
    if (observerCount() > 0) {
        while (ClipCount() > 0)
            _removeClip(0);
        return;
    }
    // Nobody can hear the events, so the placements go in one pass: removing them one by
    // one re-measured the whole track for each, which made closing a large arrangement
    // quadratic. Every clip first stops being observed (a clip placed twice is detached at
    // its first placement), then the placements release their clips.
    for (int i = 0; i < _clips.count(); ++i)
        if (ClipDoc *clip = _clips.at(i)->Clip().get())
            clip->detach(this);
    _clips.clear();
}

ref_ptr<DocumentObject> TrackDoc::child(int index) const
{
    return ref_ptr<DocumentObject>(Clip(index).get());
}

ref_ptr<ClipDoc> TrackDoc::Clip(int i) const
{
    const TrackClipData *p = _clips.at(i);
    return p ? p->Clip() : nullptr;
}

int32_t TrackDoc::ClipLocator(int i) const
{
    const TrackClipData *p = _clips.at(i);
    // Locators accepted by locatorFits are not negative, so this value can't be mistaken for one
    // of them.
    return p ? p->Locator() : -988;
}

int TrackDoc::indexOfClip(const ClipDoc *clip) const
{
    // Compares objects, not uids. A clip placed twice is found at its earlier placement.
    for (int i = 0; i < _clips.count(); ++i)
        if (_clips.at(i)->Clip().get() == clip)
            return i;
    return -1;
}

int TrackDoc::clipIndexAt(int32_t pos) const
{
    // A scan rather than a binary search, because ends needn't ascend: a long early clip may
    // outlast later ones. With clips at 0 to 100 and 200 to 300, position 50 gives 0, positions
    // 100 and 150 give 1, and 300 gives 2, the count.
    for (int i = 0; i < _clips.count(); ++i)
        if (placementEnd(_clips.at(i)) > pos)
            return i;
    return _clips.count();
}

ref_ptr<ClipDoc> TrackDoc::findClipByUid(const Uid &uid, int *index) const
{
    for (int i = 0; i < _clips.count(); ++i) {
        const ref_ptr<ClipDoc> &clip = _clips.at(i)->Clip();
        if (clip && clip->uid() == uid) {
            // Written on success alone; when nothing is found the caller's variable keeps its
            // value.
            if (index)
                *index = i;
            return clip;
        }
    }
    return nullptr;
}

// Finds the next placement after cursor that overlaps the given clip, and says how. Begin with
// cursor -1 and pass the same variable again to go on from the last hit. A locator above
// kOwnLocator tests the clip as if it stood there, so it needn't be on the track; otherwise its
// first placement supplies the position.
int TrackDoc::findOverlap(int &cursor, const ClipDoc *clip, int32_t locator) const
{
    if (!clip)
        return NotOnTrack;
    if (locator <= kOwnLocator) {
        const int own = indexOfClip(clip);
        if (own < 0)
            return NotOnTrack;
        locator = _clips.at(own)->Locator();
    }
    const int64_t s = locator;
    const int64_t e = s + clip->Length();
    const int n = _clips.count();
    for (int j = std::max(cursor + 1, 0); j < n; ++j) {
        const TrackClipData *p = _clips.at(j);
        // Skips all placements of this same clip object, so a clip placed twice doesn't overlap
        // itself.
        if (p->Clip().get() == clip)
            continue;
        const int64_t os = p->Locator();
        const int64_t oe = placementEnd(p);
        int kind = NoOverlap;
        // For a given clip at 100 to 200, another at 120 to 180 is contained, 150 to 250 overlaps
        // the end, 50 to 250 contains the given one and 50 to 150 overlaps the start. The order
        // matters for identical ranges, which satisfy both containment tests and count as
        // GivenContainsOther. A neighbour from 200 to 300 merely touches and is no overlap.
        if (s <= os && oe <= e)
            kind = GivenContainsOther;
        else if (s < os && os < e && e < oe)
            kind = OtherOverlapsEnd;
        else if (os <= s && e <= oe)
            kind = OtherContainsGiven;
        else if (os < s && s < oe && oe < e)
            kind = OtherOverlapsStart;
        if (kind != NoOverlap) {
            cursor = j;
            return kind;
        }
    }
    // Left past the last placement, so a further call with this cursor finds nothing at once.
    cursor = n;
    return NoOverlap;
}

int TrackDoc::previousOverlappingClip(const ClipDoc *clip, int32_t locator) const
{
    // Returns the first placement that begins before the clip and ends inside it. Placements that
    // contain the clip or lie within it are passed over.
    int cursor = -1;
    for (;;) {
        const int kind = findOverlap(cursor, clip, locator);
        if (kind == OtherOverlapsStart)
            return cursor;
        // NotOnTrack has to end the loop as well: findOverlap doesn't move the cursor in that
        // case, so the loop would repeat forever.
        if (kind == NoOverlap || kind == NotOnTrack)
            return -1;
    }
}

int TrackDoc::nextOverlappingClip(const ClipDoc *clip, int32_t locator) const
{
    // The mirror case: the first placement that begins inside the clip and ends after it.
    int cursor = -1;
    for (;;) {
        const int kind = findOverlap(cursor, clip, locator);
        if (kind == OtherOverlapsEnd)
            return cursor;
        if (kind == NoOverlap || kind == NotOnTrack)
            return -1;
    }
}

bool TrackDoc::hasNestedClips() const
{
    const int n = _clips.count();
    for (int a = 0; a < n; ++a) {
        const int64_t as = _clips.at(a)->Locator(), ae = placementEnd(_clips.at(a));
        for (int b = a + 1; b < n; ++b) {
            const int64_t bs = _clips.at(b)->Locator(), be = placementEnd(_clips.at(b));
            // Shared edges count as nesting, so 0 to 100 and 0 to 50 match, as do two equal
            // ranges. Both directions are tested because placements with the same start may come
            // in either order of length.
            if ((as <= bs && be <= ae) || (bs <= as && ae <= be))
                return true;
        }
    }
    return false;
}

bool TrackDoc::duckRegionOverlaps(int i, int32_t start, int32_t length) const
{
    const TrackClipData *p = _clips.at(i);
    if (!p)
        return false;
    // The region runs from the start of the duck-in to the end of the duck-out and may reach
    // beyond the clip. A clip at 1000 to 5000 with offsets -200 and 300 covers 800 to 5300; a span
    // of 100 from 700 ends at 800 and doesn't overlap, one of 101 does.
    const int64_t s = int64_t(p->Locator()) + p->duckinStart();
    const int64_t e = placementEnd(p) + p->duckoutEnd();
    return int64_t(start) + length > s && int64_t(start) < e;
}

int TrackDoc::insertIndex(int32_t locator, int sameLocatorRank) const
{
    // The first placement at or after the locator: a new or moved placement lands before
    // every placement that already has the same locator, unless a rank asks for a later
    // place inside that run.
    int lo = 0, hi = _clips.count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (_clips.at(mid)->Locator() < locator)
            lo = mid + 1;
        else
            hi = mid;
    }
    // With placements at 0, 100, 100 and 200, locator 100 gives index 1 for rank 0 and 2 for rank
    // 1. A rank beyond the run stops at its end, index 3, so the order by locator holds.
    for (int k = 0; k < sameLocatorRank && lo < _clips.count() && _clips.at(lo)->Locator() == locator; ++k)
        ++lo;
    return lo;
}

int TrackDoc::sameLocatorRank(int i) const
{
    const TrackClipData *p = _clips.at(i);
    if (!p)
        return -1;
    // Counts the earlier placements with the same locator. Handed to insertIndex after the
    // placement was taken out, this rank leads back to its old place among them.
    int rank = 0;
    for (int j = i - 1; j >= 0 && _clips.at(j)->Locator() == p->Locator(); --j)
        ++rank;
    return rank;
}

bool TrackDoc::updateLength()
{
    int64_t length = 0;
    // Looks at all placements, as the last one to start needn't be the last to end. An empty track
    // gets length 0. The result tells the caller whether a length event is due.
    for (int i = 0; i < _clips.count(); ++i)
        length = std::max(length, placementEnd(_clips.at(i)));
    const int32_t l = int32_t(std::min<int64_t>(length, INT32_MAX));
    if (l == Length())
        return false;
    _length.store(l, std::memory_order_relaxed);
    return true;
}

bool TrackDoc::updateChannels()
{
    // A track without clips has 0 channels. The work buffer isn't touched here, so notify calls
    // prepareWork when the count has changed.
    int32_t channels = 0;
    for (int i = 0; i < _clips.count(); ++i) {
        const ref_ptr<ClipDoc> &clip = _clips.at(i)->Clip();
        if (clip)
            channels = std::max<int32_t>(channels, clip->Channels());
    }
    if (channels == Channels())
        return false;
    _channels.store(channels, std::memory_order_relaxed);
    return true;
}

void TrackDoc::observeClip(ClipDoc *clip)
{
    // One clip object may be placed twice; the track listens to it once.
    if (clip && !clip->isAttached(this))
        clip->attach(this);
}

void TrackDoc::forgetClip(ClipDoc *clip)
{
    // Call this after the placement has left the list: indexOfClip then tells whether another
    // placement still needs the track to listen to the clip.
    if (clip && indexOfClip(clip) < 0 && clip->isAttached(this))
        clip->detach(this);
}

int TrackDoc::insertSorted(TrackClipData *placement, int sameLocatorRank)
{
    QMutexLocker lock(&_mutex);
    // Searched under the same lock as the insertion, so the index still fits when it is used.
    const int idx = insertIndex(placement->Locator(), sameLocatorRank);
    _clips.insert(idx, placement);
    observeClip(placement->Clip().get());
    // A placement added can only raise the track's length and channels: the new one is
    // compared with the values kept for the others, so filling a track stays linear.
    const ref_ptr<ClipDoc> &added = placement->Clip();
    if (added && added->Channels() > Channels())
        _channels.store(added->Channels(), std::memory_order_relaxed);
    // Done before the lock is released, so that whoever takes the mutex next finds the buffer wide
    // enough for the new clip.
    prepareWork();
    const int32_t end = int32_t(std::min<int64_t>(placementEnd(placement), INT32_MAX));
    const bool longer = end > Length();
    if (longer)
        _length.store(end, std::memory_order_relaxed);
    // Observers run after the mutex is released: an engine stream may hold its own mutex
    // while it waits for this one in a read.
    lock.unlock();
    // The class is named because TrackDoc has a notify of its own, which receives the clips'
    // events.
    if (longer)
        ObservedSubject::notify(new TrackLengthChangedEvent);
    return idx;
}

int TrackDoc::_addClip(const ref_ptr<ClipDoc> &clip, int32_t locator, int sameLocatorRank,
                       const TrackClipData *settings)
{
    if (!clip)
        return -945;
    if (!locatorFits(locator, clip->Length()))
        return -988;
    auto *placement = new TrackClipData(clip, locator);
    // Applied before the placement enters the list, so neither the engine nor an observer meets it
    // with default settings.
    if (settings)
        settings->copyParams(*placement);
    const int idx = insertSorted(placement, sameLocatorRank);
    // Follows the length event from insertSorted, so observers hear of the new clip when the
    // track's length already includes it.
    ObservedSubject::notify(new AddedClipEvent(idx, clip));
    return 0;
}

ref_ptr<ClipDoc> TrackDoc::_removeClip(int i)
{
    if (i < 0 || i >= ClipCount())
        return nullptr;
    // An own reference keeps the clip alive for the return value once its placement is gone.
    ref_ptr<ClipDoc> clip = _clips.at(i)->Clip();
    // Announced while the placement is still in the list, so observers can look it up by index. No
    // lock is held meanwhile, which is why index and clip are compared again below.
    ObservedSubject::notify(new RemoveClipEvent(i, clip));
    QMutexLocker lock(&_mutex);
    if (i >= ClipCount() || _clips.at(i)->Clip() != clip)
        return nullptr; // an observer changed the track under us
    // The order counts: forgetClip and both updates look at the list and must find the placement
    // gone.
    _clips.remove(i);
    forgetClip(clip.get());
    updateChannels();
    const bool shorter = updateLength();
    lock.unlock();
    if (shorter)
        ObservedSubject::notify(new TrackLengthChangedEvent);
    ObservedSubject::notify(new RemovedClipEvent(i));
    return clip;
}

// Moves a placement to a new locator and to the matching place in the order. Returns -971 for a
// bad index and -988 when the clip wouldn't fit; both are tested before anything changes.
int TrackDoc::moveClip(int i, int32_t locator, int sameLocatorRank)
{
    if (i < 0 || i >= ClipCount())
        return -971;
    const ref_ptr<ClipDoc> clip = _clips.at(i)->Clip();
    if (!locatorFits(locator, clip ? clip->Length() : 0))
        return -988;
    int newIndex;
    bool lengthChanged;
    {
        QMutexLocker lock(&_mutex);
        // Taken out before its locator changes, because insertIndex needs a sorted list. With
        // locators 0, 100 and 200, moving index 0 to 150 searches 100 and 200 and gives 1, which
        // is also its final index.
        TrackClipData *p = _clips.take(i);
        p->_setLocator(locator);
        newIndex = insertIndex(locator, sameLocatorRank);
        _clips.insert(newIndex, p);
        lengthChanged = updateLength();
    }
    if (lengthChanged)
        ObservedSubject::notify(new TrackLengthChangedEvent);
    // Sent even if neither index nor locator differs from before. A placement without a clip
    // reports a default Uid.
    ObservedSubject::notify(new ClipMovedEvent(i, newIndex, locator, clip ? clip->uid() : Uid()));
    return 0;
}

int TrackDoc::notify(ObservedSubject *subject, Event *event)
{
    // Names, texts, colours and levels of a clip leave its length and channels alone; a
    // track of thousands of clips need not measure them all again for each.
    if (dynamic_cast<ClipTitleChangedEvent *>(event) || dynamic_cast<ClipTextChangedEvent *>(event)
        || dynamic_cast<ClipTextBeforeAudioChangedEvent *>(event) || dynamic_cast<ClipColorChangedEvent *>(event)
        || dynamic_cast<ClipCreationTimeChangedEvent *>(event) || dynamic_cast<ClipIsTakeChangedEvent *>(event)
        || dynamic_cast<ClipGainChangedEvent *>(event) || dynamic_cast<ClipPanChangedEvent *>(event)) {
        // The original event travels inside the new one, together with the clip it came from.
        ObservedSubject::notify(new ChildChangedEvent(event, subject));
        return 0;
    }
    if (updateLength())
        ObservedSubject::notify(new TrackLengthChangedEvent);
    if (updateChannels()) {
        {
            // The lock covers the resizing of the work buffer and ends before the event goes out.
            QMutexLocker lock(&_mutex);
            prepareWork();
        }
        ObservedSubject::notify(new TrackChannelsChangedEvent);
    }
    // Sent last, so that observers handling the clip's change find the track's length and channels
    // up to date.
    ObservedSubject::notify(new ChildChangedEvent(event, subject));
    return 0;
}

// Shared frame of the fade and duck setters: apply compares and stores, and returns whether
// anything changed. Ev goes out just in that case and carries the index alone, so observers read
// the new values from the placement.
template <class Ev, class Apply>
int TrackDoc::setPlacement(int i, Apply apply)
{
    TrackClipData *p = _clips.at(i);
    if (!p)
        return -971;
    if (!apply(*p))
        return 0;
    ObservedSubject::notify(new Ev(i));
    return 0;
}

int TrackDoc::setClipDuckMaster(int i, bool flag)
{
    TrackClipData *p = _clips.at(i);
    if (!p)
        return -971;
    // Setting the same flag again is silent. This doesn't use setPlacement because the event
    // carries the flag besides the index.
    if (p->DuckMaster() != flag) {
        p->setDuckMaster(flag);
        ObservedSubject::notify(new DuckingClipEvent(i, flag));
    }
    return 0;
}

int TrackDoc::setClipFrozen(int i, bool flag)
{
    TrackClipData *p = _clips.at(i);
    if (!p)
        return -971;
    if (p->Frozen() != flag) {
        // Stores and announces the flag, no more: moveClip and _removeClip don't test it, so a
        // caller that wants a frozen clip to stay put must check it first.
        p->setFrozen(flag);
        ObservedSubject::notify(new FreezeClipEvent(i, flag));
    }
    return 0;
}

int TrackDoc::setClipMuted(int i, bool flag)
{
    TrackClipData *p = _clips.at(i);
    if (!p)
        return -971;
    if (p->Muted() != flag) {
        // Muting leaves the track's length alone, since updateLength counts muted placements too.
        p->setMuted(flag);
        ObservedSubject::notify(new MuteClipEvent(i, flag));
    }
    return 0;
}

// Floats compare exactly, so a NaN always counts as a change.
int TrackDoc::setClipFadein(int i, float length, float stretchHor, float stretchVer)
{
    // The three values travel together: a change in one stores them all and sends a single event.
    return setPlacement<TrackClipFadeinChangedEvent>(i, [&](TrackClipData &p) {
        if (p.fadeinLen() == length && p.fadeinStretchHor() == stretchHor && p.fadeinStretchVer() == stretchVer)
            return false;
        p.setFadein(length, stretchHor, stretchVer);
        return true;
    });
}

int TrackDoc::setClipFadeout(int i, float length, float stretchHor, float stretchVer)
{
    return setPlacement<TrackClipFadeoutChangedEvent>(i, [&](TrackClipData &p) {
        if (p.fadeoutLen() == length && p.fadeoutStretchHor() == stretchHor && p.fadeoutStretchVer() == stretchVer)
            return false;
        p.setFadeout(length, stretchHor, stretchVer);
        return true;
    });
}

int TrackDoc::setClipDuckDepth(int i, float depth)
{
    // The depth is stored as given, without a range check.
    return setPlacement<TrackClipDuckDepthChangedEvent>(i, [&](TrackClipData &p) {
        if (p.duckDepth() == depth)
            return false;
        p.setDuckDepth(depth);
        return true;
    });
}

int TrackDoc::setClipDuckin(int i, int32_t start, int32_t length, float stretchHor, float stretchVer)
{
    // Lengths and offsets are taken as they come, even when the ramps would cross; duckPositions
    // puts the nodes in order when the curve is needed.
    return setPlacement<TrackClipDuckinChangedEvent>(i, [&](TrackClipData &p) {
        if (p.duckinStart() == start && p.duckinLength() == length && p.duckinStretchHor() == stretchHor &&
            p.duckinStretchVer() == stretchVer)
            return false;
        p.setDuckin(start, length, stretchHor, stretchVer);
        return true;
    });
}

int TrackDoc::setClipDuckout(int i, int32_t end, int32_t length, float stretchHor, float stretchVer)
{
    // The end is relative to the clip's end, so the ramp follows when the clip changes its length.
    return setPlacement<TrackClipDuckoutChangedEvent>(i, [&](TrackClipData &p) {
        if (p.duckoutEnd() == end && p.duckoutLength() == length && p.duckoutStretchHor() == stretchHor &&
            p.duckoutStretchVer() == stretchVer)
            return false;
        p.setDuckout(end, length, stretchHor, stretchVer);
        return true;
    });
}

namespace {
template <class Ev, class T>
int setAtomic(ObservedSubject &subject, std::atomic<T> &field, T value)
{
    // An equal value sends nothing. For floats, 0.0 and -0.0 are equal, while a NaN differs even
    // from itself and so sends an event each time.
    if (field.load(std::memory_order_relaxed) == value)
        return 0;
    field.store(value, std::memory_order_relaxed);
    // Sent after the store, so an observer that reads the track gets the new value.
    subject.ObservedSubject::notify(new Ev);
    return 0;
}

template <class Ev>
int setText(ObservedSubject &subject, QString &field, const QString &value)
{
    // Qt treats a null and an empty string as equal, so exchanging one for the other sends no
    // event.
    if (field == value)
        return 0;
    field = value;
    subject.ObservedSubject::notify(new Ev);
    return 0;
}
} // namespace

int TrackDoc::setMute(bool v) { return setAtomic<TrackMuteChangedEvent>(*this, _muted, v); }
int TrackDoc::setSolo(bool v) { return setAtomic<TrackSoloChangedEvent>(*this, _solo, v); }
int TrackDoc::setRecord(bool v) { return setAtomic<TrackRecordChangedEvent>(*this, _record, v); }
// Gain, pan and input gain are kept as passed; a caller that needs limits has to apply them
// beforehand.
int TrackDoc::setGain(float v) { return setAtomic<TrackGainChangedEvent>(*this, _gain, v); }
int TrackDoc::setPan(float v) { return setAtomic<TrackPanChangedEvent>(*this, _pan, v); }
int TrackDoc::setInputGain(float v) { return setAtomic<TrackInputGainChangedEvent>(*this, _inputGain, v); }
int TrackDoc::setName(const QString &v) { return setText<TrackNameChangedEvent>(*this, _name, v); }
int TrackDoc::setInputDevice(const QString &v) { return setText<TrackInputDeviceChangedEvent>(*this, _inputDevice, v); }
int TrackDoc::setOutputDevice(const QString &v)
{
    return setText<TrackOutputDeviceChangedEvent>(*this, _outputDevice, v);
}

int TrackDoc::setDucking(bool v)
{
    // Unlike the setters built on setAtomic, this one sends its event on every call, even when the
    // value stays the same.
    _ducking.store(v, std::memory_order_relaxed);
    ObservedSubject::notify(new DuckingTrackEvent(v));
    return 0;
}
