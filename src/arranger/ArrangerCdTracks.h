#pragma once
// The arranger's CD-track actions: a track start, a new track or a track end at the
// locator, removing and renumbering the track at the locator, and tracks made from the
// selected clips. Every change is one named undo step on the arrangement's manager; the CD
// rules (no overlap, at least four seconds, the CD frame grid) refuse with a message box
// before anything changes. GUI thread only.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <QString>

#include <functional>

class CommandManager;

namespace arrangercd {

// The clip whose start lies nearest to pos and closer than |range|; on equal distance a
// clip of selected wins. Null when none is that close.
ref_ptr<ClipDoc> nearestClipStart(const ArrangerDoc &arrangement, LocatorPos pos, LocatorDiff range,
                                  const ClipDocList &selected);

// The four single changes, each its own group. createCDTrack and setCDTrack show the rule
// they broke in a message box; the other two only log.
int createCDTrack(CommandManager &mgr, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, LocatorDiff length,
                  int number, const QString &title);
int setCDTrack(CommandManager &mgr, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos oldStart, LocatorPos newStart,
               LocatorDiff length, const QString &title);
int setCDTrackIdx(CommandManager &mgr, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start, int index);
int removeCDTrack(CommandManager &mgr, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start);

// What the actions work on.
struct Context {
    CommandManager *mgr = nullptr;
    ref_ptr<ArrangerDoc> arrangement;
    LocatorPos locator = 0;
    ClipDocList selected;
    // While the CD dialog is open its own remove (0), up (1) and down (2) act on the track
    // selected there; empty when it is closed.
    std::function<int(int)> dialog;
};

int actionNewCDTrack(const Context &c);
int actionAppendCDTrack(const Context &c);
int actionEndCDTrack(const Context &c);
// Nothing (0) when no track contains the locator.
int actionRemoveCDTrack(const Context &c);
int actionUpCDTrack(const Context &c);
int actionDownCDTrack(const Context &c);
// One track per group of overlapping selected clips, in one group "CD-Spuren erstellen";
// -937 when the question about existing tracks is dismissed.
int actionAutoCreateCDTrack(const Context &c);

} // namespace arrangercd
