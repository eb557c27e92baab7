#pragma once
// Edits of one clip through commands that keep its regions, region crossfades, fades and
// markers consistent. Most open one named group on the given manager, so that the whole
// edit is one undo step, or part of the step of a caller whose group is already open.

#include <QString>

#include "basic/ref_ptr.h"
#include "basic/types.h"

class ClipDoc;
class CommandManager;
class DocumentObject;
class FadeParams;
class TrackDoc;
class XFadeDoc;

// Visitor over the clips below a document object; a non-zero result stops the walk.
class s_executeForEachClip {
public:
    virtual ~s_executeForEachClip() = default;
    virtual int execute(ref_ptr<ClipDoc> clip) = 0;
};

// Region primitives, crossfades, fades.
int AddRegion(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, const QString &filename,
              LocatorPos firstsample, LocatorDiff length);
int RemoveRegion(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, bool checkFades);
int SetRegionExtent(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, LocatorPos start,
                    LocatorDiff length);
int SetRegionLength(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, LocatorDiff length);
int SetRegionXFade(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, const XFadeDoc &xfd, bool halve);
int SetNoRegionXFade(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx);
int SetRegionXFadeDefault(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx);
int CheckClipFadeInOut(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, LocatorPos start, LocatorDiff length);
int SetClipFadeIn(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const FadeParams &fade);
int SetClipFadeOut(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const FadeParams &fade);
int trimRegionEnd(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, LocatorDiff samples);
int trimRegionStart(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, int idx, LocatorDiff samples);

// Audio-file directories and walks.
int ReplaceAudioFileDirs(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const QString &oldpath,
                         const QString &newpath);
int RecursiveReplaceAudioFileDirs(CommandManager *cmdmgr, const ref_ptr<DocumentObject> &obj,
                                  const QString &oldpath, const QString &newpath);
int forEachClip(const ref_ptr<DocumentObject> &obj, s_executeForEachClip &fn);
int countExternalRegionFiles(const ref_ptr<ClipDoc> &clip);
int countAlgRegions(const ref_ptr<ClipDoc> &clip);
bool isRegionBoundary(const ref_ptr<ClipDoc> &clip, LocatorPos pos);

// Cut, join and insert of clip material.
// A negative length cuts to the clip end.
int SkipClipRegion(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, LocatorPos start, LocatorDiff length);
// Runs in the caller's group; it opens none of its own.
int UnskipClipRegion(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, LocatorPos pos);
bool findUnskipRegions(const ref_ptr<ClipDoc> &clip, LocatorPos pos, int &idx1, int &idx2);
bool canUnskipClipRegion(const ref_ptr<ClipDoc> &clip, LocatorPos pos);
int InsertClipIntoClip(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &dst, const ref_ptr<ClipDoc> &clip,
                       LocatorPos pos);
int AppendTrackToClip(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const ref_ptr<TrackDoc> &track);
int AppendInnerTrackToClip(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const ref_ptr<TrackDoc> &track,
                           LocatorPos p, LocatorDiff l);
int AppendOuterTrackToClip(CommandManager *cmdmgr, const ref_ptr<ClipDoc> &clip, const ref_ptr<TrackDoc> &track,
                           LocatorPos p, LocatorDiff l);
