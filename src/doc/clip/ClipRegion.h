#pragma once
// One stretch of one audio file inside a clip: the file, the first frame and the length of
// the stretch, gain, pitch, reverse, its place in the clip and the crossfade towards the
// next region. The clip owns its regions and guards bounds and file changes with its
// mutex; gain, pitch, reverse and the crossfade are edited while the audio thread reads,
// so they are relaxed atomics and every read takes each of them once at entry. Clips of
// one path share the file object; each region reads it through a reader of its own, so
// regions read on different threads keep their own position and read-ahead.

#include "doc/clip/XFadeDoc.h"
#include "file/AudioFile.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class SampleBuffer;
class ShortSampleBuffer;

class ClipRegion {
public:
    ClipRegion() = default;
    ~ClipRegion();
    ClipRegion(const ClipRegion &) = delete;
    ClipRegion &operator=(const ClipRegion &) = delete;

    // Set by the project loader, the arrangement importer and the drop decoder while they
    // create regions: a missing file is then stood in for by its ".alg" placeholder, and
    // placeholders grow to fit the regions that use them.
    static inline std::atomic<bool> usePlaceholders{false};

    // A new region on the same file (opened again by name, so shared through the factory)
    // with the same values; null when the file cannot be opened any more.
    std::unique_ptr<ClipRegion> copy() const;

    AudioFile *File() const { return _file; }
    QString Filename() const;
    int32_t Channels() const { return _file ? _file->Channels() : 0; }
    int32_t FirstSample() const { return _first; }
    int32_t Length() const { return _length; }
    int32_t Locator() const { return _locator; }
    XFadeDoc XFade() const { return _xfade; }
    float Gain() const { return _gain.load(std::memory_order_relaxed); }
    float Pitch() const { return _pitch.load(std::memory_order_relaxed); }
    bool Reverse() const { return _reverse.load(std::memory_order_relaxed); }

    int _setFilename(const QString &filename, int32_t first, int32_t length);
    // Takes over the caller's use of file on success; length -1 runs to the file's end.
    int _setAudioFile(AudioFile *file, int32_t first, int32_t length);
    int _setFirstSample(int32_t first);
    int _setLength(int32_t length);
    int _setGain(float gain);
    int _setPitch(float pitch);
    int _setReverse(bool reverse);
    void _setLocator(int32_t locator) { _locator = locator; }
    void _setXFade(const XFadeDoc &xfade) { _xfade = xfade; }
    XFadeDoc &_xfadeRef() { return _xfade; }

    // Reads the region's audio for file position pos (first sample + offset into the
    // region) into dst from frame offset on. scratch, when given, holds the pitched
    // read's source frames and grows only when too small, so steady reads allocate nothing.
    int readSamples(int32_t pos, int32_t count, SampleBuffer &dst, int32_t offset, SampleBuffer *scratch = nullptr);

    // 16-bit display value pairs (minimum first) per channel for the same window at
    // display level level, into values from index offset on; the number written.
    int readDisplayData(int level, int32_t pos, int32_t count, ShortSampleBuffer &values, int32_t offset);

    // The pitch a read uses: a value that is not finite or outside what the clip's setter
    // allows is taken as its nearest bound (NaN as 1), so no stored value can size a
    // buffer wrongly.
    static float safePitch(float pitch);

private:
    // A placeholder grows to first + length while placeholders are in use.
    void growPlaceholder(AudioFile *file, int64_t end) const;
    static bool fits(AudioFile *file, int64_t first, int64_t length);

    AudioFile *_file = nullptr;
    std::unique_ptr<AudioFileReader> _reader; // made with _file, gone before it is released
    int32_t _first = 0;
    int32_t _length = 0;
    std::atomic<float> _gain{1.0f};
    std::atomic<float> _pitch{1.0f};
    std::atomic<bool> _reverse{false};
    int32_t _locator = 0;
    XFadeDoc _xfade;
};
