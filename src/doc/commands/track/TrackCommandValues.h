#pragma once
// Journal children of the track, placement and arrangement commands: one writer and one
// reader per value type, so that every command writes a value exactly as its reader takes
// it back (a bool as 0 or 1, a float through a double's shortest text, text escaped).

#include "basic/DocumentObject.h"
#include "basic/XmlText.h"
#include "basic/xml/Input.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandManager.h"
#include "doc/track/TrackDoc.h"

#include <QString>

#include <cstdint>

namespace trackcmd {

inline void writeValue(CommandLogWriter &w, const char *name, bool v) { w.writeUInt(name, v ? 1u : 0u); }
inline void writeValue(CommandLogWriter &w, const char *name, int32_t v) { w.writeInt(name, v); }
inline void writeValue(CommandLogWriter &w, const char *name, float v) { w.writeDouble(name, double(v)); }
inline void writeValue(CommandLogWriter &w, const char *name, const QString &v) { w.writeString(name, v); }

inline XML::Handler valueHandler(const char *name, bool *target) { return XML::Handler(name, target); }
inline XML::Handler valueHandler(const char *name, int32_t *target) { return XML::Handler(name, target, 0, 0); }
inline XML::Handler valueHandler(const char *name, float *target) { return XML::Handler(name, target, 0.0f, 0.0f); }
inline XML::Handler valueHandler(const char *name, QString *target)
{
    return XML::Handler(name, readXmlText, target);
}
inline XML::Handler uidHandler(const char *name, Uid *target) { return XML::Handler(name, readXmlUid, target); }

// The object a journal names by uid, as the class the command expects; null when the uid
// is unknown, names an object of another class, or no replay is running.
template <class T>
ref_ptr<T> resolve(const CommandManager *manager, const Uid &uid)
{
    if (!manager)
        return nullptr;
    return ref_ptr_cast<T>(manager->findObject(uid));
}

// The placement of clip at locator; a clip may be placed twice on one track, and the
// commands that put a placement back must find that one, not the other. The first
// placement of the clip when none lies at the locator, -1 when the clip is not there.
inline int placementIndex(const TrackDoc &track, const ClipDoc *clip, int32_t locator)
{
    const int n = track.ClipCount();
    for (int i = 0; i < n; ++i)
        if (track.clipData(i)->Clip().get() == clip && track.ClipLocator(i) == locator)
            return i;
    return track.indexOfClip(clip);
}

} // namespace trackcmd
