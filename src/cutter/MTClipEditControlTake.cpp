// The cutter's takes: its selection (or the whole clip) into the pool, the database, a file,
// or rendered into a take file that goes to the pool, the arranger track below the clip, or
// back into the clip in place of the selection.

#include "cutter/MTClipEditControl.h"

#include "basic/fileutil.h"
#include "basic/log.h"
#include "basic/resultcodes.h"
#include "control/ControllerInterfaces.h"
#include "control/ICutterHost.h"
#include "control/ITakeTools.h"
#include "control/settings/MTSettings.h"
#include "cutter/MTClipEditor.h"
#include "doc/actions/ClipActions.h"
#include "doc/clip/ClipDoc.h"
#include "doc/command/CommandGroup.h"
#include "doc/command/CommandManager.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "doc/track/TrackDoc.h"
#include "file/AudioFormat.h"
#include "gui/fxrack/FXRackControl.h"
#include "gui/take/CreateTakeDialog.h"
#include "VST/FXStackDoc.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// The range a take renders: the selection, else the whole clip.
struct TakeRange {
    LocatorPos start = 0;
    LocatorDiff length = 0;
    // Kept apart from the length, because a selection over the whole clip and no selection at all
    // give the same range. replaceRangeByTake needs to know which it was.
    bool selected = false;
};

// First extension of the format, without its dot. The list is split at the dots and empty parts
// are dropped, so ".aif.aiff" gives "aif". A null or empty list falls back to "wav".
QString formatExtension(const AudioFormat &format)
{
    const QStringList parts = QString::fromUtf8(format.extensions ? format.extensions : "")
                                  .split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QStringLiteral("wav") : parts.first();
}

} // namespace

// The effect choice for this cutter, 2 for index 0 and 3 for the others. It goes to
// askTakeFileName as well as to setFXMode, where _SelectionToTake passes 0 instead if no effects
// are wanted.
int MTClipEditControl::takeFXChoice() const
{
    return _index == 0 ? 2 : 3;
}

// Copies the selection into the pool. Unlike the other exports here it doesn't fall back to the
// whole clip: if rangeCopy gives nothing, the result is INVALID_ARGUMENT.
int MTClipEditControl::SelectionToClipboard()
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return rc::NO_OBJECT;
    // An unfocused cutter does nothing and returns 0, so a caller can't take 0 as proof that a
    // clip was added.
    if (!isFocused())
        return 0;
    const ref_ptr<ClipDoc> copy = rangeCopy(SelectionStart(), SelectionLength());
    if (!copy)
        return rc::INVALID_ARGUMENT;
    IClipBoardControl *pool = _host ? _host->clipBoard() : nullptr;
    const int r = pool ? pool->addClip(copy, true, true) : rc::NO_OBJECT;
    if (r != 0)
        RM_LOG_FAILURE("App()->ClipBoard()->addClip( clip, true, true )", r);
    return r;
}

int MTClipEditControl::SelectionToTake()
{
    return _SelectionToTake(false);
}

// Passing true brings up the dialog even if the user has switched it off for ordinary takes.
int MTClipEditControl::SelectionToTakeAsk()
{
    return _SelectionToTake(true);
}

// Renders the selection, or the whole clip if there is none, into the database under the clip's
// title.
int MTClipEditControl::SelectionToDB()
{
    if (!isFocused())
        return 0;
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return rc::INVALID_ARGUMENT;
    // The tools belong to this call and are destroyed at its end, so a reference from
    // take->tools() must not be kept any longer.
    std::unique_ptr<ITakeTools> take = _host ? _host->takeTools() : nullptr;
    if (!take) {
        RM_LOG_FAILURE("App()->mergeTools()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    // A length below 1 counts as no selection. The range then starts at 0 and runs over the whole
    // clip.
    const bool selected = SelectionLength() >= 1;
    const LocatorPos s = selected ? SelectionStart() : 0;
    const LocatorDiff l = selected ? SelectionLength() : clip->Length();
    // The host needs no check from here on, since take could only have come from it. The markers
    // have to be added before the merge call that writes them.
    if (_host->settings().exportMarker && clip->TextMarkers())
        take->tools().addMergeMarker(clip->TextMarkers(), 0);
    const int r = take->tools().mergeClip2DB(clip, clip->Title(), s, int(l));
    if (r != 0)
        RM_LOG_FAILURE("mt.mergeClip2DB( clip, clip->Title(), s, l)", r);
    return r;
}

int MTClipEditControl::SelectionToFile()
{
    if (!isFocused())
        return 0;
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return rc::INVALID_ARGUMENT;
    std::unique_ptr<ITakeTools> take = _host ? _host->takeTools() : nullptr;
    if (!take) {
        RM_LOG_FAILURE("App()->mergeTools()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    const bool selected = SelectionLength() >= 1;
    const LocatorPos start = selected ? SelectionStart() : 0;
    const LocatorDiff length = selected ? SelectionLength() : clip->Length();
    // Starting values for the file dialog. The same two variables go on to mergeClip.
    int channelSelectionMode = MergeTools::CHANNELSELECTION_ALL;
    AudioFormat fmt = defaultAudioFormat();
    const QString path = take->askTakeFileName(clip->Channels(), channelSelectionMode, length, fmt, takeFXChoice());
    // An empty path means that no file was chosen. This ends the call with 0 and nothing is
    // rendered.
    if (path.isEmpty())
        return 0;
    if (_host->settings().exportMarker && clip->TextMarkers())
        take->tools().addMergeMarker(clip->TextMarkers(), 0);
    const int r = take->tools().mergeClip(clip, start, int(length), channelSelectionMode, path, &fmt, true, true);
    if (r != 0)
        RM_LOG_FAILURE("mt.mergeClip( clip, start, length, channelSelectionMode, path, fmt, true, true )", r);
    return r;
}

// Renders the range into a file in the take folder and hands that file on: replaceRangeByTake puts
// it back into the clip, placeTake puts it into the pool and, if asked, on the arranger. The clip
// itself is untouched until the render has succeeded. With asCutter the dialog is shown regardless
// of the settings.
int MTClipEditControl::_SelectionToTake(bool asCutter)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    if (!clip)
        return rc::NO_OBJECT;
    if (!isFocused() || !_host)
        return 0;
    MTSettings &settings = _host->settings();

    TakeRange range;
    range.selected = SelectionLength() >= 1;
    range.start = range.selected ? SelectionStart() : 0;
    range.length = range.selected ? SelectionLength() : clip->Length();

    // What stands when no dialog is shown.
    const QString proposed = _host->uniqueName(clip->Title());
    QString name = proposed;
    // The answer remembered from the last dialog. It comes from the settings and may be out of
    // range, which is why the target is checked again below.
    int target = settings.lastMergeCutterTakeAnswer;
    int chSelect = MergeTools::CHANNELSELECTION_ALL;
    bool withFX = false;
    double ratio = 1.0;

    if (settings.askForCutterTakeName || asCutter) {
        CreateTakeDialog dialog(_form);
        CreateTakeDialog::Setup setup;
        setup.name = proposed;
        setup.channels = clip->Channels();
        // Without a rack or a stack both effect fields of the setup keep their defaults.
        if (_rackControl && _rackControl->stack()) {
            setup.hasFXStack = true;
            setup.fxActive = _rackControl->stack()->hasActiveEffect();
        }
        setup.length = range.length;
        setup.asCutter = asCutter;
        setup.cutterCaption = globalActionText(ActSelectionToTakeAsk);
        dialog.prepare(setup);
        const int result = userDialogs().execDialog(dialog);
        // Results above Cancelled and up to ToCutter are accepted. Any other one returns 0 before
        // a setting is changed or a file is written.
        if (result <= CreateTakeDialog::Cancelled || result > CreateTakeDialog::ToCutter)
            return 0;
        target = result;
        // Only the ordinary command remembers its answer and the show-again choice. A run with
        // asCutter leaves both as they were, so it can't change what the next ordinary take does.
        if (!asCutter) {
            settings.lastMergeCutterTakeAnswer = result;
            settings.askForCutterTakeName = !dialog.showAgain->isChecked();
        }
        // A name made up of blanks is empty after trimming and is replaced by the proposed one.
        name = dialog.textEdit->text().trimmed();
        if (name.isEmpty())
            name = proposed;
        // The dialog is closed by now, so isVisible() would be false for each of its widgets.
        // isVisibleTo tells whether the box was shown within the dialog, so a hidden but checked
        // box doesn't switch the effects on.
        withFX = dialog.enableFX->isVisibleTo(&dialog) && dialog.enableFX->isChecked();
        chSelect = dialog.channelSelection(clip->Channels());
        ratio = dialog.tempoRatio(range.length);
    }
    // A mono clip overrides both the dialog's choice and the default.
    if (clip->Channels() == 1)
        chSelect = 1;
    // Catches a remembered answer outside the known targets. The take then goes to the pool, which
    // leaves the clip and the arranger alone.
    if (target < CreateTakeDialog::ToArranger || target > CreateTakeDialog::ToCutter)
        target = CreateTakeDialog::ToClipboard;

    std::unique_ptr<ITakeTools> take = _host->takeTools();
    if (!take) {
        RM_LOG_FAILURE("App()->mergeTools()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    const QString dir = take->takeDir();
    if (dir.isEmpty()) {
        RM_LOG_FAILURE("MergeController()->projectDir()", rc::NO_OBJECT);
        return rc::NO_OBJECT;
    }
    MergeTools &mt = take->tools();
    if (settings.exportMarker && clip->TextMarkers())
        mt.addMergeMarker(clip->TextMarkers(), 0);
    // Effects and tempo have to be set before mergeClip runs. If no dialog was shown, withFX is
    // false and the ratio is 1.0, so the take is rendered dry and at its own tempo.
    take->setFXMode(withFX ? takeFXChoice() : 0);
    take->setTempoRatio(ratio);
    AudioFormat fmt = defaultAudioFormat();
    // Two channels are written if all are selected, otherwise one.
    fmt.channels = chSelect == MergeTools::CHANNELSELECTION_ALL ? 2 : 1;
    // The take's name comes from a title, which may hold anything: one plain name inside
    // the project folder, never a path out of it.
    QString base = toSafeFileName(name);
    // A name may have nothing left once it has been made safe for a file, and the file would then
    // be called just ".wav".
    if (base.isEmpty())
        base = QStringLiteral("Take");
    const QString fname =
        uniqueFileName(base + QLatin1Char('.') + formatExtension(fmt), dir, QStringLiteral(" (%0)"));
    // A take that goes back into the clip is rendered without the clip's gain, because the clip
    // still applies it. With a gain of 0.5 the passage would otherwise end up at 0.25.
    const bool applyClipGain = target != CreateTakeDialog::ToCutter;
    int r = mt.mergeClip(clip, range.start, int(range.length), chSelect, fname, &fmt, applyClipGain, false);
    if (r != 0) {
        RM_LOG_FAILURE("mt.mergeClip( clip, start, length, chSelect, fname, fmt, applyClipGain, false )", r);
        return r;
    }
    return target == CreateTakeDialog::ToCutter ? replaceRangeByTake(fname, range.start, range.selected)
                                                 : placeTake(fname, target, range.start);
}

int MTClipEditControl::replaceRangeByTake(const QString &fname, LocatorPos start, bool selected)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    CommandManager *mgr = CmdMgr();
    if (!clip || !mgr)
        return rc::NO_OBJECT;
    // The take is built as a separate clip with a command manager of its own, so adding its region
    // doesn't show up in the document's undo history. Failing here leaves the document untouched,
    // as the group isn't open yet.
    CommandManager tmpmgr;
    const ref_ptr<ClipDoc> take(new ClipDoc());
    int r = AddRegion(&tmpmgr, take, 0, fname, 0, -1);
    if (r != 0) {
        RM_LOG_FAILURE("AddRegion( &tmpmgr, take, 0, fname, 0, -1 )", r);
        return r;
    }
    // Every step below is one undo step; a failure leaves the group unended, which rolls
    // the clip back to what it was.
    CommandGroup grp(*mgr, globalActionText(ActSelectionToTakeAsk));
    // Runs at both ends of the group: here before the first edit, and again once the new edit
    // locator and selection are set.
    if ((r = executeEditorSetupCommand()) != 0) {
        RM_LOG_FAILURE("executeEditorSetupCommand()", r);
        return r;
    }
    // Copies, not references. Taking out the range and inserting the take can alter the clip's
    // fades, and these values are put back afterwards.
    const FadeParams fadein = clip->Fadein();
    const FadeParams fadeout = clip->Fadeout();
    // The place where the take goes in: the start of the selection, or 0 if the whole clip is
    // replaced.
    LocatorPos p = 0;
    if (selected) {
        p = start;
        if ((r = SkipClipRegion(mgr, clip, p, SelectionLength())) != 0) {
            RM_LOG_FAILURE("SkipClipRegion( CmdMgr(), Clip(), p, SelectionLength() )", r);
            return r;
        }
    } else if ((r = SkipClipRegion(mgr, clip, 0, clip->Length())) != 0) {
        RM_LOG_FAILURE("SkipClipRegion( CmdMgr(), Clip(), 0, Clip()->Length() )", r);
        return r;
    }
    // Must follow the skip. Inserted first, the take would lie at p and be taken out again with
    // the old range.
    if ((r = InsertClipIntoClip(mgr, clip, take, p)) != 0) {
        RM_LOG_FAILURE("InsertClipIntoClip( CmdMgr(), Clip(), take, p )", r);
        return r;
    }
    if ((r = SetClipFadeIn(mgr, clip, fadein)) != 0) {
        RM_LOG_FAILURE("SetClipFadeIn( CmdMgr(), Clip(), fadein )", r);
        return r;
    }
    if ((r = SetClipFadeOut(mgr, clip, fadeout)) != 0) {
        RM_LOG_FAILURE("SetClipFadeOut( CmdMgr(), Clip(), fadeout )", r);
        return r;
    }
    emit DocLengthChanged(docLength());
    setEditLocator(p);
    // Selects the take by its own length, which can differ from the old selection, for instance
    // after a change of tempo.
    setSelection(p, take->Length());
    if ((r = executeEditorSetupCommand()) != 0) {
        RM_LOG_FAILURE("executeEditorSetupCommand()", r);
        return r;
    }
    if ((r = grp.end()) != 0)
        RM_LOG_FAILURE("grp.end()", r);
    return r;
}

// Puts the rendered file into the pool and, for ToArranger, a copy of it on the next track. The
// host is used unchecked, since _SelectionToTake has already returned if there is none.
int MTClipEditControl::placeTake(const QString &fname, int target, LocatorPos start)
{
    const ref_ptr<ClipDoc> clip = ClipEditControl::Clip();
    IClipBoardControl *pool = _host->clipBoard();
    // The pool names a take after its file; one outside the project keeps its whole path, so
    // that the user can tell it from a project file of the same name. Asked of the project
    // itself, not of the folder the take was written to.
    const QString takeTitle = isInsideDirectory(fname) ? QFileInfo(fname).fileName() : fname;
    ref_ptr<ClipDoc> take;
    int r = pool ? pool->addClipFromFile(fname, takeTitle, false, &take, true) : rc::NO_OBJECT;
    // A call that reports success but hands back no clip is treated as a failure, because take is
    // cloned further down.
    if (r == 0 && !take)
        r = rc::NO_OBJECT;
    if (r != 0) {
        RM_LOG_FAILURE("App()->ClipBoard()->addClipFromFile( fname, takeTitle, false, &take, true )", r);
        return r;
    }
    // For any other target the pool entry is the whole job. A take meant for the arranger stays in
    // the pool as well.
    if (target != CreateTakeDialog::ToArranger)
        return 0;

    // A pool clip lies on no track: the pool take stays, there is no place below it.
    const ref_ptr<ArrangerDoc> arr = _host->arrangement();
    // Filled in by findTrackOfClip together with the track index. Both start out as not found, and
    // both are needed to work out the position.
    int placement = -1;
    const int trkidx = arr && clip ? arr->findTrackOfClip(clip.get(), &placement) : -1;
    const ref_ptr<TrackDoc> track = trkidx >= 0 ? arr->Track(trkidx) : ref_ptr<TrackDoc>();
    if (!track || placement < 0) {
        RM_LOG_FAILURE("Arranger()->findTrackOfClip( Clip() )", rc::NOTHING_TO_ACT_ON);
        return rc::NOTHING_TO_ACT_ON;
    }
    // The start counts from the beginning of the clip, so the clip's place on the track is added.
    // A clip at 100000 with a selection from 4000 gives 104000. The sum is kept in 64 bits and
    // limited to INT32_MAX at the insert.
    const int64_t l = int64_t(track->ClipLocator(placement)) + start;
    if (!_host->isArrangerVisible())
        _host->restoreArranger();
    // The arranger gets its own copy, so the pool and the track don't share one ClipDoc.
    const ref_ptr<ClipDoc> copy = take->clone(nullptr, take->typeName(), false);
    // The index trkidx + 1 is the track below: a clip on track 2 puts its take on track 3. The
    // name drops only the last extension, so "Loop.v2.wav" becomes "Loop.v2".
    r = copy ? _host->insertClipIntoArranger(copy, trkidx + 1, LocatorPos(std::min<int64_t>(l, INT32_MAX)),
                                             QFileInfo(fname).completeBaseName())
             : rc::NO_OBJECT;
    if (r != 0)
        RM_LOG_FAILURE("App()->MTCtrl()->ArrangerCtrl()->insertClip( take->clone(), trkidx+1, l, takeTitle )", r);
    return r;
}
