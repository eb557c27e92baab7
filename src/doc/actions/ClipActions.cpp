#include "doc/actions/ClipActions.h"

#include "basic/Globals.h"
#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/actions/MarkerActions.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeinPositionCommand.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"
#include "doc/commands/clip/SetFadeinTypeCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/clip/SetFadeoutPositionCommand.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"
#include "doc/commands/clip/SetFadeoutTypeCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/commands/region/SetRegionXFadeCommand.h"
#include "doc/clip/XFadeDoc.h"
#include "file/AudioFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// The actions are called from controllers that may hold a stale or empty selection.
int checkTargets(CommandManager *cmdmgr, const ClipDoc *clip)
{
    return cmdmgr && clip ? rc::OK : rc::INVALID_ARGUMENT;
}

bool regionIndexValid(const ClipDoc &clip, int idx)
{
    return idx >= 0 && idx < clip.RegionCount();
}

// One fade seen from its own edge of the clip: [pos, pos + len) counted from that edge.
// The cut [cutStart, cutStart + cutLen) is counted from the same edge, so the fade-in and
// the mirrored fade-out share one rule.
struct FadeSpan {
    int64_t pos;
    int64_t len;
};

FadeSpan fadeAfterCut(FadeSpan fade, int64_t cutStart, int64_t cutLen)
{
    const int64_t p = fade.pos;
    const int64_t h = fade.len;
    const int64_t cutEnd = cutStart + cutLen;
    if (cutStart >= p + h)
        return fade;
    if (cutStart < p) {
        if (cutEnd >= p + h)
            return {cutStart, 0};
        if (cutEnd > p)
            return {cutStart, h - (cutEnd - p)};
        return {p - cutLen, h};
    }
    if (cutEnd < p + h)
        return {p, h - cutLen};
    return {p, cutStart - p};
}

} // namespace

// ---- regions ----------------------------------------------------------------------------

int AddRegion(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, const QString &filename,
              LocatorPos firstsample, LocatorDiff length)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    CommandGroup grp(*cmdmgr, QStringLiteral("Add region"));
    // The boundary the region goes into must carry no crossfade while the region is
    // inserted: the old crossfade was measured against the old neighbour and may not fit.
    if (idx != 0)
        RM_CHECK(SetNoRegionXFade(cmdmgr, clip, idx - 1));
    RM_CHECK(grp.execute(new AddRegionCommand(clip, idx, filename, firstsample, length)));
    if (idx != 0)
        RM_CHECK(SetRegionXFadeDefault(cmdmgr, clip, idx - 1));
    if (idx + 1 < clip->RegionCount())
        RM_CHECK(SetRegionXFadeDefault(cmdmgr, clip, idx));
    RM_CHECK(grp.end());
    return rc::OK;
}

int RemoveRegion(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, bool checkFades)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    if (!regionIndexValid(*clip, idx)) {
        RM_LOG_FAILURE("idx < clip->RegionCount()", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    CommandGroup grp(*cmdmgr, QStringLiteral("Remove region"));
    if (checkFades) {
        const LocatorPos start = clip->Region(idx)->Locator();
        const LocatorDiff length = clip->Region(idx)->Length();
        RM_CHECK(CheckClipFadeInOut(cmdmgr, clip, start, length));
    }
    if (idx != 0)
        RM_CHECK(SetNoRegionXFade(cmdmgr, clip, idx - 1));
    RM_CHECK(grp.execute(new RemoveRegionCommand(clip, idx)));
    // The regions that now meet get the default crossfade.
    if (idx != 0)
        RM_CHECK(SetRegionXFadeDefault(cmdmgr, clip, idx - 1));
    RM_CHECK(grp.end());
    return rc::OK;
}

int SetRegionExtent(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, LocatorPos start,
                    LocatorDiff length)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    if (!regionIndexValid(*clip, idx)) {
        RM_LOG_FAILURE("idx < clip->RegionCount()", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    CommandGroup grp(*cmdmgr, QStringLiteral("Set region extent"));
    // The neighbours' crossfades may not fit the new extent; they are taken off while the
    // region changes and put back cut to the room that is left.
    std::optional<XFadeDoc> xfd1;
    std::optional<XFadeDoc> xfd2;
    if (idx != 0) {
        xfd1 = clip->Region(idx - 1)->XFade();
        RM_CHECK(SetNoRegionXFade(cmdmgr, clip, idx - 1));
    }
    if (idx + 1 < clip->RegionCount()) {
        xfd2 = clip->Region(idx)->XFade();
        RM_CHECK(SetNoRegionXFade(cmdmgr, clip, idx));
    }
    RM_CHECK(grp.execute(new SetRegionFilenameCommand(clip, idx, clip->Region(idx)->Filename(), start, length)));
    if (xfd1)
        RM_CHECK(SetRegionXFade(cmdmgr, clip, idx - 1, *xfd1, false));
    if (xfd2)
        RM_CHECK(SetRegionXFade(cmdmgr, clip, idx, *xfd2, false));
    RM_CHECK(grp.end());
    return rc::OK;
}

int SetRegionLength(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, LocatorDiff length)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    if (!regionIndexValid(*clip, idx)) {
        RM_LOG_FAILURE("idx < clip->RegionCount()", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    CommandGroup grp(*cmdmgr, QStringLiteral("Set region length"));
    RM_CHECK(SetRegionExtent(cmdmgr, clip, idx, clip->Region(idx)->FirstSample(), length));
    RM_CHECK(grp.end());
    return rc::OK;
}

// ---- crossfades -------------------------------------------------------------------------

int SetRegionXFade(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, const XFadeDoc &xfd, bool halve)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    CommandGroup grp(*cmdmgr, QStringLiteral("set region xfade"));
    // The last region's crossfade has no boundary to act on: it keeps only its shape.
    int32_t before = 0;
    int32_t after = 0;
    if (idx >= 0 && idx + 1 < clip->RegionCount()) {
        before = clip->_maxXFadeLeftLength(idx + 1);
        after = clip->_maxXFadeRightLength(idx + 1);
    }
    if (halve) {
        // A boundary shared evenly, so neither side reaches past the middle of its room.
        before = after = std::min(before, after) / 2;
    }
    const int32_t left = std::min(xfd.LeftLength(), before);
    const int32_t right = std::min(xfd.RightLength(), after);
    RM_CHECK(grp.execute(
        new SetRegionXFadeCommand(clip, idx, left, right, xfd.EqualPower(), xfd.Steep(), xfd.OffCenter())));
    RM_CHECK(grp.end());
    return rc::OK;
}

int SetNoRegionXFade(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    CommandGroup grp(*cmdmgr, QStringLiteral("set no region xfade"));
    RM_CHECK(SetRegionXFade(cmdmgr, clip, idx, XFadeDoc(0, 0, false, 0.0, 0.0), false));
    RM_CHECK(grp.end());
    return rc::OK;
}

int SetRegionXFadeDefault(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    CommandGroup grp(*cmdmgr, QStringLiteral("set default region xfade"));
    const XFadeDoc def = XFadeDoc::fromSettings(Globals::CmdCfg().DefaultRegionXFade());
    RM_CHECK(SetRegionXFade(cmdmgr, clip, idx, def, true));
    RM_CHECK(grp.end());
    return rc::OK;
}

// ---- fades ------------------------------------------------------------------------------

int CheckClipFadeInOut(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, LocatorPos start, LocatorDiff length)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    const int64_t clipLength = clip->Length();
    // A cut outside the clip would turn the fades' arithmetic into negative lengths.
    if (start < 0 || length < 0 || int64_t(start) + length > clipLength) {
        RM_LOG_FAILURE("start + length <= clip->Length()", rc::OUT_OF_RANGE);
        return rc::OUT_OF_RANGE;
    }
    OptionalCommandGroup grp(*cmdmgr, QStringLiteral("check fade in/out"));

    const FadeParams &in = clip->Fadein();
    const FadeSpan oldIn{in.Position(), in.Length()};
    const FadeSpan newIn = fadeAfterCut(oldIn, start, length);
    if (newIn.len != oldIn.len)
        RM_CHECK(grp.execute(new SetFadeinLengthCommand(clip, int32_t(newIn.len))));
    if (newIn.pos != oldIn.pos)
        RM_CHECK(grp.execute(new SetFadeinPositionCommand(clip, int32_t(newIn.pos))));

    // The fade-out counts from the clip end: the cut's end lies d frames before it.
    const FadeParams &out = clip->Fadeout();
    const FadeSpan oldOut{out.Position(), out.Length()};
    const int64_t d = clipLength - start - length;
    const FadeSpan newOut = fadeAfterCut(oldOut, d, length);
    if (newOut.len != oldOut.len)
        RM_CHECK(grp.execute(new SetFadeoutLengthCommand(clip, int32_t(newOut.len))));
    if (newOut.pos != oldOut.pos)
        RM_CHECK(grp.execute(new SetFadeoutPositionCommand(clip, int32_t(newOut.pos))));

    RM_CHECK(grp.end());
    return rc::OK;
}

int SetClipFadeIn(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const FadeParams &fade)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    const int32_t length = std::min(fade.Length(), clip->Length());
    const FadeParams &cur = clip->Fadein();
    OptionalCommandGroup grp(*cmdmgr, QStringLiteral("set clip fade in"));
    if (length != cur.Length())
        RM_CHECK(grp.execute(new SetFadeinLengthCommand(clip, length)));
    if (fade.Type() != cur.Type())
        RM_CHECK(grp.execute(new SetFadeinTypeCommand(clip, fade.Type())));
    if (fade.StretchHor() != cur.StretchHor())
        RM_CHECK(grp.execute(new SetFadeinStretchHorCommand(clip, fade.StretchHor())));
    if (fade.StretchVer() != cur.StretchVer())
        RM_CHECK(grp.execute(new SetFadeinStretchVerCommand(clip, fade.StretchVer())));
    RM_CHECK(grp.end());
    return rc::OK;
}

int SetClipFadeOut(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const FadeParams &fade)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    const int32_t length = std::min(fade.Length(), clip->Length());
    const FadeParams &cur = clip->Fadeout();
    OptionalCommandGroup grp(*cmdmgr, QStringLiteral("set clip fade out"));
    if (length != cur.Length())
        RM_CHECK(grp.execute(new SetFadeoutLengthCommand(clip, length)));
    if (fade.Type() != cur.Type())
        RM_CHECK(grp.execute(new SetFadeoutTypeCommand(clip, fade.Type())));
    if (fade.StretchHor() != cur.StretchHor())
        RM_CHECK(grp.execute(new SetFadeoutStretchHorCommand(clip, fade.StretchHor())));
    if (fade.StretchVer() != cur.StretchVer())
        RM_CHECK(grp.execute(new SetFadeoutStretchVerCommand(clip, fade.StretchVer())));
    RM_CHECK(grp.end());
    return rc::OK;
}

// ---- trims ------------------------------------------------------------------------------

// The markers and fades leave the part that goes before the region shrinks: the clip
// shortens a region only when its fades still fit and no marker would be lost. When a
// region grows, the markers behind the new material move only once it is in place, since
// the marker lists refuse to move markers past the clip's end.
// The two trims' group names are crossed on purpose: stored journals and undo histories
// already carry them that way.

int trimRegionEnd(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, LocatorDiff samples)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    if (!regionIndexValid(*clip, idx)) {
        RM_LOG_FAILURE("idx < clip->RegionCount()", rc::OUT_OF_RANGE);
        return rc::OUT_OF_RANGE;
    }
    const ClipRegion *rg = clip->Region(idx);
    if (!rg->File()) {
        RM_LOG_FAILURE("rg->File()", rc::REGION_NO_FILE);
        return rc::REGION_NO_FILE;
    }
    const int64_t newEnd = int64_t(rg->FirstSample()) + rg->Length() + samples;
    if (newEnd < rg->FirstSample() || newEnd > rg->File()->Length()) {
        RM_LOG_FAILURE("rg->FirstSample() <= rg->LastSample() + samples <= rg->File()->Length()",
                       rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    CommandGroup grp(*cmdmgr, QStringLiteral("Set region start"));
    if (samples < 0) {
        const LocatorPos skipPos = rg->Locator() + rg->Length() + samples;
        RM_CHECK(SkipMarkers(cmdmgr, clip, skipPos, -samples));
        RM_CHECK(CheckClipFadeInOut(cmdmgr, clip, skipPos, -samples));
    }
    RM_CHECK(SetRegionLength(cmdmgr, clip, idx, clip->Region(idx)->Length() + samples));
    if (samples > 0) {
        const ClipRegion *grown = clip->Region(idx);
        const LocatorPos oldEnd = grown->Locator() + grown->Length() - samples;
        RM_CHECK(MoveMarkers(cmdmgr, clip, oldEnd, samples));
    }
    RM_CHECK(grp.end());
    return rc::OK;
}

int trimRegionStart(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, LocatorDiff samples)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    if (!regionIndexValid(*clip, idx)) {
        RM_LOG_FAILURE("idx < clip->RegionCount()", rc::OUT_OF_RANGE);
        return rc::OUT_OF_RANGE;
    }
    const ClipRegion *rg = clip->Region(idx);
    if (int64_t(rg->FirstSample()) + samples < 0 || samples > rg->Length()) {
        RM_LOG_FAILURE("rg->FirstSample() + samples >= 0 && samples <= rg->Length()", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    const LocatorPos start = rg->Locator();
    CommandGroup grp(*cmdmgr, QStringLiteral("Set region end"));
    if (samples > 0) {
        RM_CHECK(SkipMarkers(cmdmgr, clip, start, samples));
        RM_CHECK(CheckClipFadeInOut(cmdmgr, clip, start, samples));
    }
    rg = clip->Region(idx);
    RM_CHECK(SetRegionExtent(cmdmgr, clip, idx, rg->FirstSample() + samples, rg->Length() - samples));
    if (samples < 0)
        RM_CHECK(MoveMarkers(cmdmgr, clip, start, -samples));
    RM_CHECK(grp.end());
    return rc::OK;
}

// ---- audio-file directories and walks ---------------------------------------------------

int ReplaceAudioFileDirs(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const QString &oldpath,
                         const QString &newpath)
{
    RM_CHECK(checkTargets(cmdmgr, clip.get()));
    QString old = oldpath.trimmed();
    if (old.endsWith(QLatin1Char('/')))
        old.chop(1);
    // Directories are compared as the kernel resolves them, so that two spellings of one
    // directory (a symlink, "..") match; file names are case-sensitive here, so another
    // letter case names another directory.
    const bool everyRegion = old.isEmpty();
    const QString oldDir = everyRegion ? QString() : resolvedPath(old);
    const QDir target(newpath);

    OptionalCommandGroup grp(*cmdmgr, QStringLiteral("replace file pathes"));
    for (int i = 0; i < clip->RegionCount(); ++i) {
        const ClipRegion *rg = clip->Region(i);
        const QString filename = rg->Filename();
        if (filename.isEmpty())
            continue;
        const QFileInfo info(filename);
        if (!everyRegion && resolvedPath(info.path()) != oldDir)
            continue;
        QString name = info.fileName();
        // A placeholder stood in for a missing file; the new directory should hold the
        // real one under its own name. The suffix is a name, not a path, so its letter
        // case does not matter.
        if (name.endsWith(QLatin1String(".alg"), Qt::CaseInsensitive))
            name.chop(4);
        const QString path = QDir::cleanPath(QFileInfo(target.filePath(name)).absoluteFilePath());
        if (path == filename)
            continue;
        // A region whose new file cannot be used keeps its old one; the others still move.
        (void)grp.execute(new SetRegionFilenameCommand(clip, i, path, rg->FirstSample(), rg->Length()));
    }
    RM_CHECK(grp.end());
    return rc::OK;
}

int RecursiveReplaceAudioFileDirs(CommandManager *cmdmgr, const ref_ptr<DocumentObject> &obj,
                                  const QString &oldpath, const QString &newpath)
{
    if (!cmdmgr || !obj) {
        RM_LOG_FAILURE("obj", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    for (int i = 0; i < obj->childCount(); ++i) {
        const ref_ptr<DocumentObject> child = obj->child(i);
        if (!child)
            continue;
        if (const ref_ptr<ClipDoc> clip = ref_ptr_cast<ClipDoc>(child))
            RM_CHECK(ReplaceAudioFileDirs(cmdmgr, clip, oldpath, newpath));
        RM_CHECK(RecursiveReplaceAudioFileDirs(cmdmgr, child, oldpath, newpath));
    }
    return rc::OK;
}

int forEachClip(const ref_ptr<DocumentObject> &obj, s_executeForEachClip &fn)
{
    if (!obj) {
        RM_LOG_FAILURE("obj", rc::INVALID_ARGUMENT);
        return rc::INVALID_ARGUMENT;
    }
    for (int i = 0; i < obj->childCount(); ++i) {
        const ref_ptr<DocumentObject> child = obj->child(i);
        if (!child)
            continue;
        if (const ref_ptr<ClipDoc> clip = ref_ptr_cast<ClipDoc>(child))
            RM_CHECK(fn.execute(clip));
        else
            RM_CHECK(forEachClip(child, fn));
    }
    return rc::OK;
}

int countExternalRegionFiles(const ref_ptr<ClipDoc> &clip)
{
    if (!clip)
        return rc::INVALID_ARGUMENT;
    int count = 0;
    for (int i = 0; i < clip->RegionCount(); ++i)
        if (!isInsideDirectory(clip->Region(i)->Filename()))
            ++count;
    return count;
}

int countAlgRegions(const ref_ptr<ClipDoc> &clip)
{
    if (!clip)
        return rc::INVALID_ARGUMENT;
    int count = 0;
    for (int i = 0; i < clip->RegionCount(); ++i)
        if (clip->Region(i)->Filename().endsWith(QLatin1String(".alg"), Qt::CaseInsensitive))
            ++count;
    return count;
}

bool isRegionBoundary(const ref_ptr<ClipDoc> &clip, LocatorPos pos)
{
    if (!clip)
        return false;
    if (pos == 0 || pos == clip->Length())
        return true;
    for (int i = clip->RegionCount() - 1; i >= 0; --i) {
        const LocatorPos locator = clip->Region(i)->Locator();
        if (locator == pos)
            return true;
        if (locator < pos)
            return false;
    }
    return false;
}
