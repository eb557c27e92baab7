#pragma once
// The owner of a text-marker list, a volume envelope, a pan envelope and an optional
// second volume envelope multiplied into the volume: the base of clips and tracks.

#include "basic/DocumentObject.h"
#include "basic/ref_ptr.h"
#include "doc/markers/MarkerList.h"

#include <QString>

#include <atomic>

class SampleBuffer;
class TextMarkerList;
class VolumeMarkerList;
class PanMarkerList;

class TimeDocumentObject : public DocumentObject {};

class MarkerListParent : public TimeDocumentObject {
public:
    explicit MarkerListParent(bool textBounded);
    ~MarkerListParent() override;

    void registerUids(UidRegistry *registry) override;

    virtual int32_t Length() const = 0;
    virtual int32_t readSamples(int32_t start, int32_t length, SampleBuffer &buffer, int32_t offset) = 0;
    virtual int applyToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                   float **columns, int channelCount, int32_t offset, int32_t start,
                                   int samplesPerStep);
    virtual bool hasVolumeChanges() const;
    virtual int VolumeListCount() const { return 2; }
    virtual ref_ptr<VolumeMarkerList> VolumeList(int v) const;
    virtual float VolumeAt(int32_t pos, int32_t len) const;
    // The volume a waveform view applies when this owner lends its envelope to a clip's
    // drawing: the envelopes alone (a track's gain is shown elsewhere). A stand-in owner
    // that carries more than envelopes answers with its whole volume.
    virtual float displayVolumeAt(int32_t pos, int32_t len) const { return MarkerListParent::VolumeAt(pos, len); }
    virtual float maxPanOffset(int32_t pos, int32_t len) const;
    virtual float Pan() const { return 0.0f; }
    virtual void updateChannels(VolumeMarkerList *list, int from, int to) {}
    virtual QString Title() const { return QString(); }

    const ref_ptr<TextMarkerList> &TextMarkers() const { return _textMarkers; }
    const ref_ptr<VolumeMarkerList> &VolumeMarkers() const { return _volumeMarkers; }
    const ref_ptr<PanMarkerList> &PanMarkers() const { return _panMarkers; }
    // The editing thread's view of the second list (it is the only thread that sets it).
    const ref_ptr<VolumeMarkerList> &SecondVolumeList() const { return _secondVolumeList; }
    // Publishes the list to the readers, then waits until no reader still uses the list it
    // replaces before letting it go. Editing thread only.
    bool setSecondVolumeList(const ref_ptr<VolumeMarkerList> &list);

private:
    friend class SecondVolumeListRead;
    // The second list as the engine's threads see it: published after the owning reference
    // is taken and read under a count of readers that the setter waits for.
    std::atomic<VolumeMarkerList *> _secondPublished{nullptr};
    mutable std::atomic<int> _secondReaders{0};
    ref_ptr<TextMarkerList> _textMarkers;
    ref_ptr<VolumeMarkerList> _volumeMarkers;
    ref_ptr<PanMarkerList> _panMarkers;
    ref_ptr<VolumeMarkerList> _secondVolumeList;
};

// The second volume list for a read on the engine's side: the list stays alive while the
// guard exists, whatever the editing thread sets meanwhile. Never blocks.
class SecondVolumeListRead {
public:
    explicit SecondVolumeListRead(const MarkerListParent &owner) : _owner(owner)
    {
        _owner._secondReaders.fetch_add(1, std::memory_order_seq_cst);
        _list = _owner._secondPublished.load(std::memory_order_seq_cst);
    }
    ~SecondVolumeListRead() { _owner._secondReaders.fetch_sub(1, std::memory_order_seq_cst); }
    SecondVolumeListRead(const SecondVolumeListRead &) = delete;
    SecondVolumeListRead &operator=(const SecondVolumeListRead &) = delete;

    explicit operator bool() const { return _list != nullptr; }
    VolumeMarkerList *operator->() const { return _list; }
    VolumeMarkerList *get() const { return _list; }

private:
    const MarkerListParent &_owner;
    VolumeMarkerList *_list;
};

// A fixed length and nothing else: the owner of temporary lists.
class SimpleMarkerListParent : public MarkerListParent {
public:
    explicit SimpleMarkerListParent(int32_t length) : MarkerListParent(false), _length(length) {}
    const char *typeName() const override { return "SimpleMarkerListParent"; }
    int32_t Length() const override { return _length; }
    int32_t readSamples(int32_t, int32_t, SampleBuffer &, int32_t) override { return 0; }

private:
    int32_t _length;
};

template <class T>
int32_t MarkerList<T>::parentLength() const
{
    return _parent ? _parent->Length() : kUnboundedLength;
}
