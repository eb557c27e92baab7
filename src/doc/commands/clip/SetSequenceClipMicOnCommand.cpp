/*
 * Switches the microphone flag of a sequence clip and restores it on undo. read fills the uid and
 * the flag, resolveUids looks up the clip, and execute saves the old flag before setting the new
 * one.
 */
#include "doc/commands/clip/SetSequenceClipMicOnCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetSequenceClipMicOnCommand::SetSequenceClipMicOnCommand() = default;

SetSequenceClipMicOnCommand::~SetSequenceClipMicOnCommand() = default;

int SetSequenceClipMicOnCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->MicOn();
    return _clip->setMicOn(_value);
}

int SetSequenceClipMicOnCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setMicOn(_old);
}

int SetSequenceClipMicOnCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("micOn", &_value)});
    return rc::OK;
}

int SetSequenceClipMicOnCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeUInt("micOn", _value ? 1u : 0u);
    return rc::OK;
}

int SetSequenceClipMicOnCommand::resolveUids()
{
    // The lookup asks for SequenceClipDoc, because the flag is read and set through that type.
    _clip = resolveCommandTarget<SequenceClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetSequenceClipMicOnCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetSequenceClipMicOnCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Off to on and then on to off merges into _old off and _value off; the command remains
    // although it changes nothing overall.
    _old = p->_old;
    return true;
}
