#pragma once
// What the clip mixer needs of the program around it: the current project's arrangement and
// its command manager, the settings, whether a database takes exports, the progress of a
// measurement, and the arranger's renders of a selection. The arranger control answers for
// the running editor; tests and rmtool give their own. GUI thread only.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/track/ClipBoardDoc.h"

class ArrangerDoc;
class CommandManager;
class IMergeController;
class MTSettings;

class IClipMixerHost {
public:
    virtual ~IClipMixerHost() = default;
    // Null without a project.
    virtual ref_ptr<ArrangerDoc> arrangement() = 0;
    virtual CommandManager *arrangerCmdMgr() = 0;
    virtual const MTSettings &settings() = 0;
    virtual bool dbAvailable() = 0;
    // The progress of a measurement; null shows none.
    virtual IMergeController *mergeController() = 0;
    // A copy of the current arrangement holding only the placements of these clips, with
    // the earliest start and the latest end; null when there is nothing to render.
    virtual ref_ptr<ArrangerDoc> createArrangementFromSelection(const ClipDocList &clips, LocatorPos &start,
                                                                LocatorPos &end) = 0;
    // The arranger's renders of such a copy; they ask, render and report themselves.
    virtual int merge2DBArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start, LocatorDiff length) = 0;
    virtual int merge2FileArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start,
                                            LocatorDiff length) = 0;
    virtual int merge2TakeArrangerSelection(ref_ptr<ArrangerDoc> arrangement, LocatorPos start,
                                            LocatorDiff length) = 0;
};
