#pragma once
// Edits over the placements of one track or over every track of an arrangement, each one
// named command group on the given manager, and the gain curve the duck-master clips of a
// track impose, for display.

#include <QString>

#include "basic/ref_ptr.h"
#include "basic/types.h"

class ArrangerDoc;
class ClipDoc;
class CommandGroup;
class CommandManager;
class TmpVolumeMarkerList;
class TrackClipData;
class TrackDoc;

// One step of processTracks: executes its commands for one track through the group it is
// given and answers 0 or a result code.
class ITrackProcessor {
public:
    virtual ~ITrackProcessor() = default;
    virtual int process(CommandGroup *grp, ref_ptr<TrackDoc> track) = 0;
};

// Empties [start, start + length) of the track without moving anything outside it: clips
// inside go, clips reaching in lose that part (what is left keeps its place in time), a
// clip spanning the range is split with the tail placed as the original. The clip except
// (the one being recorded) is spared. One group "clear track range", opened only when
// something is to change.
int ClearTrackRange(CommandManager *cmdmgr, const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &except,
                    LocatorPos start, LocatorDiff length);

// Gives the placement of clip on track the fades and ducking of the placement cd (not its
// flags for freezing and muting, nor its locator), in the group "Copy track clip data".
int CopyTrackClipData(CommandManager *cmdmgr, const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip,
                      const TrackClipData *cd);

// A new envelope that holds the product of the duck curves of the track's duck-master
// placements; empty (1.0 everywhere) when there are none. No commands.
ref_ptr<TmpVolumeMarkerList> duckedTrackVolume(const ref_ptr<TrackDoc> &track);

// processor.process for every track of the arrangement inside one group named groupName;
// the first failure rolls back everything the processor did.
int processTracks(CommandManager *cmdmgr, const QString &groupName, const ref_ptr<ArrangerDoc> &arranger,
                  ITrackProcessor &processor);
