/*
 * Sets up an ArrangerEdit from command-line options in three steps that must run in order. The
 * options are first taken out of the argument list, then the hidden view gets its properties,
 * arrangement and selected clips, and finally it is shown and given its visible ranges. Ranges and
 * placements stay text until they are applied, so a bad number or an absent clip is reported only
 * then.
 */
#include "ArrangerToolView.h"

#include "ClipInput.h"
#include "Subcommand.h"

#include "arranger/ArrangerPanel.h"
#include "basic/Globals.h"

#include <QApplication>
#include <QMouseEvent>

namespace rmtool {

QStringList takeEvery(QStringList &args, const QString &name)
{
    QStringList out;
    for (;;) {
        const int i = args.indexOf(name);
        if (i < 0)
            return out;
        if (i + 1 >= args.size())
            throw Failure{name + " needs a value"};
        // Name and value leave together, so the next search finds the next occurrence and the list
        // keeps the command-line order.
        out << args.at(i + 1);
        args.remove(i, 2);
    }
}

ref_ptr<ClipDoc> placementOf(const ref_ptr<ArrangerDoc> &arr, const QString &text, const char *what)
{
    const QStringList p = text.split(':');
    if (p.size() != 2)
        throw Failure{QStringLiteral("%1 takes TRACK:INDEX, not %2").arg(what, text)};
    // The numbers are passed on unshifted: "1:0" asks for Track(1) and its Clip(0). A null track
    // and a null clip end in the same Failure.
    const int t = wholeNumber(p.at(0), what), k = wholeNumber(p.at(1), what);
    const ref_ptr<TrackDoc> track = arr->Track(t);
    const ref_ptr<ClipDoc> clip = track ? track->Clip(k) : nullptr;
    if (!clip)
        throw Failure{QStringLiteral("%1: no placement %2 in the arrangement").arg(what, text)};
    return clip;
}

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, mods);
    // sendEvent() delivers at once and returns after the handling, which is why the event can live
    // on the stack.
    QApplication::sendEvent(w, &e);
}

ArrangerViewOptions takeArrangerViewOptions(QStringList &args, int minSize)
{
    ArrangerViewOptions o;
    o.width = wholeNumber(takeOption(args, "--width", "800"), "--width");
    o.height = wholeNumber(takeOption(args, "--height", "400"), "--height");
    if (o.width < minSize || o.height < minSize || o.width > 8192 || o.height > 8192)
        throw Failure{QStringLiteral("--width and --height must lie between %1 and 8192").arg(minSize)};
    o.view = takePair(args, "--view");
    o.tracks = takePair(args, "--tracks");
    o.selection = takePair(args, "--selection");
    o.select = takeOption(args, "--select");
    o.duckClip = takeOption(args, "--duck-clip");
    o.sets = takeEvery(args, "--set");
    return o;
}

void prepareArrangerView(ArrangerEdit *v, const ref_ptr<ArrangerDoc> &arr, const ArrangerViewOptions &o)
{
    for (const QString &set : o.sets) {
        const int eq = set.indexOf('=');
        // Refuses both a missing "=" (-1) and an empty name (0). Only the first "=" splits, so
        // "a=b=c" sets a to "b=c".
        if (eq <= 0)
            throw Failure{"--set takes PROPERTY=VALUE, not " + set};
        const QByteArray name = set.left(eq).toLatin1();
        // Checked first because setProperty() would add an unknown name as a dynamic property.
        if (v->metaObject()->indexOfProperty(name.constData()) < 0)
            throw Failure{"no property " + set.left(eq) + " on the arranger view"};
        if (!v->setProperty(name.constData(), set.mid(eq + 1)))
            throw Failure{"cannot set " + set};
    }
    v->setAttribute(Qt::WA_DontShowOnScreen);
    v->resize(o.width, o.height);
    v->setArrangement(arr);
    // showArrangerView() reads this length back for its default view, so it has to be set before.
    v->setDocLength(arrangementDocLength(arr, ::sampleRate()));
    if (!o.duckClip.isEmpty())
        v->setDuckClip(placementOf(arr, o.duckClip, "--duck-clip"));
    if (!o.select.isEmpty()) {
        ClipDocList clips;
        for (const QString &item : o.select.split(','))
            clips.append(placementOf(arr, item, "--select"));
        v->setSelectedClips(clips, true);
    }
}

void showArrangerView(ArrangerEdit *v, const ref_ptr<ArrangerDoc> &arr, const ArrangerViewOptions &o)
{
    v->show();
    if (!o.tracks.isEmpty())
        v->setTrackView(wholeNumber(o.tracks.at(0), "START"), wholeNumber(o.tracks.at(1), "LEN"));
    else
        v->setTrackView(0, fittingTrackLength(arr->TrackCount(), o.height));
    if (!o.view.isEmpty())
        v->setView(wholeNumber(o.view.at(0), "S"), wholeNumber(o.view.at(1), "L"));
    else
        v->setView(0, v->docLength());
    if (!o.selection.isEmpty())
        v->setSelection(wholeNumber(o.selection.at(0), "S"), wholeNumber(o.selection.at(1), "L"));
}

} // namespace rmtool
