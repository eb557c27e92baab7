/*
 * Turns the signals of an ArrangerEdit into text, one line per emission in the order sent, so that
 * a test can compare a whole gesture with a list of expected strings. attach() makes the
 * connections; from then on the handlers append to the lines and, for groups and moves, also
 * update the counters and offsets kept beside them. dump(), has() and count() read the lines back.
 * The handlers change no clip and leave the error codes as they came, except that a fade-in length
 * request is answered with a code the test can choose.
 */
#pragma once
// Records the arranger view's requests as one line each, as its controller would receive
// them, for the gesture and template tests.

#include "arranger/ArrangerEdit.h"

#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

namespace arrgesture {

// Every signal of the view that a gesture sends, as one line each.
struct Recorder {
    std::vector<QString> lines;
    // The same offsets as in the "move" lines, kept as numbers so that a test can calculate with
    // them.
    std::vector<int> moveOffsets;
    // Equal counts mean that every group opened was also closed.
    int starts = 0, ends = 0;
    // The cancel flag of the latest group end. It starts as true, so reading false proves that a
    // group ended without being cancelled.
    bool lastEnd = true;
    // Only the fadeInClips handler hands this out. clear() does not reset it, so a failure set
    // once lasts until the test sets 0 again.
    int failFades = 0; // the code fade requests answer with

    // Titles in list order, so clips A and B give "A,B" and an empty list gives an empty string.
    static QString clips(const ClipDocList &list)
    {
        QStringList t;
        for (int i = 0; i < list.count(); ++i)
            t << list.at(i)->Title();
        return t.join(',');
    }
    // Forgets what was recorded; the connections stay.
    void clear()
    {
        lines.clear();
        moveOffsets.clear();
        starts = ends = 0;
        lastEnd = true;
    }
    // The lambdas capture this and have no context object, so the connections last as long as the
    // view does. The recorder must therefore stay at its address and be alive whenever the view
    // emits. A second call for the same view would record everything twice.
    void attach(ArrangerEdit &v)
    {
        QObject::connect(&v, &ArrangerEdit::startCommandGroup, [this](const QString &n) {
            ++starts;
            lines.push_back("start " + n);
        });
        QObject::connect(&v, &ArrangerEdit::endCommandGroup, [this](bool cancel) {
            ++ends;
            lastEnd = cancel;
            // "end 0" keeps the group, "end 1" cancels it.
            lines.push_back(QString("end %1").arg(int(cancel)));
        });
        QObject::connect(&v, &ArrangerEdit::moveClips,
                         [this](ref_ptr<ArrangerDoc>, const ClipDocList &c, LocatorDiff off, int tr, ErrorCode &) {
                             moveOffsets.push_back(off);
                             lines.push_back(QString("move %1 %2 %3").arg(clips(c)).arg(off).arg(tr));
                         });
        QObject::connect(&v, &ArrangerEdit::trimClipStart,
                         [this](ref_ptr<ArrangerDoc>, const ClipDocList &c, LocatorDiff off, ErrorCode &) {
                             lines.push_back(QString("trimStart %1 %2").arg(clips(c)).arg(off));
                         });
        QObject::connect(&v, &ArrangerEdit::fadeInClips,
                         [this](ref_ptr<ArrangerDoc>, const ClipDocList &c, LocatorDiff n, ErrorCode &rc) {
                             // The connection is direct, so this writes into the sender's own
                             // variable before the emit returns, and the view can react to the
                             // failure at once.
                             rc = failFades;
                             lines.push_back(QString("fadeIn %1 %2").arg(clips(c)).arg(n));
                         });
        QObject::connect(&v, &ArrangerEdit::fadeInStretchClips,
                         [this](ref_ptr<ArrangerDoc>, const ClipDocList &c, double h, double vv, ErrorCode &) {
                             // Four fixed decimals keep float noise out of the comparison: 0.1f
                             // widened to double still prints as 0.1000.
                             lines.push_back(QString("fadeInStretch %1 %2 %3").arg(clips(c)).arg(h, 0, 'f', 4).arg(vv, 0, 'f', 4));
                         });
        QObject::connect(&v, &ArrangerEdit::fadeOutStretchClips,
                         [this](ref_ptr<ArrangerDoc>, const ClipDocList &c, double h, double vv, ErrorCode &) {
                             lines.push_back(QString("fadeOutStretch %1 %2 %3").arg(clips(c)).arg(h, 0, 'f', 4).arg(vv, 0, 'f', 4));
                         });
        QObject::connect(&v, &ArrangerEdit::setClipCrossFadeIn,
                         [this](ref_ptr<ArrangerDoc>, ref_ptr<ClipDoc> c, double f, double h, double vv, ErrorCode &) {
                             lines.push_back(QString("xfadeIn %1 %2 %3 %4").arg(c->Title()).arg(f, 0, 'f', 4).arg(h, 0, 'f', 4).arg(vv, 0, 'f', 4));
                         });
        QObject::connect(&v, &ArrangerEdit::setClipCrossFadeOut,
                         [this](ref_ptr<ArrangerDoc>, ref_ptr<ClipDoc> c, double f, double h, double vv, ErrorCode &) {
                             lines.push_back(QString("xfadeOut %1 %2 %3 %4").arg(c->Title()).arg(f, 0, 'f', 4).arg(h, 0, 'f', 4).arg(vv, 0, 'f', 4));
                         });
        QObject::connect(&v, &ArrangerEdit::setClipDuckin,
                         [this](ref_ptr<ArrangerDoc>, ref_ptr<ClipDoc> c, LocatorPos s, LocatorDiff n, float, float) {
                             // The two trailing floats are not part of the line, so a test cannot
                             // check them here.
                             lines.push_back(QString("duckin %1 %2 %3").arg(c->Title()).arg(s).arg(n));
                         });
        QObject::connect(&v, &ArrangerEdit::setClipDuckout,
                         [this](ref_ptr<ArrangerDoc>, ref_ptr<ClipDoc> c, LocatorPos e, LocatorDiff n, float, float) {
                             lines.push_back(QString("duckout %1 %2 %3").arg(c->Title()).arg(e).arg(n));
                         });
        QObject::connect(&v, &ArrangerEdit::setClipDuckDepth,
                         [this](ref_ptr<ArrangerDoc>, ref_ptr<ClipDoc> c, float d) {
                             lines.push_back(QString("depth %1 %2").arg(c->Title()).arg(d, 0, 'f', 4));
                         });
        QObject::connect(&v, &ArrangerEdit::clipMenu, [this](const QPoint &) { lines.push_back("clipMenu"); });
        // The cast selects the signal, because editClip is also the name of the getter without
        // arguments.
        QObject::connect(&v, static_cast<void (ArrangerEdit::*)(ref_ptr<ClipDoc>)>(&ArrangerEdit::editClip), [this](ref_ptr<ClipDoc> c) { lines.push_back("editClip " + c->Title()); });
        QObject::connect(&v, &ArrangerEdit::propertiesClip,
                         [this](ref_ptr<ClipDoc> c) { lines.push_back("propertiesClip " + c->Title()); });
        QObject::connect(&v, &ArrangerEdit::editTextMarker,
                         [this](ref_ptr<TextMarkerList>, int i) { lines.push_back(QString("editTextMarker %1").arg(i)); });
        // The new range is only noted, not handed back through setView() as a controller would do.
        QObject::connect(&v, &TimeViewBase::ViewChanged,
                         [this](LocatorPos s, LocatorDiff n) { lines.push_back(QString("view %1 %2").arg(s).arg(n)); });
        QObject::connect(&v, &ArrangerEdit::changeTrackView,
                         [this](int s, int n) { lines.push_back(QString("trackView %1 %2").arg(s).arg(n)); });
        QObject::connect(&v, &TimeViewBase::LocatorChanged,
                         [this](LocatorPos p) { lines.push_back(QString("locator %1").arg(p)); });
    }
    std::string dump() const
    {
        QStringList l;
        for (const QString &x : lines)
            l << x;
        return l.join(" | ").toStdString();
    }
    // A plain prefix test: "fadeIn" also matches "fadeInStretch" lines, while "fadeIn " with the
    // space does not.
    bool has(const QString &prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(prefix); });
    }
    int count(const QString &prefix) const
    {
        return int(std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(prefix); }));
    }
};

} // namespace arrgesture
