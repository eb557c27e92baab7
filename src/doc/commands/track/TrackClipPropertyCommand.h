#pragma once
// The common shape of the edits of one clip placement's settings (crossfade shaping,
// freeze, mute, duck master, the ducking ramps and depth): the track and the placed clip,
// the new values, the values execute found (for undo) and the two uids of the journal.
//
// V holds the fields it sets, with their defaults. A derived class Self supplies:
//   static auto fields()             a tuple of trackcmd::field(name, &Values::member), in
//                                    journal order;
//   static Values current(const TrackDoc &, int index);
//   static int apply(TrackDoc &, int index, const Values &);
//   static constexpr const char *kTrackChild   ("doc", or "track" for the duck master).
//
// The placement is looked up by its clip at execute and at undo time, so a command stays
// valid while other placements are added, removed or moved in between.

#include "basic/resultcodes.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/Command.h"
#include "doc/commands/track/TrackCommandValues.h"
#include "doc/track/TrackDoc.h"

#include <tuple>
#include <typeinfo>
#include <vector>

namespace trackcmd {
template <class V, class M>
struct Field {
    const char *name;
    M V::*member;
};
template <class V, class M>
constexpr Field<V, M> field(const char *name, M V::*member)
{
    return {name, member};
}
} // namespace trackcmd

template <class Self, class V>
class TrackClipPropertyCommand : public Command {
public:
    using Values = V;

    int execute() override
    {
        if (!_track || !_clip)
            return rc::INVALID_ARGUMENT;
        const int index = _track->indexOfClip(_clip);
        if (index < 0)
            return rc::INVALID_ARGUMENT;
        _old = Self::current(*_track, index);
        return Self::apply(*_track, index, _values);
    }

    int undo() override
    {
        if (!_track || !_clip)
            return rc::INVALID_ARGUMENT;
        const int index = _track->indexOfClip(_clip);
        if (index < 0)
            return rc::INVALID_ARGUMENT;
        return Self::apply(*_track, index, _old);
    }

    int read(XML::Element &element) override
    {
        std::vector<XML::Handler> handlers{trackcmd::uidHandler(Self::kTrackChild, &_trackUid),
                                           trackcmd::uidHandler("clip", &_clipUid)};
        std::apply([&](auto... f) { (handlers.push_back(trackcmd::valueHandler(f.name, &(_values.*f.member))), ...); },
                   Self::fields());
        element.Process(std::span<const XML::Handler>(handlers));
        return rc::OK;
    }

    int write(CommandLogWriter &writer) const override
    {
        writer.writeObjectRef(Self::kTrackChild, _track.get());
        writer.writeObjectRef("clip", _clip.get());
        std::apply([&](auto... f) { (trackcmd::writeValue(writer, f.name, _values.*f.member), ...); }, Self::fields());
        return rc::OK;
    }

    int resolveUids() override
    {
        _track = trackcmd::resolve<TrackDoc>(manager(), _trackUid);
        _clip = trackcmd::resolve<ClipDoc>(manager(), _clipUid);
        return _track && _clip ? rc::OK : rc::UID_UNRESOLVED;
    }

    bool absorb(Command *previous) override
    {
        // Exactly the same class on the same objects: a fade-out change between two
        // fade-in changes keeps them apart, and so does the same clip on another track.
        if (!previous || typeid(*previous) != typeid(Self))
            return false;
        auto *p = static_cast<TrackClipPropertyCommand *>(static_cast<Self *>(previous));
        if (p->_track != _track || p->_clip != _clip)
            return false;
        _old = p->_old;
        return true;
    }

    const ref_ptr<TrackDoc> &track() const { return _track; }
    const ref_ptr<ClipDoc> &clip() const { return _clip; }
    const Values &values() const { return _values; }
    const Values &oldValues() const { return _old; }

protected:
    TrackClipPropertyCommand() = default;
    TrackClipPropertyCommand(const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &clip, const Values &values)
        : _track(track), _clip(clip), _values(values)
    {
    }

private:
    ref_ptr<TrackDoc> _track;
    ref_ptr<ClipDoc> _clip;
    Values _values{};
    Values _old{};
    Uid _trackUid;
    Uid _clipUid;
};
