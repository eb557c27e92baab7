#pragma once
// The common shape of the edits of one track field (mute, solo, gain, pan, name, record
// arming, input gain, input and output device): the track, the new value, the value that
// execute found (for undo) and the track's uid from the journal. A derived class Self
// names its journal children (kTargetChild, kValueChild) and its getter and mutator
// (Self::get, Self::set).
//
// A repeated change of the same field of the same track absorbs the earlier one, so a
// fader drag inside a group leaves one command whose undo restores the value from before
// the drag.

#include "basic/resultcodes.h"
#include "doc/command/Command.h"
#include "doc/commands/track/TrackCommandValues.h"
#include "doc/track/TrackDoc.h"

#include <typeinfo>
#include <utility>

template <class Self, class T>
class TrackPropertyCommand : public Command {
public:
    int execute() override
    {
        if (!_track)
            return rc::INVALID_ARGUMENT;
        _old = Self::get(*_track);
        return Self::set(*_track, _value);
    }

    int undo() override
    {
        if (!_track)
            return rc::INVALID_ARGUMENT;
        return Self::set(*_track, _old);
    }

    int read(XML::Element &element) override
    {
        element.Process({trackcmd::uidHandler(Self::kTargetChild, &_trackUid),
                         trackcmd::valueHandler(Self::kValueChild, &_value)});
        return rc::OK;
    }

    int write(CommandLogWriter &writer) const override
    {
        writer.writeObjectRef(Self::kTargetChild, _track.get());
        trackcmd::writeValue(writer, Self::kValueChild, _value);
        return rc::OK;
    }

    int resolveUids() override
    {
        _track = trackcmd::resolve<TrackDoc>(manager(), _trackUid);
        return _track ? rc::OK : rc::UID_UNRESOLVED;
    }

    bool absorb(Command *previous) override
    {
        // Exactly the same class: a solo change between two gain changes ends the merge.
        if (!previous || typeid(*previous) != typeid(Self))
            return false;
        auto *p = static_cast<TrackPropertyCommand *>(static_cast<Self *>(previous));
        if (p->_track != _track)
            return false;
        _old = p->_old;
        return true;
    }

    const ref_ptr<TrackDoc> &track() const { return _track; }
    const T &value() const { return _value; }
    const T &oldValue() const { return _old; }

protected:
    TrackPropertyCommand() = default;
    TrackPropertyCommand(const ref_ptr<TrackDoc> &track, T value) : _track(track), _value(std::move(value)) {}

private:
    ref_ptr<TrackDoc> _track;
    T _value{};
    T _old{};
    Uid _trackUid;
};
