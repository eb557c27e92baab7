#pragma once
// One clip placed on a track: the shared clip, its first sample on the track and the
// per-placement flags, the shaping of the automatic crossfade with overlapping neighbours
// and the ducking ramps. The engine reads these fields from its thread while the GUI's
// commands set them without the track's mutex, so every field the engine reads is a
// relaxed atomic; the clip and the locator change only under the track's mutex.

#include "basic/ref_ptr.h"
#include "basic/types.h"

#include <atomic>

class ClipDoc;

namespace XML {
class Element;
class Output;
} // namespace XML

class TrackClipData {
public:
    // Every field but clip and locator takes its default; the ducking ramps last half a
    // second at the configured rate.
    TrackClipData(const ref_ptr<ClipDoc> &clip, LocatorPos locator);
    TrackClipData(const TrackClipData &) = delete;
    TrackClipData &operator=(const TrackClipData &) = delete;

    const ref_ptr<ClipDoc> &Clip() const { return _clip; }
    LocatorPos Locator() const { return _locator; }
    // Only the track changes these (under its mutex) and the reader before insertion.
    void _setClip(const ref_ptr<ClipDoc> &clip) { _clip = clip; }
    void _setLocator(LocatorPos locator) { _locator = locator; }

    bool DuckMaster() const { return get(_duckMaster); }
    bool Frozen() const { return get(_frozen); }
    bool Muted() const { return get(_muted); }
    float fadeinLen() const { return get(_fadeinLen); }
    float fadeinStretchVer() const { return get(_fadeinStretchVer); }
    float fadeinStretchHor() const { return get(_fadeinStretchHor); }
    float fadeoutLen() const { return get(_fadeoutLen); }
    float fadeoutStretchVer() const { return get(_fadeoutStretchVer); }
    float fadeoutStretchHor() const { return get(_fadeoutStretchHor); }
    float duckDepth() const { return get(_duckDepth); }
    int32_t duckinStart() const { return get(_duckinStart); }
    int32_t duckinLength() const { return get(_duckinLength); }
    float duckinStretchVer() const { return get(_duckinStretchVer); }
    float duckinStretchHor() const { return get(_duckinStretchHor); }
    int32_t duckoutEnd() const { return get(_duckoutEnd); }
    int32_t duckoutLength() const { return get(_duckoutLength); }
    float duckoutStretchVer() const { return get(_duckoutStretchVer); }
    float duckoutStretchHor() const { return get(_duckoutStretchHor); }

    void setDuckMaster(bool v) { set(_duckMaster, v); }
    void setFrozen(bool v) { set(_frozen, v); }
    void setMuted(bool v) { set(_muted, v); }
    void setFadein(float len, float stretchHor, float stretchVer);
    void setFadeout(float len, float stretchHor, float stretchVer);
    void setDuckDepth(float v) { set(_duckDepth, v); }
    void setDuckin(int32_t start, int32_t length, float stretchHor, float stretchVer);
    void setDuckout(int32_t end, int32_t length, float stretchHor, float stretchVer);

    // Everything but clip and locator into target: commands that take a clip off a track
    // and place it again carry its settings with this.
    void copyParams(TrackClipData &target) const;

    // The "ClipData" children: the fields, then the clip's own element.
    void writeContent(XML::Output &out) const;
    // Reads the children of a "ClipData" element: the fields by name, a clip element
    // through the clip-reader registry; other names are skipped. The placement keeps no
    // clip when the element carries none.
    void read(XML::Element &element);
    // The locator as the file gave it (it may not fit a position); the track's reader
    // checks it before it inserts the placement.
    long long readLocator() const { return _readLocator; }

private:
    template <class T>
    static T get(const std::atomic<T> &a)
    {
        return a.load(std::memory_order_relaxed);
    }
    template <class T>
    static void set(std::atomic<T> &a, T v)
    {
        a.store(v, std::memory_order_relaxed);
    }

    ref_ptr<ClipDoc> _clip;
    LocatorPos _locator;
    long long _readLocator = 0;
    std::atomic<bool> _duckMaster{false};
    std::atomic<bool> _frozen{false};
    std::atomic<bool> _muted{false};
    std::atomic<float> _fadeinLen{1.0f};
    std::atomic<float> _fadeinStretchVer{0.0f};
    std::atomic<float> _fadeinStretchHor{0.0f};
    std::atomic<float> _fadeoutLen{1.0f};
    std::atomic<float> _fadeoutStretchVer{0.0f};
    std::atomic<float> _fadeoutStretchHor{0.0f};
    std::atomic<float> _duckDepth{0.5f};
    std::atomic<int32_t> _duckinStart{0};
    std::atomic<int32_t> _duckinLength{0};
    std::atomic<float> _duckinStretchVer{0.0f};
    std::atomic<float> _duckinStretchHor{0.0f};
    std::atomic<int32_t> _duckoutEnd{0};
    std::atomic<int32_t> _duckoutLength{0};
    std::atomic<float> _duckoutStretchVer{0.0f};
    std::atomic<float> _duckoutStretchHor{0.0f};
};

// The four node positions of a placement's duck curve in track samples (duck-in start and
// end, duck-out start and end), each at least one sample after the one before and kept
// inside 32 bits with room for a closing node two samples further. Playback and the
// displayed curve both take them from here, so that what is drawn is what is heard.
struct DuckPositions {
    int32_t p1, p2, p3, p4;
};
DuckPositions duckPositions(const TrackClipData &p);
