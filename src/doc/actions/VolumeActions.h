#pragma once
// Envelope edits in units larger than one node: fades over a range, a range set to one
// level, one envelope multiplied into another, a selection of nodes dragged. Each function
// is one named command group on the caller's manager, so it is undone as one step and a
// failure part-way rolls back what it had already done.

#include "basic/ref_ptr.h"
#include "basic/types.h"

class CommandManager;
class VolumeMarkerList;

namespace VolumeActions {

// Sets the node at pos to gain and type, adding it when none sits there.
int insertSetVolumeCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vl, LocatorPos pos, float gain,
                       int type);
// Removes the nodes in [start, start + len); a negative len means the owner's length.
int removeVolumeCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vmlist, LocatorPos start,
                    LocatorDiff len);
// Removes the nodes of the range that change nothing (same gain as both neighbours).
int removeEqualVolumeNodes(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vmlist, LocatorPos start,
                           LocatorDiff len);
// Sets the envelope over [start, start + len) to level, keeping the values outside.
int clearAndResetVolume(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vmlist, LocatorPos start,
                        LocatorDiff len, float level);
// Multiplies dst over [dstPos, dstPos + len) by src read from srcPos on.
int mergeVolumeCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &dst,
                   const ref_ptr<VolumeMarkerList> &src, LocatorPos dstPos, LocatorPos srcPos, LocatorDiff len);
int fadeCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vl, LocatorPos start, LocatorDiff len,
            float gainFrom, float gainTo, LocatorDiff ramp);
int fadeInCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vl, LocatorPos start, LocatorDiff len);
int fadeOutCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vl, LocatorPos start, LocatorDiff len);
// Moves the nodes idxfrom..idxto (inclusive) by byl samples and their gains by byv.
int moveMarkers(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vml, int idxfrom, int idxto,
                LocatorDiff byl, float byv);

} // namespace VolumeActions
