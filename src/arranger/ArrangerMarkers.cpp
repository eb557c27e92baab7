/*
 * Turns marker edits into commands that run through the caller's CommandManager. The editing
 * functions check list and index first and report problems as result codes. A move runs its
 * position through allowedMarkerPosition() and executes one bare command, while adding and
 * deleting open a group of their own; the menu leads to delTextMarker() or to the caller's edit
 * callback. In the CD marker list, starts (even index) and ends (odd index) alternate, so single
 * markers can be moved there but not added or deleted.
 */
#include "arranger/ArrangerMarkers.h"

#include "basic/UserInterface.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/actions/CDRAction.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/markers/SetMarkerLocatorCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"

#include <QObject>

#include <algorithm>
#include <climits>

namespace arrangermarkers {

LocatorPos allowedMarkerPosition(const TextMarkerList &list, int index, LocatorPos p, LocatorPos maxLocator)
{
    // maxLocator must not be negative, since clamp() is undefined when its upper limit is below
    // the lower one.
    p = std::clamp<LocatorPos>(p, 0, maxLocator);
    if (!isCDMarkerList(&list))
        return p;
    const CDRAction cd(ref_ptr<TextMarkerList>(const_cast<TextMarkerList *>(&list)), nullptr);
    const int n = list.Count();
    const int64_t minLength = cd.minTrackLength();
    auto at = [&](int i) { return int64_t(list.Marker(i)->Locator()); };
    // 64 bits, so that adding the minimum length to a position near the end of the 32-bit range
    // cannot overflow.
    int64_t lower = 0, upper = INT_MAX, used = 0;
    // Example for a start with a minimum length of 4000: the previous end at 999 gives the lower
    // bound 1000, the own end at 9999 gives the upper bound 6000, and 6000 .. 9999 is exactly 4000
    // samples.
    if (index % 2 == 0) {
        if (index > 0)
            lower = at(index - 1) + 1;
        if (index + 1 < n)
            upper = at(index + 1) - minLength + 1;
        // The grid is applied before the bounds, so a bound wins over the grid.
        used = cd.roundPosition(p);
    } else {
        if (index > 0)
            lower = at(index - 1) + minLength;
        if (index + 1 < n)
            upper = at(index + 1) - 1;
        used = int64_t(cd.roundLength(p)) - 1;
    }
    // Crossed bounds: the lower one holds, so a track never reaches into the one before.
    return LocatorPos(std::max(lower, std::min(used, upper)));
}

int moveTextMarker(CommandManager &mgr, const ref_ptr<TextMarkerList> &list, int index, LocatorPos p,
                   LocatorPos maxLocator, int &newIndex)
{
    newIndex = -1;
    if (!list || index < 0 || index >= list->Count())
        return rc::NO_OBJECT;
    auto *cmd = new SetMarkerLocatorCommand(list, index, int32_t(allowedMarkerPosition(*list, index, p, maxLocator)));
    // The manager owns the command from here on; the gesture's group keeps it alive.
    const int rc = mgr.executeCommand(cmd, true);
    if (rc != 0) {
        RM_LOG_FAILURE("SetMarkerLocatorCommand", rc);
        return rc;
    }
    newIndex = cmd->newIndex();
    return 0;
}

// Texts that are not wholly a number are skipped and gaps are not filled: "1", "5" and "7a" give
// "6". Negative numbers do not count, as the search starts at 0.
QString nextMarkerText(const TextMarkerList &list)
{
    qint64 largest = 0;
    for (int i = 0; i < list.Count(); ++i) {
        bool ok = false;
        const qint64 v = list.Marker(i)->Text().toLongLong(&ok, 10);
        if (ok)
            largest = std::max(largest, v);
    }
    return QString::number(largest + 1);
}

int addTextMarker(CommandManager &mgr, const ref_ptr<TextMarkerList> &list, LocatorPos pos, QString text)
{
    if (!list)
        return rc::NO_OBJECT;
    // Reported as success, unlike in delTextMarker(), which returns an error for the same list.
    if (isCDMarkerList(list.get()))
        return 0;
    if (text.isEmpty())
        text = nextMarkerText(*list);
    CommandGroup grp(mgr, QObject::tr("Textmarker hinzufügen"));
    RM_CHECK(grp.execute(new AddMarkerCommand(list, int32_t(pos), text)));
    return grp.end();
}

int delTextMarker(CommandManager &mgr, const ref_ptr<TextMarkerList> &list, int index)
{
    if (!list || index < 0 || index >= list->Count())
        return rc::NO_OBJECT;
    if (isCDMarkerList(list.get()))
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(mgr, QObject::tr("Textmarker löschen"));
    RM_CHECK(grp.execute(new RemoveMarkerCommand(list, index)));
    return grp.end();
}

int openMarkerMenu(CommandManager &mgr, const ref_ptr<TextMarkerList> &list, int index,
                   const std::function<void(const ref_ptr<TextMarkerList> &, int)> &edit)
{
    if (!list || index < 0 || index >= list->Count())
        return rc::NO_OBJECT;
    if (isCDMarkerList(list.get()))
        return rc::INVALID_ARGUMENT;
    std::vector<MenuItem> menu;
    MenuItem title;
    title.text = list->Marker(index)->Text();
    title.enabled = false;
    menu.push_back(title);
    MenuItem separator;
    separator.separator = true;
    menu.push_back(separator);
    const auto entry = [](const QString &text, int id) {
        MenuItem item;
        item.text = text;
        item.id = id;
        return item;
    };
    menu.push_back(entry(QObject::tr("Marker editieren"), 3));
    menu.push_back(entry(QObject::tr("Marker löschen"), 1));
    // The numbers are the ids given above. A choice of delete is checked again in delTextMarker(),
    // and a menu closed without a choice ends as success.
    switch (userDialogs().chooseMenu(menu)) {
    case 1:
        return delTextMarker(mgr, list, index);
    case 3:
        if (edit)
            edit(list, index);
        return 0;
    default:
        return 0;
    }
}

} // namespace arrangermarkers
