// The arranger's context menus and the commands that act on the view's clip selection, on
// the time selection or on the last track: what the key table's actions and the menus run.

#include "arranger/MTArrangerControl.h"

#include "arranger/ArrangerClipActions.h"
#include "arranger/ArrangerMenus.h"
#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerMarkers.h"
#include "basic/UserInterface.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ClipRing.h"
#include "control/IArrangerHost.h"
#include "control/settings/MTSettings.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/track/TrackDoc.h"
#include "gui/templates/Templates.h"

#include <QMetaObject>

#include <algorithm>

namespace am = arrangermenus;

namespace {

// setSelectionState() takes these as plain ints and maps them to PlacementState. There, any value
// that is neither muted nor frozen counts as duck master, so a new state needs its own branch.
constexpr int kMenuStateMuted = 0;
constexpr int kMenuStateFrozen = 1;
constexpr int kMenuStateDuckMaster = 2;

} // namespace

// Call this once, after the view exists. Without a view nothing is connected, and a second call
// would connect the signals again, so that one click opened the menu twice.
void MTArrangerControl::connectMenus()
{
    if (!_tracks)
        return;
    connect(_tracks, &ArrangerEdit::trackMenu, this, &MTArrangerControl::trackMenu);
    connect(_tracks, &ArrangerEdit::clipMenu, this, &MTArrangerControl::clipMenu);
    connect(_tracks, &ArrangerEdit::selectionMenu, this, &MTArrangerControl::selectionMenu);
}

// Gives the shortcut text shown beside a menu entry. It is empty when there is no host or the key
// table has no entry for the command.
QString MTArrangerControl::menuKey(const QString &module, const QString &command) const
{
    if (!_host)
        return QString();
    const HotKey *key = _host->settings().ShortCuts().find(module, command);
    return key ? key->keyText() : QString();
}

// Returns the view's selected clips, or an empty list without a view. The commands below rely on
// this: a selection that is not empty proves that _tracks exists.
ClipDocList MTArrangerControl::selection() const
{
    return _tracks ? _tracks->selectedClips() : ClipDocList();
}

// ---- the menus ----

void MTArrangerControl::trackMenu(const QPoint &globalPos, int track)
{
    if (!_doc)
        return;
    am::TrackMenuState state;
    state.trackCount = _doc->TrackCount();
    // Host and clip ring are both optional; without them the menu is built as for an empty ring.
    ClipRing *ring = _host ? _host->clipRing() : nullptr;
    state.ringFilled = ring && !ring->isEmpty();
    const std::vector<MenuItem> items = am::trackMenu(state);
    const int id = userDialogs().chooseMenu(items);
    // chooseMenu() may return an id that is not among the entries, for instance when nothing was
    // chosen; such an id ends the call here.
    if (!am::offers(items, id))
        return;
    switch (id) {
    case am::kTrackMarker: {
        LocatorPos pos = 0;
        // The click is turned into a position after the menu has closed, so the view's scroll
        // position and zoom at that moment count.
        if (_tracks)
            pos = _tracks->locatorAtX(_tracks->mapFromGlobal(globalPos).x());
        // A click to the right of the last clip may lie beyond the end; in an arrangement of
        // length 48000 the marker is then set at 48000.
        pos = std::clamp<LocatorPos>(pos, 0, LocatorPos(docLength()));
        if (CommandManager *mgr = CmdMgr())
            arrangermarkers::addTextMarker(*mgr, ref_ptr<TextMarkerList>(_doc->TextMarkers().get()), pos, QString());
        break;
    }
    case am::kTrackPaste:
        editPaste(track);
        break;
    case am::kTrackInsert:
        insertTrack(_doc, track);
        break;
    case am::kTrackDelete:
        deleteTrack(_doc, track);
        break;
    case am::kTrackDuplicate:
        duplicateTrack(_doc, track);
        break;
    default:
        break;
    }
}

void MTArrangerControl::clipMenu(const QPoint &)
{
    // The entries act on selected clips, so no menu opens without one. This also makes the at(0)
    // further down valid.
    if (!_tracks || _tracks->selectedClips().count() == 0)
        return;
    am::ClipMenuState state;
    state.selected = _tracks->selectedClips().count();
    // The four counts are passed by position: frozen, duck masters, under the locator, muted.
    // countMenuStates() uses the same order, and swapping two of them would still compile.
    _tracks->countSelectedClipStates(&state.frozen, &state.duckMasters, &state.underLocator, &state.muted);
    // True only if exactly one clip is selected and it is the very clip whose ducking is being
    // edited. The objects are compared, not their contents.
    state.onlyIsDuckClip = state.selected == 1 && _tracks->duckClip() &&
                           _tracks->duckClip().get() == _tracks->selectedClips().at(0).get();
    state.mixerOpen = _mixer != nullptr;
    state.dbAvailable = _host && _host->dbAvailable();
    const std::vector<MenuItem> items =
        am::clipMenu(state, [this](const QString &m, const QString &c) { return menuKey(m, c); });
    const int id = userDialogs().chooseMenu(items);
    if (am::offers(items, id))
        runClipMenuEntry(id);
}

// Maps a chosen id to its command. The commands' return codes are dropped here, so a failure
// reaches the user only if the command itself reports it.
void MTArrangerControl::runClipMenuEntry(int id)
{
    // The selection is read again: the event loop ran while the menu was open.
    switch (id) {
    case am::kClipEdit:
        editClip();
        break;
    case am::kClipProperties:
        propertiesClip();
        break;
    case am::kClipDelete:
        deleteClips();
        break;
    case am::kClipMoveToPool:
        moveClipsToClipboard();
        break;
    case am::kClipCopyToPool:
        copyClipsToClipboard();
        break;
    case am::kClipDuplicateNext:
        duplicateClips();
        break;
    case am::kClipDuplicateSame:
        duplicateClipsSameTrack();
        break;
    case am::kClipSplit:
        splitClips();
        break;
    case am::kClipFreeze:
        freezeClips();
        break;
    case am::kClipMelt:
        meltClips();
        break;
    case am::kClipMute:
        muteClips();
        break;
    case am::kClipUnmute:
        unmuteClips();
        break;
    case am::kClipStandardFade:
        setStandardFade();
        break;
    case am::kClipDuck:
        duckClips();
        break;
    case am::kClipUnduck:
        // If the clip whose ducking is being edited is among those about to lose it, editing ends
        // first; otherwise the view would go on editing a clip that is no longer a duck master.
        // toggleDuckClips() does the same.
        if (_tracks && _tracks->duckClip() && _tracks->isSelected(_tracks->duckClip().get()))
            _tracks->setDuckClip({});
        unduckClips();
        break;
    case am::kClipStopEditDuck:
        if (_tracks)
            _tracks->setDuckClip({});
        break;
    case am::kClipEditDuck:
        // The count is tested again because the selection may have become empty since the menu was
        // built, and at(0) needs an element.
        if (_tracks && _tracks->selectedClips().count() > 0)
            _tracks->setDuckClip(_tracks->selectedClips().at(0));
        break;
    case am::kClipNormalize:
        normalizeClips();
        break;
    // Both entries run the same command; they differ only in the menu.
    case am::kClipAddToMixer:
    case am::kClipOpenMixer:
        mixClips();
        break;
    case am::kClipToTake:
        merge2TakeArrangerClips();
        break;
    case am::kClipToFile:
        merge2FileArrangerClips();
        break;
    case am::kClipToDatabase:
        merge2DBArrangerClips();
        break;
    default:
        break;
    }
}

void MTArrangerControl::selectionMenu(const QPoint &)
{
    // A length of 0 means that there is no time selection, so there is nothing to offer.
    if (_selectionLength <= 0)
        return;
    const bool dbExport = _host && _host->dbAvailable();
    const std::vector<MenuItem> items =
        am::selectionMenu(dbExport, [this](const QString &m, const QString &c) { return menuKey(m, c); });
    const int id = userDialogs().chooseMenu(items);
    if (am::offers(items, id))
        runSelectionMenuEntry(id);
}

void MTArrangerControl::runSelectionMenuEntry(int id)
{
    switch (id) {
    case am::kSelCut:
        cutArrangerSelection();
        break;
    case am::kSelCopy:
        copyArrangerSelection();
        break;
    case am::kSelToDatabase:
        merge2DBArrangerSelection();
        break;
    case am::kSelToFile:
        merge2FileArrangerSelection();
        break;
    case am::kSelToTake:
        merge2TakeArrangerSelection();
        break;
    case am::kSelClear:
        // Clearing keeps the start and sets the length to 0, which is what selectionMenu() tests
        // for.
        selectionChanged(_selectionStart, 0);
        break;
    default:
        break;
    }
}

// ---- operations reached by name ----

bool MTArrangerControl::invokeRange(const char *name, const ref_ptr<ArrangerDoc> &arrangement, LocatorPos start,
                                    LocatorDiff length, int &result)
{
    // The result is reset first, so an operation that is not found leaves 0 there. Callers that
    // must tell this from success have to look at the returned bool.
    result = 0;
    // Qt finds the method by its name and the type names in Q_ARG, so these must match the
    // declared signature. The direct connection runs it at once in this thread, which the return
    // value needs.
    if (QMetaObject::invokeMethod(this, name, Qt::DirectConnection, Q_RETURN_ARG(int, result),
                                  Q_ARG(ref_ptr<ArrangerDoc>, arrangement), Q_ARG(LocatorPos, start),
                                  Q_ARG(LocatorDiff, length)))
        return true;
    logMessage("arranger: %s %d %d (not available)\n", name, int(start), int(length));
    return false;
}

// Like invokeRange(), but for a list of clips and without a log entry on failure: mixClips() then
// emits the view's signal instead.
bool MTArrangerControl::invokeClipList(const char *name, const ClipDocList &clips, int &result)
{
    result = 0;
    return QMetaObject::invokeMethod(this, name, Qt::DirectConnection, Q_RETURN_ARG(int, result),
                                     Q_ARG(ref_ptr<ArrangerDoc>, _doc), Q_ARG(ClipDocList, clips));
}

// ---- the selection commands ----

int MTArrangerControl::deleteClips(ref_ptr<ArrangerDoc> arrangement, const ClipDocList &clips)
{
    CommandManager *mgr = CmdMgr();
    if (!mgr || !arrangement)
        return rc::NO_OBJECT;
    // The callback lets the host, the view and the mixer drop a clip that is being deleted, so
    // that none of them goes on showing it.
    const int r =
        arrangeractions::deleteClips(*mgr, *arrangement, clips, [this](const ref_ptr<ClipDoc> &c) { forgetClipEverywhere(c); });
    // Runs even if the deletion failed, so the view's selection is brought in line with whatever
    // has actually been removed.
    if (_tracks)
        _tracks->forgetRemovedClips();
    return r;
}

int MTArrangerControl::selectAllClips()
{
    if (!_doc)
        return rc::NO_OBJECT;
    ClipDocList all;
    for (int t = 0; t < _doc->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = _doc->Track(t);
        // The test of track in the loop condition skips a missing track without leaving the outer
        // loop.
        for (int k = 0; track && k < track->ClipCount(); ++k)
            all.append(track->Clip(k));
    }
    if (_tracks)
        _tracks->setSelectedClips(all, true);
    return 0;
}

int MTArrangerControl::editClip()
{
    const ClipDocList clips = selection();
    if (clips.count() == 0)
        return 0;
    // The call by name passes a clip, so it looks for an overload with one argument and does not
    // come back to this method. If there is none, the view's signal is sent instead; _tracks is
    // valid there because the clip came from it.
    if (!QMetaObject::invokeMethod(this, "editClip", Qt::DirectConnection, Q_ARG(ref_ptr<ClipDoc>, clips.at(0))))
        emit _tracks->editClip(clips.at(0));
    // Comes after the clip has been opened, so that an editor opened by the call above can get the
    // position as well.
    if (_host && _host->settings().arrangerSyncLocator)
        _host->syncCutterLocators(_locator);
    return 0;
}

int MTArrangerControl::propertiesClip()
{
    const ClipDocList clips = selection();
    if (clips.count() == 0)
        return 0;
    int r = 0;
    if (!QMetaObject::invokeMethod(this, "propertiesClip", Qt::DirectConnection, Q_RETURN_ARG(int, r),
                                   Q_ARG(ref_ptr<ClipDoc>, clips.at(0))))
        emit _tracks->propertiesClip(clips.at(0));
    // If the signal was used, r is still 0, so only the call by name can report a failure.
    if (r != 0)
        RM_LOG_FAILURE("propertiesClip( clip )", r);
    return r;
}

int MTArrangerControl::deleteClips()
{
    // The list is taken before the question is asked, so the clips deleted are the ones that were
    // counted in it, even if the selection changes meanwhile.
    const ClipDocList clips = selection();
    if (clips.count() == 0)
        return 0;
    if (!_doc)
        return rc::NO_OBJECT;
    // Here the setting only changes the wording of the question; the deletion below is called in
    // the same way in both cases.
    const bool alsoPool = _host && _host->settings().deleteMovesClip;
    const int answer = userDialogs().question(tr("Clips löschen"), am::deleteQuestion(clips.count(), alsoPool),
                                              {tr("Ja"), tr("Nein")}, 0, 1);
    // The answer is the index of the button, so 0 is "Ja" and everything else leaves the clips
    // alone.
    if (answer != 0)
        return 0;
    return deleteClips(_doc, clips);
}

int MTArrangerControl::duplicateClips()
{
    // The last argument chooses the target: false here, true for the same track in
    // duplicateClipsSameTrack().
    return _doc ? duplicateClips(_doc, selection(), false) : int(rc::NO_OBJECT);
}

int MTArrangerControl::duplicateClipsSameTrack()
{
    return _doc ? duplicateClips(_doc, selection(), true) : int(rc::NO_OBJECT);
}

int MTArrangerControl::normalizeClips()
{
    CommandManager *mgr = CmdMgr();
    // The host is needed too, because the target level comes from its settings.
    if (!_doc || !mgr || !_host)
        return rc::NO_OBJECT;
    return arrangeractions::normalizeClips(*mgr, selection(), _host->settings().normalizeLevel);
}

// Common path of the freeze, mute and duck commands: one state is switched on or off for the whole
// selection.
int MTArrangerControl::setSelectionState(int which, bool on)
{
    CommandManager *mgr = CmdMgr();
    if (!_doc || !mgr)
        return rc::NO_OBJECT;
    using arrangeractions::PlacementState;
    const PlacementState state = which == kMenuStateMuted    ? PlacementState::Muted
                                 : which == kMenuStateFrozen ? PlacementState::Frozen
                                                    : PlacementState::DuckMaster;
    // Applies the default duck template to a clip. No default path, or no view, gives 0 and thus
    // no error: the clip can become a duck master without a template.
    const auto duckTemplate = [this](const ref_ptr<ClipDoc> &clip) {
        const QString path = templateDefaultPath(QStringLiteral(".duck"));
        return path.isEmpty() || !_tracks ? 0 : _tracks->setDuckFromTemplate(clip, path);
    };
    return arrangeractions::setClipsState(*mgr, *_doc, selection(), state, on, duckTemplate);
}

namespace {

struct MenuStateCounts {
    int frozen = 0, duck = 0, under = 0, muted = 0;
};

// Without a view the counts stay 0, which fits the empty list that selection() returns then.
MenuStateCounts countMenuStates(const ArrangerEdit *view)
{
    MenuStateCounts c;
    if (view)
        view->countSelectedClipStates(&c.frozen, &c.duck, &c.under, &c.muted);
    return c;
}

} // namespace

int MTArrangerControl::toggleFreezeClips()
{
    // The state is switched off only if all selected clips have it. With 1 of 3 frozen, 1 < 3
    // holds and all three are frozen; with 3 of 3 they are melted. Muting and ducking follow the
    // same rule.
    return setSelectionState(kMenuStateFrozen, countMenuStates(_tracks).frozen < selection().count());
}

int MTArrangerControl::freezeClips()
{
    return setSelectionState(kMenuStateFrozen, true);
}

int MTArrangerControl::meltClips()
{
    return setSelectionState(kMenuStateFrozen, false);
}

int MTArrangerControl::toggleMuteClips()
{
    return setSelectionState(kMenuStateMuted, countMenuStates(_tracks).muted < selection().count());
}

int MTArrangerControl::muteClips()
{
    return setSelectionState(kMenuStateMuted, true);
}

int MTArrangerControl::unmuteClips()
{
    return setSelectionState(kMenuStateMuted, false);
}

int MTArrangerControl::toggleDuckClips()
{
    if (countMenuStates(_tracks).duck < selection().count())
        return setSelectionState(kMenuStateDuckMaster, true);
    // Only the way off gets here. The clip being edited is released before its ducking is removed,
    // as in the menu entry.
    if (_tracks && _tracks->duckClip() && _tracks->isSelected(_tracks->duckClip().get()))
        _tracks->setDuckClip({});
    return setSelectionState(kMenuStateDuckMaster, false);
}

int MTArrangerControl::duckClips()
{
    return setSelectionState(kMenuStateDuckMaster, true);
}

int MTArrangerControl::unduckClips()
{
    return setSelectionState(kMenuStateDuckMaster, false);
}

int MTArrangerControl::toggleEditDuckClips()
{
    if (!_tracks)
        return 0;
    const ClipDocList clips = selection();
    // Works on the first selected clip only. With A and B selected, the first call starts editing
    // A and the next one ends it; with nothing selected, a running edit is ended.
    if (clips.count() > 0 && _tracks->duckClip().get() != clips.at(0).get())
        _tracks->setDuckClip(clips.at(0));
    else if (_tracks->duckClip())
        _tracks->setDuckClip({});
    return 0;
}

int MTArrangerControl::mixClips()
{
    if (!_doc)
        return rc::NO_OBJECT;
    const ClipDocList clips = selection();
    int r = 0;
    // If the operation cannot be called by name, the request goes out as the view's signal, and r
    // stays 0 because a signal brings back no result.
    if (!invokeClipList("mixClips", clips, r) && _tracks)
        emit _tracks->mixClips(_doc, clips);
    return r;
}

int MTArrangerControl::splitClips()
{
    // The cut is made at the current locator; the selection only says which clips are meant.
    return _doc ? splitClips(_doc, selection(), _locator) : int(rc::NO_OBJECT);
}

int MTArrangerControl::copyClipsToClipboard()
{
    if (!_doc)
        return rc::NO_OBJECT;
    const ClipDocList clips = selection();
    int r = 0;
    // The argument true is what sets copying apart from moving, which passes false for the same
    // parameter.
    if (!QMetaObject::invokeMethod(this, "copyClipsToClipboard", Qt::DirectConnection, Q_RETURN_ARG(int, r),
                                   Q_ARG(ClipDocList, clips), Q_ARG(bool, true)) &&
        _tracks)
        emit _tracks->copyClipsToClipboard(clips, true);
    return r;
}

int MTArrangerControl::moveClipsToClipboard()
{
    CommandManager *mgr = CmdMgr();
    if (!_doc || !mgr)
        return rc::NO_OBJECT;
    // Taken before the deletion, since the view forgets removed clips and selection() would no
    // longer return them for the copy.
    const ClipDocList clips = selection();
    // The group joins the deletion and the copy into one command. group.end() is reached only if
    // both steps returned 0.
    CommandGroup group(*mgr, tr("Clips ins Clipboard verschieben"), true, false);
    // Calls the overload with an arrangement, which asks no question; the user has already decided
    // by choosing to move.
    if (const int r = deleteClips(_doc, clips); r != 0) {
        RM_LOG_FAILURE("deleteClips( _doc, copy )", r);
        return r;
    }
    int r = 0;
    // Clones keep their creation time.
    if (!QMetaObject::invokeMethod(this, "copyClipsToClipboard", Qt::DirectConnection, Q_RETURN_ARG(int, r),
                                   Q_ARG(ClipDocList, clips), Q_ARG(bool, false)) &&
        _tracks)
        emit _tracks->copyClipsToClipboard(clips, false);
    if (r != 0) {
        RM_LOG_FAILURE("copyClipsToClipboard( copy, false )", r);
        return r;
    }
    return group.end();
}

int MTArrangerControl::setStandardFade()
{
    CommandManager *mgr = CmdMgr();
    const ClipDocList clips = selection();
    // Unlike most commands here, this one treats an empty selection as an error, not as nothing to
    // do.
    if (!_doc || !mgr || !_tracks || clips.count() == 0)
        return rc::NO_OBJECT;
    const QString path = templateDefaultPath(QStringLiteral(".fade"));
    // Having no default fade template is not an error; the clips simply keep their fades.
    if (path.isEmpty())
        return 0;
    CommandGroup group(*mgr, tr("Standard Ein-/Ausblende setzen"), true, false);
    // The fade-in is set first, then the fade-out, both inside the one group. A failure in either
    // leaves the method before group.end().
    for (const bool fadeOut : {false, true})
        if (const int r = _tracks->setFadeFromTemplate(fadeOut, clips, path, false); r != 0) {
            RM_LOG_FAILURE("setFadeFromTemplate( fadeOut, selection, path )", r);
            return r;
        }
    // Whatever code the end of the group gives, the caller sees only 0 or rc::NO_OBJECT.
    return group.end() == 0 ? 0 : int(rc::NO_OBJECT);
}

// ---- tracks: the last one ----

int MTArrangerControl::deleteTrack()
{
    if (!_doc || _doc->TrackCount() == 0)
        return rc::NO_OBJECT;
    // Track numbers start at 0, so with 5 tracks the last one is number 4. The test above keeps
    // the index from becoming -1.
    return deleteTrack(_doc, _doc->TrackCount() - 1);
}

int MTArrangerControl::duplicateTrack()
{
    if (!_doc || _doc->TrackCount() == 0)
        return rc::NO_OBJECT;
    return duplicateTrack(_doc, _doc->TrackCount() - 1);
}

int MTArrangerControl::insertTrack()
{
    if (!_doc)
        return rc::NO_OBJECT;
    // The index is that of the last track, 4 with 5 tracks. An arrangement without tracks gives 0
    // instead of -1, so inserting works there, while deleting and duplicating are refused.
    return insertTrack(_doc, std::max(0, _doc->TrackCount() - 1));
}

// ---- the time selection ----

int MTArrangerControl::cutArrangerSelection()
{
    int r = 0;
    // If no such operation exists, invokeRange() logs it and r is 0, the same value as for
    // success. copyArrangerSelection() behaves alike.
    invokeRange("cutArrangerSelection", _doc, _selectionStart, _selectionLength, r);
    return r;
}

int MTArrangerControl::copyArrangerSelection()
{
    int r = 0;
    invokeRange("copyArrangerSelection", _doc, _selectionStart, _selectionLength, r);
    return r;
}

int MTArrangerControl::merge2DBArrangerSelection()
{
    // This start value is returned only when there is no arrangement; invokeRange() overwrites it
    // with 0 or with the operation's own result. The file and take variants work the same way.
    int r = rc::NO_OBJECT;
    if (_doc)
        invokeRange("merge2DBArrangerSelection", _doc, _selectionStart, _selectionLength, r);
    return r;
}

int MTArrangerControl::merge2FileArrangerSelection()
{
    int r = rc::NO_OBJECT;
    if (_doc)
        invokeRange("merge2FileArrangerSelection", _doc, _selectionStart, _selectionLength, r);
    return r;
}

int MTArrangerControl::merge2TakeArrangerSelection()
{
    int r = rc::NO_OBJECT;
    if (_doc)
        invokeRange("merge2TakeArrangerSelection", _doc, _selectionStart, _selectionLength, r);
    return r;
}

// ---- mixdowns of the selected clips ----

namespace {

// The temporary arrangement of the clips, with the first and last sample they cover.
ref_ptr<ArrangerDoc> arrangementOf(QObject *control, const ClipDocList &clips, LocatorPos &start, LocatorPos &end)
{
    ref_ptr<ArrangerDoc> result;
    // The operation is tried with two orders of arguments, first the positions and then the clips,
    // after that the other way round. The positions are passed by reference, so the called method
    // writes straight into the caller's variables; this needs the direct connection.
    if (QMetaObject::invokeMethod(control, "createArrangementFromSelection", Qt::DirectConnection,
                                  Q_RETURN_ARG(ref_ptr<ArrangerDoc>, result), Q_ARG(LocatorPos &, start),
                                  Q_ARG(LocatorPos &, end), Q_ARG(ClipDocList, clips)))
        return result;
    if (QMetaObject::invokeMethod(control, "createArrangementFromSelection", Qt::DirectConnection,
                                  Q_RETURN_ARG(ref_ptr<ArrangerDoc>, result), Q_ARG(ClipDocList, clips),
                                  Q_ARG(LocatorPos &, start), Q_ARG(LocatorPos &, end)))
        return result;
    logMessage("arranger: createArrangementFromSelection %d (not available)\n", clips.count());
    // A null result may mean that the operation was not found or that it returned nothing; the
    // three callers treat both as rc::NO_OBJECT.
    return {};
}

} // namespace

int MTArrangerControl::merge2TakeArrangerClips()
{
    LocatorPos start = 0, end = 0;
    const ref_ptr<ArrangerDoc> temp = arrangementOf(this, selection(), start, end);
    if (!temp)
        return rc::NO_OBJECT;
    int r = 0;
    // The clips' own arrangement takes the place of _doc, so the mixdown is the same operation as
    // for a time selection but contains only these clips. Start and length come from the range
    // that arrangementOf() filled in.
    invokeRange("merge2TakeArrangerSelection", temp, start, end - start, r);
    return r;
}

int MTArrangerControl::merge2FileArrangerClips()
{
    LocatorPos start = 0, end = 0;
    const ref_ptr<ArrangerDoc> temp = arrangementOf(this, selection(), start, end);
    if (!temp)
        return rc::NO_OBJECT;
    int r = 0;
    invokeRange("merge2FileArrangerSelection", temp, start, end - start, r);
    return r;
}

int MTArrangerControl::merge2DBArrangerClips()
{
    // Kept in a variable because the title below must come from the same clips as the temporary
    // arrangement.
    const ClipDocList clips = selection();
    LocatorPos start = 0, end = 0;
    const ref_ptr<ArrangerDoc> temp = arrangementOf(this, clips, start, end);
    if (!temp)
        return rc::NO_OBJECT;
    // One clip gives its title; several leave it to the export (project name and times).
    const QString title = clips.count() == 1 ? clips.at(0)->Title() : QString();
    int r = 0;
    // The variant that accepts a title is tried first. If it cannot be called, the export runs
    // through the plain operation and the title is lost.
    if (QMetaObject::invokeMethod(this, "_merge2DBArrangerSelection", Qt::DirectConnection, Q_RETURN_ARG(int, r),
                                  Q_ARG(ref_ptr<ArrangerDoc>, temp), Q_ARG(QString, title), Q_ARG(LocatorPos, start),
                                  Q_ARG(LocatorDiff, end - start)))
        return r;
    invokeRange("merge2DBArrangerSelection", temp, start, end - start, r);
    return r;
}
