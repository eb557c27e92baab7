#pragma once
// What the arranger does to a set of clips as a whole, and to the placement of one clip on
// its track: fade lengths and curve shapes, crossfade and ducking parameters, the placement
// states mute, freeze and duck master, deleting, normalising and copying into the pool.
// The controller's slots forward here with its command manager; each edit of a set is one
// named undo step, and a failing command rolls the whole step back. GUI thread only.

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/ClipBoardDoc.h"

#include <QString>

#include <functional>

class CommandManager;
class IClipBoardControl;

namespace arrangeractions {

// The path of the standard template of an extension (".fade", ".duck"); empty when there
// is none.
using TemplatePath = std::function<QString(const QString &extension)>;

// The fade-in (fadeOut false) or fade-out of every clip set to length, limited to 0 .. the
// clip's length, in one group. A clip that gets its first fade takes the curve shape of the
// standard fade template. 0 or the first failure (-962: the fade does not fit the clip).
int fadeClips(CommandManager &mgr, const ClipDocList &clips, LocatorDiff length, bool fadeOut,
              const TemplatePath &templatePath);
// The curve shape of the fades; clips that already have it get no command.
int fadeStretchClips(CommandManager &mgr, const ClipDocList &clips, double horizontal, double vertical, bool fadeOut);

// The placement requests. Each runs one command straight on the manager, so that it lands
// in the group the gesture opened; -971 when the clip lies on no track.
int setClipCrossFade(CommandManager &mgr, const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip, bool fadeOut,
                     double share, double horizontal, double vertical);
int setClipDuckIn(CommandManager &mgr, const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip,
                  LocatorPos start, LocatorDiff length, float horizontal, float vertical);
int setClipDuckOut(CommandManager &mgr, const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip, LocatorPos end,
                   LocatorDiff length, float horizontal, float vertical);
int setClipDuckDepth(CommandManager &mgr, const ArrangerDoc &arrangement, const ref_ptr<ClipDoc> &clip, float depth);

enum class PlacementState { Muted, Frozen, DuckMaster };

// Switches the state of every placed clip that does not have it yet, in one group named for
// the state and its value. When ducking is switched on, applyDuckTemplate (when given)
// gives each changed clip the standard duck curve inside the same group.
int setClipsState(CommandManager &mgr, const ArrangerDoc &arrangement, const ClipDocList &clips, PlacementState state,
                  bool on, const std::function<int(const ref_ptr<ClipDoc> &)> &applyDuckTemplate = {});

// Removes the clips from their tracks in one group "Clips löschen"; unedit is called for
// every clip, placed or not, so that no editor keeps showing it.
int deleteClips(CommandManager &mgr, const ArrangerDoc &arrangement, const ClipDocList &clips,
                const std::function<void(const ref_ptr<ClipDoc> &)> &unedit);

// The largest absolute display value (16-bit scale) of the clips through their envelopes,
// gains, fades and pan; -945 when nothing could be measured.
int measureClipsPeak(const ClipDocList &clips, float &peak);
// One factor for every clip's gain, so that the loudest reaches levelDb: one group "Clips
// normalisieren", none when the factor is within 0.0001 of 1 or the clips are silent.
int normalizeClips(CommandManager &mgr, const ClipDocList &clips, float levelDb);

// Copies of the clips added to the pool; newTime gives them the present time as creation
// time.
int copyClipsToClipboard(IClipBoardControl &pool, const ClipDocList &clips, bool newTime);

} // namespace arrangeractions
