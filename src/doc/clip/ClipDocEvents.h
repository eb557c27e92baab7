#pragma once
// The change events of clips. Each property has its own class, so observers tell changes
// apart by type; events that concern one region or file carry its index.

#include "basic/Observer.h"

#include <QString>

class ClipTitleChangedEvent : public Event {};
class ClipTextChangedEvent : public Event {};
class ClipTextBeforeAudioChangedEvent : public Event {};
class ClipColorChangedEvent : public Event {};
class ClipCreationTimeChangedEvent : public Event {};
class ClipIsTakeChangedEvent : public Event {};
class ClipGainChangedEvent : public Event {};
class ClipPanChangedEvent : public Event {};
class ClipFadeinChangedEvent : public Event {};
class ClipFadeoutChangedEvent : public Event {};
class ClipLengthChangedEvent : public Event {};
class ClipChannelsChangedEvent : public Event {};
class SequenceClipMicOnChangedEvent : public Event {};
// Sent on every set of a sequence's first text, equal or not.
class FirstTextChangedEvent : public Event {};

class RegionsChangedEvent : public Event {
public:
    explicit RegionsChangedEvent(int index) : index(index) {}
    int index;
};

class RegionXFadeChangedEvent : public Event {
public:
    explicit RegionXFadeChangedEvent(int index) : index(index) {}
    int index;
};

// A writable clip began a file: the region count after its region was appended.
class CreateAudioFileEvent : public Event {
public:
    CreateAudioFileEvent(int regionCount, const QString &filename) : regionCount(regionCount), filename(filename) {}
    int regionCount;
    QString filename;
};

// A writable clip finished the file of region index.
class ClosedAudioFileEvent : public Event {
public:
    explicit ClosedAudioFileEvent(int index) : index(index) {}
    int index;
};
