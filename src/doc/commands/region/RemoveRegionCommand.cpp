/*
 * Removes a region from a clip after copying its properties into the command, and rebuilds it from
 * those copies on undo. read() and resolveUids() supply just the clip and the index, so execute()
 * has to run before undo() has anything to restore.
 */
#include "doc/commands/region/RemoveRegionCommand.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"
#include "doc/clip/RegionExecInfo.h"
#include "file/AudioFactory.h"

RemoveRegionCommand::RemoveRegionCommand() = default;

RemoveRegionCommand::RemoveRegionCommand(const ref_ptr<ClipDoc> &clip, int idx) : _clip(clip), _idx(idx) {}

RemoveRegionCommand::~RemoveRegionCommand() = default;

int RemoveRegionCommand::execute()
{
    // Region() answers null for any index outside the list, negative ones included.
    if (!_clip || !_clip->Region(_idx))
        return rc::INVALID_ARGUMENT;
    // All copies are made through this pointer before _removeRegion() takes the region out of the
    // clip; it must not be used after that call.
    const ClipRegion *region = _clip->Region(_idx);
    _filename = region->Filename();
    _firstsample = region->FirstSample();
    _length = region->Length();
    _xfade = region->XFade();
    _gain = region->Gain();
    _pitch = region->Pitch();
    _reverse = region->Reverse();
    return _clip->_removeRegion(_idx);
}

int RemoveRegionCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    // Declared at this level so that the handle lives until undo() returns, through the insert and
    // all the setters below.
    AudioFileHandle placeholder;
    holdPlaceholder(placeholder, _filename, _firstsample, _length);
    // The insert comes first because the setters address the region by index. After removing
    // region 2 of 0 to 3, the former 3 stands at 2; setting the gain before the insert would
    // change that neighbour instead.
    RM_CHECK(_clip->_insertRegion(_idx, _filename, _firstsample, _length));
    RM_CHECK(_clip->_setRegionXFade(_idx, _xfade.LeftLength(), _xfade.RightLength(), _xfade.EqualPower(),
                                    _xfade.Steep(), _xfade.OffCenter()));
    RM_CHECK(_clip->_setRegionGain(_idx, _gain));
    RM_CHECK(_clip->_setRegionPitch(_idx, _pitch));
    RM_CHECK(_clip->_setRegionReverse(_idx, _reverse));
    return rc::OK;
}

int RemoveRegionCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("idx", &_idx, 0, 0)});
    return rc::OK;
}

int RemoveRegionCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeInt("idx", _idx);
    return rc::OK;
}

int RemoveRegionCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}
