/*
 * Fetches the command manager from the main controller, null without one.
 */
#include "box/MTBoxControlBase.h"

#include "control/IClipBoardHost.h"

CommandManager *MTBoxControlBase::CmdMgr() const
{
    return _mt ? _mt->arrangerCmdMgr() : nullptr;
}
