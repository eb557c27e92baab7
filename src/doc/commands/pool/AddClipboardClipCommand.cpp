/*
 * Inserts a clip into the clipboard document and takes it out again on undo, passing the clip
 * between _clip and _added as it goes. Which of the two is set tells whether the command can be
 * executed or undone. From a journal, read() builds the clip itself, while the clipboard is only
 * named by uid and has to be found by resolveUids().
 */
#include "doc/commands/pool/AddClipboardClipCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

#include <climits>

AddClipboardClipCommand::AddClipboardClipCommand() = default;

AddClipboardClipCommand::AddClipboardClipCommand(const ref_ptr<ClipBoardDoc> &clipboard, const ref_ptr<ClipDoc> &clip,
                                                 int idx)
    : _clipboard(clipboard), _clip(clip), _idx(idx)
{
}

AddClipboardClipCommand::~AddClipboardClipCommand() = default;

int AddClipboardClipCommand::execute()
{
    if (!_clipboard || !_clip)
        return rc::INVALID_ARGUMENT;
    const int r = _clipboard->insertClip(_idx, _clip);
    if (r != 0)
        return r;
    // Reached only when the insert succeeded; after a failure _clip is still set and execute() can
    // be tried again.
    _undoClipboard = _clipboard;
    _added = std::move(_clip);
    _clip = nullptr;
    return rc::OK;
}

int AddClipboardClipCommand::undo()
{
    if (!_undoClipboard || !_added)
        return rc::CLIP_NOT_HELD;
    // The position is looked up anew because _idx is where the clip went in, not necessarily where
    // it is now.
    const int idx = _undoClipboard->indexOf(_added.get());
    const ref_ptr<ClipDoc> removed = idx >= 0 ? _undoClipboard->removeClip(idx) : nullptr;
    if (!removed)
        return rc::CLIP_NOT_HELD;
    _clip = removed;
    _added = nullptr;
    return rc::OK;
}

int AddClipboardClipCommand::read(XML::Element &element)
{
    unsigned idx = 0;
    auto readClip = [this](XML::Element &e) {
        // The element's name selects the reader. An unknown name, or a reader that yields nothing,
        // leaves _clip as it was; if no clip is read at all, execute() answers INVALID_ARGUMENT.
        const ClipReader reader = clipReaderFor(e.GetName());
        if (!reader)
            return;
        ref_ptr<ClipDoc> clip = reader(e);
        if (!clip)
            return;
        _clip = clip;
        if (manager())
            _clip->registerUids(manager());
    };
    element.Process({XML::Handler("cbdoc", readXmlUid, &_clipboardUid),
                     XML::Handler("idx", &idx, 0u, unsigned(INT_MAX)), XML::Handler("*", readClip)});
    // Any index up to INT_MAX keeps its value in this conversion.
    _idx = int(idx);
    return rc::OK;
}

int AddClipboardClipCommand::write(CommandLogWriter &writer) const
{
    // clip() falls back to _added, so the clip can be written before as well as after execute().
    writer.writeDocument(clip().get());
    writer.writeObjectRef("cbdoc", _clipboard.get());
    writer.writeInt("idx", _idx);
    return rc::OK;
}

int AddClipboardClipCommand::resolveUids()
{
    _clipboard = resolveCommandTarget<ClipBoardDoc>(*this, _clipboardUid);
    return _clipboard ? rc::OK : rc::UID_UNRESOLVED;
}
