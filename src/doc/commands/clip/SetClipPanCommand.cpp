/*
 * Changes a clip's pan so that it can be undone, logged and merged with earlier changes. read
 * supplies a uid and a value, resolveUids finds the clip, and execute then records the current pan
 * before replacing it.
 */
#include "doc/commands/clip/SetClipPanCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetClipPanCommand::SetClipPanCommand() = default;

SetClipPanCommand::SetClipPanCommand(const ref_ptr<ClipDoc> &clip, float pan) : _clip(clip), _value(pan) {}

SetClipPanCommand::~SetClipPanCommand() = default;

int SetClipPanCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Pan();
    return _clip->setPan(_value);
}

int SetClipPanCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setPan(_old);
}

int SetClipPanCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("pan", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetClipPanCommand::write(CommandLogWriter &writer) const
{
    // The key must match the one in read, or the logged reference is not picked up again.
    writer.writeObjectRef("doc", _clip.get());
    writer.writeDouble("pan", double(_value));
    return rc::OK;
}

int SetClipPanCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetClipPanCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetClipPanCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // For steps 0 to 0.2 and 0.2 to 0.5, _old becomes 0 and _value stays 0.5.
    _old = p->_old;
    return true;
}
