/*
 * Sets a clip's gain and swaps the former one back on undo. In a replay, read supplies the uid and
 * the gain, and resolveUids has to turn the uid into a clip before execute.
 */
#include "doc/commands/clip/SetClipGainCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetClipGainCommand::SetClipGainCommand() = default;

SetClipGainCommand::SetClipGainCommand(const ref_ptr<ClipDoc> &clip, float gain) : _clip(clip), _value(gain) {}

SetClipGainCommand::~SetClipGainCommand() = default;

int SetClipGainCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    // Must be read before the setter runs, or undo would restore the new gain.
    _old = _clip->Gain();
    return _clip->setGain(_value);
}

int SetClipGainCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setGain(_old);
}

int SetClipGainCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("gain", &_value, 0.0f, 0.0f)});
    return rc::OK;
}

int SetClipGainCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    writer.writeDouble("gain", double(_value));
    return rc::OK;
}

int SetClipGainCommand::resolveUids()
{
    // A failed lookup leaves the clip null, which execute and undo then refuse.
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetClipGainCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetClipGainCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Dragging from 1.0 over 0.8 to 0.5 leaves 0.5 with 1.0 as the old gain.
    _old = p->_old;
    return true;
}
