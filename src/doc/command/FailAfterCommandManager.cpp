/*
 * Counts the edits passing through to the base manager and refuses one.
 */
#include "doc/command/FailAfterCommandManager.h"

#include "doc/command/GroupCommands.h"

#include <memory>

int FailAfterCommandManager::executeCommand(Command *cmd, bool closeAutoGroup)
{
    const bool marker = dynamic_cast<StartGroupCommand *>(cmd) || dynamic_cast<EndGroupCommand *>(cmd);
    // With _failAt at 0 nothing matches, as the count is already 1 here.
    if (cmd && !marker && ++_edits == _failAt) {
        std::unique_ptr<Command> refused(cmd);
        return _code;
    }
    return CommandManager::executeCommand(cmd, closeAutoGroup);
}
