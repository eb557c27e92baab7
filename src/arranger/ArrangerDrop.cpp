// Drag and drop on the arranger view and the queue of placements: a drag's payload is decoded
// into clips once, the preview follows its moves, a drop or a click with hanging clips
// queues one placement, and the main UI timer sends one queued placement per tick to the
// controller. The view never asks the controller from inside Qt's drag handling.

#include "arranger/ArrangerEdit.h"
#include "arranger/DropDecode.h"

#include "basic/Globals.h"
#include "basic/log.h"
#include "basic/singlefile.h"
#include "doc/actions/MarkerActions.h"
#include "doc/clip/ClipRegion.h"
#include "doc/command/CommandManager.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/markers/TextMarkerList.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "gui/view/ClipDrag.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace {

// The placeholder tolerance for one region, switched off again however the call ends.
class PlaceholderScope {
public:
    // The flag is shared by all regions, so the scope remembers what it found. A scope nested in
    // another finds true, puts true back and leaves the outer one in force.
    PlaceholderScope() : _previous(ClipRegion::usePlaceholders.exchange(true)) {}
    ~PlaceholderScope() { ClipRegion::usePlaceholders.store(_previous); }

private:
    bool _previous;
};

} // namespace

// A new drag may carry other files, so the payload cache and the database flag are reset before
// decoding. Decoding sets the flag again where it applies.
void ArrangerEdit::dragEnterEvent(QDragEnterEvent *e)
{
    _dropFromDatabase = false;
    forgetPayload();
    const bool ok = decodeDrop(e);
    if (ok)
        e->acceptProposedAction();
    else
        e->ignore();
    update();
}

// Each move recomputes position, track and modifiers in decodeDrop, while a file payload comes
// from the cache filled earlier in the drag.
void ArrangerEdit::dragMoveEvent(QDragMoveEvent *e)
{
    const bool ok = decodeDrop(e);
    if (ok)
        e->acceptProposedAction();
    else
        e->ignore();
    update();
}

void ArrangerEdit::dragLeaveEvent(QDragLeaveEvent *e)
{
    _previewClips.clear();
    _previewMoves.clear();
    forgetPayload();
    TimeViewBase::dragLeaveEvent(e);
    _dropFromDatabase = false;
    update();
}

// The drop decodes once more, so its own point and modifiers count, then queues a record for
// processDropQueue. A refused drop queues nothing, and the preview is cleared either way.
void ArrangerEdit::dropEvent(QDropEvent *e)
{
    const bool ok = decodeDrop(e);
    if (ok) {
        auto record = std::make_unique<ArrangerDropData>(_previewClips, _previewPos, _previewTrack, _previewHorizontal,
                                                         _dropFromDatabase);
        record->movedPoolClips = _previewMoves;
        _dropQueue.push_back(std::move(record));
        // A clip drag is always a copy for the source: the placement removes the pool clips
        // the drop moves once it succeeded, never the drag's end.
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
    _previewClips.clear();
    _previewMoves.clear();
    forgetPayload();
    update();
}

// The flag is kept apart from the list because a payload may decode to no clips at all. An empty
// list alone would not tell that from a payload not yet looked at.
void ArrangerEdit::forgetPayload()
{
    _payloadClips.clear();
    _payloadDecoded = false;
}

// Refreshes the whole preview state and returns whether there is anything to place. Enter, move
// and drop all come through here, so what is shown and what is queued follow the same rules.
bool ArrangerEdit::decodeDrop(QDropEvent *e)
{
    const QPoint p = e->position().toPoint();
    // Read before the list is cleared below, so it counts the clips the preceding event left in
    // the preview.
    const bool single = _previewClips.count() <= 1;
    // The inner max keeps the clamp's bounds in order for a view of width 0. In a view 800 pixels
    // wide, x = 900 is taken as 799.
    _previewPos = locatorAtX(std::clamp(p.x(), 0, std::max(width() - 1, 0)));
    _previewTrack = std::max(trackAt(p, true), 0);
    _previewHorizontal = !(e->modifiers() & Qt::ShiftModifier);
    // Clip ends attract the position but clip starts do not. A single clip looks only at its own
    // track's ends, while -1 searches all tracks.
    _previewPos = snapPosition(markerListsForSnap(), _previewPos, _snapMarker, false, _snapSample, MarkerRef(),
                               single ? _previewTrack : -1, nullptr);
    _previewClips.clear();
    _previewMoves.clear();
    // Without an arrangement (a project without tracks counts as none) nothing can be placed.
    if (!_arrangement || _arrangement->TrackCount() == 0)
        return false;
    const QMimeData *mime = e->mimeData();
    if (canDecodeClipDrag(mime)) {
        _previewClips = draggedClips(mime, dragSourceOf(e));
        if (_dragMovesClip)
            for (const ref_ptr<ClipDoc> &clip : _previewClips)
                if (clip && !clip->isTake())
                    _previewMoves.append(clip);
    } else {
        // Decoding opens files, and move events come in quick succession, so it runs once per
        // drag.
        if (!_payloadDecoded) {
            _payloadClips = clipsOfPayload(mime);
            _payloadDecoded = true;
        }
        _previewClips = _payloadClips;
    }
    return !_previewClips.isEmpty();
}

// A section string takes precedence: if its text cannot be read the result is empty, and the plain
// text is not tried. Entries that are refused or fail to open are left out, and the others still
// drop.
ClipDocList ArrangerEdit::clipsOfPayload(const QMimeData *mime)
{
    ClipDocList clips;
    QString text;
    if (hasSectionString(mime)) {
        _dropFromDatabase = true;
        if (sectionStringText(mime, text)) {
            for (const DroppedFile &entry : sectionStringEntries(text)) {
                if (!isDroppableFile(entry.file) || isDavdWave(entry.file))
                    continue;
                if (ref_ptr<ClipDoc> clip = makeClipFromFile(entry.file, entry.title))
                    clips.append(clip);
            }
        }
    } else if (hasDropText(mime) && dropText(mime, text)) {
        for (const DroppedFile &entry : fileListEntries(text)) {
            if (!isDroppableFile(entry.file))
                continue;
            if (ref_ptr<ClipDoc> clip = makeClipFromFile(entry.file, entry.title))
                clips.append(clip);
        }
    }
    return clips;
}

// Returns null when the region or the title cannot be set. Markers found in the file are optional:
// if their import fails, the clip simply comes without them.
ref_ptr<ClipDoc> ArrangerEdit::makeClipFromFile(const QString &path, const QString &title)
{
    // A private manager that journals nothing: the clip joins the project only through the
    // command group of the placement.
    CommandManager mgr;
    ref_ptr<ClipDoc> clip(new ClipDoc);
    if (_fakeInsertRegion(clip, path) != 0)
        return nullptr;
    if (mgr.executeCommand(new SetClipTitleCommand(clip, title)) != 0)
        return nullptr;
    if (clip->RegionCount() > 0 && clip->Region(0)->File() && clip->TextMarkers()) {
        ref_ptr<TextMarkerList> found(new TextMarkerList(nullptr, false));
        if (ImportMarkerFromFile(found, clip->Region(0)->File()) == 0 && found->Count() > 0)
            CopyTextMarkers(&mgr, found, 0, clip->Length(), clip->TextMarkers(), 0);
    }
    return clip;
}

// Returns 0 or an error code. A file the factory can open gives its true length. For other files
// the length is estimated from the queried duration, and the region is added with placeholders
// tolerated.
int ArrangerEdit::_fakeInsertRegion(const ref_ptr<ClipDoc> &clip, const QString &path)
{
    AudioFactory *fab = Globals::AudioFab();
    if (!fab)
        return -945;
    CommandManager mgr;
    if (AudioFile *file = fab->open(path)) {
        // Held while the region opens it again, so the factory shares the open file.
        const int64_t frames = std::min<int64_t>(file->Length(), MaximumLocatorPosition);
        const int result = mgr.executeCommand(new AddRegionCommand(clip, 0, path, 0, int32_t(frames)));
        // Released whether or not the command succeeded, which is why the result is stored first.
        fab->release(file);
        return result;
    }
    double seconds = 0;
    int rc = fab->dxQueryInformation(path, seconds);
    if (rc != 0) {
        RM_LOG_FAILURE(qPrintable(QStringLiteral("dxQueryInformation( %1 )").arg(path)), rc);
        return rc;
    }
    const int rate = _dropSampleRate > 0 ? _dropSampleRate : sampleRate();
    // Whole frames only: 2.5 seconds at 44100 give 110250, while 0.00001 seconds give 0 and are
    // refused below.
    const double frames = std::trunc(double(rate) * seconds);
    // Written as a negated range so that a NaN duration, for which every comparison is false, is
    // refused too.
    if (!(frames >= 1 && frames <= double(MaximumLocatorPosition))) {
        RM_LOG_FAILURE(qPrintable(QStringLiteral("dxQueryInformation( %1 )").arg(path)), -931);
        return -931;
    }
    PlaceholderScope tolerance;
    rc = mgr.executeCommand(new AddRegionCommand(clip, 0, path, 0, int32_t(frames)));
    if (rc != 0) {
        RM_LOG_FAILURE(qPrintable(QStringLiteral("AddRegionCommand( %1 )").arg(path)), rc);
        return rc;
    }
    // The flag by which the placement knows audio that must be imported into the project.
    if (clip->RegionCount() > 0 && clip->Region(0)->File())
        const_cast<AudioFormat &>(clip->Region(0)->File()->format()).flags = 4;
    return 0;
}

// The queue keeps ownership, so the pointer is good only until the record is sent or the queue is
// cleared. An index out of range gives null.
const ArrangerDropData *ArrangerEdit::queuedDrop(int index) const
{
    return index >= 0 && index < int(_dropQueue.size()) ? _dropQueue[std::size_t(index)].get() : nullptr;
}

// Sends at most one record per call. The guard matters if a slot runs an event loop: a timer tick
// arriving meanwhile must not start a second placement inside the first.
void ArrangerEdit::processDropQueue()
{
    if (_inDropQueue)
        return;
    _inDropQueue = true;
    if (!_dropQueue.empty()) {
        std::unique_ptr<ArrangerDropData> record = std::move(_dropQueue.front());
        // Taken off the queue before sending, so the local pointer keeps the record alive whatever
        // the slots do to the queue.
        _dropQueue.pop_front();
        if (!record->clips.isEmpty()) {
            ErrorCode rc = 0;
            // The signal does not carry the moved pool clips. MTArrangerControl::dropClips fetches
            // them through sendingDrop(), so this must be set while the signal runs and cleared
            // before the record is destroyed.
            _sendingDrop = record.get();
            emit dropClips(_arrangement, record->clips, record->position, record->track, record->horizontal, rc,
                           record->titleAsTake);
            _sendingDrop = nullptr;
        }
    }
    _inDropQueue = false;
}

// No event supplies a point or modifiers here, so both are asked from the application. Exactly one
// hanging clip limits the snapping to its own track.
void ArrangerEdit::previewHangingClips()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    _previewPos = locatorAtX(std::clamp(p.x(), 0, std::max(width() - 1, 0)));
    _previewTrack = std::max(trackAt(p, true), 0);
    _previewHorizontal = !(QApplication::keyboardModifiers() & Qt::ShiftModifier);
    _previewPos = snapPosition(markerListsForSnap(), _previewPos, _snapMarker, false, _snapSample, MarkerRef(),
                               _hangingClips.count() == 1 ? _previewTrack : -1, nullptr);
    update();
}

void ArrangerEdit::placeHangingClips(const QPoint &p, Qt::KeyboardModifiers modifiers)
{
    if (_hangingClips.isEmpty())
        return;
    _previewPos = locatorAtX(std::clamp(p.x(), 0, std::max(width() - 1, 0)));
    _previewTrack = std::max(trackAt(p, true), 0);
    _previewHorizontal = !(modifiers & Qt::ShiftModifier);
    // Only queued here, like a drop: processDropQueue sends it on a later call. The hanging list
    // is emptied afterwards, so a second click does not place the clips again.
    _dropQueue.push_back(
        std::make_unique<ArrangerDropData>(_hangingClips, _previewPos, _previewTrack, _previewHorizontal, false));
    _hangingClips.clear();
    update();
}
