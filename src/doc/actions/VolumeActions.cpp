#include "doc/actions/VolumeActions.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"
#include "doc/commands/markers/SetVolumeMarkerGainCommand.h"
#include "doc/commands/markers/SetVolumeMarkerLocatorCommand.h"
#include "doc/commands/markers/SetVolumeMarkerTypeCommand.h"
#include "doc/markers/VolumeMarkerList.h"

#include <algorithm>
#include <cstdint>

// The log names a failing step by the call the user of the log knows from the source, so
// each check carries its text; the guard of the function's group rolls back the rest.
#define VA_CHECK(text, call)                  \
    do {                                      \
        const int va_rc_ = (call);            \
        if (va_rc_ != 0) {                    \
            RM_LOG_FAILURE(text, va_rc_);     \
            return va_rc_;                    \
        }                                     \
    } while (0)

namespace {

// Every action is one group; a manager that cannot open it (a guarded group still open)
// leaves nothing to roll back, and the action does nothing.
bool opened(const CommandGroup &grp)
{
    return !grp.ended();
}

} // namespace

namespace VolumeActions {

int insertSetVolumeCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vl, LocatorPos pos, float gain,
                       int type)
{
    if (!cmdmgr || !vl)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("insertSetVolumeCmd"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    const int idx = vl->indexOfMarkerAt(pos);
    if (idx < 0) {
        VA_CHECK("cmdmgr->executeCommand( new AddVolumeMarkerCommand( vl, start, gain, ct ) )",
                 cmdmgr->executeCommand(new AddVolumeMarkerCommand(vl, pos, gain, type), true));
    } else {
        const VolumeMarker *m = vl->Marker(idx);
        // Only what differs becomes a command, so re-pinning an unchanged node leaves no step.
        if (m->Gain() != gain)
            VA_CHECK("cmdmgr->executeCommand( new SetVolumeMarkerGainCommand( vl, idx, gain ) )",
                     cmdmgr->executeCommand(new SetVolumeMarkerGainCommand(vl, idx, gain), true));
        if (vl->Marker(idx)->Type() != type)
            VA_CHECK("cmdmgr->executeCommand( new SetVolumeMarkerTypeCommand( vl, idx, ct ) )",
                     cmdmgr->executeCommand(new SetVolumeMarkerTypeCommand(vl, idx, type), true));
    }
    return grp.end();
}

int removeVolumeCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vmlist, LocatorPos start,
                    LocatorDiff len)
{
    if (!cmdmgr || !vmlist)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("removeVolumeCmd"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    if (len < 0)
        len = vmlist->parentLength();
    const int64_t end = rangeEnd(start, len);
    // The nodes before start are skipped at once; each removal closes the gap, so the walk
    // stays on its index.
    int i = vmlist->markerLowerBound(start);
    while (i < vmlist->Count() && vmlist->Marker(i)->Locator() < end)
        VA_CHECK("cmdmgr->executeCommand( new RemoveVolumeMarkerCommand( vmlist, i ) )",
                 cmdmgr->executeCommand(new RemoveVolumeMarkerCommand(vmlist, i), true));
    return grp.end();
}

int removeEqualVolumeNodes(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vmlist, LocatorPos start,
                           LocatorDiff len)
{
    if (!cmdmgr || !vmlist)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("removeEqualVolumeNodes"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    if (len < 0)
        len = vmlist->parentLength();
    const int64_t end = rangeEnd(start, len);
    int i = vmlist->markerLowerBound(start);
    while (i < vmlist->Count() && vmlist->Marker(i)->Locator() < end) {
        // The implied value around the nodes is 1.0 on both sides.
        const float prev = i > 0 ? vmlist->Marker(i - 1)->Gain() : 1.0f;
        const float next = i + 1 < vmlist->Count() ? vmlist->Marker(i + 1)->Gain() : 1.0f;
        const float gain = vmlist->Marker(i)->Gain();
        if (gain == prev && gain == next)
            VA_CHECK("cmdmgr->executeCommand( new RemoveVolumeMarkerCommand( vmlist, i ) )",
                     cmdmgr->executeCommand(new RemoveVolumeMarkerCommand(vmlist, i), true));
        else
            ++i;
    }
    return grp.end();
}

int clearAndResetVolume(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vmlist, LocatorPos start,
                        LocatorDiff len, float level)
{
    if (!cmdmgr || !vmlist)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("clearAndResetVolume"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    const LocatorDiff L = vmlist->parentLength();
    const LocatorDiff wholeLen = len < 0 ? L : len;
    // An empty range has no level to hold; its steps would land outside it.
    if (wholeLen == 0)
        return grp.end();
    LocatorPos s = start;
    LocatorPos e = LocatorPos(int64_t(start) + wholeLen - 1);
    const int ct = vmlist->defaultCurveType();
    // Both old values are taken before the first change: pinning one end must not bend
    // the curve the other end is read from.
    const float atS = vmlist->VolumeAt(s);
    const float atE = vmlist->VolumeAt(e);
    const bool pinStart = s > 0;
    const bool pinEnd = e < L - 1;

    if (pinStart)
        VA_CHECK("VolumeActions::insertSetVolumeCmd( cmdmgr, vmlist, s, vmlist->VolumeAt( s ), "
                 "vmlist->defaultCurveType() )",
                 insertSetVolumeCmd(cmdmgr, vmlist, s, atS, ct));
    else
        s = -2;
    if (pinEnd)
        VA_CHECK("VolumeActions::insertSetVolumeCmd( cmdmgr, vmlist, e, vmlist->VolumeAt( e ), "
                 "vmlist->defaultCurveType() )",
                 insertSetVolumeCmd(cmdmgr, vmlist, e, atE, ct));
    else
        e = L + 2;

    // Everything between the level nodes goes. With a pinned end the level node sits at
    // e - 1, so a node at e - 2 must go too: left in place with its old value it would
    // turn the constant level into a slope across the whole range. A range too short to
    // hold anything between its steps removes nothing; handed on, its negative length
    // would mean the whole envelope.
    const LocatorDiff removeLen = pinEnd ? e - s - 3 : e - s - 4;
    if (removeLen > 0) {
        if (pinEnd)
            VA_CHECK("VolumeActions::removeVolumeCmd( cmdmgr, vmlist, s+2, e-s-3 )",
                     removeVolumeCmd(cmdmgr, vmlist, s + 2, removeLen));
        else
            VA_CHECK("VolumeActions::removeVolumeCmd( cmdmgr, vmlist, s+2, e-s-4 )",
                     removeVolumeCmd(cmdmgr, vmlist, s + 2, removeLen));
    }

    // A range that starts at 0 or reaches the end has no old value to step from there; at
    // any level but 1.0 it still needs a level node at that end, or the implied 1.0 of
    // the envelope's ends would fade the range instead of holding it at the level.
    const bool levelChanges = level != 1.0f;
    if (pinStart)
        VA_CHECK("VolumeActions::insertSetVolumeCmd( cmdmgr, vmlist,s+1, level, vmlist->defaultCurveType() )",
                 insertSetVolumeCmd(cmdmgr, vmlist, s + 1, level, ct));
    else if (levelChanges)
        VA_CHECK("VolumeActions::insertSetVolumeCmd( cmdmgr, vmlist, 0, level, vmlist->defaultCurveType() )",
                 insertSetVolumeCmd(cmdmgr, vmlist, 0, level, ct));
    if (pinEnd)
        VA_CHECK("VolumeActions::insertSetVolumeCmd( cmdmgr, vmlist,e-1, level, vmlist->defaultCurveType() )",
                 insertSetVolumeCmd(cmdmgr, vmlist, e - 1, level, ct));
    else if (levelChanges)
        VA_CHECK("VolumeActions::insertSetVolumeCmd( cmdmgr, vmlist, L-1, level, vmlist->defaultCurveType() )",
                 insertSetVolumeCmd(cmdmgr, vmlist, L - 1, level, ct));

    VA_CHECK("removeEqualVolumeNodes( cmdmgr, vmlist, start, len )",
             removeEqualVolumeNodes(cmdmgr, vmlist, start, len));
    return grp.end();
}

int mergeVolumeCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &dst,
                   const ref_ptr<VolumeMarkerList> &src, LocatorPos dstPos, LocatorPos srcPos, LocatorDiff len)
{
    if (!cmdmgr || !dst || !src)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("mergeVolumeCmd"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    const int64_t offset = int64_t(dstPos) - srcPos;
    const int64_t dstEnd = rangeEnd(dstPos, len);
    const int64_t srcEnd = rangeEnd(srcPos, len);

    // The product nodes, computed from both envelopes as they are before any change.
    ref_ptr<TmpVolumeMarkerList> tl(new TmpVolumeMarkerList);
    for (int i = dst->markerLowerBound(dstPos); i < dst->Count() && dst->Marker(i)->Locator() < dstEnd; ++i) {
        const VolumeMarker *m = dst->Marker(i);
        const float v = m->Gain() * src->VolumeAt(LocatorPos(m->Locator() - offset));
        if (tl->_insertVolumeMarker(m->Locator(), v, m->Type()) < 0)
            return rc::INVALID_ARGUMENT;
    }
    for (int i = src->markerLowerBound(srcPos); i < src->Count() && src->Marker(i)->Locator() < srcEnd; ++i) {
        const VolumeMarker *m = src->Marker(i);
        const int64_t at = m->Locator() + offset;
        if (at < INT32_MIN || at > INT32_MAX)
            return rc::INVALID_ARGUMENT;
        const LocatorPos p = LocatorPos(at);
        const float v = m->Gain() * dst->VolumeAt(p);
        const int idx = tl->indexOfMarkerAt(p);
        if (idx >= 0) {
            const int r = tl->_setVolumeMarkerGain(idx, v);
            if (r != 0) {
                RM_LOG_FAILURE("tl->_setVolumeMarkerGain( idx, v )", r);
                return r;
            }
        } else if (tl->_insertVolumeMarker(p, v, m->Type()) < 0) {
            return rc::INVALID_ARGUMENT;
        }
    }

    const LocatorDiff L = dst->parentLength();
    const int dct = dst->defaultCurveType();
    LocatorPos p1 = dstPos;
    LocatorPos p2 = LocatorPos(dstEnd - 1);
    // Both old values before the first pin: a pin with the default curve would reshape the
    // segment the other end lies on.
    const float atP1 = dst->VolumeAt(p1);
    const float atP2 = dst->VolumeAt(p2);
    if (p1 > 0) {
        if (dst->indexOfMarkerAt(p1) < 0)
            VA_CHECK("cmdmgr->executeCommand( new AddVolumeMarkerCommand( dst, p1, dst->VolumeAt( p1 ), "
                     "dst->defaultCurveType() ) )",
                     cmdmgr->executeCommand(new AddVolumeMarkerCommand(dst, p1, atP1, dct), true));
    } else {
        p1 = -1;
    }
    if (p2 < L - 1) {
        if (dst->indexOfMarkerAt(p2) < 0)
            VA_CHECK("cmdmgr->executeCommand( new AddVolumeMarkerCommand( dst, p2, dst->VolumeAt( p2 ), "
                     "dst->defaultCurveType() ) )",
                     cmdmgr->executeCommand(new AddVolumeMarkerCommand(dst, p2, atP2, dct), true));
    } else {
        p2 = L;
    }
    // A one-sample range has nothing strictly inside; its negative length must not reach
    // removeVolumeCmd, which would take it for the whole envelope.
    if (p2 - p1 - 1 > 0)
        VA_CHECK("removeVolumeCmd( cmdmgr, dst, p1+1 , p2-p1-1 )",
                 removeVolumeCmd(cmdmgr, dst, p1 + 1, p2 - p1 - 1));
    for (int i = tl->markerLowerBound(p1 == INT32_MAX ? p1 : p1 + 1); i < tl->Count(); ++i) {
        const VolumeMarker *m = tl->Marker(i);
        const LocatorPos p = m->Locator();
        if (p >= p2)
            break;
        VA_CHECK("cmdmgr->executeCommand( new AddVolumeMarkerCommand( dst, p, tl->Marker( i )->Gain(), "
                 "tl->Marker( i )->Type() ) )",
                 cmdmgr->executeCommand(new AddVolumeMarkerCommand(dst, p, m->Gain(), m->Type()), true));
    }
    return grp.end();
}

int fadeCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vl, LocatorPos start, LocatorDiff len,
            float gainFrom, float gainTo, LocatorDiff ramp)
{
    if (!cmdmgr || !vl)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("fadeCmd"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    if (2 * int64_t(ramp) > len)
        return rc::INVALID_ARGUMENT;
    const LocatorDiff L = vl->parentLength();
    const int64_t end = rangeEnd(start, len);
    const int64_t a = start == 0 ? 0 : int64_t(start) + 1 + ramp;
    int64_t b = end - 2;
    int64_t r = ramp;
    if (end >= L) {
        // A fade that reaches the end holds its target up to the last sample.
        b = int64_t(L) - 1;
        r = 0;
    }
    ref_ptr<TmpVolumeMarkerList> tl(new TmpVolumeMarkerList);
    const int ct = tl->defaultCurveType();
    if (a < 0 || a > INT32_MAX || b - r < 0 || b - r > INT32_MAX)
        return rc::INVALID_ARGUMENT;
    if (tl->_insertVolumeMarker(LocatorPos(a), gainFrom, ct) < 0)
        return rc::INVALID_ARGUMENT;
    if (tl->_insertVolumeMarker(LocatorPos(b - r), gainTo, ct) < 0)
        return rc::INVALID_ARGUMENT;
    VA_CHECK("mergeVolumeCmd( cmdmgr, vl, tl, start, start, len )",
             mergeVolumeCmd(cmdmgr, vl, tl, start, start, len));
    return grp.end();
}

int fadeInCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vl, LocatorPos start, LocatorDiff len)
{
    if (!cmdmgr || !vl)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("fadeInCmd"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    VA_CHECK("fadeCmd( cmdmgr, vl, start, len, 0.0F, 1.0F )", fadeCmd(cmdmgr, vl, start, len, 0.0F, 1.0F, 0));
    return grp.end();
}

int fadeOutCmd(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vl, LocatorPos start, LocatorDiff len)
{
    if (!cmdmgr || !vl)
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("fadeOutCmd"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    VA_CHECK("fadeCmd( cmdmgr, vl, start, len, 1.0F, 0.0F )", fadeCmd(cmdmgr, vl, start, len, 1.0F, 0.0F, 0));
    return grp.end();
}

int moveMarkers(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vml, int idxfrom, int idxto,
                LocatorDiff byl, float byv)
{
    if (idxto < idxfrom)
        return rc::OK;
    if (!cmdmgr || !vml || idxfrom < 0 || idxto >= vml->Count())
        return rc::INVALID_ARGUMENT;
    CommandGroup grp(*cmdmgr, QStringLiteral("move volume marker"), true, false);
    if (!opened(grp))
        return rc::NO_GROUP;
    // Nodes never pass a neighbour, so the one in front of the move goes first and makes
    // room for the next.
    const bool fromLeft = byl < 0;
    for (int n = 0; n <= idxto - idxfrom; ++n) {
        const int idx = fromLeft ? idxfrom + n : idxto - n;
        // A move past the 32-bit range is refused by the list like any place past the end.
        const int64_t target = int64_t(vml->Marker(idx)->Locator()) + byl;
        const LocatorPos loc = LocatorPos(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));
        VA_CHECK("cmdmgr->executeCommand( new SetVolumeMarkerLocatorCommand( vml, *i, vml->Marker( *i )->Locator() "
                 "+ byl ))",
                 cmdmgr->executeCommand(new SetVolumeMarkerLocatorCommand(vml, idx, loc), true));
        VA_CHECK("cmdmgr->executeCommand( new SetVolumeMarkerGainCommand( vml, *i, vml->Marker( *i )->Gain() + byv "
                 "))",
                 cmdmgr->executeCommand(new SetVolumeMarkerGainCommand(vml, idx, vml->Marker(idx)->Gain() + byv),
                                        true));
    }
    return grp.end();
}

} // namespace VolumeActions
