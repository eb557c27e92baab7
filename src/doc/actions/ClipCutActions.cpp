// The clip edits that change the material itself: a stretch cut out, audio that earlier
// cuts left out brought back at a seam, another clip's material inserted, a track's clips
// appended. They are built from the region primitives and crossfade setters, the marker
// actions and the envelope actions, so every step is a command and the whole edit undoes
// as one.
//
// Each edit keeps the clip's two envelopes (volume and pan) continuous across the seam it
// makes: it samples them at the seam before it changes anything and afterwards pins nodes
// on both sides, so the material on either side keeps the gain it had.

#include "doc/actions/ClipActions.h"

#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/actions/MarkerActions.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/track/TrackDoc.h"
#include "doc/actions/VolumeActions.h"
#include "doc/markers/VolumeMarkerList.h"
#include "doc/clip/XFadeDoc.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace {

// Envelopes per clip: the volume and the pan envelope.
constexpr int kMaxEnvelopes = 2;

int envelopeCount(const ClipDoc &clip)
{
    return std::min(clip.VolumeListCount(), kMaxEnvelopes);
}

// The curve type in effect at x: that of the last node at or before x. A node pinned at a
// seam takes it over, so the material behind the seam keeps the curve that shaped it; a
// node that already sits there keeps its own type.
int curveInEffectAt(const VolumeMarkerList &list, LocatorPos x)
{
    return list.curveTypeAt(x);
}

// The node before x: the last one whose locator is below x; when none lies before x, a
// node at 0 if there is one; -1 otherwise.
int nodeBefore(const VolumeMarkerList &list, LocatorPos x)
{
    return list.indexOfMarkerAt(list.markerBefore(x));
}

// The end of region i in the clip.
int64_t regionEnd(const ClipRegion *r)
{
    return int64_t(r->Locator()) + r->Length();
}

// What the edits need of a region they read from another clip or a track: the material,
// taken before anything changes, so a clip that is its own source stays well-defined.
struct RegionSource {
    QString filename;
    LocatorPos first = 0;
    LocatorDiff length = 0;
};

} // namespace

int SkipClipRegion(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, LocatorPos start, LocatorDiff length)
{
    if (!cmdmgr || !clip)
        return rc::INVALID_ARGUMENT;
    const LocatorDiff clipLength = clip->Length();
    if (start < 0 || start > clipLength)
        return rc::OUT_OF_RANGE;
    if (length < 0)
        length = clipLength - start;
    if (length == 0)
        return 0;
    if (int64_t(start) + length > clipLength)
        return rc::OUT_OF_RANGE;
    LocatorPos e = start + length;

    // The envelopes at both ends of the cut, before anything moves.
    const int envelopes = envelopeCount(*clip);
    float startGain[kMaxEnvelopes] = {};
    float endGain[kMaxEnvelopes] = {};
    int endType[kMaxEnvelopes] = {};
    bool pin[kMaxEnvelopes] = {};
    for (int v = 0; v < envelopes; ++v) {
        const ref_ptr<VolumeMarkerList> vml = clip->VolumeList(v);
        if (!vml)
            continue;
        startGain[v] = vml->VolumeAt(start);
        endGain[v] = vml->VolumeAt(e == clipLength ? e - 1 : e);
        endType[v] = curveInEffectAt(*vml, e);
        // Nodes inside the cut shape both sides even when the gains at its ends agree:
        // without pins, the segment around the seam would run between nodes that were
        // never neighbours and change the gain of material far from the cut.
        pin[v] = startGain[v] != endGain[v] || vml->hasMarkerIn(start, length);
    }

    int rg1idx = -1;
    int rg2idx = -1;
    for (int i = 0; i < clip->RegionCount(); ++i) {
        const int64_t end = regionEnd(clip->Region(i));
        if (rg1idx < 0 && end > start)
            rg1idx = i;
        if (end >= e) {
            rg2idx = i;
            break;
        }
    }
    if (rg1idx < 0 || rg2idx < 0)
        return rc::OUT_OF_RANGE;
    const ClipRegion *rg1 = clip->Region(rg1idx);
    const LocatorPos rg1Locator = rg1->Locator();

    CommandGroup grp(*cmdmgr, QStringLiteral("SkipClipRegion"));
    if (grp.ended())
        return rc::NO_GROUP;

    // Fades and markers first: the clip refuses to shorten a region while its fades would
    // not fit the shorter clip or markers would be lost.
    RM_CHECK(CheckClipFadeInOut(cmdmgr, clip, start, length));
    RM_CHECK(SkipMarkers(cmdmgr, clip, start, length));

    if (rg1idx == rg2idx) {
        // A cut inside one region: a duplicate after it keeps what follows the cut and
        // carries the crossfade towards the next region.
        const XFadeDoc xfaderg1 = rg1->XFade();
        const QString filename = rg1->Filename();
        const LocatorPos first = rg1->FirstSample();
        const LocatorDiff rgLength = rg1->Length();
        RM_CHECK(SetNoRegionXFade(cmdmgr, clip, rg1idx));
        RM_CHECK(cmdmgr->executeCommand(new AddRegionCommand(clip, rg1idx + 1, filename, first, rgLength), true));
        RM_CHECK(SetRegionXFade(cmdmgr, clip, rg1idx + 1, xfaderg1, false));
        e = start + length + rgLength;
        rg2idx = rg1idx + 1;
    }

    const ClipRegion *rg2 = clip->Region(rg2idx);
    const LocatorDiff len = LocatorDiff(regionEnd(rg2) - e);
    if (len == 0)
        RM_CHECK(RemoveRegion(cmdmgr, clip, rg2idx, false));
    else
        RM_CHECK(SetRegionExtent(cmdmgr, clip, rg2idx, rg2->FirstSample() + e - rg2->Locator(), len));

    for (int n = rg2idx - rg1idx - 1; n > 0; --n)
        RM_CHECK(RemoveRegion(cmdmgr, clip, rg1idx + 1, false));

    if (start == rg1Locator)
        RM_CHECK(RemoveRegion(cmdmgr, clip, rg1idx, false));
    else
        RM_CHECK(SetRegionExtent(cmdmgr, clip, rg1idx, clip->Region(rg1idx)->FirstSample(), start - rg1Locator));

    // The regions that now meet at the seam get the default crossfade.
    for (int i = 1; i < clip->RegionCount(); ++i) {
        const LocatorPos loc = clip->Region(i)->Locator();
        if (loc == start) {
            RM_CHECK(SetRegionXFadeDefault(cmdmgr, clip, i - 1));
            break;
        }
        if (loc > start)
            break;
    }

    // The gain jumps at the seam from the value the cut began with to the value it ended
    // with.
    const LocatorDiff newLength = clip->Length();
    for (int v = 0; v < envelopes; ++v) {
        const ref_ptr<VolumeMarkerList> vml = clip->VolumeList(v);
        if (!vml || !pin[v])
            continue;
        if (start - 1 >= 0 && start - 1 < newLength)
            RM_CHECK(VolumeActions::insertSetVolumeCmd(cmdmgr, vml, start - 1, startGain[v], vml->defaultCurveType()));
        if (start < newLength)
            RM_CHECK(VolumeActions::insertSetVolumeCmd(cmdmgr, vml, start, endGain[v], endType[v]));
    }

    return grp.end();
}

bool findUnskipRegions(const ref_ptr<ClipDoc> &clip, LocatorPos pos, int &idx1, int &idx2)
{
    idx1 = idx2 = -1;
    if (!clip)
        return false;
    int64_t end = clip->Length();
    int idx = clip->RegionCount() - 1;
    while (idx >= 0 && end > pos) {
        end -= clip->Region(idx)->Length();
        --idx;
    }
    // idx is now the region that ends at end (-1 when the walk reached the clip start).
    if (end != pos)
        return false;
    idx1 = idx;
    idx2 = idx1 + 1 < clip->RegionCount() ? idx1 + 1 : -1;
    if (idx1 >= 0) {
        const ClipRegion *r = clip->Region(idx1);
        if (!r->File() || int64_t(r->FirstSample()) + r->Length() >= r->File()->Length())
            idx1 = -1;
    }
    if (idx2 >= 0 && clip->Region(idx2)->FirstSample() <= 0)
        idx2 = -1;
    return idx1 >= 0 || idx2 >= 0;
}

bool canUnskipClipRegion(const ref_ptr<ClipDoc> &clip, LocatorPos pos)
{
    int idx1 = -1;
    int idx2 = -1;
    return findUnskipRegions(clip, pos, idx1, idx2);
}

int UnskipClipRegion(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, LocatorPos pos)
{
    if (!cmdmgr || !clip)
        return rc::INVALID_ARGUMENT;
    int idx1 = -1;
    int idx2 = -1;
    if (!findUnskipRegions(clip, pos, idx1, idx2))
        return rc::OUT_OF_RANGE;

    const LocatorDiff l0 = clip->Length();
    const int envelopes = envelopeCount(*clip);
    float seamGain[kMaxEnvelopes] = {};
    int seamType[kMaxEnvelopes] = {};
    for (int v = 0; v < envelopes; ++v) {
        const ref_ptr<VolumeMarkerList> vml = clip->VolumeList(v);
        if (!vml)
            continue;
        seamGain[v] = vml->VolumeAt(pos == l0 ? pos - 1 : pos);
        seamType[v] = curveInEffectAt(*vml, pos);
    }

    const ClipRegion *rg1 = idx1 >= 0 ? clip->Region(idx1) : nullptr;
    const ClipRegion *rg2 = idx2 >= 0 ? clip->Region(idx2) : nullptr;
    const bool join =
        rg1 && rg2 && rg1->Filename() == rg2->Filename() && rg2->FirstSample() >= rg1->FirstSample() + rg1->Length();

    if (join) {
        const XFadeDoc xfd = rg2->XFade();
        const LocatorPos first = rg1->FirstSample();
        const LocatorDiff joined = rg2->FirstSample() + rg2->Length() - first;
        RM_CHECK(SetRegionExtent(cmdmgr, clip, idx1, first, joined));
        RM_CHECK(SetNoRegionXFade(cmdmgr, clip, idx1));
        RM_CHECK(cmdmgr->executeCommand(new RemoveRegionCommand(clip, idx2), true));
        RM_CHECK(SetRegionXFade(cmdmgr, clip, idx1, xfd, false));
    } else {
        if (rg1) {
            const LocatorPos first = rg1->FirstSample();
            RM_CHECK(SetRegionExtent(cmdmgr, clip, idx1, first, rg1->File()->Length() - first));
        }
        if (rg2) {
            const LocatorDiff last = clip->Region(idx2)->FirstSample() + clip->Region(idx2)->Length();
            RM_CHECK(SetRegionExtent(cmdmgr, clip, idx2, 0, last));
        }
    }

    const LocatorDiff diff = clip->Length() - l0;
    if (diff == 0)
        return 0;
    RM_CHECK(MoveMarkers(cmdmgr, clip, pos, diff));
    const LocatorDiff newLength = clip->Length();
    const LocatorPos p2 = std::min<int64_t>(int64_t(pos) + diff, newLength - 1);
    // The restored stretch plays at the gain the seam had.
    for (int v = 0; v < envelopes; ++v) {
        const ref_ptr<VolumeMarkerList> vml = clip->VolumeList(v);
        if (!vml || vml->VolumeAt(pos) == vml->VolumeAt(p2))
            continue;
        if (pos >= 0 && pos < newLength)
            RM_CHECK(VolumeActions::insertSetVolumeCmd(cmdmgr, vml, pos, seamGain[v], vml->defaultCurveType()));
        if (p2 >= 0 && p2 < newLength)
            RM_CHECK(VolumeActions::insertSetVolumeCmd(cmdmgr, vml, p2, seamGain[v], seamType[v]));
    }
    return 0;
}

int InsertClipIntoClip(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &dst, const ref_ptr<ClipDoc> &clipIn,
                       LocatorPos pos)
{
    if (!cmdmgr || !dst || !clipIn)
        return rc::INVALID_ARGUMENT;
    if (pos < 0 || pos > dst->Length())
        return rc::OUT_OF_RANGE;
    if (clipIn->Length() <= 0)
        return rc::INVALID_ARGUMENT;
    // A clip inserted into itself is read from a copy: the source must not change under
    // the insertion.
    const ref_ptr<ClipDoc> clip = clipIn == dst ? clipIn->clone(nullptr, nullptr, true) : clipIn;

    const int envelopes = std::min(envelopeCount(*dst), envelopeCount(*clip));
    float before[kMaxEnvelopes] = {};
    float at[kMaxEnvelopes] = {};
    int nb[kMaxEnvelopes] = {};
    for (int v = 0; v < envelopes; ++v) {
        const ref_ptr<VolumeMarkerList> dvml = dst->VolumeList(v);
        if (!dvml)
            continue;
        before[v] = pos == 0 ? dvml->gainBefore() : dvml->VolumeAt(pos - 1);
        at[v] = pos == dst->Length() ? dvml->gainAfter() : dvml->VolumeAt(pos);
        nb[v] = nodeBefore(*dvml, pos);
    }

    CommandGroup grp(*cmdmgr, QStringLiteral("InsertClipIntoClip"));
    if (grp.ended())
        return rc::NO_GROUP;
    const LocatorDiff l0 = dst->Length();

    int idx = dst->RegionCount();
    for (int i = 0; i < dst->RegionCount(); ++i)
        if (regionEnd(dst->Region(i)) > pos) {
            idx = i;
            break;
        }
    const LocatorDiff rgdiff = idx < dst->RegionCount() ? pos - dst->Region(idx)->Locator() : 0;

    XFadeDoc xf1;
    if (idx != 0) {
        xf1 = dst->Region(idx - 1)->XFade();
        RM_CHECK(SetNoRegionXFade(cmdmgr, dst, idx - 1));
    }
    if (rgdiff > 0) {
        // pos lies inside region idx: split it. The right part keeps the crossfade that
        // the region had towards its next one; only the boundaries the insertion makes
        // get the default.
        const ClipRegion *rg = dst->Region(idx);
        const XFadeDoc xfNext = rg->XFade();
        const QString filename = rg->Filename();
        const LocatorPos first = rg->FirstSample();
        const LocatorDiff rgLength = rg->Length();
        RM_CHECK(AddRegion(cmdmgr, dst, idx + 1, filename, first + rgdiff, rgLength - rgdiff));
        RM_CHECK(SetRegionLength(cmdmgr, dst, idx, rgdiff));
        // The split boundary receives the inserted material: its crossfade would ask the
        // first inserted region for pre-roll it may not have (a take starting at frame 0),
        // and the boundary gets the default once the material is in.
        RM_CHECK(SetNoRegionXFade(cmdmgr, dst, idx));
        if (idx != 0)
            RM_CHECK(SetRegionXFade(cmdmgr, dst, idx - 1, xf1, false));
        if (idx + 2 < dst->RegionCount())
            RM_CHECK(SetRegionXFade(cmdmgr, dst, idx + 1, xfNext, false));
        idx = idx + 1;
    }

    const int n = clip->RegionCount();
    for (int i = 0; i < n; ++i) {
        const ClipRegion *rg1 = clip->Region(i);
        RM_CHECK(cmdmgr->executeCommand(
            new AddRegionCommand(dst, idx + i, rg1->Filename(), rg1->FirstSample(), rg1->Length()), true));
    }
    for (int i = 0; i + 1 < n; ++i)
        RM_CHECK(SetRegionXFade(cmdmgr, dst, idx + i, clip->Region(i)->XFade(), false));
    if (n > 0 && idx + n < dst->RegionCount())
        RM_CHECK(SetRegionXFadeDefault(cmdmgr, dst, idx + n - 1));
    if (idx != 0)
        RM_CHECK(SetRegionXFadeDefault(cmdmgr, dst, idx - 1));

    const LocatorDiff diff = dst->Length() - l0;
    if (diff == 0)
        return grp.end();
    RM_CHECK(MoveMarkers(cmdmgr, dst, pos, diff));
    const LocatorDiff dstLength = dst->Length();
    const LocatorPos p2 = std::min<int64_t>(int64_t(pos) + diff, dstLength);

    for (int v = 0; v < envelopes; ++v) {
        const ref_ptr<VolumeMarkerList> dvml = dst->VolumeList(v);
        const ref_ptr<VolumeMarkerList> vml = clip->VolumeList(v);
        if (!dvml || !vml)
            continue;
        const int dn = dvml->Count();
        const bool dstFlat = dn == 0 || (nb[v] == -1 && dvml->Marker(0)->Gain() == dvml->gainBefore()) ||
                             (nb[v] == dn - 1 && dvml->Marker(nb[v])->Gain() == dvml->gainAfter()) ||
                             (nb[v] >= 0 && nb[v] + 1 < dn && dvml->Marker(nb[v])->Gain() == dvml->Marker(nb[v] + 1)->Gain());
        const int sn = vml->Count();
        const float srcStart = vml->VolumeAt(0);
        const bool srcStartsFlat = sn == 0 || vml->Marker(0)->Gain() == srcStart;
        const bool srcEndsFlat = sn == 0 || vml->Marker(sn - 1)->Gain() == vml->gainAfter();

        if (!(dstFlat && srcStartsFlat && at[v] == srcStart)) {
            if (pos > 0 && pos < dstLength && at[v] != srcStart)
                RM_CHECK(VolumeActions::insertSetVolumeCmd(cmdmgr, dvml, pos - 1, before[v], dvml->defaultCurveType()));
            if ((sn == 0 || vml->Marker(0)->Locator() > 0) && pos < dstLength)
                RM_CHECK(VolumeActions::insertSetVolumeCmd(cmdmgr, dvml, pos, srcStart, vml->defaultCurveType()));
        }
        if (!(dstFlat && srcEndsFlat && at[v] == vml->gainAfter())) {
            if (p2 >= 0)
                RM_CHECK(VolumeActions::insertSetVolumeCmd(cmdmgr, dvml, p2, at[v], dvml->defaultCurveType()));
            const bool lastAtEnd = sn > 0 && vml->Marker(sn - 1)->Locator() == clip->Length() - 1;
            if (!lastAtEnd && p2 > 0)
                RM_CHECK(VolumeActions::insertSetVolumeCmd(cmdmgr, dvml, p2 - 1, vml->VolumeAt(clip->Length() - 1),
                                                           vml->defaultCurveType()));
        }
    }

    RM_CHECK(CopyMarkers(cmdmgr, clip, 0, clip->Length(), dst, pos));
    return grp.end();
}

int AppendTrackToClip(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const ref_ptr<TrackDoc> &track)
{
    if (!cmdmgr || !clip || !track)
        return rc::INVALID_ARGUMENT;
    if (track->ClipCount() == 0)
        return 0;
    // The material is listed first: the clip may itself lie on the track.
    std::vector<RegionSource> sources;
    for (int c = 0; c < track->ClipCount(); ++c) {
        const ref_ptr<ClipDoc> placed = track->Clip(c);
        if (!placed)
            continue;
        for (int i = 0; i < placed->RegionCount(); ++i) {
            const ClipRegion *r = placed->Region(i);
            sources.push_back({r->Filename(), r->FirstSample(), r->Length()});
        }
    }

    CommandGroup grp(*cmdmgr, QStringLiteral("AppendTrackToClip"));
    if (grp.ended())
        return rc::NO_GROUP;
    const LocatorPos s = clip->Length();
    for (const RegionSource &r : sources)
        RM_CHECK(AddRegion(cmdmgr, clip, clip->RegionCount(), r.filename, r.first, r.length));
    RM_CHECK(VolumeActions::mergeVolumeCmd(cmdmgr, clip->VolumeMarkers(), track->VolumeMarkers(), s, 0,
                                           track->Length()));
    return grp.end();
}

int AppendInnerTrackToClip(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const ref_ptr<TrackDoc> &track,
                           LocatorPos p, LocatorDiff l)
{
    if (!cmdmgr || !clip || !track)
        return rc::INVALID_ARGUMENT;
    if (l == 0 || track->ClipCount() == 0)
        return 0;
    if (p < 0 || p > track->Length())
        return rc::OUT_OF_RANGE;
    if (l < 0)
        l = track->Length() - p;

    CommandGroup grp(*cmdmgr, QStringLiteral("AppendInnerTrackToClip"));
    if (grp.ended())
        return rc::NO_GROUP;
    const LocatorPos s = clip->Length();
    RM_CHECK(AppendTrackToClip(cmdmgr, clip, track));
    if (int64_t(s) + p + l < clip->Length())
        RM_CHECK(SkipClipRegion(cmdmgr, clip, s + p + l, -1));
    if (p > 0)
        RM_CHECK(SkipClipRegion(cmdmgr, clip, s, std::min<LocatorDiff>(p, clip->Length() - s)));
    return grp.end();
}

int AppendOuterTrackToClip(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const ref_ptr<TrackDoc> &track,
                           LocatorPos p, LocatorDiff l)
{
    if (!cmdmgr || !clip || !track)
        return rc::INVALID_ARGUMENT;
    if (l == 0 || track->ClipCount() == 0)
        return 0;
    if (p < 0 || p > track->Length())
        return rc::OUT_OF_RANGE;
    if (l < 0 || int64_t(p) + l > track->Length())
        l = track->Length() - p;

    CommandGroup grp(*cmdmgr, QStringLiteral("AppendOuterTrackToClip"));
    if (grp.ended())
        return rc::NO_GROUP;
    const LocatorPos s = clip->Length();
    RM_CHECK(AppendTrackToClip(cmdmgr, clip, track));
    RM_CHECK(SkipClipRegion(cmdmgr, clip, s + p, l));
    return grp.end();
}
