#pragma once
// The arranger's edits of text markers and of the CD track markers: moving under the CD
// rules, adding with the next free number as text, deleting, and the marker's context
// menu. Text markers of the arrangement, its tracks and clips all come as a list and an
// index. GUI thread only.

#include "basic/ref_ptr.h"
#include "basic/types.h"

#include <QString>

#include <functional>

class CommandManager;
class TextMarkerList;

namespace arrangermarkers {

// Where a dragged marker may go: p kept within 0 .. maxLocator, and for the CD marker list
// the frame grid and the neighbours (a track start at least the minimum track length
// before its end, a track end one sample before a frame boundary). When the bounds cross,
// the lower one wins.
LocatorPos allowedMarkerPosition(const TextMarkerList &list, int index, LocatorPos p, LocatorPos maxLocator);

// Moves the marker with one command straight on the manager (the gesture's group holds
// it); newIndex gets the marker's index after the move, -1 on failure.
int moveTextMarker(CommandManager &mgr, const ref_ptr<TextMarkerList> &list, int index, LocatorPos p,
                   LocatorPos maxLocator, int &newIndex);

// One more than the largest marker text read as a number ("1" for none).
QString nextMarkerText(const TextMarkerList &list);

// In the group "Textmarker hinzufügen"; nothing for the CD marker list.
int addTextMarker(CommandManager &mgr, const ref_ptr<TextMarkerList> &list, LocatorPos pos, QString text);
// In the group "Textmarker löschen"; -971 for the CD marker list.
int delTextMarker(CommandManager &mgr, const ref_ptr<TextMarkerList> &list, int index);

// The marker's menu ("Marker editieren", "Marker löschen") through the dialogs; the choice
// runs edit or delete. -945 for an index beyond the list, -971 for the CD marker list.
int openMarkerMenu(CommandManager &mgr, const ref_ptr<TextMarkerList> &list, int index,
                   const std::function<void(const ref_ptr<TextMarkerList> &, int)> &edit);

} // namespace arrangermarkers
