/*
 * Keeps a ring of meter readings and play positions, one entry per block, and works out from its
 * entries which position is heard. push fills the entry after the last one written and holds that
 * entry's sequence counter odd meanwhile; nearest and trackLevels scan the ring by time, copy the
 * entry found, and search again when its counter or time has changed. clearTimes makes old entries
 * read as time 0, and setTracks exchanges the separate track storage. The position functions at
 * the end work on plain copies and need no synchronisation.
 */
#include "engine/level/LevelHistory.h"

#include "basic/resultcodes.h"
#include "doc/track/PlayRange.h"
#include "engine/level/VUMeter.h"

#include <algorithm>
#include <climits>
#include <cmath>

using historydetail::SharedLevel;

// The three values are atomic one by one, so a load during a store can mix two blocks. The entry's
// sequence counter is what lets the reader discard such a mix.
void SharedLevel::store(const LevelInfo &l)
{
    level.store(l.level, std::memory_order_relaxed);
    maximum.store(l.maximum, std::memory_order_relaxed);
    hold.store(l.hold, std::memory_order_relaxed);
}

LevelInfo SharedLevel::load() const
{
    return {level.load(std::memory_order_relaxed), maximum.load(std::memory_order_relaxed),
            hold.load(std::memory_order_relaxed)};
}

struct ArrangerHistory::Entry {
    // Odd while the audio thread writes the entry.
    std::atomic<uint32_t> seq{0};
    // Starts at 0 while the history's own counter starts at 1, so an entry not yet written reads
    // as time 0.
    std::atomic<uint32_t> generation{0};
    std::atomic<double> time{0.0};
    std::atomic<LocatorPos> locator{0};
    std::atomic<int> outputCount{0};
    std::atomic<int> clipCount{0};
};

namespace {

// A reader gives up after this many torn copies and reads nothing rather than a torn
// entry; the writer would have to rewrite the same entry that often while one copy runs.
constexpr int kMaxAttempts = 1000;
constexpr double kTooFar = 10000.0;

// Channels beyond capacity are dropped. The count tells readers how many slots are current; slots
// after it may still hold readings of an earlier block.
void writeLevels(SharedLevel *dst, int capacity, std::atomic<int> &count, const VUMeters &meters)
{
    const int n = std::min(meters.count(), capacity);
    for (int c = 0; c < n; ++c)
        dst[c].store(meters.meter(c).reading());
    count.store(n, std::memory_order_relaxed);
}

void readLevels(const SharedLevel *src, int capacity, const std::atomic<int> &count, LevelInfos &out)
{
    const int n = std::clamp(count.load(std::memory_order_relaxed), 0, capacity);
    out.resize(std::size_t(n));
    for (int c = 0; c < n; ++c)
        out[std::size_t(c)] = src[c].load();
}

} // namespace

// The array sizes use the limited members, so _entries, _tracks and _channels must stay declared
// before the arrays.
TrackLevelStore::TrackLevelStore(int entries, int tracks, int channelsPerTrack)
    : _entries(std::max(entries, 1)), _tracks(std::max(tracks, 0)), _channels(std::max(channelsPerTrack, 0)),
      _levels(std::make_unique<SharedLevel[]>(std::size_t(_entries) * std::size_t(_tracks) * std::size_t(_channels))),
      _counts(std::make_unique<std::atomic<int>[]>(std::size_t(_entries) * std::size_t(_tracks))),
      _stamps(std::make_unique<std::atomic<uint32_t>[]>(std::size_t(_entries) * std::size_t(_tracks)))
{
}

void TrackLevelStore::write(int entry, int track, const VUMeters &meters, uint32_t stamp)
{
    // Lists lie entry by entry, then track by track: with 4 tracks of 2 channels, entry 2 and
    // track 1 give slot 9, whose readings start at index 18.
    const std::size_t slot = std::size_t(entry) * std::size_t(_tracks) + std::size_t(track);
    writeLevels(&_levels[slot * std::size_t(_channels)], _channels, _counts[slot], meters);
    _stamps[slot].store(stamp, std::memory_order_relaxed);
}

void TrackLevelStore::read(int entry, int track, LevelInfos &out, uint32_t stamp) const
{
    const std::size_t slot = std::size_t(entry) * std::size_t(_tracks) + std::size_t(track);
    // A different stamp means this list belongs to another write of the entry, or that the track
    // was skipped in this one.
    if (_stamps[slot].load(std::memory_order_relaxed) != stamp) {
        out.clear();
        return;
    }
    readLevels(&_levels[slot * std::size_t(_channels)], _channels, _counts[slot], out);
}

ArrangerHistory::ArrangerHistory(int entries, int outputChannels, int clipChannels)
    : _entries(std::max(entries, 1)), _outputChannels(std::max(outputChannels, 0)),
      _clipChannels(std::max(clipChannels, 0)), _entry(std::make_unique<Entry[]>(std::size_t(_entries))),
      _output(std::make_unique<SharedLevel[]>(std::size_t(_entries) * std::size_t(_outputChannels))),
      _clip(std::make_unique<SharedLevel[]>(std::size_t(_entries) * std::size_t(_clipChannels)))
{
}

// Defined here because destroying the Entry array needs the complete Entry type, which the header
// only declares.
ArrangerHistory::~ArrangerHistory() = default;

void ArrangerHistory::push(double time, LocatorPos locator, const VUMeters &output, const VUMeters *clip,
                           const VUMeters *const *trackMeters, int trackCount)
{
    const int last = _writeIndex.load(std::memory_order_relaxed);
    const int i = (last + 1) % _entries;
    // A busy sound server's DAC times can step back from one buffer to the next. The entries
    // keep playing order in their times, so the block heard at a moment is never one that
    // played before the block heard a moment earlier.
    const double lastTime = entryTime(_entry[std::size_t(last)]);
    // With the last entry at 5.00 and a new time of 4.98, the new entry gets the next double above
    // 5.00. After clearTimes the last time reads 0, so a new start keeps its time even if it is
    // lower.
    if (lastTime > 0.0 && !(time > lastTime))
        time = std::nextafter(lastTime, HUGE_VAL);
    Entry &e = _entry[std::size_t(i)];
    const uint32_t s = e.seq.load(std::memory_order_relaxed);
    e.seq.store(s + 1, std::memory_order_relaxed);
    // Orders the odd count before the data: a reader that picked up new data sees a changed count
    // after its own acquire fence and drops the copy.
    std::atomic_thread_fence(std::memory_order_release);
    e.generation.store(_generation.load(std::memory_order_relaxed), std::memory_order_relaxed);
    e.time.store(time, std::memory_order_relaxed);
    e.locator.store(locator, std::memory_order_relaxed);
    writeLevels(&_output[std::size_t(i) * std::size_t(_outputChannels)], _outputChannels, e.outputCount, output);
    if (clip) {
        writeLevels(&_clip[std::size_t(i) * std::size_t(_clipChannels)], _clipChannels, e.clipCount, *clip);
    } else {
        // The clip readings of before stay: copied over from the previous entry.
        const int prev = (i + _entries - 1) % _entries;
        // Slot i still holds readings from one round of the ring ago, so without this copy the
        // clip meters would jump back to them.
        const int n = std::min(_entry[std::size_t(prev)].clipCount.load(std::memory_order_relaxed), _clipChannels);
        for (int c = 0; c < n; ++c)
            _clip[std::size_t(i) * std::size_t(_clipChannels) + std::size_t(c)].store(
                _clip[std::size_t(prev) * std::size_t(_clipChannels) + std::size_t(c)].load());
        e.clipCount.store(n, std::memory_order_relaxed);
    }
    if (TrackLevelStore *store = _trackStore.load(std::memory_order_acquire)) {
        const int n = std::min(trackCount, store->tracks());
        // The stamp is the value seq takes when the entry is complete: from 4 it goes to 5 during
        // the write and to 6 after it, and readers compare with 6. A track without meters keeps
        // its old stamp and therefore reads as empty.
        for (int t = 0; t < n; ++t)
            if (trackMeters[t])
                store->write(i, t, *trackMeters[t], s + 2);
    }
    e.seq.store(s + 2, std::memory_order_release);
    _writeIndex.store(i, std::memory_order_release);
}

void ArrangerHistory::clearTimes()
{
    // Raising the counter outdates every entry at once without writing to entries the audio thread
    // may be filling.
    _generation.fetch_add(1, std::memory_order_relaxed);
}

double ArrangerHistory::entryTime(const Entry &e) const
{
    if (e.generation.load(std::memory_order_relaxed) != _generation.load(std::memory_order_relaxed))
        return 0.0;
    return e.time.load(std::memory_order_relaxed);
}

// Entries reading time 0 take part too. For x = 5 and direction 0, an unheard entry is 5 away and
// beats one at 12, so the result says that nothing near was heard yet.
int ArrangerHistory::nearestIndex(double x, int direction, double &entryTimeOut) const
{
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < _entries; ++i) {
        const double t = entryTime(_entry[std::size_t(i)]);
        if ((direction > 0 && !(t <= x)) || (direction < 0 && !(t >= x)))
            continue;
        const double d = std::fabs(x - t);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            entryTimeOut = t;
        }
    }
    // The negated comparison also rejects a NaN distance.
    if (best >= 0 && !(bestDistance < kTooFar))
        return -1;
    return best;
}

// With trackOut set, only the time, the locator and that one track's list are copied. The outputs,
// *trackRc included, count only when the result is true.
bool ArrangerHistory::copyEntry(int i, double expectedTime, ArrangerHistoryEntry &out, int track,
                                LevelInfos *trackOut, int *trackRc) const
{
    const Entry &e = _entry[std::size_t(i)];
    const uint32_t s1 = e.seq.load(std::memory_order_acquire);
    if (s1 & 1)
        return false;
    out.time = entryTime(e);
    out.locator = e.locator.load(std::memory_order_relaxed);
    if (trackOut) {
        const TrackLevelStore *store = trackStore();
        if (!store || track < 0 || track >= store->tracks())
            *trackRc = rc::ENGINE_INDEX;
        else {
            *trackRc = 0;
            store->read(i, track, *trackOut, s1);
        }
    } else {
        readLevels(&_output[std::size_t(i) * std::size_t(_outputChannels)], _outputChannels, e.outputCount,
                   out.outputLevels);
        readLevels(&_clip[std::size_t(i) * std::size_t(_clipChannels)], _clipChannels, e.clipCount, out.clipLevels);
        out.trackLevels.clear();
        if (const TrackLevelStore *store = trackStore()) {
            out.trackLevels.resize(std::size_t(store->tracks()));
            for (int t = 0; t < store->tracks(); ++t)
                store->read(i, t, out.trackLevels[std::size_t(t)], s1);
        }
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    // The time check catches an entry that was completely rewritten, or outdated by clearTimes,
    // between the search and this copy; the counter alone would look unchanged.
    return e.seq.load(std::memory_order_relaxed) == s1 && out.time == expectedTime;
}

ArrangerHistoryEntry ArrangerHistory::nearest(double time, int direction) const
{
    ArrangerHistoryEntry out;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        double t = 0.0;
        const int i = nearestIndex(time, direction, t);
        if (i < 0)
            return ArrangerHistoryEntry();
        if (copyEntry(i, t, out, -1, nullptr, nullptr))
            return out;
    }
    // The local entry may hold a torn copy here, so a fresh empty one is returned.
    return ArrangerHistoryEntry();
}

int ArrangerHistory::trackLevels(double time, int track, LevelInfos &out) const
{
    ArrangerHistoryEntry scratch;
    int rc = 0;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        double t = 0.0;
        const int i = nearestIndex(time, 0, t);
        // Without an entry near enough, an existing track still succeeds, with an empty list.
        if (i < 0) {
            out.clear();
            const TrackLevelStore *store = trackStore();
            return store && track >= 0 && track < store->tracks() ? 0 : rc::ENGINE_INDEX;
        }
        if (copyEntry(i, t, scratch, track, &out, &rc))
            return rc;
    }
    out.clear();
    return rc;
}

std::unique_ptr<TrackLevelStore> ArrangerHistory::setTracks(int tracks, int channelsPerTrack)
{
    auto store = std::make_unique<TrackLevelStore>(_entries, tracks, channelsPerTrack);
    // The release store pairs with the acquire loads of the pointer, so whoever sees the new store
    // sees it fully built. After the swap the local pointer owns the previous store, null on the
    // first call.
    _trackStore.store(store.get(), std::memory_order_release);
    std::swap(store, _ownedStore);
    return store;
}

LocatorPos playLocatorNearest(const HistoryPoint &nearest, LocatorPos startLocator)
{
    return nearest.time != 0.0 ? nearest.locator : startLocator;
}

namespace {
// Limits the value before the conversion, because converting a double that the integer type cannot
// hold is undefined.
LocatorPos toLocator(double p)
{
    return LocatorPos(std::clamp(std::round(p), double(INT_MIN + 1), double(INT_MAX)));
}
} // namespace

LocatorPos playLocatorInterpolated(const HistoryPoint &r, const HistoryPoint &s, double t, double rate, double speed,
                                   LocatorPos startLocator, const PlayRange &range)
{
    // Only a later block is known: count back from it. At rate 48000 and speed 1, 0.01 s before
    // locator 1000 gives 520, or startLocator if that is higher.
    if (r.time == 0.0 && s.time > 0.0) {
        const LocatorPos p = std::max(toLocator(s.locator - rate * (s.time - t) * speed), startLocator);
        return range.contains(p) ? p : s.locator;
    }
    // Past the newest heard block: run on from it. At rate 48000 and speed 0.5, 0.01 s after
    // locator 1000 gives 1240.
    if (r.time > 0.0 && s.time == 0.0) {
        const LocatorPos p = std::max(toLocator(r.locator + rate * (t - r.time) * speed), startLocator);
        return range.contains(p) ? p : r.locator;
    }
    if (r.time == 0.0 || s.time == 0.0)
        return startLocator;
    // The strict r.time < s.time keeps the division below from dividing by zero when both points
    // are the same entry.
    if (r.time <= t && t <= s.time && r.time < s.time) {
        // A loop that jumped back between the two entries: no straight line between them.
        if (s.locator < r.locator)
            return r.locator;
        // The slope comes from the two entries, not from rate and speed: halfway between locators
        // 1000 and 1480 the result is 1240.
        const LocatorPos p =
            toLocator(r.locator + (t - r.time) * double(s.locator - r.locator) / (s.time - r.time));
        return range.contains(p) ? p : r.locator;
    }
    return r.locator;
}

LocatorPos MonotonicPlayLocator::apply(LocatorPos position, LocatorPos heard, double heardTime,
                                       LocatorPos startLocator, int64_t rangeKey)
{
    // Further back than this the clock did not step: the stream was opened anew.
    constexpr double kClockStepBack = 0.5;
    const bool sameRange = _valid && startLocator == _start && rangeKey == _rangeKey;
    // True for the same block or one up to half a second older, so a wrap back to a lower locator,
    // which arrives with a newer time, does not count.
    const bool notNewer = heardTime > 0.0 && heardTime <= _heardTime && _heardTime - heardTime < kClockStepBack;
    // Returns without storing anything, so the older block does not replace _heard and the next
    // call still compares with the newer one.
    if (sameRange && notNewer && position < _last)
        return _last;
    // With _heard at 4800 and _last at 5000, a newer block at 4900 and position 4990 still give
    // 5000, while a newer block at 100 starts a new pass and position 150 is taken.
    const bool samePass = sameRange && heard >= _heard;
    _valid = true;
    _heard = heard;
    _heardTime = heardTime;
    _start = startLocator;
    _rangeKey = rangeKey;
    if (samePass && position < _last)
        return _last;
    _last = position;
    return position;
}
