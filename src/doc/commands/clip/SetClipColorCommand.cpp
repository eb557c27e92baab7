/*
 * Sets a clip's colour and remembers the one it replaced. A command from the journal has only a
 * uid after read; resolveUids must find the clip before execute or undo can do anything but return
 * INVALID_ARGUMENT.
 */
#include "doc/commands/clip/SetClipColorCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

SetClipColorCommand::SetClipColorCommand() = default;

SetClipColorCommand::SetClipColorCommand(const ref_ptr<ClipDoc> &clip, ArgbColor color) : _clip(clip), _value(color)
{
}

SetClipColorCommand::~SetClipColorCommand() = default;

int SetClipColorCommand::execute()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    _old = _clip->Color();
    return _clip->setColor(_value);
}

int SetClipColorCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->setColor(_old);
}

int SetClipColorCommand::read(XML::Element &element)
{
    int word = 0;
    element.Process({XML::Handler("clip", readXmlUid, &_clipUid), XML::Handler("Color", &word, 0, 0)});
    _value = ArgbColor::fromRgb(uint32_t(word));
    return rc::OK;
}

int SetClipColorCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("clip", _clip.get());
    // The word travels as a signed number: 0x80000000 would be written as -2147483648, and the
    // cast in read restores the same bits.
    writer.writeInt("Color", int(int32_t(_value.rgb())));
    return rc::OK;
}

int SetClipColorCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetClipColorCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetClipColorCommand *>(previous);
    if (!p || p->_clip != _clip)
        return false;
    // Red to green, then green to blue: this command already holds blue and takes over red, so one
    // undo returns to red.
    _old = p->_old;
    return true;
}
