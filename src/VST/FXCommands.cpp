/*
 * Hands the effect slot commands to the registry one by one, from a start-up step that turns a
 * refusal into a log line.
 */
#include "VST/FXCommands.h"

#include "VST/SetFXBypassCommand.h"
#include "VST/SetFXDLLNameCommand.h"
#include "VST/SetFXNameCommand.h"
#include "basic/log.h"
#include "basic/startup.h"
#include "doc/command/CommandRegistry.h"

bool registerFXCommands()
{
    const CommandInfo entries[] = {
        CommandInfo::of<SetFXDLLNameCommand>("SetFXDLLName", "Set FX DLL name"),
        CommandInfo::of<SetFXNameCommand>("SetFXName", "Set FX name"),
        CommandInfo::of<SetFXBypassCommand>("SetFXBypass", "Set FX bypass"),
    };
    // Entries taken before a refusal stay registered; nothing is rolled back.
    for (const CommandInfo &entry : entries)
        if (!registerCommand(entry))
            return false;
    return true;
}

void addFXCommandsStartupHook()
{
    addStartupHook(QStringLiteral("effect commands"), [] {
        if (!registerFXCommands())
            logMessage("VST: the effect slot commands were registered already");
        // Returned after a refusal too.
        return 0;
    });
}
