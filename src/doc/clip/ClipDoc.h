#pragma once
// A clip: regions of audio files played back to back, a fade-in and a fade-out, gain and
// pan, the envelopes and text markers of every MarkerListParent, and its descriptive
// properties. Shared by tracks, the clipboard and the editors through ref_ptr.
//
// Threads: the engine reads samples from its own threads (readSamples under the clip's
// mutex, applyVolume without it) while the GUI thread edits. Everything a read looks at
// without the mutex (gain, pan, fades, length, channel counts) is a relaxed atomic and is
// taken once per read, so an edit lands between two blocks, never inside one. Observers
// are called after the mutex is released, and files are opened and given back outside it:
// an engine stream takes its own mutex in its notification and holds it across a read.

#include "basic/ArgbColor.h"
#include "basic/vnVector.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/ClipRegion.h"
#include "doc/markers/MarkerListParent.h"
#include "file/SampleBuffer.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <atomic>
#include <climits>

struct EnvelopeCursors;
#include <cstdint>
#include <memory>
#include <span>

namespace XML {
class Handler;
}

// One fade. For the fade-in, [0, position) is silent and the curve runs over
// [position, position + length); the fade-out mirrors it from the clip's end.
class FadeParams {
public:
    FadeParams() = default;
    FadeParams(const FadeParams &o) { *this = o; }
    FadeParams &operator=(const FadeParams &o);
    bool operator==(const FadeParams &o) const;

    int32_t Position() const { return _position.load(std::memory_order_relaxed); }
    int32_t Length() const { return _length.load(std::memory_order_relaxed); }
    int32_t Type() const { return _type.load(std::memory_order_relaxed); }
    float StretchHor() const { return _stretchHor.load(std::memory_order_relaxed); }
    float StretchVer() const { return _stretchVer.load(std::memory_order_relaxed); }
    // Set when position + length > 0.
    bool isSet() const { return int64_t(Position()) + Length() > 0; }

    int setPosition(int32_t v) { _position.store(v, std::memory_order_relaxed); return 0; }
    int setLength(int32_t v) { _length.store(v, std::memory_order_relaxed); return 0; }
    int setType(int32_t v) { _type.store(v, std::memory_order_relaxed); return 0; }
    int setStretchHor(float v) { _stretchHor.store(v, std::memory_order_relaxed); return 0; }
    int setStretchVer(float v) { _stretchVer.store(v, std::memory_order_relaxed); return 0; }
    void clear() { *this = FadeParams(); }

private:
    std::atomic<int32_t> _position{0};
    std::atomic<int32_t> _length{0};
    std::atomic<int32_t> _type{0};
    std::atomic<float> _stretchHor{0.0f};
    std::atomic<float> _stretchVer{0.0f};
};

// The options of ClipDoc::readEx: bit 0 of flags applies the clip's volume processing
// after reading, with volumeoptions as its selector. The second word is the caller's.
struct ClipReadOptions {
    ClipReadOptions() = default;
    ClipReadOptions(int32_t flags, int32_t word2) : flags(flags), word2(word2), volumeoptions(-1) {}
    ClipReadOptions(int32_t flags, int32_t word2, int32_t volumeoptions)
        : flags(flags), word2(word2), volumeoptions(volumeoptions)
    {
    }
    int32_t flags = -1;
    int32_t word2 = -1;
    int32_t volumeoptions = -1;
    // The reader's envelope cursors: with them an edit of an envelope never holds the read.
    EnvelopeCursors *envelopes = nullptr;
};

class ClipDoc : public MarkerListParent {
public:
    // The parts of ClipDoc::applyVolume.
    enum VolumeOption {
        kApplyGain = 1,
        kApplyEnvelopes = 2,
        kApplyFadeIn = 4,
        kApplyFadeOut = 8,
        kApplyPan = 16,
        kApplyAll = -1,
    };
    enum ReadFlag { kReadApplyVolume = 1 };

    ClipDoc();
    ~ClipDoc() override;
    ClipDoc(const ClipDoc &) = delete;
    ClipDoc &operator=(const ClipDoc &) = delete;

    // DocumentObject
    const char *typeName() const override { return "Clip"; }
    void writeContent(XML::Output &out) const override;
    ref_ptr<DocumentObject> copyInto(const ref_ptr<DocumentObject> &target) const override;
    void read(XML::Element &element) override;

    // MarkerListParent
    int32_t Length() const override { return _length.load(std::memory_order_relaxed); }
    int32_t readSamples(int32_t start, int32_t length, SampleBuffer &dstchannels, int32_t offset) override;
    int applyToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount, float **columns,
                           int channelCount, int32_t offset, int32_t start, int samplesPerStep) override;
    bool hasVolumeChanges() const override;
    float VolumeAt(int32_t pos, int32_t len) const override;
    float Pan() const override { return _pan.load(std::memory_order_relaxed); }
    void updateChannels(VolumeMarkerList *list, int from, int to) override;
    QString Title() const override { return _title; }

    // Appended operations, in their order.
    virtual double lengthAsDouble() const { return double(Length()); }
    virtual double mapPosition(double x) const { return x; }
    virtual int32_t readEx(int32_t start, int32_t length, SampleBuffer &dstchannels, int32_t offset,
                           const ClipReadOptions &options);
    virtual int SampleRate() const;
    virtual int applyVolume(int32_t start, int32_t length, SampleBuffer &dstchannels, int32_t offset, int channels,
                            int volumeoptions, EnvelopeCursors *envelopes = nullptr);
    virtual QString Name() const { return _title; }
    virtual void clear();
    virtual int _insertRegion(int idx, const QString &filename, int32_t firstsample, int32_t length);
    virtual int _removeRegion(int idx);
    virtual int _setRegionFilename(int idx, const QString &filename, int32_t start, int32_t length);
    virtual int _setRegionStart(int idx, int32_t firstsample);
    virtual int _setRegionLength(int idx, int32_t length);
    virtual int _updateRegions(int idx);

    // Accessors: no lock, no event.
    int RegionCount() const { return _regions.count(); }
    ClipRegion *Region(int idx) const { return _regions.at(idx); }
    ArgbColor Color() const { return _color; }
    int32_t Channels() const { return _channels.load(std::memory_order_relaxed); }
    int32_t WidestFileChannels() const { return _widestFileChannels.load(std::memory_order_relaxed); }
    float Gain() const { return _gain.load(std::memory_order_relaxed); }
    const FadeParams &Fadein() const { return _fadein; }
    const FadeParams &Fadeout() const { return _fadeout; }
    const QString &Text() const { return _text; }
    bool TextBeforeAudio() const { return _textBeforeAudio; }
    const QDateTime &CreationTime() const { return _creationTime; }
    bool isTake() const { return _isTake; }

    // The region holding clip position pos; a boundary belongs to the later region, pos at
    // or past the end gives the last one, a negative pos or an empty clip -1.
    int regionIndexAt(int32_t pos) const;

    // Property setters: always announce, even an unchanged value.
    int setTitle(const QString &text);
    int setText(const QString &text);
    int setTextBeforeAudio(bool flag);
    int setColor(ArgbColor colour);
    int setCreationTime(const QDateTime &time);
    int setIsTake(bool flag);
    // Announced only when it changes.
    int setGain(float gain);
    int setPan(float pan);

    int _setFadeinLength(int32_t length);
    int _setFadeinPosition(int32_t pos);
    int _setFadeinType(int32_t type);
    int _setFadeinStretchHor(float stretch);
    int _setFadeinStretchVer(float stretch);
    int _setFadeoutLength(int32_t length);
    int _setFadeoutPosition(int32_t pos);
    int _setFadeoutType(int32_t type);
    int _setFadeoutStretchHor(float stretch);
    int _setFadeoutStretchVer(float stretch);

    int _setRegionGain(int idx, float gain);
    int _setRegionPitch(int idx, float pitch);
    int _setRegionReverse(int idx, bool reverse);
    int _setRegionXFade(int idx, int32_t leftLength, int32_t rightLength, double equalPower, double steep,
                        double offCenter);

    // Recomputes the channel count by the channel rule; announces a change.
    void updateChannels();

    // A copy: target null makes a new clip by tag (null: a plain clip).
    ref_ptr<ClipDoc> clone(const ref_ptr<ClipDoc> &target, const char *tag, bool keepCreationTime) const;
    void copyTo(ClipDoc &target, bool keepCreationTime) const;

    // The effective crossfade at the boundary before region i (i >= 1): the stored one cut
    // to the room its neighbours leave. Used by reads and by views that draw it.
    XFadeDoc effectiveXFade(int i) const;
    int32_t _maxXFadeLeftLength(int i) const;
    int32_t _maxXFadeRightLength(int i) const;
    // -962 when a crossfade of prev or rg lacks region length or pre- or post-roll.
    static int _checkRegionsXFade(const ClipRegion *prev, const ClipRegion *rg, const ClipRegion *next);
    // Whether [pos, pos + len) may go: -988, -962 (fades), -960 (markers in the lost tail).
    int _canDeleteRange(int32_t pos, int32_t len) const;

    // The clip's mutex; held by sample reads and by the edits that change what they see.
    QMutex &mutex() const { return _mutex; }

    // The largest block the engine reads in one call. The scratch buffers of clips and
    // tracks are sized for it on the editing side, where a region, a crossfade, a pitch or
    // a placement changes, so that a read of up to this many frames allocates nothing.
    // Set by the engine before it builds its streams.
    static void setLargestReadBlock(int32_t frames);
    static int32_t largestReadBlock() { return s_largestReadBlock.load(std::memory_order_relaxed); }

    // What reads of the regions as they are need of the scratch buffers, measured over all
    // regions; and what the clip holds (its buffers only grow). An edit sizes the buffers
    // only for the regions it touched, so what is held must cover what is needed.
    struct ReadScratchSize {
        int32_t channels = 0;
        int32_t xfadeFrames = 0;
        int32_t pitchFrames = 0;
    };
    ReadScratchSize neededReadScratch() const;
    ReadScratchSize heldReadScratch() const;

protected:
    // Reads the element's children; extra handlers of a subclass come ahead of the clip's.
    void readClip(XML::Element &element, std::span<const XML::Handler> extra);
    // The channel rule: 2 for a mono clip that is panned, else the widest file's count.
    int32_t channelsByRule(int32_t widest) const;
    // Stores the positions of the regions from first on (those before it did not move);
    // callers hold the mutex. Gives the sum of all region lengths.
    int64_t updateLocators(int first = 0);
    // A region list change in two halves: the positions, length and channel counts stored
    // under the mutex (the caller holds it), then the announcements after it is released.
    // The change is described so that its cost follows the change, not the clip: regions
    // [first, last] are new or changed (last < first: a region was taken out at first);
    // gone and added are the channel counts of a region taken out and of one put in (-1:
    // none). Without arguments every region is measured.
    enum RegionFieldChange : unsigned { kLengthChanged = 1, kChannelsChanged = 2 };
    unsigned storeRegionFields(int first = 0, int last = INT_MAX, int32_t gone = -1, int32_t added = -1);
    int announceRegionChange(unsigned changed, int idx);
    void writeClipContent(XML::Output &out) const;
    int _trialRegionCopy(int idx, std::unique_ptr<ClipRegion> &copy) const;

    int _applyFadeIn(int32_t start, int32_t count, SampleBuffer &buf, int32_t offset, int channels) const;
    int _applyFadeOut(int32_t start, int32_t count, SampleBuffer &buf, int32_t offset, int channels) const;
    int _applyXFadeToNext(int i, int32_t regionOffset, int32_t n, SampleBuffer &dst, int32_t dpos);
    // Sizes the crossfade and pitch scratch for the regions as they are now; callers hold
    // the mutex. Only grows, so a read in flight never sees an array go. The buffers
    // already cover every region no edit touched since, so only the regions [first, last]
    // and the boundaries whose crossfade room they change are measured (all of them when
    // the largest read block changed).
    void prepareReadScratch(int first = 0, int last = INT_MAX);
    int _applyXFadeFromPrevious(int i, int32_t regionOffset, int32_t n, SampleBuffer &dst, int32_t dpos);

    mutable QMutex _mutex;
    std::atomic<int32_t> _channels{0};
    std::atomic<int32_t> _widestFileChannels{0};
    vnPtrVector<ClipRegion> _regions;
    FadeParams _fadein;
    FadeParams _fadeout;
    std::atomic<float> _gain{1.0f};
    std::atomic<float> _pan{0.0f};
    std::atomic<int32_t> _length{0};
    QString _title;
    ArgbColor _color{0, 0, 0};
    QString _text;
    bool _textBeforeAudio = false;
    QDateTime _creationTime;
    bool _isTake = false;

private:
    static inline std::atomic<int32_t> s_largestReadBlock{8192};
    // Kept per clip under its mutex, sized by prepareReadScratch() where the regions change
    // and grown by a read only when it is longer than the largest block, so steady reads
    // allocate nothing: the neighbour's frames in a crossfade zone and the source frames of
    // a pitched read.
    SampleBuffer _xfadeScratch;
    SampleBuffer _pitchScratch;
    // The block and the channel count (the widest region so far) the buffers were sized
    // for, and how many regions have the widest file's channel count.
    int32_t _scratchBlock = 0;
    int32_t _scratchChannels = 2;
    int _widestCount = 0;
};

// A clip for the sequencer: one more flag.
class SequenceClipDoc : public ClipDoc {
public:
    const char *typeName() const override { return "SequenceClip"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;

    bool MicOn() const { return _micOn; }
    int setMicOn(bool flag);

private:
    bool _micOn = false;
};

// A new clip by element name: "WritableClip", "SequenceClip", else a plain clip.
ref_ptr<ClipDoc> createClipByTag(const char *tag);
ref_ptr<ClipDoc> createClipByTag(const QString &tag);
// Makes the clip by the element's name and lets it read the element.
ref_ptr<ClipDoc> readClipElement(XML::Element &element);
