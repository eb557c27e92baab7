#pragma once
// The editors' own clipboard for cut, copy and paste of clip material. Each entry shares
// the copied clip and remembers where it came from: the arrangement track, the position
// and a private copy of the placement's settings, so that pasting can put the material
// back as it lay. The ring lives in memory only; a cut or copy clears it before it fills it.

#include "basic/DocumentObject.h"
#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "basic/vnVector.h"

#include <memory>

class ClipDoc;
class TrackClipData;
class s_executeForEachClip;

class ClipObject {
public:
    // track -1 and position -1 for material that came from no track. placement is only
    // read: the entry keeps a copy of its flags, fades and ducking, so later edits of the
    // source placement do not reach the ring, nor edits of the copy the source.
    ClipObject(const ref_ptr<DocumentObject> &clip, int track, LocatorPos position,
               const TrackClipData *placement = nullptr);
    ~ClipObject();
    ClipObject(const ClipObject &) = delete;
    ClipObject &operator=(const ClipObject &) = delete;

    const ref_ptr<DocumentObject> &clip() const { return _clip; }
    int track() const { return _track; }
    LocatorPos position() const { return _position; }
    // Null when the entry was made without a placement.
    TrackClipData *placement() const { return _placement.get(); }

private:
    ref_ptr<DocumentObject> _clip;
    int _track;
    LocatorPos _position;
    std::unique_ptr<TrackClipData> _placement;
};

class ClipRing {
public:
    ClipRing();
    ~ClipRing();
    ClipRing(const ClipRing &) = delete;
    ClipRing &operator=(const ClipRing &) = delete;

    // The ring owns what it is given; removing or clearing deletes the entries.
    void append(ClipObject *entry) { _entries.append(entry); }
    bool remove(int i) { return _entries.remove(i); }
    void clear() { _entries.clear(); }
    int count() const { return _entries.count(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    // Null for an index outside the ring.
    ClipObject *at(int i) const { return _entries.at(i); }

    // The clip of entry i; null for an index outside the ring (negative ones too) or an
    // entry that holds no clip.
    ref_ptr<ClipDoc> clip(int i) const;

    // fn.execute for each entry's clip in order, skipping entries without one; stops at
    // and returns the first non-zero result.
    int forEachClip(s_executeForEachClip &fn) const;

private:
    vnPtrVector<ClipObject> _entries;
};
