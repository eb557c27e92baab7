/*
 * Changes the pitch of one region of a clip and can put the former pitch back. A command rebuilt
 * from the journal gets only the clip's uid from read(), so resolveUids() has to turn it into the
 * clip before execute() can succeed. execute() notes the pitch it replaces for undo(), and
 * absorb() folds an earlier change of the same region into this one.
 */
#include "doc/commands/region/SetRegionPitchCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetRegionPitchCommand::SetRegionPitchCommand() = default;

SetRegionPitchCommand::~SetRegionPitchCommand() = default;

int SetRegionPitchCommand::execute()
{
    // Region() answers null for any index outside the list, negative ones included.
    if (!_clip || !_clip->Region(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _clip->Region(_idx)->Pitch();
    return _clip->_setRegionPitch(_idx, _value);
}

int SetRegionPitchCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setRegionPitch(_idx, _old);
}

int SetRegionPitchCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("Pitch", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetRegionPitchCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _clip.get());
    writer.writeInt("idx", _idx);
    writer.writeDouble("Pitch", double(_value));
    return rc::OK;
}

int SetRegionPitchCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetRegionPitchCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetRegionPitchCommand *>(previous);
    if (!p || p->_clip != _clip || p->_idx != _idx)
        return false;
    // If the pitch went from 0 to 2 and then to 5, the command for 5 takes over 0, so one undo
    // skips the 2.
    _old = p->_old;
    return true;
}
