/*
 * Sets the locator of one marker in a volume marker list and can put the earlier one back. The
 * list comes straight from the constructor, or from a journal element through read() and then
 * resolveUids(); until it is there, execute() and undo() answer INVALID_ARGUMENT. undo() depends
 * on execute() having run, because that is where the value to restore is taken.
 */
#include "doc/commands/markers/SetVolumeMarkerLocatorCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetVolumeMarkerLocatorCommand::SetVolumeMarkerLocatorCommand() = default;

SetVolumeMarkerLocatorCommand::SetVolumeMarkerLocatorCommand(const ref_ptr<VolumeMarkerList> &list, int idx,
                                                             int32_t loc)
    : _list(list), _idx(idx), _value(loc)
{
}

SetVolumeMarkerLocatorCommand::~SetVolumeMarkerLocatorCommand() = default;

int SetVolumeMarkerLocatorCommand::execute()
{
    // Marker() answers null for any index outside the list, negative ones included.
    if (!_list || !_list->Marker(_idx))
        return rc::INVALID_ARGUMENT;
    _old = _list->Marker(_idx)->Locator();
    return _list->_setVolumeMarkerLocator(_idx, _value);
}

int SetVolumeMarkerLocatorCommand::undo()
{
    if (!_list)
        return rc::INVALID_ARGUMENT;
    return _list->_setVolumeMarkerLocator(_idx, _old);
}

int SetVolumeMarkerLocatorCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("vmlist", readXmlUid, &_listUid), XML::Handler("idx", &_idx, 0, 0),
                     XML::Handler("loc", &_value, 0, 0)});
    return rc::OK;
}

int SetVolumeMarkerLocatorCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("vmlist", _list.get());
    writer.writeInt("idx", _idx);
    writer.writeInt("loc", int(_value));
    return rc::OK;
}

int SetVolumeMarkerLocatorCommand::resolveUids()
{
    _list = resolveCommandTarget<VolumeMarkerList>(*this, _listUid);
    return _list ? rc::OK : rc::UID_UNRESOLVED;
}

// Works on the later of two commands: with 100 to 200 followed by 200 to 300, this one keeps 300
// as its value and takes 100 as its old one, so a single undo goes back to 100.
bool SetVolumeMarkerLocatorCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetVolumeMarkerLocatorCommand *>(previous);
    if (!p || p->_list != _list || p->_idx != _idx)
        return false;
    _old = p->_old;
    return true;
}
