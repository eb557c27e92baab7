// rmtool arrview ARR OUT.png --width W --height H [options]: the arranger's time line of an
// arrangement built offscreen, its picture, its geometry, hit tests, clicks and rubber bands.

#include "ArrangerToolView.h"
#include "AudioToolSetup.h"
#include "ClipInput.h"
#include "Subcommand.h"
#include "XmlLoad.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/ArrangerPanel.h"
#include "basic/Globals.h"
#include "doc/clip/ClipReaders.h"
#include "doc/track/DisplayData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// Track and clip index as "T:K". A null clip, as after a hit on empty space, and a clip on no
// track both give "-".
QString placementText(const ref_ptr<ArrangerDoc> &arr, const ref_ptr<ClipDoc> &clip)
{
    int k = -1;
    const int t = clip ? arr->findTrackOfClip(clip.get(), &k) : -1;
    return t < 0 ? QStringLiteral("-") : QStringLiteral("%1:%2").arg(t).arg(k);
}

// Writes *third only when a third part is given, so the caller's value stands as the default:
// "10,20" leaves it alone, "10,20,2" sets it to 2.
QPoint pointArg(const QString &text, int *third, const char *what)
{
    const QStringList p = text.split(',');
    if (p.size() < 2 || p.size() > 3)
        throw rmtool::Failure{QStringLiteral("%1 takes X,Y[,...], not %2").arg(what, text)};
    if (third && p.size() == 3)
        *third = rmtool::wholeNumber(p.at(2), what);
    return QPoint(rmtool::wholeNumber(p.at(0), what), rmtool::wholeNumber(p.at(1), what));
}

// Gives the view's own modifier bits, which selectAt takes directly; the rubber band sends real
// mouse events and converts them with qtModifiers. Other names, such as alt, throw.
int modifierArg(const QString &text)
{
    if (text.isEmpty() || text == "none")
        return 0;
    if (text == "shift")
        return ArrangerEdit::ShiftKey;
    if (text == "ctrl")
        return ArrangerEdit::ControlKey;
    if (text == "shift+ctrl" || text == "ctrl+shift")
        return ArrangerEdit::ShiftKey | ArrangerEdit::ControlKey;
    throw rmtool::Failure{"modifiers are none, shift, ctrl or shift+ctrl, not " + text};
}

// Each bit is tested on its own, so shift and ctrl combine; 0 gives no modifier.
Qt::KeyboardModifiers qtModifiers(int bits)
{
    Qt::KeyboardModifiers m;
    if (bits & ArrangerEdit::ShiftKey)
        m |= Qt::ShiftModifier;
    if (bits & ArrangerEdit::ControlKey)
        m |= Qt::ControlModifier;
    return m;
}

// True as soon as one clip reports 1. Other results count as settled, and a null track is passed
// over.
bool displayDataPending(const ref_ptr<ArrangerDoc> &arr)
{
    for (int t = 0; t < arr->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arr->Track(t);
        for (int k = 0; track && k < track->ClipCount(); ++k)
            if (checkClipDisplayFiles(track->Clip(k)) == 1)
                return true;
    }
    return false;
}

// The picture is saved before the hits, clicks and band run, so it shows the view as the options
// set it up, while the geometry lines are printed afterwards and include what those actions
// changed.
int arrview(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral(
        "arrview ARR OUT.png --width W --height H [--view S L] [--tracks START LEN] [--locator P] [--stop P] "
        "[--selection S L] [--waveform 0|1|2|3] [--otone T] [--duck-clip T:K] [--select T:K[,T:K...]] "
        "[--set PROPERTY=VALUE]... [--hit X,Y[,BUTTONS]]... [--click X,Y[,MODS]]... [--band X0,Y0,X1,Y1,MODS]");
    const rmtool::ArrangerViewOptions o = rmtool::takeArrangerViewOptions(args, 0);
    const int height = o.height;
    const QString locator = rmtool::takeOption(args, "--locator");
    const QString stop = rmtool::takeOption(args, "--stop");
    const QString waveform = rmtool::takeOption(args, "--waveform");
    const QString otone = rmtool::takeOption(args, "--otone");
    const QString band = rmtool::takeOption(args, "--band");
    // Hits and clicks run in the order given.
    QList<QPair<QString, QString>> actions;
    // One loop collects both options, since taking them by name one after the other would lose
    // their order. After a removal the next argument has moved to position i, so i advances only
    // when nothing was taken out.
    for (int i = 0; i < args.size();) {
        if (args.at(i) == "--hit" || args.at(i) == "--click") {
            if (i + 1 >= args.size())
                throw rmtool::Failure{args.at(i) + " needs a value"};
            actions.append({args.at(i), args.at(i + 1)});
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    // With the options gone, only ARR and OUT.png should remain.
    rmtool::expectArgs(args, 2, usage);

    QString path = args.at(0);
    if (QFileInfo(path).isDir())
        path = QFileInfo(path).absoluteFilePath() + "/arranger.xml";
    rmtool::audioFactoryWithFormats();
    registerClipReaders();
    setCurrentProjectDir(QFileInfo(path).absolutePath() + "/");
    // Tested ahead of the load, so that a wrong file gets its own message instead of a failed
    // load.
    if (!QFileInfo(path).isFile() || !rmtool::isArrangementFile(path))
        throw rmtool::Failure{path + " is no arrangement file"};
    const ref_ptr<ArrangerDoc> arr = ArrangerDoc::loadFromFile(path);
    if (!arr)
        throw rmtool::Failure{"cannot load the arrangement " + path};

    auto edit = std::make_unique<ArrangerEdit>(nullptr, "tracks");
    ArrangerEdit *v = edit.get();
    rmtool::prepareArrangerView(v, arr, o);
    // An option left out arrives as empty text; the view then keeps its own setting.
    if (!waveform.isEmpty())
        v->setShowWaveForm(rmtool::wholeNumber(waveform, "--waveform"));
    if (!otone.isEmpty())
        v->setOtoneTrack(rmtool::wholeNumber(otone, "--otone"));
    rmtool::showArrangerView(v, arr, o);
    if (!locator.isEmpty())
        v->setLocator(rmtool::wholeNumber(locator, "--locator"));
    if (!stop.isEmpty())
        v->setStopLocator(rmtool::wholeNumber(stop, "--stop"));
    // The answers a controller would give to the view's requests.
    QObject::connect(v, &TimeViewBase::ViewChanged, v, [v](LocatorPos s, LocatorDiff l) { v->setView(s, l); });
    QObject::connect(v, &ArrangerEdit::changeTrackView, v, [v](int s, int l) { v->setTrackView(s, l); });

    // Waits for the clips' display data so that the picture does not depend on how fast it
    // arrives. Each round handles events for up to 10 ms and sleeps 10 ms; after 30000 ms the
    // picture is taken with whatever is there.
    QElapsedTimer waited;
    waited.start();
    while (displayDataPending(arr) && waited.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    // One more pass, so that events queued by the last data to arrive are handled before the grab.
    QApplication::processEvents();
    const QImage img = v->grab().toImage();
    QImage out = img;
    // A null image cannot be saved. A single transparent pixel takes its place, so OUT.png is
    // written even when the view has no pixels to grab.
    if (out.isNull()) {
        out = QImage(1, 1, QImage::Format_ARGB32);
        out.fill(Qt::transparent);
    }
    if (!out.save(args.at(1), "PNG"))
        throw rmtool::Failure{"cannot write " + args.at(1)};

    // The results wait here until the geometry is printed. A malformed action or band therefore
    // throws before any of the lines below are written.
    std::vector<QString> lines;
    // Set by a click or a band but not by a hit test, which leaves the selection out of the
    // output.
    bool selecting = false;
    for (const auto &[kind, value] : actions) {
        if (kind == "--hit") {
            // The left button is assumed when no third part is given; otherwise the number is
            // passed to hitTest as it stands.
            int buttons = ArrangerEdit::LeftButton;
            const QPoint p = pointArg(value, &buttons, "--hit");
            ref_ptr<TrackDoc> track;
            ref_ptr<ClipDoc> clip;
            // track and clip start empty for each hit. If the hit test leaves them so, the line
            // ends in "-1 -".
            const int zone = v->hitTest(p, buttons, &track, &clip);
            lines.push_back(QStringLiteral("hit: %1 %2 %3 %4 %5")
                                .arg(p.x())
                                .arg(p.y())
                                .arg(zone)
                                .arg(track ? arr->indexOfTrack(track) : -1)
                                .arg(placementText(arr, clip)));
        } else {
            // Split here rather than by pointArg, because the third part is a word such as
            // "shift", not a number.
            const QStringList p = value.split(',');
            if (p.size() < 2 || p.size() > 3)
                throw rmtool::Failure{"--click takes X,Y[,MODS], not " + value};
            const QPoint pt(rmtool::wholeNumber(p.at(0), "--click"), rmtool::wholeNumber(p.at(1), "--click"));
            // Calls the selection directly, without mouse events; only the band goes through the
            // view's event handling.
            v->selectAt(pt, modifierArg(p.size() == 3 ? p.at(2) : QString()));
            selecting = true;
        }
    }
    if (!band.isEmpty()) {
        const QStringList b = band.split(',');
        // The modifiers are not optional here: a plain band ends in ",none".
        if (b.size() != 5)
            throw rmtool::Failure{"--band takes X0,Y0,X1,Y1,MODS, not " + band};
        const QPoint a(rmtool::wholeNumber(b.at(0), "--band"), rmtool::wholeNumber(b.at(1), "--band"));
        const QPoint c(rmtool::wholeNumber(b.at(2), "--band"), rmtool::wholeNumber(b.at(3), "--band"));
        const Qt::KeyboardModifiers mods = qtModifiers(modifierArg(b.at(4)));
        rmtool::sendMouse(v, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton, mods);
        // The drag goes by way of the midpoint, so the view gets two moves between press and
        // release. From 10,10 to 200,80 that is 105,45. The left button stays in the held set
        // until the release.
        rmtool::sendMouse(v, QEvent::MouseMove, (a + c) / 2, Qt::NoButton, Qt::LeftButton, mods);
        rmtool::sendMouse(v, QEvent::MouseMove, c, Qt::NoButton, Qt::LeftButton, mods);
        rmtool::sendMouse(v, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton, mods);
        selecting = true;
    }

    std::printf("view: %d %d\n", v->viewStart(), v->viewLength());
    std::printf("tracks: %d %d\n", v->trackViewStart(), v->trackViewLength());
    std::printf("track-height: %d\n", v->trackHeight());
    for (int t = 0; t < arr->TrackCount(); ++t) {
        // Bands that only partly show are printed too. With a height of 300, a band from -40 to 20
        // is listed and one that starts at 300 is not.
        const int top = v->trackBandTop(t), bottom = v->trackBandBottom(t);
        if (bottom > 0 && top < height)
            std::printf("band: %d %d %d\n", t, top, bottom);
    }
    const QRect widget(0, 0, o.width, height);
    for (int t = 0; t < arr->TrackCount(); ++t) {
        const ref_ptr<TrackDoc> track = arr->Track(t);
        for (int k = 0; track && k < track->ClipCount(); ++k) {
            // The rectangle is printed unclipped, so a clip that begins left of the widget can
            // have a negative left edge. right() and bottom() are the last pixels inside: left 5
            // and width 10 give right 14.
            const QRect r = v->clipRect(track->Clip(k), t, track->ClipLocator(k));
            if (r.intersects(widget))
                std::printf("clip: %d %d %d %d %d %d\n", t, k, r.left(), r.right(), r.top(), r.bottom());
        }
    }
    std::printf("locator-x: %d\n", v->xOfLocator(v->locator()));
    for (const QString &l : lines)
        std::printf("%s\n", qPrintable(l));
    // Without a click or a band these lines are missing, even if --select chose clips. An empty
    // selection prints nothing behind the colon.
    if (selecting) {
        QStringList sel;
        for (const ref_ptr<ClipDoc> &c : v->selectedClips())
            sel << placementText(arr, c);
        std::printf("selected: %s\n", qPrintable(sel.join(' ')));
        std::printf("history: %d %d\n", int(v->viewHistory().size()), v->viewHistoryIndex());
    }
    return 0;
}

} // namespace

RMTOOL_GUI_SUBCOMMAND("arrview",
                      "arrview ARR OUT.png --width W --height H [--view S L] [--tracks START LEN] [--locator P] "
                      "[--stop P] [--selection S L] [--waveform 0|1|2|3] [--otone T] [--duck-clip T:K] "
                      "[--select T:K[,T:K...]] [--set PROPERTY=VALUE]... [--hit X,Y[,BUTTONS]]... "
                      "[--click X,Y[,MODS]]... [--band X0,Y0,X1,Y1,MODS]: the arranger's time line of an arrangement "
                      "offscreen, its picture, geometry, hit tests and selection",
                      arrview);
