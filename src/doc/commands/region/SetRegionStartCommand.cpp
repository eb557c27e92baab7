/*
 * Moves the point in the file where one region of a clip begins, and can move it back. Replay runs
 * read(), then resolveUids() to get the clip from its uid, then execute(). The former first sample
 * is captured on execution, and merging widens the undo to the state before the earlier command.
 */
#include "doc/commands/region/SetRegionStartCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetRegionStartCommand::SetRegionStartCommand() = default;

SetRegionStartCommand::~SetRegionStartCommand() = default;

int SetRegionStartCommand::execute()
{
    // Region() answers null for any index outside the list, negative ones included.
    if (!_clip || !_clip->Region(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _clip->Region(_idx)->FirstSample();
    return _clip->_setRegionStart(_idx, _value);
}

int SetRegionStartCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setRegionStart(_idx, _old);
}

int SetRegionStartCommand::read(XML::Element &element)
{
    // The clip's uid is stored under "clip" here, while the pitch and reverse commands use "doc";
    // write() must keep the same name or the uid is not found on replay.
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("firstsample", &_value, 0, 0)});
    return rc::OK;
}

int SetRegionStartCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("idx", _idx);
    writer.writeInt("firstsample", int(_value));
    return rc::OK;
}

int SetRegionStartCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetRegionStartCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetRegionStartCommand *>(previous);
    if (!p || p->_clip != _clip || p->_idx != _idx)
        return false;
    // Starts of 0, 100 and 250 in turn merge into a command that sets 250 and undoes to 0.
    _old = p->_old;
    return true;
}
