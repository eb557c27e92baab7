/*
 * Inserts a region, described by file name, first sample and length, at an index of a clip, and
 * removes that index again on undo. The clip is given to the constructor or resolved from the uid
 * that read() stored. Running execute() may change _execInfo, so what write() puts out can differ
 * before and after it.
 */
#include "doc/commands/region/AddRegionCommand.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

AddRegionCommand::AddRegionCommand() = default;

AddRegionCommand::AddRegionCommand(const ref_ptr<ClipDoc> &clip, int idx, const QString &filename, int32_t firstsample,
                                   int32_t length)
    : _clip(clip), _idx(idx), _execInfo{filename, firstsample, length}
{
}

AddRegionCommand::~AddRegionCommand() = default;

int AddRegionCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    RM_CHECK(_clip->_insertRegion( _idx, _execInfo.filename, _execInfo.firstsample, _execInfo.length ));
    // If -1 was asked for and the new region reports 48000, _execInfo.length becomes 48000, and a
    // second execute() passes 48000. Any other length stays as requested.
    if (_execInfo.length == -1)
        _execInfo.length = _clip->Region(_idx)->Length();
    return rc::OK;
}

int AddRegionCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_removeRegion(_idx);
}

int AddRegionCommand::read(XML::Element &element)
{
    // One call fills the region's description as well as the clip's uid and the index, whereas
    // write() puts out those last two itself.
    _execInfo.read(element, "clip", &_clipUid, &_idx);
    return rc::OK;
}

int AddRegionCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("idx", _idx);
    _execInfo.write(writer);
    return rc::OK;
}

int AddRegionCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}
