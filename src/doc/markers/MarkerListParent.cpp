/*
 * Holds the envelopes that scale an owner's sound and combines them for drawing and peak queries.
 * The volume envelope and the optional second one multiply together, and the pan envelope then
 * gives each channel its own factor. Drawing runs these stages one after another over the same
 * columns. The second list is replaced by publishing a raw pointer and waiting on the reader count
 * that SecondVolumeListRead raises.
 */
#include "doc/markers/MarkerListParent.h"

#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <algorithm>
#include <thread>

MarkerListParent::MarkerListParent(bool textBounded)
    : _textMarkers(new TextMarkerList(this, textBounded)),
      _volumeMarkers(new VolumeMarkerList(this)),
      _panMarkers(new PanMarkerList(this))
{
}

MarkerListParent::~MarkerListParent()
{
    _secondVolumeList.release();
    _panMarkers.release();
    _volumeMarkers.release();
    _textMarkers.release();
}

void MarkerListParent::registerUids(UidRegistry *registry)
{
    DocumentObject::registerUids(registry);
    _volumeMarkers->registerUids(registry);
    _panMarkers->registerUids(registry);
    _textMarkers->registerUids(registry);
}

// Looks at nodes only: a constant Pan() over an empty pan list still answers false.
bool MarkerListParent::hasVolumeChanges() const
{
    return _volumeMarkers->Count() > 0 || _panMarkers->Count() > 0 ||
           (_secondVolumeList && _secondVolumeList->Count() > 0);
}

ref_ptr<VolumeMarkerList> MarkerListParent::VolumeList(int v) const
{
    if (v == 0)
        return _volumeMarkers;
    if (v == 1)
        return ref_ptr<VolumeMarkerList>(_panMarkers.get());
    return nullptr;
}

float MarkerListParent::VolumeAt(int32_t pos, int32_t len) const
{
    float mn = 0, mx = 0;
    if (!_secondVolumeList) {
        _volumeMarkers->gainRange(pos, len, mn, mx);
        return mx;
    }
    // Both ways round, so that the nodes of both lists are visited.
    float mn2 = 0, mx2 = 0;
    _volumeMarkers->gainRange(pos, len, mn, mx, _secondVolumeList);
    _secondVolumeList->gainRange(pos, len, mn2, mx2, _volumeMarkers);
    return std::max(mx, mx2);
}

// The envelope's peak less the constant pan: a peak of 1.5 with Pan() 0.5 gives 1.0, the centre.
float MarkerListParent::maxPanOffset(int32_t pos, int32_t len) const
{
    float mn = 0, mx = 0;
    _panMarkers->gainRange(pos, len, mn, mx);
    return mx - Pan();
}

int MarkerListParent::applyToDisplayData(int stepDenominator, int stepNumerator, int stepRemainder, int columnCount,
                                         float **columns, int channelCount, int32_t offset, int32_t start,
                                         int samplesPerStep)
{
    int done = columnCount;
    if (_volumeMarkers->Count() > 0)
        done = _volumeMarkers->applyToDisplayData(stepDenominator, stepNumerator, stepRemainder, columnCount, columns,
                                                  channelCount, offset, start, samplesPerStep);
    if (_secondVolumeList && _secondVolumeList->Count() > 0)
        done = _secondVolumeList->applyToDisplayData(stepDenominator, stepNumerator, stepRemainder, columnCount,
                                                     columns, channelCount, offset, start, samplesPerStep);
    // A constant pan has to be drawn even without nodes. A single channel has no opposite side, so
    // pan is skipped for it.
    if (channelCount >= 2 && (_panMarkers->Count() > 0 || Pan() != 0.0f))
        done = _panMarkers->applyPanToDisplayData(stepDenominator, stepNumerator, stepRemainder, columnCount, columns,
                                                  channelCount, offset, start, samplesPerStep, Pan());
    return done;
}

bool MarkerListParent::setSecondVolumeList(const ref_ptr<VolumeMarkerList> &list)
{
    // The new list is held before readers can see it; the old one is let go only after
    // every read that may have picked it up has ended (reads are one block long).
    ref_ptr<VolumeMarkerList> old = _secondVolumeList;
    _secondVolumeList = list;
    // Sequentially consistent on both sides: a reader raises the count before it loads the
    // pointer, so it either sees the new list or is already counted when the loop below looks.
    _secondPublished.store(list.get(), std::memory_order_seq_cst);
    // The count does not tell old readers from new ones, so this waits for a moment with no reader
    // at all. A caller that itself holds a SecondVolumeListRead on this owner would spin here
    // forever.
    while (_secondReaders.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    old.release();
    return true;
}
