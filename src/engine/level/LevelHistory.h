#pragma once
// The level history of a player (ArrangerHistory) and of the device output (VUHistory):
// one entry per block, stamped with the block's output time on the stream clock, so the
// GUI shows the meters and the position of the sound now leaving the device instead of
// the block just computed.
//
// The audio thread writes entries into storage allocated in advance; readers copy an entry
// under its sequence counter and retry a torn copy, so the writer never waits and never
// allocates. The per-track lists of a player's history live in a TrackLevelStore that the
// GUI side makes whenever a track vector is published and swaps in with the streams; the
// store it replaces is freed once the audio thread no longer uses the old streams.

#include "basic/types.h"
#include "engine/level/LevelInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class VUMeters;

// A copied history entry, as the readers get it.
struct ArrangerHistoryEntry {
    double time = 0.0; // stream-clock seconds; 0: not heard since the last start
    LocatorPos locator = 0;
    LevelInfos clipLevels;
    LevelInfos outputLevels;
    std::vector<LevelInfos> trackLevels;
};

namespace historydetail {
// One meter reading inside the shared storage.
struct SharedLevel {
    std::atomic<double> level{0.0};
    std::atomic<double> maximum{0.0};
    std::atomic<double> hold{0.0};
    void store(const LevelInfo &l);
    LevelInfo load() const;
};
} // namespace historydetail

// The track lists of every entry for one track vector: tracks x channels readings per entry.
class TrackLevelStore {
public:
    TrackLevelStore(int entries, int tracks, int channelsPerTrack);
    int tracks() const { return _tracks; }
    int channelsPerTrack() const { return _channels; }

    // Audio thread, inside the entry's write; stamp is the entry's sequence number of that
    // write, so a reader can tell this store's lists of the entry from older ones.
    void write(int entry, int track, const VUMeters &meters, uint32_t stamp);
    // The lists written with the entry's write of stamp; empty when this store has none (it
    // was swapped in after that write).
    void read(int entry, int track, LevelInfos &out, uint32_t stamp) const;

private:
    int _entries, _tracks, _channels;
    std::unique_ptr<historydetail::SharedLevel[]> _levels;
    std::unique_ptr<std::atomic<int>[]> _counts;      // per entry and track
    std::unique_ptr<std::atomic<uint32_t>[]> _stamps; // per entry and track
};

class ArrangerHistory {
public:
    // entries: at least 1; the channel capacities bound what one entry keeps of a meter set.
    ArrangerHistory(int entries, int outputChannels, int clipChannels);
    virtual ~ArrangerHistory();
    ArrangerHistory(const ArrangerHistory &) = delete;
    ArrangerHistory &operator=(const ArrangerHistory &) = delete;

    int size() const { return _entries; }

    // Audio thread: the next entry gets time, locator and the readings. clip null keeps the
    // entry's clip readings of before; track i of trackMeters goes into the current track
    // store where it has room.
    void push(double time, LocatorPos locator, const VUMeters &output, const VUMeters *clip,
              const VUMeters *const *trackMeters, int trackCount);

    // Every entry's time reads 0 from now on until it is written again (a player start).
    void clearTimes();

    // The accepted entry nearest to time: direction 0 any, 1 at or before, -1 at or after;
    // ties go to the lower index; none (or 10000 s away or more) gives an empty entry.
    ArrangerHistoryEntry nearest(double time, int direction) const;
    // Track track of the entry nearest to time; -991 when that entry's store has no such
    // track.
    int trackLevels(double time, int track, LevelInfos &out) const;

    // GUI side, when a track vector is published: a new store for tracks x channelsPerTrack
    // is swapped in. The returned old store must live until the audio thread confirmed the
    // new streams.
    std::unique_ptr<TrackLevelStore> setTracks(int tracks, int channelsPerTrack);
    const TrackLevelStore *trackStore() const { return _trackStore.load(std::memory_order_acquire); }

protected:
    struct Entry;
    // The index of the nearest accepted entry and its time, -1 for none.
    int nearestIndex(double time, int direction, double &entryTime) const;
    // Copies entry i; false when it was rewritten meanwhile (or its time moved off
    // expectedTime), so the caller searches again.
    bool copyEntry(int i, double expectedTime, ArrangerHistoryEntry &out, int track, LevelInfos *trackOut,
                   int *trackRc) const;
    double entryTime(const Entry &e) const;

    int _entries;
    int _outputChannels;
    int _clipChannels;
    std::unique_ptr<Entry[]> _entry;
    std::unique_ptr<historydetail::SharedLevel[]> _output;
    std::unique_ptr<historydetail::SharedLevel[]> _clip;
    std::atomic<int> _writeIndex{0};
    std::atomic<uint32_t> _generation{1};
    std::atomic<TrackLevelStore *> _trackStore{nullptr};
    std::unique_ptr<TrackLevelStore> _ownedStore; // the store currently published
};

// The device output's history: the same entries without clip and tracks.
class VUHistory : public ArrangerHistory {
public:
    VUHistory(int entries, int channels) : ArrangerHistory(entries, channels, 0) {}
    void push(double time, const VUMeters &output) { ArrangerHistory::push(time, 0, output, nullptr, nullptr, 0); }
};

// The position heard at the output from the history, as the player's PlayLocator gives it.
struct HistoryPoint {
    double time = 0.0;
    LocatorPos locator = 0;
};

class PlayRange;

// Mode 0: the nearest entry's locator, or startLocator when that entry was not heard yet.
LocatorPos playLocatorNearest(const HistoryPoint &nearest, LocatorPos startLocator);
// Mode 1: r is the nearest entry at or before t, s at or after t; rate in frames per
// second, speed the selected speed factor; positions outside range fall back to the entry.
LocatorPos playLocatorInterpolated(const HistoryPoint &r, const HistoryPoint &s, double t, double rate, double speed,
                                   LocatorPos startLocator, const PlayRange &range);

// Keeps the interpolated position from going back within one pass. Extrapolating past the
// newest heard block and then interpolating towards the next one can give a few frames less
// when that block's DAC time came late; a follower of the locator must not see the cursor
// jump back for it. A new pass (the heard block went back: a loop wrap or a restart), a new
// start locator or a changed play range lets the position fall again. A busy sound server's
// clock can also step back by some ten milliseconds: the block found is then one heard
// before, which is no new pass.
class MonotonicPlayLocator {
public:
    // heard: the locator of the newest block heard at or before now, heardTime its DAC time
    // (0: nothing heard yet); rangeKey changes with every change of the play range.
    LocatorPos apply(LocatorPos position, LocatorPos heard, double heardTime, LocatorPos startLocator,
                     int64_t rangeKey);

private:
    bool _valid = false;
    LocatorPos _last = 0;
    LocatorPos _heard = 0;
    double _heardTime = 0.0;
    LocatorPos _start = 0;
    int64_t _rangeKey = 0;
};
