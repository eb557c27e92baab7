/*
 * Builds clipboard entries that share the clip but own a copy of its placement settings, and reads
 * them back as ClipDoc, singly or in order.
 */
#include "control/ClipRing.h"

#include "basic/log.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/track/TrackClipData.h"

ClipObject::ClipObject(const ref_ptr<DocumentObject> &clip, int track, LocatorPos position,
                       const TrackClipData *placement)
    : _clip(clip), _track(track), _position(position)
{
    if (placement) {
        _placement = std::make_unique<TrackClipData>(nullptr, position);
        placement->copyParams(*_placement);
    }
}

// Defined here because unique_ptr needs the complete TrackClipData to delete it, and the header
// only declares that class.
ClipObject::~ClipObject() = default;

ClipRing::ClipRing() = default;

ClipRing::~ClipRing() = default;

ref_ptr<ClipDoc> ClipRing::clip(int i) const
{
    const ClipObject *entry = _entries.at(i);
    return entry ? ref_ptr_cast<ClipDoc>(entry->clip()) : ref_ptr<ClipDoc>();
}

int ClipRing::forEachClip(s_executeForEachClip &fn) const
{
    for (int i = 0; i < _entries.count(); ++i) {
        // This local reference keeps the clip alive through execute, even if fn drops its entry.
        ref_ptr<ClipDoc> clip = ref_ptr_cast<ClipDoc>(_entries.at(i)->clip());
        if (!clip)
            continue;
        RM_CHECK(fn.execute( clip ));
    }
    return 0;
}
