/*
 * Sets or clears a clip's take flag as an undoable step that can be logged and read back. A
 * command built from a clip can run at once, while one filled by read needs resolveUids before
 * execute. execute saves the flag that undo puts back.
 */
#include "doc/commands/clip/SetClipIsTakeCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetClipIsTakeCommand::SetClipIsTakeCommand() = default;

SetClipIsTakeCommand::SetClipIsTakeCommand(const ref_ptr<ClipDoc> &clip, bool isTake) : _clip(clip), _value(isTake) {}

SetClipIsTakeCommand::~SetClipIsTakeCommand() = default;

int SetClipIsTakeCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    // Saved before the setter runs, because afterwards the clip no longer holds the earlier flag.
    _old = _clip->isTake();
    return _clip->setIsTake(_value);
}

int SetClipIsTakeCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setIsTake(_old);
}

int SetClipIsTakeCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("isTake", &_value)});
    return rc::OK;
}

int SetClipIsTakeCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeUInt("isTake", _value ? 1u : 0u);
    return rc::OK;
}

int SetClipIsTakeCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetClipIsTakeCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetClipIsTakeCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Only the start moves over. After false to true and then true to false, the merged command
    // has _old false and _value false.
    _old = p->_old;
    return true;
}
