#pragma once
// Change events of tracks, of the arrangement and of the clip pool (the events that carry
// a track are beside the arrangement). The pool reuses the
// placement events (added, remove, moved) with the pool index in place of a track index.

#include "basic/Observer.h"
#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/clip/ClipDoc.h"

#include <cstdint>


class AddedClipEvent : public Event {
public:
    AddedClipEvent(int index, const ref_ptr<ClipDoc> &clip) : index(index), clip(clip) {}
    int index;
    ref_ptr<ClipDoc> clip;
};

class RemoveClipEvent : public Event {
public:
    RemoveClipEvent(int index, const ref_ptr<ClipDoc> &clip) : index(index), clip(clip) {}
    int index;
    ref_ptr<ClipDoc> clip;
};

class RemovedClipEvent : public Event {
public:
    explicit RemovedClipEvent(int index) : index(index) {}
    int index;
};

class ClipMovedEvent : public Event {
public:
    ClipMovedEvent(int oldIndex, int newIndex, int32_t locator, const Uid &uid)
        : oldIndex(oldIndex), newIndex(newIndex), locator(locator), uid(uid)
    {
    }
    int oldIndex;
    int newIndex;
    int32_t locator;
    Uid uid;
};

class TrackLengthChangedEvent : public Event {};
class TrackChannelsChangedEvent : public Event {};

// A per-placement flag change: the placement's index and the new flag.
class TrackClipFlagEvent : public Event {
public:
    TrackClipFlagEvent(int index, bool flag) : index(index), flag(flag) {}
    int index;
    bool flag;
};
class DuckingClipEvent : public TrackClipFlagEvent {
    using TrackClipFlagEvent::TrackClipFlagEvent;
};
class FreezeClipEvent : public TrackClipFlagEvent {
    using TrackClipFlagEvent::TrackClipFlagEvent;
};
class MuteClipEvent : public TrackClipFlagEvent {
    using TrackClipFlagEvent::TrackClipFlagEvent;
};

// A change of a placement's crossfade or ducking shape: the placement's index.
class TrackClipEvent : public Event {
public:
    explicit TrackClipEvent(int index) : index(index) {}
    int index;
};
class TrackClipFadeinChangedEvent : public TrackClipEvent {
    using TrackClipEvent::TrackClipEvent;
};
class TrackClipFadeoutChangedEvent : public TrackClipEvent {
    using TrackClipEvent::TrackClipEvent;
};
class TrackClipDuckDepthChangedEvent : public TrackClipEvent {
    using TrackClipEvent::TrackClipEvent;
};
class TrackClipDuckinChangedEvent : public TrackClipEvent {
    using TrackClipEvent::TrackClipEvent;
};
class TrackClipDuckoutChangedEvent : public TrackClipEvent {
    using TrackClipEvent::TrackClipEvent;
};

class DuckingTrackEvent : public Event {
public:
    explicit DuckingTrackEvent(bool flag) : flag(flag) {}
    bool flag;
};

class TrackMuteChangedEvent : public Event {};
class TrackSoloChangedEvent : public Event {};
class TrackRecordChangedEvent : public Event {};
class TrackGainChangedEvent : public Event {};
class TrackPanChangedEvent : public Event {};
class TrackNameChangedEvent : public Event {};
class TrackInputDeviceChangedEvent : public Event {};
class TrackOutputDeviceChangedEvent : public Event {};
class TrackInputGainChangedEvent : public Event {};

class DuckingChangedEvent : public Event {};
