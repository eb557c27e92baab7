/*
 * Changes a marker's position while tracking the index it has before and after the move. execute()
 * records the old locator and the resulting index, and undo() and absorb() both build on these, so
 * they need it to have run. Commands from the journal get their list in resolveUids().
 */
#include "doc/commands/markers/SetMarkerLocatorCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetMarkerLocatorCommand::SetMarkerLocatorCommand() = default;

SetMarkerLocatorCommand::SetMarkerLocatorCommand(const ref_ptr<TextMarkerList> &list, int idx, int32_t loc)
    : _list(list), _idx(idx), _loc(loc)
{
}

SetMarkerLocatorCommand::~SetMarkerLocatorCommand() = default;

int SetMarkerLocatorCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    _oldLoc = _list->Marker(_idx)->Locator();
    const int r = _list->_setMarkerLocator(_idx, _loc);
    if (r < 0)
        return rc::INVALID_ARGUMENT;
    _newIdx = r;
    return rc::OK;
}

int SetMarkerLocatorCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    const int r = _list->_setMarkerLocator(_newIdx, _oldLoc);
    // A move back counts as done only if the marker also lands on its starting index; any other
    // index is reported as an error.
    return r < 0 || r != _idx ? rc::INVALID_ARGUMENT : rc::OK;
}

int SetMarkerLocatorCommand::read(XML::Element &element)
{
    int loc = 0;
    element.Process({XML::Handler("tmlist", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("loc", &loc, 0, 0)});
    _loc = loc;
    return rc::OK;
}

int SetMarkerLocatorCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("tmlist", _list.get());
    writer.writeInt("idx", _idx);
    writer.writeInt("loc", int(_loc));
    return rc::OK;
}

int SetMarkerLocatorCommand::resolveUids()
{
    _list = resolveCommandTarget<TextMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetMarkerLocatorCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetMarkerLocatorCommand *>(previous);
    // Steps chain by where the marker ended, not where it began. A move from index 2 to 4 followed
    // by one from 4 to 5 merges, as 4 equals 4, and the result has _idx 2 and _newIdx 5.
    if (!p || p->_list != _list || p->_newIdx != _idx)
        return false;
    _idx = p->_idx;
    _oldLoc = p->_oldLoc;
    return true;
}
