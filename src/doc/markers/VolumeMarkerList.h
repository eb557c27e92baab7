#pragma once
// A volume envelope: nodes whose segments follow curve types, closed by implied nodes at
// 0 and at the owner's length. The engine multiplies audio by it from its own threads
// (reader lock) while the GUI edits through commands (writer lock).

#include "doc/markers/MarkerList.h"
#include "doc/markers/MarkerListParent.h"
#include "doc/markers/VolumeMarker.h"

#include <cstdint>

class SampleBuffer;
class VolumeMarkerList;

// Where one reader's last envelope read ended and the gain the envelope had there. A reader
// that finds the list being edited plays its next block on at that gain instead of waiting
// for the edit; the next block after the edit follows the envelope again.
struct EnvelopeCursor {
    static constexpr int32_t kNone = INT32_MIN;
    int32_t end = kNone;
    float gain = 1.0f;
};

// The cursors of one reader of a clip: its envelope and its second envelope.
struct EnvelopeCursors {
    EnvelopeCursor own;
    EnvelopeCursor second;
};

class VolumeMarkerChangedEvent : public Event {
public:
    VolumeMarkerChangedEvent(int index, const ref_ptr<VolumeMarkerList> &list) : index(index), list(list) {}
    int index;
    ref_ptr<VolumeMarkerList> list;
};

class VolumeMarkerList : public MarkerList<VolumeMarker> {
public:
    explicit VolumeMarkerList(MarkerListParent *parent);

    const char *typeName() const override { return "VolumeMarkerList"; }
    void writeContent(XML::Output &out) const override;
    void read(XML::Element &element) override;

    void markersChanged(int from, int to) override;
    virtual int curveTypeAt(int32_t pos) const;
    virtual float VolumeAt(int32_t pos) const;
    virtual void gainRange(int32_t start, int32_t len, float &min, float &max,
                           const ref_ptr<VolumeMarkerList> &other = nullptr) const;
    virtual int applyVolume(int32_t start, int32_t len, SampleBuffer &buffer, int32_t offset, int channels) const;
    // The engine's read: never waits for an edit when the block continues the cursor's last
    // read (see EnvelopeCursor); without such a block to continue it waits like the above.
    int applyVolume(int32_t start, int32_t len, SampleBuffer &buffer, int32_t offset, int channels,
                    EnvelopeCursor &cursor) const;
    virtual int defaultCurveType() const { return CurveLinear; }
    virtual float gainBefore() const { return 1.0f; }
    virtual float gainAfter() const { return 1.0f; }
    virtual int applyToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                   float **columns, int channelCount, int32_t offset, int32_t start,
                                   int samplesPerStep) const;
    virtual int _insertVolumeMarker(int32_t pos, float gain, int type);
    virtual int _setVolumeMarkerLocator(int idx, int32_t pos);
    virtual int _setVolumeMarkerGain(int idx, float gain);
    virtual int _setVolumeMarkerType(int idx, int type);
    virtual int _setVolumeMarkerStretchHor(int idx, float stretch);
    virtual int _setVolumeMarkerStretchVer(int idx, float stretch);

    int _removeVolumeMarker(int idx) { return removeImpl(idx); }
    int _moveVolumeMarkers(int32_t start, int32_t distance) { return moveMarkersImpl(start, distance); }
    // First and last index with a locator in [pos, pos + len]; both -1 when none.
    int markerRange(int32_t pos, int32_t len, int &first, int &last) const;
    void copyTo(VolumeMarkerList &target) const { copyMarkersTo(target); }

    // The curve types a node of this list may carry, and the range of node values that
    // the gain setter accepts (the file reader holds values to both).
    virtual bool acceptsCurveType(int type) const { return isKnownCurveType(type); }
    virtual bool acceptsValue(float value) const;

protected:
    // The envelope walk shared with the pan list: calls piece(left, right, p, n) for each
    // non-empty piece of [start, start + len) with its two nodes (implied ones included).
    template <class Piece>
    int walkSegments(int32_t start, int32_t len, Piece piece) const;
    // The largest value of the envelope at the column positions; see applyToDisplayData.
    int walkColumns(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount, int32_t offset,
                    int32_t start, int samplesPerStep, float *factors) const;
    // One sample's value along the walk, without upper limit; 0 on failure.
    float valueAtUnlocked(int32_t pos) const;
    void readNode(XML::Element &element);
    void reportListFailure(XML::Element &element);
};

class TmpVolumeMarkerList : public VolumeMarkerList {
public:
    explicit TmpVolumeMarkerList(MarkerListParent *parent);
    TmpVolumeMarkerList();
    ~TmpVolumeMarkerList() override;
    // Only a list installed as its owner's second volume list shows its changes.
    void markersChanged(int from, int to) override;

private:
    ref_ptr<MarkerListParent> _ownParent;
};

template <class Piece>
int VolumeMarkerList::walkSegments(int32_t start, int32_t len, Piece piece) const
{
    const int32_t length = parentLength();
    if (start < 0 || start > length || len <= 0)
        return 0;
    if (int64_t(start) + len > length)
        len = length - start;
    const VolumeMarker implicitStart(0, gainBefore(), defaultCurveType());
    const VolumeMarker implicitEnd(length, gainAfter(), defaultCurveType());
    const int n = Count();
    auto node = [&](int i) -> const VolumeMarker * {
        if (i < 0)
            return &implicitStart;
        if (i >= n)
            return &implicitEnd;
        return _markers.at(i);
    };
    int t = markerLowerBound(start == INT32_MAX ? start : start + 1) - 1; // last node at or before start
    int32_t p = 0;
    while (p < len && t < n) {
        const VolumeMarker *left = node(t);
        const VolumeMarker *right = node(t + 1);
        const int64_t pieceEnd = std::min<int64_t>(right->Locator(), int64_t(start) + len);
        if (pieceEnd > int64_t(start) + p) {
            const int32_t count = int32_t(pieceEnd - start - p);
            const int rc = piece(left, right, p, count);
            if (rc != 0)
                return rc;
            p += count;
        }
        ++t;
    }
    return 0;
}
