#pragma once
// The arranger's three context menus as lists of entries: for a track (right click on empty
// track space), for the selected clips and for the time selection. The entries are made
// from the state the controller counts; the controller runs the menu and carries out the
// chosen id. The texts show the keys of the equivalent commands after a tab; the clip
// menu's state and export entries show the pictures of their actions as well.

#include "basic/UserInterface.h"

#include <QString>

#include <functional>
#include <vector>

namespace arrangermenus {

// The key text of a hot-key entry (module, command); empty when it has no key.
using KeyText = std::function<QString(const QString &module, const QString &command)>;

enum TrackMenuId { kTrackMarker = 0, kTrackPaste = 1, kTrackInsert = 2, kTrackDelete = 3, kTrackDuplicate = 4 };

// Ids of the clip menu: the entries in menu order.
enum ClipMenuId {
    kClipEdit = 1,
    kClipProperties,
    kClipDelete,
    kClipMoveToPool,
    kClipCopyToPool,
    kClipDuplicateNext,
    kClipDuplicateSame,
    kClipSplit,
    kClipFreeze,
    kClipMelt,
    kClipMute,
    kClipUnmute,
    kClipStandardFade,
    kClipDuck,
    kClipUnduck,
    kClipStopEditDuck,
    kClipEditDuck,
    kClipNormalize,
    kClipAddToMixer,
    kClipOpenMixer,
    kClipToTake,
    kClipToFile,
    kClipToDatabase
};

enum SelectionMenuId { kSelCut = 1, kSelCopy, kSelToDatabase, kSelToFile, kSelToTake, kSelClear };

struct TrackMenuState {
    int trackCount = 0;
    bool ringFilled = false;
};

// Counts over the selected clips (ArrangerEdit::countSelectedClipStates) and what the menu
// depends on besides.
struct ClipMenuState {
    int selected = 0;
    int frozen = 0;
    int duckMasters = 0;
    int muted = 0;
    int underLocator = 0;
    // Exactly one clip selected and it is the clip whose duck envelope is being edited.
    bool onlyIsDuckClip = false;
    bool mixerOpen = false;
    bool dbAvailable = false;
};

std::vector<MenuItem> trackMenu(const TrackMenuState &state);
// Empty when no clip is selected.
std::vector<MenuItem> clipMenu(const ClipMenuState &state, const KeyText &key);
// dbExport: the database export action is enabled.
std::vector<MenuItem> selectionMenu(bool dbExport, const KeyText &key);

// The picture name of the arranger key-table action with that command ("snowman.png");
// empty when the action has none or there is no such action.
QString actionIconName(const QString &command);

// The delete question's text for n selected clips.
QString deleteQuestion(int n, bool deleteMovesClip);

// True when the menu offers an entry with that id.
bool offers(const std::vector<MenuItem> &items, int id);

} // namespace arrangermenus
