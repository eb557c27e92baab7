/*
 * Swaps the first text of a sequence and keeps the replaced one for undo. There is no constructor
 * taking a target: read() stores a uid and the new text, and resolveUids() has to turn that uid
 * into an object before execute() or undo() gets past its null test.
 */
#include "doc/commands/clip/SetSequenceFirstTextCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetSequenceFirstTextCommand::SetSequenceFirstTextCommand() = default;

SetSequenceFirstTextCommand::~SetSequenceFirstTextCommand() = default;

int SetSequenceFirstTextCommand::execute()
{
    if (!_seq)
        return rc::INVALID_ARGUMENT;
    _old = _seq->FirstText();
    _seq->setFirstText(_value);
    return rc::OK;
}

int SetSequenceFirstTextCommand::undo()
{
    if (!_seq)
        return rc::INVALID_ARGUMENT;
    _seq->setFirstText(_old);
    return rc::OK;
}

int SetSequenceFirstTextCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("seq", readXmlUid, &_seqUid), XML::Handler("text", readXmlText, &_value)});
    return rc::OK;
}

int SetSequenceFirstTextCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("seq", _seq.get());
    writer.writeString("text", _value);
    return rc::OK;
}

int SetSequenceFirstTextCommand::resolveUids()
{
    _seq = resolveCommandTarget<SequenceDoc>(*this, _seqUid);
    return _seq ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetSequenceFirstTextCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetSequenceFirstTextCommand *>(previous);
    if (!p || p->_seq != _seq)
        return false;
    // Going from A to B and then B to C leaves B in _old here; taking A from the earlier command
    // lets one undo cross both steps.
    _old = p->_old;
    return true;
}
