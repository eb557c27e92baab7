/*
 * Switches a clip's text-before-audio flag with undo. The target starts as a uid taken from XML,
 * so the order is read, resolveUids, execute. Running it without a resolved clip returns
 * INVALID_ARGUMENT and changes nothing.
 */
#include "doc/commands/clip/SetClipTextBeforeAudioCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetClipTextBeforeAudioCommand::SetClipTextBeforeAudioCommand() = default;

SetClipTextBeforeAudioCommand::~SetClipTextBeforeAudioCommand() = default;

int SetClipTextBeforeAudioCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->TextBeforeAudio();
    return _clip->setTextBeforeAudio(_value);
}

int SetClipTextBeforeAudioCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setTextBeforeAudio(_old);
}

int SetClipTextBeforeAudioCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("tba", &_value)});
    return rc::OK;
}

int SetClipTextBeforeAudioCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    // The flag is logged as 1 or 0 under the same key that read looks up. _old is not logged,
    // because execute takes it from the clip again.
    writer.writeUInt("tba", _value ? 1u : 0u);
    return rc::OK;
}

int SetClipTextBeforeAudioCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetClipTextBeforeAudioCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetClipTextBeforeAudioCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Undoing the merged command goes back to the flag from before the earlier command.
    _old = p->_old;
    return true;
}
