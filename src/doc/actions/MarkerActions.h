#pragma once
// Marker and envelope edits over ranges of a clip or track, and the marker searches the
// arranger jumps with. The edits run their commands on the caller's manager without a
// group of their own: callers put them inside their own group, which rolls back as a whole.

#include <QList>

#include "basic/ref_ptr.h"
#include "basic/types.h"
#include "doc/markers/TextMarkerList.h"

class AudioFile;
class CommandManager;
class MarkerListParent;
class VolumeMarkerList;

int CopyMarkers(CommandManager *cmdmgr, const ref_ptr<MarkerListParent> &src, LocatorPos start, LocatorDiff length,
                const ref_ptr<MarkerListParent> &dst, LocatorPos dstpos);
int CopyTextMarkers(CommandManager *cmdmgr, const ref_ptr<TextMarkerList> &tmlist, LocatorPos start,
                    LocatorDiff length, const ref_ptr<TextMarkerList> &tmlistd, LocatorPos dstpos);
int CopyVolumeMarkers(CommandManager *cmdmgr, const ref_ptr<VolumeMarkerList> &vmlist, LocatorPos start,
                      LocatorDiff length, const ref_ptr<VolumeMarkerList> &vmlistd, LocatorPos dstpos);
// Shifts every marker and node at or after start by distance.
int MoveMarkers(CommandManager *cmdmgr, const ref_ptr<MarkerListParent> &doc, LocatorPos start,
                LocatorDiff distance);
int RemoveMarkers(CommandManager *cmdmgr, const ref_ptr<MarkerListParent> &doc, LocatorPos start,
                  LocatorDiff length);
// RemoveMarkers of the range, then the later markers move left by length: a cut.
int SkipMarkers(CommandManager *cmdmgr, const ref_ptr<MarkerListParent> &doc, LocatorPos start,
                LocatorDiff length);
// Inserts the markers an audio file carries directly (not undoable on its own).
int ImportMarkerFromFile(const ref_ptr<TextMarkerList> &tmlist, AudioFile *file);

using TextMarkerLists = QList<ref_ptr<TextMarkerList>>;
MarkerRef findNearestMarker(const TextMarkerLists &lists, LocatorPos pos, LocatorDiff maxDist);
MarkerRef findNextMarker(const TextMarkerLists &lists, LocatorPos pos);
MarkerRef findPreviousMarker(const TextMarkerLists &lists, LocatorPos pos);
// 0x7FFFFFFF when no marker lies within maxDist.
LocatorPos nearestMarkerLocator(const ref_ptr<TextMarkerList> &tmlist, LocatorPos pos, LocatorDiff maxDist);
