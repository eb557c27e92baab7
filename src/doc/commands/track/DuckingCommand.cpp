/*
 * Applies the three ducking settings of the arrangement in one step and restores them together. A
 * command is built with the arrangement directly, or filled by read() and completed by
 * resolveUids(). Undo data is the set of values found just before a successful change, and
 * absorb() hands it on from an earlier command for the same arrangement.
 */
#include "doc/commands/track/DuckingCommand.h"

#include "basic/resultcodes.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/commands/track/TrackCommandValues.h"

DuckingCommand::DuckingCommand() = default;

DuckingCommand::DuckingCommand(const ref_ptr<ArrangerDoc> &arrangement, bool on, float level, float length)
    : _arr(arrangement), _new{on, level, length}
{
}

DuckingCommand::~DuckingCommand() = default;

int DuckingCommand::execute()
{
    if (!_arr)
        return rc::INVALID_ARGUMENT;
    // Read before the change but stored in _old only if it succeeds, so a failed execute() leaves
    // the earlier undo values intact.
    const Settings current{_arr->DuckingOn(), _arr->DuckingLevel(), _arr->DuckingLength()};
    const int r = _arr->setDucking(_new.on, _new.level, _new.length);
    if (r == 0)
        _old = current;
    return r;
}

int DuckingCommand::undo()
{
    if (!_arr)
        return rc::INVALID_ARGUMENT;
    return _arr->setDucking(_old.on, _old.level, _old.length);
}

int DuckingCommand::read(XML::Element &element)
{
    element.Process({trackcmd::uidHandler("arranger", &_arrUid), trackcmd::valueHandler("duckingOn", &_new.on),
                     trackcmd::valueHandler("duckingLevel", &_new.level),
                     trackcmd::valueHandler("duckingLength", &_new.length)});
    return rc::OK;
}

int DuckingCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("arranger", _arr.get());
    trackcmd::writeValue(writer, "duckingOn", _new.on);
    trackcmd::writeValue(writer, "duckingLevel", _new.level);
    trackcmd::writeValue(writer, "duckingLength", _new.length);
    return rc::OK;
}

int DuckingCommand::resolveUids()
{
    _arr = trackcmd::resolve<ArrangerDoc>(manager(), _arrUid);
    return _arr ? rc::OK : rc::UID_UNRESOLVED;
}

bool DuckingCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<DuckingCommand *>(previous);
    if (!p || p->_arr != _arr)
        return false;
    // Levels of 0.2, 0.5 and 0.8 in turn leave one command that sets 0.8 and undoes to 0.2, with
    // on and length restored from the same moment.
    _old = p->_old;
    return true;
}
