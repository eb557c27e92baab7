#include "doc/command/CommandGroup.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/command/Command.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"

#include <memory>
#include <typeinfo>

CommandGroup::CommandGroup(CommandManager &manager, const QString &name, bool closeAutoGroup, bool autoGroup)
    : _manager(manager), _autoGroup(autoGroup)
{
    // A group that cannot be opened is not ended either: callers see it through ended()
    // only when the manager closed it already, so the code goes to the log.
    const int r = _manager.startGroup(name, closeAutoGroup, autoGroup ? this : nullptr);
    if (r != 0) {
        RM_LOG_FAILURE("_manager.startGroup( name, closeAutoGroup, guard )", r);
        // Nothing was opened that the destructor could roll back.
        _ended = true;
    }
}

CommandGroup::~CommandGroup()
{
    if (_detached)
        return;
    _manager.forgetPendingAutoGroup(this);
    if (!_ended)
        _manager.cancelGroup();
}

int CommandGroup::execute(Command *cmd)
{
    if (_ended || _detached) {
        delete cmd;
        return rc::NO_GROUP;
    }
    return _manager.executeCommand(cmd, !_autoGroup);
}

int CommandGroup::end(bool invisible)
{
    if (_detached)
        return rc::NO_GROUP;
    const int r = _manager.endGroup(invisible);
    if (r == 0)
        _ended = true;
    return r;
}

OptionalCommandGroup::OptionalCommandGroup(CommandManager &manager, const QString &name, bool closeAutoGroup,
                                           bool autoGroup)
    : _manager(manager), _name(name), _closeAutoGroup(closeAutoGroup), _autoGroup(autoGroup)
{
}

OptionalCommandGroup::~OptionalCommandGroup()
{
    // The inner guard rolls back a group that has not ended.
    delete _grp;
}

int OptionalCommandGroup::execute(Command *cmd)
{
    std::unique_ptr<Command> owned(cmd);
    if (!_grp) {
        if (_name.isEmpty() && cmd)
            _name = QString::fromLatin1(commandDisplayName(typeid(*cmd)));
        _grp = new CommandGroup(_manager, _name, _closeAutoGroup, _autoGroup);
    }
    if (_grp->ended())
        return rc::NO_GROUP;
    return _manager.executeCommand(owned.release(), !_autoGroup);
}

int OptionalCommandGroup::end(bool invisible)
{
    if (!_grp)
        return rc::OK;
    RM_CHECK(_grp->end(invisible));
    return rc::OK;
}
