/*
 * Replaces the whole crossfade of one region, both lengths and the three shape values together,
 * and restores the former one as a unit. Commands come either from the constructor with a clip at
 * hand, or from read() followed by resolveUids(), which supplies the clip that execute() requires.
 * Each crossfade is held as one XFadeDoc, unpacked into the clip's setter in the same order by
 * execute() and undo().
 */
#include "doc/commands/region/SetRegionXFadeCommand.h"

#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandTarget.h"

#include <climits>

SetRegionXFadeCommand::SetRegionXFadeCommand() = default;

SetRegionXFadeCommand::SetRegionXFadeCommand(const ref_ptr<ClipDoc> &clip, int idx, int32_t outlen, int32_t inlen,
                                             double equalPower, double steep, double offCenter)
    : _clip(clip), _idx(idx), _value(outlen, inlen, equalPower, steep, offCenter)
{
}

SetRegionXFadeCommand::~SetRegionXFadeCommand() = default;

int SetRegionXFadeCommand::execute()
{
    if (!_clip || !_clip->Region(_idx))
        return rc::INVALID_ARGUMENT;
    // Copied before the setter runs, since undo() needs all five values and not just the ones that
    // differ.
    _old = _clip->Region(_idx)->XFade();
    return _clip->_setRegionXFade(_idx, _value.LeftLength(), _value.RightLength(), _value.EqualPower(), _value.Steep(),
                                  _value.OffCenter());
}

int SetRegionXFadeCommand::undo()
{
    if (!_clip)
        return rc::INVALID_ARGUMENT;
    return _clip->_setRegionXFade(_idx, _old.LeftLength(), _old.RightLength(), _old.EqualPower(), _old.Steep(),
                                  _old.OffCenter());
}

int SetRegionXFadeCommand::read(XML::Element &element)
{
    // The values are gathered in locals because the crossfade is built in one go below; a child
    // absent from the journal leaves its value at 0.
    unsigned idx = 0;
    int inlen = 0;
    int outlen = 0;
    double equalPower = 0;
    double steep = 0;
    double offCenter = 0;
    // INT_MAX is the largest index that the later cast to int keeps unchanged.
    element.Process({XML::Handler("doc", readXmlUid, &_clipUid), XML::Handler("idx", &idx, 0u, unsigned(INT_MAX)),
                     XML::Handler("inlen", &inlen, 0, 0), XML::Handler("outlen", &outlen, 0, 0),
                     XML::Handler("equalpower", &equalPower, 0.0, 0.0), XML::Handler("steep", &steep, 0.0, 0.0),
                     XML::Handler("offcenter", &offCenter, 0.0, 0.0)});
    _idx = int(idx);
    _value = XFadeDoc(outlen, inlen, equalPower, steep, offCenter);
    return rc::OK;
}

int SetRegionXFadeCommand::write(CommandLogWriter &writer) const
{
    writer.writeObjectRef("doc", _clip.get());
    writer.writeInt("idx", _idx);
    // The right length is the "inlen" and the left length the "outlen": a crossfade built with
    // outlen 100 and inlen 50 is written as inlen 50, outlen 100. Swapping them here would mirror
    // the lengths on replay.
    writer.writeInt("inlen", int(_value.RightLength()));
    writer.writeInt("outlen", int(_value.LeftLength()));
    writer.writeDouble("equalpower", _value.EqualPower());
    writer.writeDouble("steep", _value.Steep());
    writer.writeDouble("offcenter", _value.OffCenter());
    return rc::OK;
}

int SetRegionXFadeCommand::resolveUids()
{
    _clip = resolveCommandTarget<ClipDoc>(*this, _clipUid);
    return _clip ? rc::OK : rc::UID_UNRESOLVED;
}

bool SetRegionXFadeCommand::absorb(Command *previous)
{
    auto *p = dynamic_cast<SetRegionXFadeCommand *>(previous);
    if (!p || p->_clip != _clip || p->_idx != _idx)
        return false;
    _old = p->_old;
    return true;
}
