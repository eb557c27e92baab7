/*
 * The owner observes itself, so an event posted on it comes back through notify, which keeps the
 * index of each text or volume marker change in order of arrival. It has no audio: readSamples
 * delivers 0 frames, whatever the length given.
 */
#pragma once
// A marker-list owner of fixed length that records the events posted on it.

#include "doc/markers/MarkerListParent.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <vector>

class MarkerTestOwner : public MarkerListParent, public Observer {
public:
    MarkerTestOwner(int32_t length, bool textBounded = true, float pan = 0.0f)
        : MarkerListParent(textBounded), _length(length), _pan(pan)
    {
        attach(this);
    }
    // Undoes the attach of the constructor while the object is still whole, before the base
    // classes are destroyed.
    ~MarkerTestOwner() override { detach(this); }
    const char *typeName() const override { return "TestOwner"; }
    int32_t Length() const override { return _length; }
    int32_t readSamples(int32_t, int32_t, SampleBuffer &, int32_t) override { return 0; }
    float Pan() const override { return _pan; }
    QString Title() const override { return QStringLiteral("Probe"); }
    // Counts calls only; the list and the range are ignored.
    void updateChannels(VolumeMarkerList *, int from, int to) override { ++channelUpdates; }

    int notify(ObservedSubject *, Event *e) override
    {
        if (auto *t = dynamic_cast<TextMarkerChangedEvent *>(e))
            textEvents.push_back(t->index);
        if (auto *v = dynamic_cast<VolumeMarkerChangedEvent *>(e))
            volumeEvents.push_back(v->index);
        return 0;
    }
    using ObservedSubject::notify;

    int32_t _length;
    float _pan;
    std::vector<int> textEvents;
    std::vector<int> volumeEvents;
    int channelUpdates = 0;
};
