/*
 * Puts a marker with a position and text into a list and takes it out again by index. The target
 * comes from the constructor or, for a command filled by read(), from resolveUids(), which must
 * run before execute(). Undo relies on a successful execute(), since _newIdx is -1 until then.
 */
#include "doc/commands/markers/AddMarkerCommand.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

AddMarkerCommand::AddMarkerCommand() = default;

AddMarkerCommand::AddMarkerCommand(const ref_ptr<TextMarkerList> &list, int32_t pos, const QString &text)
    : _list(list), _pos(pos), _text(text)
{
}

AddMarkerCommand::~AddMarkerCommand() = default;

int AddMarkerCommand::execute()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    const int r = _list->_insertMarker(_pos, _text);
    // The result is either an index or a negative error code, so an error is passed on before it
    // can overwrite _newIdx.
    if (r < 0)
        return r;
    _newIdx = r;
    return rc::OK;
}

int AddMarkerCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    return _list->_removeMarker(_newIdx);
}

int AddMarkerCommand::read(XML::Element &element)
{
    int pos = 0;
    element.Process({XML::Handler("tmlist", readXmlUid, &_listUid), XML::Handler("pos", &pos, 0, 0),
                     XML::Handler("text", readXmlText, &_text)});
    _pos = pos;
    return rc::OK;
}

int AddMarkerCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("tmlist", _list.get());
    writer.writeInt("pos", int(_pos));
    writer.writeString("text", _text);
    return rc::OK;
}

int AddMarkerCommand::resolveUids()
{
    _list = resolveCommandTarget<TextMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}
