/*
 * Replaces the file, first sample and length of an existing region in one step, and sets all three
 * back on undo. _execInfo holds the new triple and _undoInfo the earlier one, which execute()
 * fills. The journal gets the new triple only, so a command that was read in must be resolved and
 * executed before it can be undone.
 */
#include "doc/commands/region/SetRegionFilenameCommand.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"
#include "doc/clip/RegionExecInfo.h"
#include "file/AudioFactory.h"

SetRegionFilenameCommand::SetRegionFilenameCommand() = default;

SetRegionFilenameCommand::SetRegionFilenameCommand(const ref_ptr<ClipDoc> &clip, int idx, const QString &filename,
                                                   int32_t firstsample, int32_t length)
    : _clip(clip), _idx(idx), _execInfo{filename, firstsample, length}
{
}

SetRegionFilenameCommand::~SetRegionFilenameCommand() = default;

int SetRegionFilenameCommand::execute()
{
    // Region() answers null for any index outside the list, negative ones included.
    if (!_clip || !_clip->Region(_idx))
        return rc::INVALID_ARGUMENT;
    const ClipRegion *region = _clip->Region(_idx);
    // Copied before the setter runs, because afterwards the region reports the new file and range.
    _undoInfo = RegionExecInfo{region->Filename(), region->FirstSample(), region->Length()};
    RM_CHECK(_clip->_setRegionFilename( _idx, _execInfo.filename, _execInfo.firstsample, _execInfo.length ));
    // For example, a request of -1 that gives a region of 30000 samples is stored as 30000; a
    // request of 500 is left at 500.
    if (_execInfo.length == -1)
        _execInfo.length = _clip->Region(_idx)->Length();
    return rc::OK;
}

int SetRegionFilenameCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    // Kept as a local so that it outlives the setter call in the return statement.
    AudioFileHandle placeholder;
    holdPlaceholder(placeholder, _undoInfo.filename, _undoInfo.firstsample, _undoInfo.length);
    return _clip->_setRegionFilename(_idx, _undoInfo.filename, _undoInfo.firstsample, _undoInfo.length);
}

int SetRegionFilenameCommand::read(XML::Element &element)
{
    _execInfo.read(element, "clip", &_clipUid, &_idx);
    return rc::OK;
}

int SetRegionFilenameCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("idx", _idx);
    _execInfo.write(writer);
    return rc::OK;
}

int SetRegionFilenameCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}
