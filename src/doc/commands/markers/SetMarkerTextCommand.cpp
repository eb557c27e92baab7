/*
 * Replaces a marker's text by index and remembers what was there. The index and new text come from
 * the constructor or from read(); in the latter case resolveUids() must find the list before
 * execute() works. The old text is not written to the journal, as execute() fetches it from the
 * list again.
 */
#include "doc/commands/markers/SetMarkerTextCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetMarkerTextCommand::SetMarkerTextCommand() = default;

SetMarkerTextCommand::SetMarkerTextCommand(const ref_ptr<TextMarkerList> &list, int idx, const QString &text)
    : _list(list), _idx(idx), _value(text)
{
}

SetMarkerTextCommand::~SetMarkerTextCommand() = default;

int SetMarkerTextCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _list->Marker(_idx)->Text();
    return _list->_setMarkerText(_idx, _value);
}

int SetMarkerTextCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    // Relies on _idx still naming the same marker, which holds when commands are undone in reverse
    // order.
    return _list->_setMarkerText(_idx, _old);
}

int SetMarkerTextCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("tmlist", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("text", readXmlText, &_value)});
    return rc::OK;
}

int SetMarkerTextCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("tmlist", _list.get());
    writer.writeInt("idx", _idx);
    writer.writeString("text", _value);
    return rc::OK;
}

int SetMarkerTextCommand::resolveUids()
{
    _list = resolveCommandTarget<TextMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetMarkerTextCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetMarkerTextCommand *>(previous);
    if (!p || p->_list != _list || p->_idx != _idx)
        return false;
    // Typing "a", "ab", "abc" over "x" gives three commands; each merge hands "x" on, so the last
    // one holds "abc" with "x" as its old text.
    _old = p->_old;
    return true;
}
