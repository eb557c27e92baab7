#include "doc/commands/pool/MoveClipboardClipCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

MoveClipboardClipCommand::MoveClipboardClipCommand() = default;

MoveClipboardClipCommand::~MoveClipboardClipCommand() = default;

int MoveClipboardClipCommand::execute()
{
    if (!_clipboard)
        return rc::INVALID_ARGUMENT;
    return _clipboard->moveClip(_oidx, _nidx);
}

// The clip sits at nidx - 1 after a move to the right and at nidx after one to the left;
// moving it from there to the gap on the matching side of oidx puts it back at oidx.
int MoveClipboardClipCommand::undo()
{
    if (!_clipboard)
        return rc::INVALID_ARGUMENT;
    if (_nidx > _oidx)
        return _clipboard->moveClip(_nidx - 1, _oidx);
    return _clipboard->moveClip(_nidx, _oidx + 1);
}

int MoveClipboardClipCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("cbdoc", readXmlUid, &_clipboardUid), XML::Handler("nidx", &_nidx, 0, 0),
                     XML::Handler("oidx", &_oidx, 0, 0)});
    return rc::OK;
}

int MoveClipboardClipCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("cbdoc", _clipboard.get());
    writer.writeInt("nidx", _nidx);
    writer.writeInt("oidx", _oidx);
    return rc::OK;
}

int MoveClipboardClipCommand::resolveUids()
{
    _clipboard = resolveCommandTarget<ClipBoardDoc>(*this, _clipboardUid);
    return _clipboard ? rc::OK : rc::UID_UNRESOLVED;
}
