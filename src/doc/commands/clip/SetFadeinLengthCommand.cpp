/*
 * Changes the length of a clip's fade-in as an undoable step. execute reads the present length
 * from the clip's fade-in and hands the new one to the clip, whose result code it returns.
 * Commands loaded from XML need resolveUids first, because read stores just a uid.
 */
#include "doc/commands/clip/SetFadeinLengthCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetFadeinLengthCommand::SetFadeinLengthCommand() = default;

SetFadeinLengthCommand::SetFadeinLengthCommand(const ref_ptr<ClipDoc> &clip, int32_t length)
    : _clip(clip), _value(length)
{
}

SetFadeinLengthCommand::~SetFadeinLengthCommand() = default;

int SetFadeinLengthCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    // Taken anew at each execute, so a redo restores whatever length it replaced.
    _old = _clip->Fadein().Length();
    return _clip->_setFadeinLength(_value);
}

int SetFadeinLengthCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setFadeinLength(_old);
}

int SetFadeinLengthCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("length", &_value, 0, 0)});
    return rc::OK;
}

int SetFadeinLengthCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("length", int(_value));
    return rc::OK;
}

int SetFadeinLengthCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetFadeinLengthCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetFadeinLengthCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Lengths 100 to 200 and then 200 to 350 merge into _old 100 and _value 350.
    _old = p->_old;
    return true;
}
