#pragma once
// A track: one lane of the arrangement. It places shared clips at sample positions (kept
// sorted by locator), crossfades overlapping neighbours automatically, carries the duck
// curves that lower the next track, and owns its own envelopes and mix settings.
//
// Threads: the engine reads a track (readEx, readSamples, applyDucking) while the GUI's
// commands edit it. The mutex serialises the placement vector (insert, remove, move)
// against those reads; the engine never holds two track mutexes at once. Fields that
// setters change without the mutex and the engine reads are relaxed atomics. Observers
// are called after the mutex is released, in the order the changes were made.

#include "basic/Observer.h"
#include "basic/types.h"
#include "basic/vnVector.h"
#include "doc/markers/MarkerListParent.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/track/TrackClipData.h"
#include "doc/track/TrackEvents.h"
#include "file/SampleBuffer.h"

#include <QMutex>
#include <QString>

#include <array>
#include <atomic>

class ClipDoc;
class FadeClipDoc;
class FadeTmpVolumeMarkerList;

// The fades of the automatic crossfade of one placement, as plain values: the read path
// applies them without making a clip for them.
struct AutoCrossfade {
    int32_t clipLength = 0;
    int32_t fadeinLength = 0;
    float fadeinStretchHor = 0.0f;
    float fadeinStretchVer = 0.0f;
    int32_t fadeoutLength = 0;
    float fadeoutStretchHor = 0.0f;
    float fadeoutStretchVer = 0.0f;

    // The fade-in and fade-out curves over frames [offset, offset + count) of buffer,
    // which hold clip samples from clipPos on; 0 or the code of a failing curve.
    int apply(int32_t clipPos, int32_t count, SampleBuffer &buffer, int32_t offset, int channels) const;
};

// The envelope cursors of one reader of a track: the track's own envelopes and those of the
// clips it reads, looked up by clip. Fixed size, so a reader never allocates for them; with
// more clips in play than slots, the oldest slot is taken over (that clip then waits for an
// edit once, as a reader without cursors does).
struct TrackReadCursors {
    static constexpr int kClipSlots = 32;
    EnvelopeCursors track;
    EnvelopeCursors *forClip(const void *clip)
    {
        for (Slot &s : _slots)
            if (s.clip == clip)
                return &s.cursors;
        Slot &s = _slots[std::size_t(_next)];
        _next = (_next + 1) % kClipSlots;
        s.clip = clip;
        s.cursors = EnvelopeCursors();
        return &s.cursors;
    }

private:
    struct Slot {
        const void *clip = nullptr;
        EnvelopeCursors cursors;
    };
    std::array<Slot, kClipSlots> _slots{};
    int _next = 0;
};

class TrackDoc : public MarkerListParent, public Observer {
public:
    TrackDoc();
    ~TrackDoc() override;
    TrackDoc(const TrackDoc &) = delete;
    TrackDoc &operator=(const TrackDoc &) = delete;

    // DocumentObject
    void registerUids(UidRegistry *registry) override;
    const char *typeName() const override { return "Track"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;
    ref_ptr<DocumentObject> child(int index) const override;
    ref_ptr<DocumentObject> childAt(int index) const override { return child(index); }
    int childCount() const override { return ClipCount(); }

    // MarkerListParent
    int32_t Length() const override { return _length.load(std::memory_order_relaxed); }
    // Mixes the placements without their volume stages; frames or 0 on a failing clip.
    int32_t readSamples(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset) override;
    float VolumeAt(int32_t pos, int32_t len) const override;
    float Pan() const override { return _pan.load(std::memory_order_relaxed); }
    QString Title() const override { return _name; }

    // Mixes the placements with every volume stage, then the track's envelopes: frames,
    // 0 on a failing clip, or a negative code of a failing envelope.
    // With a reader's cursors (the engine's streams), an envelope being edited never holds
    // the read.
    virtual int32_t readEx(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset,
                           TrackReadCursors *cursors = nullptr);

    // Observer: a placed clip changed.
    int notify(ObservedSubject *subject, Event *event) override;
    using MarkerListParent::notify; // as a subject: to its own observers
    using MarkerListParent::updateChannels;

    // Queries.
    int ClipCount() const { return _clips.count(); }
    ref_ptr<ClipDoc> Clip(int i) const;
    TrackClipData *clipData(int i) const { return _clips.at(i); }
    int32_t ClipLocator(int i) const;
    int indexOfClip(const ClipDoc *clip) const;
    int indexOfClip(const ref_ptr<ClipDoc> &clip) const { return indexOfClip(clip.get()); }
    int clipIndexAt(int32_t pos) const;
    bool isDuckMaster(int i) const { return _clips.at(i)->DuckMaster(); }
    bool isClipFrozen(int i) const { return _clips.at(i)->Frozen(); }
    bool isClipMuted(int i) const { return _clips.at(i)->Muted(); }
    ref_ptr<ClipDoc> findClipByUid(const Uid &uid, int *index = nullptr) const;

    // Overlap kinds of findOverlap.
    enum OverlapKind {
        NoOverlap = 0,
        NotOnTrack = 1,
        OtherContainsGiven = 2,
        GivenContainsOther = 3,
        OtherOverlapsStart = 4,
        OtherOverlapsEnd = 5,
    };
    // A locator at or below this stands for the clip's own locator on this track.
    static constexpr int32_t kOwnLocator = -2147483646;
    int findOverlap(int &cursor, const ClipDoc *clip, int32_t locator) const;
    int previousOverlappingClip(const ClipDoc *clip, int32_t locator) const;
    int nextOverlappingClip(const ClipDoc *clip, int32_t locator) const;
    bool hasNestedClips() const;
    bool duckRegionOverlaps(int i, int32_t start, int32_t length) const;

    // Placement mutators (commands only). A placement lands behind sameLocatorRank of the
    // placements that share its locator (fewer when there are fewer); 0 puts it before all
    // of them. Undo passes the rank the placement had, so the order of placements at one
    // locator, and with it the file, comes back as it was. settings (all but clip and
    // locator) are the new placement's from the start, so the engine never plays a
    // restored or moved placement with default flags.
    int _addClip(const ref_ptr<ClipDoc> &clip, int32_t locator, int sameLocatorRank = 0,
                 const TrackClipData *settings = nullptr);
    ref_ptr<ClipDoc> _removeClip(int i);
    int moveClip(int i, int32_t locator, int sameLocatorRank = 0);
    int insertSorted(TrackClipData *placement, int sameLocatorRank = 0);
    // How many placements before placement i share its locator; -1 for a bad index.
    int sameLocatorRank(int i) const;

    // Per-placement setters: -971 for a bad index; an unchanged value sends nothing.
    int setClipDuckMaster(int i, bool flag);
    int setClipFrozen(int i, bool flag);
    int setClipMuted(int i, bool flag);
    int setClipFadein(int i, float length, float stretchHor, float stretchVer);
    int setClipFadeout(int i, float length, float stretchHor, float stretchVer);
    int setClipDuckDepth(int i, float depth);
    int setClipDuckin(int i, int32_t start, int32_t length, float stretchHor, float stretchVer);
    int setClipDuckout(int i, int32_t end, int32_t length, float stretchHor, float stretchVer);

    // Track fields.
    int Channels() const { return _channels.load(std::memory_order_relaxed); }
    bool Muted() const { return _muted.load(std::memory_order_relaxed); }
    bool Solo() const { return _solo.load(std::memory_order_relaxed); }
    bool Ducking() const { return _ducking.load(std::memory_order_relaxed); }
    bool Record() const { return _record.load(std::memory_order_relaxed); }
    float Gain() const { return _gain.load(std::memory_order_relaxed); }
    float InputGain() const { return _inputGain.load(std::memory_order_relaxed); }
    const QString &Name() const { return _name; }
    const QString &InputDevice() const { return _inputDevice; }
    const QString &OutputDevice() const { return _outputDevice; }

    int setMute(bool v);
    int setSolo(bool v);
    int setRecord(bool v);
    int setGain(float v);
    int setPan(float v);
    int setInputGain(float v);
    int setName(const QString &v);
    int setInputDevice(const QString &v);
    int setOutputDevice(const QString &v);
    // Always stores and always announces.
    int setDucking(bool v);

    // The volume stages of a range read with readSamples: the track's envelopes, then
    // each placement's clip stages (muted placements too).
    int applyVolume(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset);
    // Multiplies channels channels of dest by the duck curves of this track's duck-master
    // placements (muted ones too): the engine lowers the following track with them.
    int applyDucking(int32_t start, int32_t length, SampleBuffer &dest, int channels, int32_t destOffset);
    // The duck curve of placement i as an envelope for the views and the track actions;
    // owner receives the temporary owner that bounds it. Null for a bad index.
    ref_ptr<FadeTmpVolumeMarkerList> duckingCurve(int i, ref_ptr<MarkerListParent> &owner) const;
    // The automatic crossfade of placement i as a fade clip, null when it has none.
    ref_ptr<FadeClipDoc> crossfadeClip(int i) const;
    // The same as plain values; false when placement i has no automatic crossfade.
    bool autoCrossfade(int i, AutoCrossfade &fade) const;

    // A new track (or target) with copies of every clip placed at the same locators.
    ref_ptr<TrackDoc> clone(const ref_ptr<TrackDoc> &target = nullptr) const;

protected:
    // With the mutex held.
    virtual int32_t _readClips(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset,
                               bool withVolume, TrackReadCursors *cursors = nullptr);

private:
    int insertIndex(int32_t locator, int sameLocatorRank = 0) const;
    // Recomputes the length and channels; true for each that changed.
    bool updateLength();
    bool updateChannels();
    // Sizes the work buffer for the widest clip and the engine's largest block, on the
    // editing side; callers hold the mutex. Only grows.
    void prepareWork();
    void observeClip(ClipDoc *clip);
    void forgetClip(ClipDoc *clip);
    void readClipData(XML::Element &element);
    int applyEnvelopes(int32_t start, int32_t length, SampleBuffer &dest, int32_t destOffset, int channels,
                       bool fromReadEx, EnvelopeCursors *cursors = nullptr);
    template <class Event, class Apply>
    int setPlacement(int i, Apply apply);

    mutable QMutex _mutex;
    vnPtrVector<TrackClipData> _clips;
    std::atomic<int32_t> _channels{0};
    std::atomic<int32_t> _length{0};
    std::atomic<bool> _muted{false};
    std::atomic<bool> _solo{false};
    std::atomic<bool> _ducking{false};
    std::atomic<bool> _record{false};
    std::atomic<float> _gain{1.0f};
    std::atomic<float> _pan{0.0f};
    std::atomic<float> _inputGain{1.0f};
    QString _name;
    QString _inputDevice;
    QString _outputDevice;
    SampleBuffer _work;
};
