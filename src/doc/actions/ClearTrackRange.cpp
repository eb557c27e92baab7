#include "doc/actions/TrackActions.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/track/TrackCommands.h"
#include "doc/track/TrackDoc.h"

#include <cstdint>
#include <memory>

namespace {

// The group of one clearing, opened only when the first change is due, so that a range
// with nothing in it leaves no step behind. It is opened before the clip cuts as well as
// before the placement commands: the cuts open groups of their own on the manager, and
// outside this one they would be undo steps of their own that a failure later on could
// not take back.
class LazyGroup {
public:
    explicit LazyGroup(CommandManager &mgr) : _mgr(mgr) {}
    int open()
    {
        if (_grp)
            return _grp->ended() ? rc::NO_GROUP : 0;
        _grp = std::make_unique<CommandGroup>(_mgr, QStringLiteral("clear track range"));
        return _grp->ended() ? rc::NO_GROUP : 0;
    }
    int execute(Command *cmd)
    {
        const int r = open();
        if (r != 0) {
            delete cmd;
            return r;
        }
        return _grp->execute(cmd);
    }
    int end() { return _grp ? _grp->end() : 0; }

private:
    CommandManager &_mgr;
    std::unique_ptr<CommandGroup> _grp;
};

} // namespace

int ClearTrackRange(CommandManager *cmdmgr, const ref_ptr<TrackDoc> &track, const ref_ptr<ClipDoc> &except,
                    LocatorPos start, LocatorDiff length)
{
    if (!cmdmgr || !track)
        return rc::INVALID_ARGUMENT;
    const int64_t rangeEnd64 = int64_t(start) + length;
    if (length <= 0)
        return 0;
    if (rangeEnd64 > INT32_MAX)
        return rc::OUT_OF_RANGE;
    const LocatorPos rangeEnd = LocatorPos(rangeEnd64);

    LazyGroup grp(*cmdmgr);
    int i = 0;
    while (i < track->ClipCount()) {
        ref_ptr<ClipDoc> clip = track->Clip(i);
        if (!clip || clip == except) {
            ++i;
            continue;
        }
        const int64_t loc = track->ClipLocator(i);
        const int64_t len = clip->Length();
        const int64_t from = std::max<int64_t>(start, std::min<int64_t>(loc, rangeEnd));
        const int64_t to = std::max<int64_t>(start, std::min<int64_t>(loc + len, rangeEnd));
        if (from >= to) {
            ++i;
            continue;
        }
        const int64_t startLength = start - loc;
        const int64_t endLength = loc + len - rangeEnd;

        if (startLength <= 0 && endLength <= 0) {
            // Inside the range: the next placement moves down to this index.
            RM_CHECK(grp.execute(new RemoveClipCommand(track, clip)));
            continue;
        }
        RM_CHECK(grp.open());
        if (startLength <= 0) {
            // The head lies in the range: what is left goes where its audio already was.
            RM_CHECK(SkipClipRegion(cmdmgr, clip, 0, LocatorDiff(len - endLength)));
            RM_CHECK(grp.execute(new MoveClipCommand(track, clip, rangeEnd)));
            // Placements that started before the range end and came after this one moved
            // down one index: visit this index again, so that none keeps its part inside
            // the range (the moved clip itself no longer touches it).
            continue;
        }
        if (endLength <= 0) {
            RM_CHECK(SkipClipRegion(cmdmgr, clip, LocatorDiff(startLength), LocatorDiff(len - startLength)));
        } else {
            // Spanning the range: the head stays in the clip, the tail goes to a copy at
            // the range end that is placed as the original was.
            ref_ptr<ClipDoc> cpy = clip->clone(nullptr, nullptr, false);
            const TrackClipData *cd = track->clipData(i);
            RM_CHECK(grp.execute(new AddClipCommand(track, cpy, rangeEnd)));
            RM_CHECK(SkipClipRegion(cmdmgr, clip, LocatorDiff(startLength), LocatorDiff(len - startLength)));
            RM_CHECK(SkipClipRegion(cmdmgr, cpy, 0, LocatorDiff(cpy->Length() - endLength)));
            RM_CHECK(CopyTrackClipData(cmdmgr, track, cpy, cd));
        }
        ++i;
    }
    return grp.end();
}
