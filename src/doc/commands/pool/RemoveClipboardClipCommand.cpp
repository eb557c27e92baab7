/*
 * Removes a given clip from the clipboard document and can insert it again. The clip is named by
 * object or uid, not by position: execute() looks up the index and keeps it for undo(). _removed
 * holds the clip in the meantime and marks that there is something to undo.
 */
#include "doc/commands/pool/RemoveClipboardClipCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

RemoveClipboardClipCommand::RemoveClipboardClipCommand() = default;

RemoveClipboardClipCommand::RemoveClipboardClipCommand(const ref_ptr<ClipBoardDoc> &clipboard,
                                                       const ref_ptr<ClipDoc> &clip)
    : _clipboard(clipboard), _clip(clip)
{
}

RemoveClipboardClipCommand::~RemoveClipboardClipCommand() = default;

int RemoveClipboardClipCommand::execute()
{
    if (!_clipboard || !_clip)
        return rc::INVALID_ARGUMENT;
    const int idx = _clipboard->indexOf(_clip.get());
    if (idx < 0)
        return rc::INVALID_ARGUMENT;
    // With clips A, B and C, removing B stores 1 here, and undo() inserts it at 1 again, before C.
    // This relies on later changes to the order having been undone first.
    _idx = idx;
    ref_ptr<ClipDoc> removed = _clipboard->removeClip(idx);
    if (!removed)
        return rc::CLIP_NOT_HELD;
    _removed = removed;
    _undoClipboard = _clipboard;
    return rc::OK;
}

int RemoveClipboardClipCommand::undo()
{
    if (!_undoClipboard || !_removed)
        return rc::CLIP_NOT_HELD;
    const int r = _undoClipboard->insertClip(_idx, _removed);
    // _removed is kept on failure, so the clip stays held and undo() can be repeated.
    if (r != 0)
        return r;
    _removed = nullptr;
    return rc::OK;
}

int RemoveClipboardClipCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("cbdoc", readXmlUid, &_clipboardUid)});
    return rc::OK;
}

int RemoveClipboardClipCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeObjectRef("cbdoc", _clipboard.get());
    return rc::OK;
}

int RemoveClipboardClipCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    _clipboard = resolveCommandTarget<ClipBoardDoc>(*this, _clipboardUid);
    // Both objects are needed; one unresolved uid is enough to fail the command.
    return _clip && _clipboard ? rc::OK : rc::UID_UNRESOLVED;
}
