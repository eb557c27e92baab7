#pragma once
// What an effect slot tells its observers. The rack and the effect
// window rebuild themselves from these; the project counts them as changes.

#include "basic/Observer.h"

// Name, plug-in or bypass of a slot changed, or a bank was loaded into it.
class FXDocChangedEvent : public Event {};

// The slot is about to unload its plug-in: windows showing the plug-in's editor close it.
class FXUnloadDLLEvent : public Event {};

// The slot is about to load the plug-in it now names.
class FXLoadDLLEvent : public Event {};

// The load the slot just attempted: whether the plug-in is there.
class FXLoadedDLLEvent : public Event {
public:
    explicit FXLoadedDLLEvent(bool loaded) : _loaded(loaded) {}
    bool loaded() const { return _loaded; }

private:
    bool _loaded;
};
