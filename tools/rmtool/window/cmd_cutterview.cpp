// rmtool cutterview CLIP OUT.png [options] [--do STEP]...: the cutter's edit view over a
// clip, with the controller's geometry and fixed colours, driven by mouse steps. A small
// receiver sets locators, selection and view back as the controller does; every other
// signal is only recorded. Prints the geometry of the first paint, then per step the
// signals in emission order and the edit mode, then the final state.

#include "ClipInput.h"
#include "CutterSteps.h"
#include "Subcommand.h"

#include "cutter/MTClipEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>

#include <cstdio>
#include <memory>

namespace cutterview_tool {

// Drives a cutter edit view through scripted input steps and prints what it does, so that runs can
// be compared as text. The command parses its options and steps, builds the view on a loaded clip,
// then connects a recorder and a few feedback slots. For each step one event goes synchronously
// into the view, and the signals it sends are collected as text lines and printed with the edit
// mode. The fmt overloads turn signal arguments into that text. Setup has to come before the
// connections, and the first paint before the geometry is printed.
QString fmt(int v) { return QString::number(v); }
QString fmt(uint v) { return QString::number(v); }
QString fmt(bool v) { return QString::number(int(v)); }
QString fmt(double v) { return QString::number(v, 'f', 4); }
QString fmt(float v) { return QString::number(double(v), 'f', 4); }
QString fmt(const QString &v) { return '"' + v + '"'; }

// Turns signals of one view into text lines, kept in the order they arrive. The connected lambdas
// hold a pointer to this object, so it must stay in place and alive while the view can still emit.
class Recorder {
public:
    explicit Recorder(MTClipEdit *view) : _view(view) {}

    // C is deduced from the signal, so signals declared in a base class of the view work too. Each
    // argument type needs a fitting fmt overload, or the call does not compile.
    template <class C, class... A>
    void record(void (C::*signal)(A...), const char *name)
    {
        // The view is also the context object, so the connection ends with it, and in the same
        // thread the lambda runs directly inside the emit.
        QObject::connect(_view, signal, _view, [this, name](A... a) {
            QStringList parts{QString::fromLatin1(name)};
            ((parts << fmt(a)), ...);
            // The fold appends the arguments from left to right: a signal recorded as X with 100
            // and true gives "signal: X 100 1". Without arguments only the name remains.
            lines << "signal: " + parts.join(' ');
        });
    }

    QStringList lines;

private:
    MTClipEdit *_view;
};

QString rectText(const QRect &r)
{
    // Right and bottom are inclusive, as QRect defines them: a rectangle at 5,11 of size 10 by 20
    // prints "5 11 14 30", and one of width 0 has its right edge one below its left.
    return QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// The view's borders and colours, the same in every run.
void setFixedLook(MTClipEdit &v)
{
    v.setBorderWidthLR(5);
    v.setMarkerLineHeight(11);
    v.setViewColor(Qt::white);
    v.setClipColor(QColor(0, 0, 255));
    v.setHeadColor(QColor(0, 255, 0));
    v.setSkipMarkerColor(QColor(128, 128, 128));
    v.setEditMarkerColor(Qt::magenta);
    v.setTextMarkerColor(Qt::cyan);
    v.setVolMarkerColor(QColor(255, 0, 0));
    v.setPanMarkerColor(QColor(255, 128, 0));
    v.setFadeMarkerColor(QColor(0, 128, 0));
    v.setXfadeMarkerColor(QColor(128, 0, 128));
    v.setZeroLineColor(QColor(127, 0, 0));
}

// Collects every signal of the view a step may send, with its arguments; the view takes its
// own locator, selection and view changes back, as its control does.
void recordSignals(Recorder &rec, MTClipEdit *w)
{
    // Slots run in the order they were connected. Recording before the setter is connected puts
    // this signal's line ahead of lines for signals the setter itself sends.
    rec.record(&TimeViewBase::LocatorChanged, "LocatorChanged");
    QObject::connect(w, &TimeViewBase::LocatorChanged, w, &TimeViewBase::setLocator);
    rec.record(&TimeViewBase::EditLocatorChanged, "EditLocatorChanged");
    QObject::connect(w, &TimeViewBase::EditLocatorChanged, w, &TimeViewBase::setEditLocator);
    rec.record(&TimeViewBase::SelectionChanged, "SelectionChanged");
    QObject::connect(w, &TimeViewBase::SelectionChanged, w, &TimeViewBase::setSelection);
    rec.record(&TimeViewBase::ViewChanged, "ViewChanged");
    QObject::connect(w, &TimeViewBase::ViewChanged, w, &TimeViewBase::setView);
    // From here on signals are only recorded. No receiver here carries out the requested edit, so
    // later steps cannot count on its having been done.
    rec.record(&TimeViewBase::LocatorChangedFinished, "LocatorChangedFinished");
    rec.record(&TimeViewBase::startPlay, "startPlay");
    rec.record(&MTClipEdit::startCommandGroup, "startCommandGroup");
    rec.record(&MTClipEdit::endCommandGroup, "endCommandGroup");
    rec.record(&MTClipEdit::moveRegionTo, "moveRegionTo");
    rec.record(&MTClipEdit::insertVolumeMarker, "insertVolumeMarker");
    rec.record(&MTClipEdit::moveVolumeMarkers, "moveVolumeMarkers");
    rec.record(&MTClipEdit::removeVolumeMarkers, "removeVolumeMarkers");
    rec.record(&MTClipEdit::insertPanMarker, "insertPanMarker");
    rec.record(&MTClipEdit::movePanMarkers, "movePanMarkers");
    rec.record(&MTClipEdit::removePanMarkers, "removePanMarkers");
    rec.record(&MTClipEdit::trimLeftRegion, "trimLeftRegion");
    rec.record(&MTClipEdit::trimRightRegion, "trimRightRegion");
    rec.record(&MTClipEdit::setXFadeOut, "setXFadeOut");
    rec.record(&MTClipEdit::setXFadeIn, "setXFadeIn");
    rec.record(&MTClipEdit::setXFadeEqualPower, "setXFadeEqualPower");
    rec.record(&MTClipEdit::setXFadeCenter, "setXFadeCenter");
    rec.record(&MTClipEdit::setFadeOutLength, "setFadeOutLength");
    rec.record(&MTClipEdit::setFadeInLength, "setFadeInLength");
    rec.record(&MTClipEdit::setFadeInStretch, "setFadeInStretch");
    rec.record(&MTClipEdit::setFadeOutStretch, "setFadeOutStretch");
    rec.record(&MTClipEdit::openSelectionMenu, "openSelectionMenu");
    rec.record(&MTClipEdit::openRegionBorderMenu, "openRegionBorderMenu");
    rec.record(&MTClipEdit::openMarkerMenu, "openMarkerMenu");
    rec.record(&MTClipEdit::openMenu, "openMenu");
    rec.record(&MTClipEdit::openXFadeMenu, "openXFadeMenu");
    rec.record(&MTClipEdit::openVolumeMarkerMenu, "openVolumeMarkerMenu");
    rec.record(&MTClipEdit::openPanMarkerMenu, "openPanMarkerMenu");
    rec.record(&MTClipEdit::openFadeInMenu, "openFadeInMenu");
    rec.record(&MTClipEdit::openFadeOutMenu, "openFadeOutMenu");
    rec.record(&MTClipEdit::stopPlay, "stopPlay");
    rec.record(&MTClipEdit::moveTextMarker, "moveTextMarker");
    rec.record(&MTClipEdit::ScrollBarModeChanged, "ScrollBarModeChanged");
}

// One step: a tick of the view's timer, a loss of focus or a mouse event; held is the
// buttons held down between steps.
void sendStep(MTClipEdit *w, const Step &s, Qt::MouseButtons &held)
{
    // The tick is tested first, so the event type of such a step does not matter. Calling the
    // action directly makes it independent of elapsed time.
    if (s.tick) {
        w->TimedAction();
    } else if (s.type == QEvent::None) {
        QFocusEvent e(QEvent::FocusOut);
        QApplication::sendEvent(w, &e);
    } else {
        // Qt reports the buttons as they are after the event: a press includes its own button, a
        // release no longer does. Left press, right press, left release therefore gives left, left
        // and right, then right. A move brings its own set, which replaces what was held.
        if (s.type == QEvent::MouseButtonPress)
            held |= s.button;
        else if (s.type == QEvent::MouseButtonRelease)
            held &= ~Qt::MouseButtons(s.button);
        else if (s.type == QEvent::MouseMove)
            held = s.buttons;
        QMouseEvent e(s.type, QPointF(s.at), w->mapToGlobal(QPointF(s.at)), s.button, held, s.mods);
        QApplication::sendEvent(w, &e);
    }
}

int cutterview(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const int width = rmtool::wholeNumber(rmtool::takeOption(args, "--width", "800"), "--width");
    const int height = rmtool::wholeNumber(rmtool::takeOption(args, "--height", "300"), "--height");
    // Both limits are allowed, so a zero size passes.
    if (width < 0 || height < 0 || width > 8192 || height > 8192)
        throw rmtool::Failure{"--width and --height must lie between 0 and 8192"};
    const QStringList view = rmtool::takePair(args, "--view");
    const QStringList yview = rmtool::takePair(args, "--yview");
    const QStringList selection = rmtool::takePair(args, "--selection");
    const QString locator = rmtool::takeOption(args, "--locator");
    const QString editLocator = rmtool::takeOption(args, "--edit-locator");
    const QString edit = rmtool::takeOption(args, "--edit", "none");
    const bool snap = rmtool::takeFlag(args, "--snap");
    const QString spacing = rmtool::takeOption(args, "--spacing", "0");
    QStringList stepTexts;
    // Takes the first remaining --do each time, so steps keep their command line order. The text
    // after it is removed along with it and is not checked as an option below.
    for (;;) {
        const int i = args.indexOf("--do");
        if (i < 0)
            break;
        if (i + 1 >= args.size())
            throw rmtool::Failure{"--do needs a step"};
        stepTexts << args.at(i + 1);
        args.remove(i, 2);
    }
    // Must follow all option parsing, since whatever still starts with two dashes counts as
    // unknown, a file name included.
    for (const QString &a : args)
        if (a.startsWith("--"))
            throw rmtool::Failure{"unknown option " + a};
    // Checked here because the mapping to a marker number below would turn any other word into 0,
    // the same as none.
    if (edit != "vol" && edit != "pan" && edit != "none")
        throw rmtool::Failure{"--edit is vol, pan or none, not " + edit};
    const QString usage = "cutterview CLIP OUT.png [options] [--do STEP]...";
    rmtool::expectArgs(args, 2, usage);
    // Steps are parsed before the clip is loaded and the view is built.
    std::vector<Step> steps;
    for (const QString &t : stepTexts)
        steps.push_back(parseStep(t));

    // Declared before the view, so this reference is released only after the view is destroyed.
    const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(args.at(0));
    auto v = std::make_unique<MTClipEdit>();
    setFixedLook(*v);
    v->setChannelSpacing(rmtool::wholeNumber(spacing, "--spacing"));
    v->setSnapMarker(snap);
    v->setEditMarker(edit == "vol" ? 1 : edit == "pan" ? 2 : 0);
    v->setClip(clip);
    // The default view spans the whole clip, from 0 over its length.
    if (view.isEmpty())
        v->setView(0, clip->Length());
    else
        v->setView(rmtool::wholeNumber(view[0], "--view"), rmtool::wholeNumber(view[1], "--view"));
    if (!yview.isEmpty())
        v->setYView(rmtool::wholeNumber(yview[0], "--yview"), rmtool::wholeNumber(yview[1], "--yview"));
    if (!selection.isEmpty())
        v->setSelection(rmtool::wholeNumber(selection[0], "--selection"),
                        rmtool::wholeNumber(selection[1], "--selection"));
    if (!locator.isEmpty())
        v->setLocator(rmtool::wholeNumber(locator, "--locator"));
    if (!editLocator.isEmpty())
        v->setEditLocator(rmtool::wholeNumber(editLocator, "--edit-locator"));

    // Connected only after the setup above, so signals sent by those setters are not recorded.
    Recorder rec(v.get());
    MTClipEdit *w = v.get();
    recordSignals(rec, w);

    // Has to be set before show(), which then makes the widget visible to Qt without a window on
    // the screen. The grab paints at once, without an event loop, so the geometry below is that of
    // a finished paint.
    v->setAttribute(Qt::WA_DontShowOnScreen);
    v->resize(width, height);
    v->show();
    (void)v->grab();
    std::printf("view: %d %d\n", v->viewStart(), v->viewLength());
    std::printf("waveform: %s\n", qPrintable(rectText(v->waveformRect())));
    std::printf("markerline: %s\n", qPrintable(rectText(v->markerLineRect())));
    for (std::size_t i = 0; i < v->lanes().size(); ++i)
        std::printf("lane: %zu %d %d\n", i, v->lanes()[i].top(), v->lanes()[i].bottom());
    // Indexed by waveDraw(), so the order must match its values 0 to 3, and a further kind needs
    // an entry here.
    static const char *const draws[] = {"none", "polygon", "polyline", "marks"};
    std::printf("draw: %s\n", draws[v->waveDraw()]);

    // Starts with no button and lives outside the loop, so that a press in one step is still held
    // in the next.
    Qt::MouseButtons held;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const Step &s = steps[n];
        // Drops the lines of the previous step and, before the first one, those that showing and
        // painting may have caused.
        rec.lines.clear();
        sendStep(w, s, held);
        std::printf("step: %zu %s\n", n + 1, qPrintable(s.text));
        for (const QString &l : rec.lines)
            std::printf("%s\n", qPrintable(l));
        std::printf("mode: %d\n", v->editMode());
    }
    // Painted again after the last step, so the picture shows the final state.
    const QImage img = v->grab().toImage();
    // A null image, as an empty view can give, is no error: no file is written and the final state
    // is still printed.
    if (!img.isNull() && !img.save(args.at(1), "PNG"))
        throw rmtool::Failure{"cannot write " + args.at(1)};
    std::printf("selection: %d %d\n", v->selStart(), v->selLength());
    std::printf("locator: %d\n", v->locator());
    std::printf("edit-locator: %d\n", v->editLocator());
    std::printf("history: %zu\n", v->viewHistory().size());
    return 0;
}

} // namespace cutterview_tool

// The option list is written out by hand, so an option added to the parsing above must be added
// here as well.
RMTOOL_GUI_SUBCOMMAND("cutterview",
                      "cutterview CLIP OUT.png [--width W] [--height H] [--view S L] [--yview S L] [--locator P] "
                      "[--edit-locator P] [--selection S L] [--edit vol|pan|none] [--snap] [--spacing N] [--do STEP]...",
                      cutterview_tool::cutterview);
