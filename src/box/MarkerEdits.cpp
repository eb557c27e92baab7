/*
 * Turns edits of one text marker into named undo groups. The four public functions differ in the
 * group's name, the command they build and whether a quick repeat may join the previous step;
 * markerStep does the rest. It checks manager, list and index, opens the group, executes the
 * command and closes the group. The command is built through a callable, after the checks, so none
 * is made for an index outside the list.
 */
#include "box/MarkerEdits.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/markers/SetMarkerCommandCommand.h"
#include "doc/commands/markers/SetMarkerLocatorCommand.h"
#include "doc/commands/markers/SetMarkerTextCommand.h"
#include "doc/markers/TextMarkerList.h"

#include <QCoreApplication>

namespace markeredits {

namespace {

// name serves twice: translated as the title of the undo step, and as it stands in the log when
// the command fails.
template <class MakeCommand>
int markerStep(CommandManager *mgr, const char *name, const ref_ptr<TextMarkerList> &list, int index,
               MakeCommand make, bool joinQuickRepeat)
{
    if (!mgr || !list)
        return rc::NO_OBJECT;
    // With three markers 0 to 2 are valid; an empty list refuses each index.
    if (index < 0 || index >= list->Count())
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*mgr, QCoreApplication::translate("MTBoxControl", name));
    if (const int r = grp.execute(make()); r != 0) {
        RM_LOG_FAILURE(name, r);
        return r;
    }
    // Must come before end(), while the new group is still open.
    if (joinQuickRepeat)
        mgr->swapLastTimedGroups(kQuickRepeatSeconds);
    return grp.end();
}

} // namespace

int deleteMarker(CommandManager *mgr, const ref_ptr<TextMarkerList> &list, int index)
{
    return markerStep(mgr, QT_TRANSLATE_NOOP("MTBoxControl", "Marker löschen"), list, index,
                      [&] { return new RemoveMarkerCommand(list, index); }, false);
}

int setMarkerText(CommandManager *mgr, const ref_ptr<TextMarkerList> &list, int index, const QString &text)
{
    return markerStep(mgr, QT_TRANSLATE_NOOP("MTBoxControl", "Marker Beschreibung ändern"), list, index,
                      [&] { return new SetMarkerTextCommand(list, index, text); }, false);
}

// The one edit that passes true, so quick changes of the MIDI command can share a step.
int setMarkerCommand(CommandManager *mgr, const ref_ptr<TextMarkerList> &list, int index, const QString &command)
{
    return markerStep(mgr, QT_TRANSLATE_NOOP("MTBoxControl", "Marker MIDI Ereignis ändern"), list, index,
                      [&] { return new SetMarkerCommandCommand(list, index, command); }, true);
}

int setMarkerLocator(CommandManager *mgr, const ref_ptr<TextMarkerList> &list, int index, LocatorPos pos)
{
    return markerStep(mgr, QT_TRANSLATE_NOOP("MTBoxControl", "Marker Position ändern"), list, index,
                      [&] { return new SetMarkerLocatorCommand(list, index, pos); }, false);
}

} // namespace markeredits
