/*
 * Selects the curve type of a clip's fade-out with undo and logging. A constructed command is
 * ready to execute, while a loaded one first needs its uid resolved to a clip. execute fetches the
 * type in force just before the change, so the log carries only the new type.
 */
#include "doc/commands/clip/SetFadeoutTypeCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetFadeoutTypeCommand::SetFadeoutTypeCommand() = default;

SetFadeoutTypeCommand::SetFadeoutTypeCommand(const ref_ptr<ClipDoc> &clip, int32_t type) : _clip(clip), _value(type) {}

SetFadeoutTypeCommand::~SetFadeoutTypeCommand() = default;

int SetFadeoutTypeCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Fadeout().Type();
    return _clip->_setFadeoutType(_value);
}

int SetFadeoutTypeCommand::undo()
{
    // A loaded command whose uid did not resolve has no clip, and it stops here before any access.
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeoutType(_old);
}

int SetFadeoutTypeCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("type", &_value, 0, 0)});
    return rc::OK;
}

int SetFadeoutTypeCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("type", int(_value));
    return rc::OK;
}

int SetFadeoutTypeCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeoutTypeCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeoutTypeCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Type 2 to 0 and then 0 to 1 merges into _old 2 and _value 1.
    _old = p->_old;
    return true;
}
