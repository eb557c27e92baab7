/*
 * Turns the signals of the arranger view, the marker bar and the track heads into lines of text
 * for a function the caller supplies. Each line is the request's name followed by its arguments,
 * separated by spaces, with clips, tracks and marker lists written as positions or short names
 * instead of addresses. The three connect functions first wrap the caller's function in a filter
 * for the handled names, then build every line through one small formatter. Nothing here carries
 * out a request or writes to its reference arguments.
 */
#include "arranger/ArrangerRequestLog.h"

#include "arranger/ArrangerEdit.h"
#include "arranger/TextMarkerBar.h"
#include "arranger/TrackHeadScrollView.h"

#include <QStringList>

namespace arrangerlog {

namespace {

// Writes a clip as track:rank, both from 0, so the first clip of the third track is 2:0. A null
// clip, a view without an arrangement and a clip found on no track all give a dash.
QString placement(const ArrangerEdit *v, const ref_ptr<ClipDoc> &clip)
{
    const ref_ptr<ArrangerDoc> &arr = v->arrangement();
    int k = -1;
    const int t = (arr && clip) ? arr->findTrackOfClip(clip.get(), &k) : -1;
    return t < 0 ? QStringLiteral("-") : QStringLiteral("%1:%2").arg(t).arg(k);
}

// Joins with commas and no spaces, so the list stays one argument of the line. A clip that is not
// found keeps its place as a dash, as in 0:1,-,2:0, and an empty list is a single dash.
QString placements(const ArrangerEdit *v, const ClipDocList &clips)
{
    QStringList out;
    for (int i = 0; i < clips.count(); ++i)
        out << placement(v, clips.at(i));
    return out.isEmpty() ? QStringLiteral("-") : out.join(',');
}

// Fixed notation with four decimals, so 0.5 becomes 0.5000. QString::number ignores the locale, so
// the decimal sign is a point everywhere.
QString real(double x) { return QString::number(x, 'f', 4); }

// Marks where a text begins and ends, since names and marker texts may contain the space that
// separates arguments.
QString quoted(const QString &text) { return '"' + text + '"'; }

// Which of the arrangement's lists a marker request names.
QString markerListOf(const ref_ptr<ArrangerDoc> &arr, const ref_ptr<TextMarkerList> &list)
{
    // The lists are told apart by object identity, so two lists with equal markers are not
    // confused.
    if (arr && list && list.get() == arr->CDMarkers().get())
        return QStringLiteral("cd");
    if (arr && list && list.get() == arr->TextMarkers().get())
        return QStringLiteral("text");
    // A list that belongs to neither, or any list while there is no arrangement, is "other"; a
    // null list is a dash.
    return list ? QStringLiteral("other") : QStringLiteral("-");
}

QString markerList(const ArrangerEdit *v, const ref_ptr<TextMarkerList> &list)
{
    return markerListOf(v->arrangement(), list);
}

// The line writer without the requests named in handled.
std::function<void(const QString &)> unhandled(std::function<void(const QString &)> line, const QStringList &handled)
{
    // With nothing to leave out, the writer is returned as it is and no call pays for the name
    // test.
    if (handled.isEmpty())
        return line;
    // Both values are held by the closure, because it is called long after this function has
    // returned.
    return [line = std::move(line), handled](const QString &text) {
        // The name is the text up to the first space: "moveClips 0:1 4410 1" is tested as
        // "moveClips". The match is exact and case-sensitive, so an entry in handled must be
        // spelled like the name passed to out.
        if (!handled.contains(text.section(QLatin1Char(' '), 0, 0)))
            line(text);
    };
}

// The track's index in the arrangement, or -1 if either of the two is null.
QString trackOf(const ref_ptr<ArrangerDoc> &arr, const ref_ptr<TrackDoc> &track)
{
    return QString::number(arr && track ? arr->indexOfTrack(track.get()) : -1);
}

} // namespace

// Connects the view's requests, and with viewState also its view, selection and locator changes.
// The connections end when the view or context is destroyed, so the raw pointer v held by the
// lambdas, being the sender, outlasts them. A second call with the same view adds a second set of
// connections, and each request is then written twice.
void connectRequests(ArrangerEdit *v, QObject *context, std::function<void(const QString &)> line, bool viewState,
                     const QStringList &handled)
{
    // The filter must be in place before out is built, because out copies line at that moment.
    line = unhandled(std::move(line), handled);
    using A = ref_ptr<ArrangerDoc>;
    using C = ref_ptr<ClipDoc>;
    using L = ClipDocList;
    using M = ref_ptr<TextMarkerList>;
    // A request without arguments yields its bare name, with no trailing space.
    auto out = [line](const QString &name, const QStringList &args) {
        line(args.isEmpty() ? name : name + ' ' + args.join(' '));
    };
    QObject::connect(v, &ArrangerEdit::startCommandGroup, context,
                     [out](const QString &n) { out("startCommandGroup", {quoted(n)}); });
    QObject::connect(v, &ArrangerEdit::endCommandGroup, context,
                     [out](bool cancel) { out("endCommandGroup", {QString::number(int(cancel))}); });
    // editClip is overloaded, so the address must name the signature; this picks the one that
    // takes a clip.
    QObject::connect(v, qOverload<C>(&ArrangerEdit::editClip), context,
                     [out, v](C c) { out("editClip", {placement(v, c)}); });
    QObject::connect(v, &ArrangerEdit::propertiesClip, context,
                     [out, v](C c) { out("propertiesClip", {placement(v, c)}); });
    QObject::connect(v, &ArrangerEdit::updatePropertiesClip, context,
                     [out, v](C c) { out("updatePropertiesClip", {placement(v, c)}); });
    // The arrangement sent along is ignored; ranks come from the view's own. They are looked up
    // when the signal arrives, and Qt calls slots in the order of connection: connected before the
    // slot that deletes, this line shows where the clips lay, connected after it they may read as
    // dashes.
    QObject::connect(v, &ArrangerEdit::deleteClips, context,
                     [out, v](A, const L &c) { out("deleteClips", {placements(v, c)}); });
    QObject::connect(v, &ArrangerEdit::normalizeClips, context,
                     [out, v](A, const L &c) { out("normalizeClips", {placements(v, c)}); });
    // Flags are written as 1 and 0 in all these lines.
    QObject::connect(v, &ArrangerEdit::freezeClips, context, [out, v](A, const L &c, bool on) {
        out("freezeClips", {placements(v, c), QString::number(int(on))});
    });
    QObject::connect(v, &ArrangerEdit::muteClips, context, [out, v](A, const L &c, bool on) {
        out("muteClips", {placements(v, c), QString::number(int(on))});
    });
    QObject::connect(v, &ArrangerEdit::duckClips, context, [out, v](A, const L &c, bool on) {
        out("duckClips", {placements(v, c), QString::number(int(on))});
    });
    QObject::connect(v, &ArrangerEdit::mixClips, context,
                     [out, v](A, const L &c) { out("mixClips", {placements(v, c)}); });
    QObject::connect(v, &ArrangerEdit::splitClips, context, [out, v](A, const L &c, LocatorPos p) {
        out("splitClips", {placements(v, c), QString::number(p)});
    });
    // Writes the time offset first and the track argument second, as the signal sends them. The
    // ErrorCode reference stays unnamed and untouched, here and in the requests below, so the
    // answer belongs to whichever slot carries out the request.
    QObject::connect(v, &ArrangerEdit::moveClips, context, [out, v](A, const L &c, LocatorDiff d, int t, ErrorCode &) {
        out("moveClips", {placements(v, c), QString::number(d), QString::number(t)});
    });
    QObject::connect(v, &ArrangerEdit::trimClipStart, context, [out, v](A, const L &c, LocatorDiff d, ErrorCode &) {
        out("trimClipStart", {placements(v, c), QString::number(d)});
    });
    QObject::connect(v, &ArrangerEdit::trimClipEnd, context, [out, v](A, const L &c, LocatorDiff d, ErrorCode &) {
        out("trimClipEnd", {placements(v, c), QString::number(d)});
    });
    QObject::connect(v, &ArrangerEdit::fadeInClips, context, [out, v](A, const L &c, LocatorDiff n, ErrorCode &) {
        out("fadeInClips", {placements(v, c), QString::number(n)});
    });
    QObject::connect(v, &ArrangerEdit::fadeOutClips, context, [out, v](A, const L &c, LocatorDiff n, ErrorCode &) {
        out("fadeOutClips", {placements(v, c), QString::number(n)});
    });
    // The second factor is called vv because a parameter may not repeat the name of the captured
    // view v.
    QObject::connect(v, &ArrangerEdit::fadeInStretchClips, context,
                     [out, v](A, const L &c, double h, double vv, ErrorCode &) {
                         out("fadeInStretchClips", {placements(v, c), real(h), real(vv)});
                     });
    QObject::connect(v, &ArrangerEdit::fadeOutStretchClips, context,
                     [out, v](A, const L &c, double h, double vv, ErrorCode &) {
                         out("fadeOutStretchClips", {placements(v, c), real(h), real(vv)});
                     });
    // Requests for a single clip use placement, so their first argument holds no comma.
    QObject::connect(v, &ArrangerEdit::setClipCrossFadeIn, context,
                     [out, v](A, C c, double f, double h, double vv, ErrorCode &) {
                         out("setClipCrossFadeIn", {placement(v, c), real(f), real(h), real(vv)});
                     });
    QObject::connect(v, &ArrangerEdit::setClipCrossFadeOut, context,
                     [out, v](A, C c, double f, double h, double vv, ErrorCode &) {
                         out("setClipCrossFadeOut", {placement(v, c), real(f), real(h), real(vv)});
                     });
    // The float arguments widen to double in real, and the four decimals hide the widening: 0.1f
    // is written as 0.1000.
    QObject::connect(v, &ArrangerEdit::setClipDuckin, context,
                     [out, v](A, C c, LocatorPos s, LocatorDiff n, float h, float vv) {
                         out("setClipDuckin", {placement(v, c), QString::number(s), QString::number(n), real(h), real(vv)});
                     });
    QObject::connect(v, &ArrangerEdit::setClipDuckout, context,
                     [out, v](A, C c, LocatorPos e, LocatorDiff n, float h, float vv) {
                         out("setClipDuckout", {placement(v, c), QString::number(e), QString::number(n), real(h), real(vv)});
                     });
    QObject::connect(v, &ArrangerEdit::setClipDuckDepth, context,
                     [out, v](A, C c, float d) { out("setClipDuckDepth", {placement(v, c), real(d)}); });
    // The track number is written as the view sends it, with no lookup, so the lambda needs no
    // view.
    QObject::connect(v, &ArrangerEdit::deleteTrack, context,
                     [out](A, int t) { out("deleteTrack", {QString::number(t)}); });
    QObject::connect(v, &ArrangerEdit::duplicateTrack, context,
                     [out](A, int t) { out("duplicateTrack", {QString::number(t)}); });
    QObject::connect(v, &ArrangerEdit::insertTrack, context,
                     [out](A, int t) { out("insertTrack", {QString::number(t)}); });
    // The ErrorCode between the two flags is left out, so titleAsTake directly follows horizontal.
    // Clips that lie on no track of the view's arrangement appear as dashes: two such clips
    // dropped at 44100 on track 2 with only titleAsTake set give "dropClips -,- 44100 2 0 1".
    QObject::connect(v, &ArrangerEdit::dropClips, context,
                     [out, v](A, const L &c, LocatorPos p, int t, bool horizontal, ErrorCode &, bool titleAsTake) {
                         out("dropClips", {placements(v, c), QString::number(p), QString::number(t),
                                           QString::number(int(horizontal)), QString::number(int(titleAsTake))});
                     });
    QObject::connect(v, &ArrangerEdit::duplicateClips, context, [out, v](A, const L &c, bool next) {
        out("duplicateClips", {placements(v, c), QString::number(int(next))});
    });
    QObject::connect(v, &ArrangerEdit::copyClipsToClipboard, context, [out, v](const L &c, bool newTime) {
        out("copyClipsToClipboard", {placements(v, c), QString::number(int(newTime))});
    });
    // Builds the slot for the four range requests, which share one signature. The second number is
    // a length and not an end: the range [100, 300) is written as 100 200. The name is kept as a
    // bare pointer and read at every signal, so it must be a string literal or live as long as the
    // connection.
    auto range = [out](const char *name) {
        return [out, name](A, LocatorPos s, LocatorDiff n) {
            out(QString::fromLatin1(name), {QString::number(s), QString::number(n)});
        };
    };
    QObject::connect(v, &ArrangerEdit::cutArrangerSelection, context, range("cutArrangerSelection"));
    QObject::connect(v, &ArrangerEdit::copyArrangerSelection, context, range("copyArrangerSelection"));
    QObject::connect(v, &ArrangerEdit::merge2DBArrangerSelection, context, range("merge2DBArrangerSelection"));
    QObject::connect(v, &ArrangerEdit::merge2FileArrangerSelection, context, range("merge2FileArrangerSelection"));
    // The list is named first, because a marker index or position says little without knowing
    // which of the two lists it belongs to.
    QObject::connect(v, &ArrangerEdit::addTextMarker, context, [out, v](M l, LocatorPos p, const QString &text) {
        out("addTextMarker", {markerList(v, l), QString::number(p), quoted(text)});
    });
    QObject::connect(v, &ArrangerEdit::editTextMarker, context,
                     [out, v](M l, int i) { out("editTextMarker", {markerList(v, l), QString::number(i)}); });
    // Writes the position asked for. The int reference is neither read nor set, so an index
    // changed by the move does not appear.
    QObject::connect(v, &ArrangerEdit::moveTextMarker, context, [out, v](M l, int i, LocatorPos p, int &) {
        out("moveTextMarker", {markerList(v, l), QString::number(i), QString::number(p)});
    });
    QObject::connect(v, &ArrangerEdit::delTextMarker, context,
                     [out, v](M l, int i) { out("delTextMarker", {markerList(v, l), QString::number(i)}); });
    // The point is left out of the line, as in the other menu requests.
    QObject::connect(v, &ArrangerEdit::openMarkerMenu, context, [out, v](M l, int i, const QPoint &) {
        out("openMarkerMenu", {markerList(v, l), QString::number(i)});
    });
    QObject::connect(v, &ArrangerEdit::trackMenu, context,
                     [out](const QPoint &, int t) { out("trackMenu", {QString::number(t)}); });
    // The point is the sole argument, so the bare name is all that is written.
    QObject::connect(v, &ArrangerEdit::clipMenu, context, [out](const QPoint &) { out("clipMenu", {}); });
    QObject::connect(v, &ArrangerEdit::selectionMenu, context, [out](const QPoint &) { out("selectionMenu", {}); });
    QObject::connect(v, &ArrangerEdit::otoneTrackSelected, context,
                     [out](int t) { out("otoneTrackSelected", {QString::number(t)}); });
    // What follows reports the state of the view and not a wish to edit. Those signals may come in
    // quick succession while scrolling or playing, so they are connected on demand.
    if (!viewState)
        return;
    QObject::connect(v, &ArrangerEdit::changeTrackView, context, [out](int s, int n) {
        out("changeTrackView", {QString::number(s), QString::number(n)});
    });
    // Written as start and length, like the ranges above. These signals belong to the base class,
    // hence the other class name in the address.
    QObject::connect(v, &TimeViewBase::ViewChanged, context, [out](LocatorPos s, LocatorDiff n) {
        out("ViewChanged", {QString::number(s), QString::number(n)});
    });
    QObject::connect(v, &TimeViewBase::SelectionChanged, context, [out](LocatorPos s, LocatorDiff n) {
        out("SelectionChanged", {QString::number(s), QString::number(n)});
    });
    QObject::connect(v, &TimeViewBase::LocatorChanged, context,
                     [out](LocatorPos p) { out("LocatorChanged", {QString::number(p)}); });
    QObject::connect(v, &TimeViewBase::LocatorChangedFinished, context,
                     [out](LocatorPos p) { out("LocatorChangedFinished", {QString::number(p)}); });
    QObject::connect(v, &TimeViewBase::EditLocatorChanged, context,
                     [out](LocatorPos p) { out("EditLocatorChanged", {QString::number(p)}); });
    QObject::connect(v, &TimeViewBase::startPlay, context, [out] { out("startPlay", {}); });
}

// Does for the marker bar what connectRequests does for the view. The arrangement comes from a
// callable that is asked at each marker request and not once here, so a line compares the list
// with the arrangement the callable returns at that moment, even if another was shown when the bar
// was connected.
void connectMarkerBar(TextMarkerBar *bar, ArrangementOf arrangement, QObject *context,
                      std::function<void(const QString &)> line, const QStringList &handled)
{
    line = unhandled(std::move(line), handled);
    using M = ref_ptr<TextMarkerList>;
    auto out = [line](const QString &name, const QStringList &args) {
        line(args.isEmpty() ? name : name + ' ' + args.join(' '));
    };
    QObject::connect(bar, &TextMarkerBar::startCommandGroup, context,
                     [out](const QString &n) { out("startCommandGroup", {quoted(n)}); });
    QObject::connect(bar, &TextMarkerBar::endCommandGroup, context,
                     [out](bool cancel) { out("endCommandGroup", {QString::number(int(cancel))}); });
    // Gives the same line as the view's own request of this name, so a reader of the lines needs
    // one format for both sources.
    QObject::connect(bar, &TextMarkerBar::addTextMarker, context,
                     [out, arrangement](M l, LocatorPos p, const QString &text) {
                         out("addTextMarker", {markerListOf(arrangement(), l), QString::number(p), quoted(text)});
                     });
    QObject::connect(bar, &TextMarkerBar::editTextMarker, context, [out, arrangement](M l, int i) {
        out("editTextMarker", {markerListOf(arrangement(), l), QString::number(i)});
    });
    // As with the view, the position is the one asked for and the int reference is left alone.
    QObject::connect(bar, &TextMarkerBar::moveTextMarker, context, [out, arrangement](M l, int i, LocatorPos p, int &) {
        out("moveTextMarker", {markerListOf(arrangement(), l), QString::number(i), QString::number(p)});
    });
    QObject::connect(bar, &TextMarkerBar::openMarkerMenu, context, [out, arrangement](M l, int i, const QPoint &) {
        out("openMarkerMenu", {markerListOf(arrangement(), l), QString::number(i)});
    });
}

// Connects the track heads' requests. The heads send a track object, which trackOf turns into an
// index in the arrangement returned at that moment, so after tracks are reordered the same head is
// written with its new number. Three factories cover the value types, text, flag and number, since
// each signal carries one track and one value.
void connectTrackHeads(TrackHeadScrollView *heads, ArrangementOf arrangement, QObject *context,
                       std::function<void(const QString &)> line, const QStringList &handled)
{
    line = unhandled(std::move(line), handled);
    using T = ref_ptr<TrackDoc>;
    auto out = [line](const QString &name, const QStringList &args) {
        line(args.isEmpty() ? name : name + ' ' + args.join(' '));
    };
    // The track index comes first and the text follows in quotes: renaming the third track to
    // Voice gives setTrackName 2 "Voice".
    auto text = [out, arrangement](const char *name) {
        return [out, arrangement, name](T t, const QString &s) {
            out(QString::fromLatin1(name), {trackOf(arrangement(), t), quoted(s)});
        };
    };
    // The first number is the track and the second the state, so "setTrackMute 0 1" mutes the
    // first track.
    auto flag = [out, arrangement](const char *name) {
        return [out, arrangement, name](T t, bool on) {
            out(QString::fromLatin1(name), {trackOf(arrangement(), t), QString::number(int(on))});
        };
    };
    // A gain of 0.5 on the second track is written as "setTrackGain 1 0.5000".
    auto number = [out, arrangement](const char *name) {
        return [out, arrangement, name](T t, float x) {
            out(QString::fromLatin1(name), {trackOf(arrangement(), t), real(x)});
        };
    };
    // Each name is spelled twice, as the signal and as the text. The compiler checks only the
    // first; the second is what the handled filter compares, so the two must be changed together.
    QObject::connect(heads, &TrackHeadScrollView::setTrackName, context, text("setTrackName"));
    QObject::connect(heads, &TrackHeadScrollView::setTrackMute, context, flag("setTrackMute"));
    QObject::connect(heads, &TrackHeadScrollView::setTrackSolo, context, flag("setTrackSolo"));
    QObject::connect(heads, &TrackHeadScrollView::setTrackGain, context, number("setTrackGain"));
    QObject::connect(heads, &TrackHeadScrollView::setTrackPan, context, number("setTrackPan"));
    QObject::connect(heads, &TrackHeadScrollView::setTrackRecord, context, flag("setTrackRecord"));
    QObject::connect(heads, &TrackHeadScrollView::setTrackInput, context, text("setTrackInput"));
    QObject::connect(heads, &TrackHeadScrollView::setTrackOutput, context, text("setTrackOutput"));
    QObject::connect(heads, &TrackHeadScrollView::setTrackRecordGain, context, number("setTrackRecordGain"));
    // The group lines look the same from the view, the marker bar and the heads, so the line alone
    // does not tell which widget opened the group.
    QObject::connect(heads, &TrackHeadScrollView::startCommandGroup, context,
                     [out](const QString &n) { out("startCommandGroup", {quoted(n)}); });
    QObject::connect(heads, &TrackHeadScrollView::endCommandGroup, context,
                     [out](bool cancel) { out("endCommandGroup", {QString::number(int(cancel))}); });
}

} // namespace arrangerlog
