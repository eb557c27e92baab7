// rmtool drop PAYLOAD --format text|digas|uris|clip [--target arranger|pool] ...: replays
// what a drag delivers to the real widgets, offscreen: an arranger view of 1000 x 400 pixels
// over an empty arrangement, or the clip pool list, gets enter, move and drop at a point;
// then UI ticks run until the drop queues are empty, printing every hand-over.

#include "AudioToolSetup.h"
#include "Subcommand.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/DropDecode.h"
#include "basic/Globals.h"
#include "box/ClipBoardPane.h"
#include "box/ClipBoardView.h"
#include "doc/clip/ClipRegion.h"
#include "doc/clip/FadeClipDoc.h"
#include "file/AudioFile.h"
#include "gui/view/ClipDrag.h"

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>

#include <cstdio>
#include <memory>

namespace drop_tool {

// Replays a drag on the real widgets and prints what came of it. The command builds an offscreen
// form with both the arranger view and the clip pool, whichever is the target, binds them to one
// new arrangement and installs a drag runner aimed at the chosen receiver. The payload reaches the
// runner directly as MIME data, or a pool row is made to start the drag itself. The result of the
// first delivery is printed before the tick loop; the loop then drains both queues while the
// connected callbacks print hand-overs with the shared tick number.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// Frames of a file as the audio factory opens it, 0 when it does not.
qint64 framesOf(const QString &path)
{
    AudioFactory &fab = rmtool::audioFactoryWithFormats();
    // A file the drop rules refuse counts as 0 frames without being opened.
    if (!isDroppableFile(path))
        return 0;
    AudioFile *file = fab.open(path);
    if (!file)
        return 0;
    // The length is read before release, because the file goes back to the factory there.
    const qint64 n = file->Length();
    fab.release(file);
    return n;
}

// Presses a row label and moves it past the drag distance, so the row starts its own drag.
void dragRow(QLabel *label)
{
    // With a drag distance of 10 the pointer goes from x 5 to x 16, 11 pixels and so one more than
    // the distance.
    const QPointF from(5, 5), to(5 + QApplication::startDragDistance() + 1, 5);
    QMouseEvent press(QEvent::MouseButtonPress, from, label->mapToGlobal(from), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(label, &press);
    // Qt reports a move with NoButton as its cause; the held right button appears only in the set
    // of pressed buttons.
    QMouseEvent move(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(label, &move);
    // Ends the press, so that the next round of --times starts with the button up again.
    QMouseEvent release(QEvent::MouseButtonRelease, to, label->mapToGlobal(to), Qt::RightButton, Qt::NoButton, {});
    QApplication::sendEvent(label, &release);
}

int drop(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral(
        "drop PAYLOAD --format text|digas|uris|clip [--target arranger|pool] [--rate R] [--tracks N] [--at X,Y] "
        "[--shift] [--times K] [--titles T1,T2,...]");
    const QString format = rmtool::takeOption(args, "--format");
    const QString target = rmtool::takeOption(args, "--target", "arranger");
    const int rate = rmtool::wholeArg(rmtool::takeOption(args, "--rate", "48000"), "--rate");
    const int tracks = rmtool::wholeArg(rmtool::takeOption(args, "--tracks", "4"), "--tracks");
    const QStringList at = rmtool::takeOption(args, "--at", "500,10").split(',');
    const bool shift = rmtool::takeFlag(args, "--shift");
    const int times = rmtool::wholeArg(rmtool::takeOption(args, "--times", "1"), "--times");
    const QString titles = rmtool::takeOption(args, "--titles");
    rmtool::expectArgs(args, 1, usage);
    if (!QStringList{"text", "digas", "uris", "clip"}.contains(format))
        throw rmtool::Failure{"--format must be text, digas, uris or clip"};
    if (target != "arranger" && target != "pool")
        throw rmtool::Failure{"--target must be arranger or pool"};
    // The size check has to come before at.at(1) is read below. Zero tracks are allowed, but at
    // least one delivery is needed, since the report describes the first.
    if (at.size() != 2 || rate < 1 || tracks < 0 || times < 1)
        throw rmtool::Failure{usage};
    const QPoint point(rmtool::wholeArg(at.at(0), "--at"), rmtool::wholeArg(at.at(1), "--at"));
    QFile file(args.at(0));
    if (!file.open(QIODevice::ReadOnly))
        throw rmtool::Failure{"cannot read " + args.at(0)};
    const QByteArray payload = file.readAll();

    rmtool::audioFactoryWithFormats();
    Globals::AudioConfig().setSampleRate(rate);
    installClipDragLookups();

    ref_ptr<ArrangerDoc> arr(new ArrangerDoc);
    for (int t = 0; t < tracks; ++t)
        arr->insertNewTrack(t);
    // With --tracks 0 both widgets get a null arrangement, which replays a drop while none is
    // bound.
    const ref_ptr<ArrangerDoc> bound = tracks > 0 ? arr : ref_ptr<ArrangerDoc>();

    QWidget form;
    form.setObjectName("MTBoxBase");
    // The form can be shown, and its children count as visible, without a window appearing on the
    // screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.resize(1300, 400);
    // The form is the parent and deletes the view, so nothing here does.
    auto *view = new ArrangerEdit(&form, "arrangerView");
    view->setGeometry(0, 0, 1000, 400);
    view->setDropSampleRate(rate);
    QWidget *pane = createClipBoardPane(&form);
    pane->setGeometry(1000, 0, 300, 400);
    ClipBoardView *pool = findClipBoardView(pane);
    form.show();
    view->setArrangement(bound);
    // Sixty seconds in frames, 2880000 at a rate of 48000. The whole of it is set as the visible
    // range, so the default x of 500 lies halfway across the view.
    const long length = 60L * rate;
    view->setDocLength(length);
    view->setView(0, LocatorDiff(length));
    // Each track takes 1000 units of the vertical range, so 4 tracks give 0 to 4000. The max keeps
    // the range from being empty when there are no tracks.
    view->setTrackView(0, std::max(tracks, 1) * 1000);
    pool->setArrangement(bound);

    // The pool rows a clip drag starts from; the first one selected.
    ref_ptr<ClipBoardDoc> poolDoc(new ClipBoardDoc);
    // Without --titles a clip payload is delivered as raw MIME bytes instead, and the pool gets no
    // clips here.
    if (format == "clip" && !titles.isEmpty()) {
        for (const QString &title : titles.split(',')) {
            ref_ptr<ClipDoc> c(new FadeClipDoc(10 * rate));
            c->setTitle(title);
            // Inserting at the current count appends, so the clips enter the document in the order
            // of the titles.
            poolDoc->insertClip(poolDoc->ClipCount(), c);
        }
        pool->setMultiSelection(true);
        pool->setSortMode(6);
        pool->setClipBoard(poolDoc);
        // Row 0 is looked up only after the pool has its clip board. It is the same row that the
        // delivery loop drags.
        pool->board()->row(0)->setSelected(true);
    }

    // Stays 0 during the deliveries and counts up in the tick loop. The callbacks hold it by
    // reference, so a line with 0 means the hand-over happened during the drop itself.
    int tick = 0;
    QObject::connect(view, &ArrangerEdit::dropClips, view,
                     [&tick](ref_ptr<ArrangerDoc>, const ClipDocList &clips, LocatorPos pos, int track,
                             bool horizontal, ErrorCode &, bool) {
                         QStringList names;
                         for (const auto &c : clips)
                             names << oneLine(c->Title());
                         std::printf("request: %d\t%d\t%d\t%d\t%s\n", tick, track, pos, horizontal ? 1 : 0,
                                     qPrintable(names.join(',')));
                     });
    QObject::connect(pool, &ClipBoardView::addClipFromFile, pool, [&tick](const QString &f, const QString &t) {
        std::printf("handover: %d\t%s\t%s\n", tick, qPrintable(oneLine(f)), qPrintable(oneLine(t)));
    });

    QWidget *receiver = target == "arranger" ? static_cast<QWidget *>(view) : pool->board();
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    DeliveringDragRunner runner(receiver, point, mods);
    // The runner is a local object, so the previous one is kept and put back after the last
    // delivery.
    IDragRunner *previous = setDragRunner(&runner);
    QMimeData mime;
    if (format == "text")
        mime.setData("text/plain", payload);
    else if (format == "digas")
        mime.setData(sectionStringFormat(), payload);
    else if (format == "uris")
        mime.setData("text/uri-list", payload);
    else
        mime.setData(clipMimeType(), payload);

    bool firstAccepted = false;
    int firstQueued = 0;
    for (int k = 0; k < times; ++k) {
        // Here the pool row makes its own drag data, so the MIME object filled from the payload
        // file is not used.
        if (format == "clip" && !titles.isEmpty()) {
            QLabel *label = pool->board()->row(0)->titleLabel();
            if (!label)
                throw rmtool::Failure{"the first pool row has no widget"};
            dragRow(label);
        } else {
            runner.deliver(&mime, Qt::CopyAction | Qt::MoveAction);
        }
        // Taken right after the first delivery, because later rounds can lengthen the queue and
        // change the accepted state.
        if (k == 0) {
            firstAccepted = runner.dropAccepted();
            firstQueued = target == "arranger" ? view->dropQueueLength() : int(pool->board()->dropQueue().size());
        }
    }
    setDragRunner(previous);

    std::printf("accepted: %d\n", firstAccepted ? 1 : 0);
    if (target == "arranger") {
        // Must come before the tick loop, which empties the queue. The queue is read only if the
        // first delivery left something in it.
        if (const ArrangerDropData *first = firstQueued > 0 ? view->queuedDrop(0) : nullptr) {
            for (int i = 0; i < first->clips.count(); ++i) {
                const ref_ptr<ClipDoc> &c = first->clips.at(i);
                // A clip without regions is still listed, with import flag 0 and an empty file
                // name.
                ClipRegion *region = c->RegionCount() > 0 ? c->Region(0) : nullptr;
                const bool import = region && region->File() && (region->File()->format().flags & 4);
                std::printf("clip: %d\t%s\t%d\t%d\t%s\n", i, qPrintable(oneLine(c->Title())), c->Length(),
                            import ? 1 : 0, qPrintable(region ? region->Filename() : QString()));
            }
            std::printf("position: %d\ntrack: %d\n", first->position, first->track);
        }
    } else {
        const auto &queue = pool->board()->dropQueue();
        // Stops at the count of the first delivery: if that queued 2 entries and repeats raised
        // the queue to 6, only 2 are printed.
        for (int i = 0; i < firstQueued && i < int(queue.size()); ++i)
            std::printf("clip: %d\t%s\t%lld\t0\t%s\n", i, qPrintable(oneLine(queue[std::size_t(i)].title)),
                        framesOf(queue[std::size_t(i)].file), qPrintable(queue[std::size_t(i)].file));
    }
    // Both queues are served in each tick whatever the target is, and the loop relies on these
    // calls to shrink them. The tick is raised first, so hand-overs from the loop start at 1.
    while (view->dropQueueLength() > 0 || !pool->board()->dropQueue().empty()) {
        ++tick;
        view->processDropQueue();
        pool->processDrop();
    }
    if (target == "pool")
        std::printf("filter: %s\n", qPrintable(pool->board()->filterText()));
    std::fflush(stdout);
    return 0;
}

} // namespace drop_tool

RMTOOL_GUI_SUBCOMMAND("drop",
                      "drop PAYLOAD --format text|digas|uris|clip [--target arranger|pool] [--rate R] [--tracks N] "
                      "[--at X,Y] [--shift] [--times K] [--titles T1,T2,...]: what a drag delivers to the arranger "
                      "view or the clip pool list, replayed offscreen, and the hand-overs of the UI ticks after it",
                      drop_tool::drop);
