// rmtool widget KIND OUT.png [--width W] [--height H] [--set PROPERTY=VALUE]... [options]:
// builds one widget of the widget kit offscreen, sets Qt properties by name, applies the
// options through its slots or QTest-like events, writes the widget's image and prints what
// it shows (see the usage line of each kind).

#include "ClipInput.h"
#include "Subcommand.h"

#include "basic/Globals.h"
#include "basic/AudioConfiguration.h"
#include "basic/leveltext.h"
#include "arranger/TrackHead.h"
#include "arranger/TrackHeadLabels.h"
#include "basic/gui/guiscale.h"
#include "cutter/ClipPositionBar.h"
#include "cutter/MTClipEditor.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/AxisLine.h"
#include "gui/widgets/ColorTriangle.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/PositionBar.h"
#include "gui/widgets/VUMeterDisplay.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Every "name VALUE" of args, in order (removed from the list).
QStringList takeAll(QStringList &args, const QString &name)
{
    // The search starts again from the front after each removal, since the indexes have shifted.
    // With name "--set", the list "--set a=1 out.png --set b=2" returns "a=1", "b=2" and leaves
    // "out.png". The word after the name is taken as its value even if it looks like an option
    // itself.
    QStringList out;
    for (;;) {
        const int i = args.indexOf(name);
        if (i < 0)
            return out;
        if (i + 1 >= args.size())
            throw rmtool::Failure{name + " needs a value"};
        out << args.at(i + 1);
        args.remove(i, 2);
    }
}

// The whole text has to parse as a number in the C locale, so "0.5" passes and "0,5" does not. The
// caller's label for the value goes into the error message.
double realNumber(const QString &text, const char *what)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        throw rmtool::Failure{QStringLiteral("%1 must be a number, not \"%2\"").arg(what, text)};
    return v;
}

// Runs the event loop for at least ms milliseconds, so that timers, paints and posted events get
// their turn. The condition is tested last, so even settle(0) handles pending events once. The
// elapsed time is checked again after every slice of about 10 ms.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (t.elapsed() < ms);
}

// Two lower-case hex digits per channel, so pure red gives "#ff0000". Alpha is left out.
QString hexName(const QColor &c)
{
    return QString::asprintf("#%02x%02x%02x", c.red(), c.green(), c.blue());
}

// The widget a kind builds, and what runs once the widget was shown and painted (it adds the
// lines the command prints).
using Lines = std::vector<QString>;
// The builder's callback holds raw pointers into the widget and a reference to the caller's lines,
// so it may run only while both are alive. The widget is owned here from the moment a builder
// resets it, which also frees it when a later option makes the builder throw.
struct WidgetBuilt {
    std::unique_ptr<QWidget> widget;
    std::function<void()> after;
};

// The axis covers one minute counted in samples: at the default rate of 48000 the maximum is 60 *
// 48000 = 2880000. The rate also goes into the global audio configuration, and does so before the
// axis is created.
WidgetBuilt buildAxisLine(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const int rate = rmtool::wholeNumber(rmtool::takeOption(args, "--rate", "48000"), "--rate");
    const QStringList view = rmtool::takePair(args, "--view");
    Globals::AudioConfig().setSampleRate(rate);
    auto *a = new AxisLine;
    built.widget.reset(a);
    a->setTickFormat("%t");
    a->setMinVal(0);
    a->setMaxVal(60.0 * rate);
    a->setView(0.0, 60.0 * rate);
    // The asked view is applied only here, after the --set properties, so it has the last word.
    // The grab then paints the axis with that view before its ticks are read. The view list is
    // captured by value because the builder's locals are gone by now.
    built.after = [a, view, &lines] {
        if (!view.isEmpty())
            a->setView(realNumber(view.at(0), "START"), realNumber(view.at(1), "LENGTH"));
        a->grab();
        const auto &pos = a->tickPositions();
        const auto &labels = a->tickLabels();
        int n = 0;
        // Positions and labels are parallel lists, so a skipped entry must not shift the index.
        // Entries with a negative position are neither printed nor counted, and an empty label
        // prints as "-" to keep two fields on every tick line.
        for (std::size_t i = 0; i < pos.size(); ++i) {
            if (pos[i] < 0)
                continue;
            ++n;
            lines.push_back(QStringLiteral("tick: %1 %2").arg(pos[i]).arg(labels[i].isEmpty() ? "-" : labels[i]));
        }
        lines.push_back(QStringLiteral("ticks: %1").arg(n));
    };
    return built;
}

WidgetBuilt buildVuMeter(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const QStringList levels = takeAll(args, "--level");
    const QStringList peaks = takeAll(args, "--peak");
    auto *v = new VUMeterDisplay;
    built.widget.reset(v);
    // One parser serves both options: "0:-6" splits into channel 0 and -6 dB, and the flag decides
    // whether that becomes a level or a peak. The first item that does not have exactly two parts
    // ends the command.
    auto apply = [v](const QStringList &items, bool peak) {
        for (const QString &item : items) {
            const QStringList p = item.split(':');
            if (p.size() != 2)
                throw rmtool::Failure{"levels and peaks are CH:DB, not " + item};
            const int ch = rmtool::wholeNumber(p.at(0), "CH");
            const double db = realNumber(p.at(1), "DB");
            peak ? v->setPeak(ch, db) : v->setLevel(ch, db);
        }
    };
    apply(levels, false);
    apply(peaks, true);
    built.after = [v, &lines] {
        // The channel count is capped at MaxChannels, so no channel beyond the display's limit is
        // asked for. All "lit" lines come before the first "peak" line.
        for (int ch = 0; ch < std::min(v->multi(), int(VUMeterDisplay::MaxChannels)); ++ch)
            lines.push_back(QStringLiteral("lit: %1 %2").arg(ch).arg(v->litSegments(v->level(ch))));
        for (int ch = 0; ch < std::min(v->multi(), int(VUMeterDisplay::MaxChannels)); ++ch)
            lines.push_back(QStringLiteral("peak: %1 %2").arg(ch).arg(v->peakSegment(ch)));
    };
    return built;
}

WidgetBuilt buildSlider(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const QString name = rmtool::takeOption(args, "--name");
    const bool vertical = rmtool::takeFlag(args, "--vertical");
    const QStringList range = rmtool::takePair(args, "--range");
    const QString value = rmtool::takeOption(args, "--value");
    const QString mode = rmtool::takeOption(args, "--mode", "1");
    auto *s = new MTSlider(vertical ? Qt::Vertical : Qt::Horizontal);
    built.widget.reset(s);
    // The range goes in before the value, so that the value meets the asked MIN and MAX and not
    // the range the slider starts with.
    if (!range.isEmpty())
        s->setRange(rmtool::wholeNumber(range.at(0), "MIN"), rmtool::wholeNumber(range.at(1), "MAX"));
    s->setDisplayMode(rmtool::wholeNumber(mode, "--mode"));
    if (!value.isEmpty())
        s->setValue(rmtool::wholeNumber(value, "--value"));
    // The name is handed over as the widget's plain tool tip, while the printed line comes from
    // toolTipText(), read after a paint.
    s->setToolTip(name);
    built.after = [s, &lines] {
        s->grab();
        lines.push_back("tooltip: " + s->toolTipText());
        lines.push_back(QStringLiteral("value: %1").arg(s->value()));
    };
    return built;
}

WidgetBuilt buildPositionBar(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const QString doc = rmtool::takeOption(args, "--doc");
    const QStringList view = rmtool::takePair(args, "--view");
    const QString hold = rmtool::takeOption(args, "--hold-forward");
    auto *b = new PositionBar;
    built.widget.reset(b);
    // The owner answers every request, as a time view control does.
    QObject::connect(b, qOverload<LocatorPos, LocatorDiff>(&PositionBar::ViewChanged), b,
                     [b](LocatorPos s, LocatorDiff l) { b->setView(s, l); });
    // The document length is set before the view that lies within it, and the bar is painted once
    // before its button's rectangle is used for the hold.
    built.after = [b, doc, view, hold, &lines] {
        if (!doc.isEmpty())
            b->setDocLength(rmtool::wholeNumber(doc, "--doc"));
        if (!view.isEmpty())
            b->setView(rmtool::wholeNumber(view.at(0), "S"), rmtool::wholeNumber(view.at(1), "L"));
        b->grab();
        if (!hold.isEmpty()) {
            // Holds the forward step button with the real pointer on it for MS milliseconds.
            const QPoint local = b->forwardButtonRect().center();
            // The press needs the same point twice, in widget and in screen coordinates. The real
            // pointer is moved there first and given 50 ms to arrive, so that the position
            // remembered as "before" is the one it holds when the press begins.
            const QPoint global = b->mapToGlobal(local);
            QCursor::setPos(global);
            settle(50);
            const QPoint before = QCursor::pos();
            const LocatorPos startBefore = b->viewStart();
            QMouseEvent down(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            // The press is delivered directly and returns at once; the steps happen while settle()
            // runs the event loop for the hold time. Each view change asked for in that time is
            // answered by the connection made above, which is what moves viewStart().
            QApplication::sendEvent(b, &down);
            settle(rmtool::wholeNumber(hold, "--hold-forward"));
            // A release event carries the button state after the release, hence NoButton here
            // where the press has LeftButton.
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(b, &up);
            settle(50);
            lines.push_back(QStringLiteral("stepped: %1").arg(b->viewStart() - startBefore));
            // How far the pointer's x moved during the hold, 0 if it stayed where it was put.
            lines.push_back(QStringLiteral("cursor: %1").arg(QCursor::pos().x() - before.x()));
        }
        const auto [a, e] = b->drawnThumb();
        lines.push_back(QStringLiteral("thumb: %1 %2").arg(a).arg(e));
        lines.push_back(QStringLiteral("view: %1 %2").arg(b->viewStart()).arg(b->viewLength()));
    };
    return built;
}

WidgetBuilt buildTriangle(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const QString color = rmtool::takeOption(args, "--color");
    const QString press = rmtool::takeOption(args, "--press-ring");
    const QStringList keys = takeAll(args, "--key");
    auto *t = new QtColorTriangle;
    built.widget.reset(t);
    // The starting colour is set before the signal is connected, so it does not count as a change.
    // Whatever emits the signal later, be it a --set property, the press or a key, does count.
    if (!color.isEmpty()) {
        const QColor c(color);
        if (!c.isValid())
            throw rmtool::Failure{"--color takes #rrggbb, not " + color};
        t->setColor(c);
    }
    // The counter is shared between the signal handler and the callback, both of which outlive
    // this function; a local int captured by reference would dangle.
    auto changed = std::make_shared<int>(0);
    QObject::connect(t, &QtColorTriangle::colorChanged, t, [changed] { ++*changed; });
    built.after = [t, press, keys, changed, &lines] {
        ColorTriangle *tri = t->triangle();
        if (!press.isEmpty()) {
            // Turns the angle into a point at 90% of the outer radius. Widget y grows downwards,
            // so the sine is subtracted and angles run counter-clockwise from the right: with
            // centre (100, 100) and radius 100, 90 degrees gives (100, 10).
            const double a = realNumber(press, "DEG") * M_PI / 180.0;
            const double d = tri->outerRadius() * 0.9;
            const QPointF p(tri->centre().x() + d * std::cos(a), tri->centre().y() - d * std::sin(a));
            QMouseEvent down(QEvent::MouseButtonPress, p, tri->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(tri, &down);
            QMouseEvent up(QEvent::MouseButtonRelease, p, tri->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(tri, &up);
        }
        for (const QString &k : keys) {
            // The prefix is six characters long and is cut off before the name is looked up, so
            // "Shift+Up" becomes the key Up with the shift modifier. A name outside the four
            // arrows yields 0, which is refused.
            const bool shift = k.startsWith("Shift+");
            const QString name = shift ? k.mid(6) : k;
            const int key = name == "Left" ? Qt::Key_Left : name == "Right" ? Qt::Key_Right
                            : name == "Up"  ? Qt::Key_Up
                            : name == "Down" ? Qt::Key_Down
                                             : 0;
            if (!key)
                throw rmtool::Failure{"--key takes Left, Right, Up, Down, Shift+Up or Shift+Down, not " + k};
            QKeyEvent e(QEvent::KeyPress, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::sendEvent(tri, &e);
        }
        lines.push_back("color: " + hexName(tri->color()));
        lines.push_back(QStringLiteral("hue: %1").arg(tri->hue()));
        lines.push_back("tooltip: " + t->display()->toolTip());
        lines.push_back(QStringLiteral("changed: %1").arg(*changed));
    };
    return built;
}

WidgetBuilt buildWheelEdit(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const QString text = rmtool::takeOption(args, "--text");
    const QStringList wheels = takeAll(args, "--wheel");
    auto *e = new WheelLineEdit;
    built.widget.reset(e);
    e->setText(text);
    auto finished = std::make_shared<int>(0);
    QObject::connect(e, &WheelLineEdit::textEditFinished, e, [finished] { ++*finished; });
    built.after = [e, wheels, finished, &lines] {
        // An item is N or N:MODIFIER, where one notch is 120 units of angle: "-2:shift" sends a
        // single event of -240 with shift held. A modifier other than "shift" or "ctrl" leaves the
        // event without one.
        for (const QString &item : wheels) {
            const QStringList p = item.split(':');
            const int n = rmtool::wholeNumber(p.at(0), "N");
            Qt::KeyboardModifiers mods = Qt::NoModifier;
            if (p.size() > 1)
                mods = p.at(1) == "shift" ? Qt::ShiftModifier : p.at(1) == "ctrl" ? Qt::ControlModifier : mods;
            const QPointF pos(2, 2);
            QWheelEvent we(pos, e->mapToGlobal(pos), QPoint(), QPoint(0, n * 120), Qt::NoButton, mods,
                           Qt::NoScrollPhase, false);
            QApplication::sendEvent(e, &we);
        }
        // Keeps the event loop running for 600 ms before the result is read, so that a finish
        // signal that comes from a timer within that time is still counted.
        settle(600);
        lines.push_back("text: " + e->text());
        lines.push_back(QStringLiteral("finished: %1").arg(*finished));
    };
    return built;
}

WidgetBuilt buildPixmapButton(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const int cls = rmtool::wholeNumber(rmtool::takeOption(args, "--class", "2"), "--class");
    const int state = rmtool::wholeNumber(rmtool::takeOption(args, "--state", "0"), "--state");
    const int styleDrawing = rmtool::wholeNumber(rmtool::takeOption(args, "--style-drawing", "1"), "--style-drawing");
    // The class number is also the number of pictures the button gets below, so 3 creates a button
    // with three of them. Any other number gives a null pointer, refused before it is used.
    Q2PixmapButton *b = cls == 4   ? new Q4PixmapButton
                        : cls == 3 ? new Q3PixmapButton
                        : cls == 2 ? new Q2PixmapButton
                                   : nullptr;
    if (!b)
        throw rmtool::Failure{"--class takes 2, 3 or 4"};
    built.widget.reset(b);
    // Each picture is one flat colour of its own, so the saved image tells which one was drawn.
    const QColor colors[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < cls; ++i) {
        QPixmap p(16, 16);
        p.fill(colors[i]);
        b->setPixmapAt(i, p);
    }
    b->setStyleDrawing(styleDrawing != 0);
    b->setPixmapState(state);
    // The index counts from 0 and the output from 1, so the red picture prints as "shows: 1".
    built.after = [b, &lines] { lines.push_back(QStringLiteral("shows: %1").arg(b->shownPicture() + 1)); };
    return built;
}

WidgetBuilt buildTrackHead(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    // removeAll() both strips the flag from the arguments and tells by its count whether it was
    // there. This setting and the two column masks belong to the class, not to one head, and are
    // in place before the head is created.
    TrackHead::setMultiIO(args.removeAll("--multi-io") > 0);
    const bool record = args.removeAll("--record") > 0;
    const auto mask = [&args](const char *name) {
        bool ok = false;
        const QString text = rmtool::takeOption(args, name, "-1");
        // Base 0 lets the text be decimal, hexadecimal with 0x or octal with a leading 0. The
        // default -1 turns into 0xFFFFFFFF, every column bit set, while 0x5 sets bits 0 and 2
        // only.
        const qlonglong v = text.toLongLong(&ok, 0);
        if (!ok)
            throw rmtool::Failure{QStringLiteral("%1 must be a number, not \"%2\"").arg(name, text)};
        return uint32_t(v);
    };
    TrackHead::setPlaybackColumns(mask("--playback-mask"));
    TrackHead::setRecordColumns(mask("--record-mask"));
    const QString ioText = rmtool::takeOption(args, "--io-text");
    const QString ioNames = rmtool::takeOption(args, "--io-names");
    auto *h = new TrackHead;
    built.widget.reset(h);
    // The column fixes each head's size; the head's own layout must not widen it.
    h->setFixedSize(width, height);
    h->numberLabel()->setText("1");
    // Splitting an empty text would give a list with one empty name, so a missing option is turned
    // into an empty list.
    h->outputLabel()->setLines(ioNames.isEmpty() ? QStringList() : ioNames.split(','));
    h->outputLabel()->setText(ioText);
    built.after = [h, &lines, record, width, height] {
        // The record mode is set before the layout is worked out, and the rows and hidden ids are
        // read only after it.
        h->setRecordMode(record);
        h->relayout(QSize(width, height));
        const auto rows = h->rowIds();
        for (size_t i = 0; i < rows.size(); ++i) {
            QStringList ids;
            for (int id : rows[i])
                ids << QString::number(id);
            lines.push_back(QStringLiteral("row: %1 %2").arg(i).arg(ids.join(' ')));
        }
        QStringList hidden;
        for (int id : h->hiddenIds())
            hidden << QString::number(id);
        lines.push_back("hidden: " + hidden.join(' '));
        IOStreamLabel *out = h->outputLabel();
        // A label without width would have nothing to paint, so it gets a size of its own before
        // the grab; the drawn text is read after that paint.
        if (out->width() <= 0)
            out->resize(60, 20);
        out->grab();
        lines.push_back("io-text: " + out->drawnText());
    };
    return built;
}

WidgetBuilt buildClipPositionBar(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const QString clipPath = rmtool::takeOption(args, "--clip");
    if (clipPath.isEmpty())
        throw rmtool::Failure{"clippositionbar needs --clip CLIP"};
    const QStringList view = rmtool::takePair(args, "--view");
    const QString locator = rmtool::takeOption(args, "--locator");
    const int repaints = rmtool::wholeNumber(rmtool::takeOption(args, "--repaints", "1"), "--repaints");
    const ref_ptr<ClipDoc> clip = rmtool::loadClipInput(clipPath);
    auto *b = new ClipPositionBar;
    built.widget.reset(b);
    // The view starts as the whole clip, and --view then replaces it. The clip itself is set once
    // length and view are known.
    b->setDocLength(clip->Length());
    b->setView(0, clip->Length());
    if (!view.isEmpty())
        b->setView(rmtool::wholeNumber(view.at(0), "S"), rmtool::wholeNumber(view.at(1), "L"));
    b->setClip(clip);
    if (!locator.isEmpty())
        b->setLocator(rmtool::wholeNumber(locator, "--locator"));
    built.after = [b, repaints, &lines] {
        // Paints the bar as often as asked, so that the "rebuilds" line can be compared with the
        // number of paints.
        for (int i = 0; i < repaints; ++i)
            b->grab();
        lines.push_back(QStringLiteral("lane: %1 %2").arg(b->laneRect().top()).arg(b->laneRect().bottom()));
        static const char *const kinds[] = {"none", "polygon", "polyline"};
        // The word is picked by position, so the order of the list has to follow the values of
        // overview(): 0 prints "none", 2 prints "polyline".
        lines.push_back(QStringLiteral("overview: %1").arg(kinds[b->overview()]));
        lines.push_back(QStringLiteral("rebuilds: %1").arg(b->rebuilds()));
        lines.push_back(QStringLiteral("thumb: %1 %2").arg(b->thumbRect().left()).arg(b->thumbRect().right()));
    };
    return built;
}

WidgetBuilt buildCutterPane(QStringList &args, int width, int height, Lines &lines)
{
    WidgetBuilt built;
    const QString scale = rmtool::takeOption(args, "--scale");
    // The scale is global and is set before the first widget of the pane exists, so that the pane
    // is built with it.
    if (!scale.isEmpty())
        setWidgetScale(float(realNumber(scale, "--scale")));
    auto *frame = new QFrame;
    built.widget.reset(frame);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *placeholder = new QFrame(frame);
    placeholder->setObjectName("clipEditor1");
    layout->addWidget(placeholder);
    // The placeholder sits in a layout with its object name set before the exchange. From here on
    // only the returned pane is used, not the placeholder.
    MTClipEditor *pane = MTClipEditor::replacePlaceholder(placeholder);
    built.after = [frame, pane, &lines] {
        lines.push_back("name: " + pane->objectName());
        lines.push_back(QStringLiteral("minimum: %1 %2").arg(frame->minimumWidth()).arg(frame->minimumHeight()));
        static const char *const names[] = {
            "Caption",       "titleEdit",      "gainSlider",  "gainEdit",       "panSlider",        "panEdit",
            "maximizeButton", "closeButton",   "ControlFrame", "playButton",    "stopButton",       "loopButton",
            "DockFrame",     "fxRackFrame",    "locatorDisplay", "totalTimeDisplay", "realTimeDisplay", "frame4",
            "frame14",       "positionBar",    "timeLine",    "clipEdit",       "ampLine"};
        // The search by object name goes through all levels below the pane, and a name that is not
        // found prints no line.
        for (const char *n : names) {
            QWidget *c = pane->findChild<QWidget *>(QString::fromLatin1(n));
            if (!c)
                continue;
            // Children may be nested, so their position is converted to the pane's coordinates: a
            // child at (5, 3) in a frame at (0, 20) prints as 5 23.
            const QPoint at = c->mapTo(pane, QPoint(0, 0));
            lines.push_back(QStringLiteral("child: %1 %2 %3 %4 %5 %6")
                                .arg(n, c->metaObject()->className())
                                .arg(at.x())
                                .arg(at.y())
                                .arg(c->width())
                                .arg(c->height()));
        }
    };
    return built;
}

// Each kind takes its own options from args.
struct WidgetKind {
    const char *name;
    // A builder removes the options it knows from args; what it leaves is counted by the caller,
    // so an unknown option ends in a usage error. Only the track head makes use of width and
    // height.
    WidgetBuilt (*build)(QStringList &args, int width, int height, Lines &lines);
};
// A new kind needs its row here and its name in both usage texts below.
const WidgetKind kWidgetKinds[] = {
    {"axisline", buildAxisLine},
    {"vumeter", buildVuMeter},
    {"slider", buildSlider},
    {"positionbar", buildPositionBar},
    {"triangle", buildTriangle},
    {"wheeledit", buildWheelEdit},
    {"pixmapbutton", buildPixmapButton},
    {"trackhead", buildTrackHead},
    {"clippositionbar", buildClipPositionBar},
    {"cutterpane", buildCutterPane},
};

// Sets the Qt properties of every "--set PROPERTY=VALUE".
void setProperties(QWidget *w, const QStringList &sets, const QString &kind)
{
    for (const QString &set : sets) {
        const int eq = set.indexOf('=');
        // Covers a missing "=" (-1) as well as an empty name (0). The split is at the first "=",
        // so a value may contain further ones.
        if (eq <= 0)
            throw rmtool::Failure{"--set takes PROPERTY=VALUE, not " + set};
        const QByteArray name = set.left(eq).toLatin1();
        // Asked first because setProperty() with an unknown name would quietly add a dynamic
        // property to the widget instead of changing anything it draws.
        if (w->metaObject()->indexOfProperty(name.constData()) < 0)
            throw rmtool::Failure{"no property " + set.left(eq) + " on " + kind};
        if (!w->setProperty(name.constData(), set.mid(eq + 1)))
            throw rmtool::Failure{"cannot set " + set};
    }
}

// Writes the widget's picture as PNG; a widget of no size still leaves a picture behind: one
// transparent pixel.
void savePicture(QWidget *w, const QString &path)
{
    const QImage img = w->grab().toImage();
    if (!img.isNull() && !img.save(path, "PNG"))
        throw rmtool::Failure{"cannot write " + path};
    // Grabbing a widget with no width or height gives a null image, which cannot be saved; sizes
    // of 0 are accepted by the command, so this case does occur.
    if (img.isNull()) {
        QImage empty(1, 1, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        if (!empty.save(path, "PNG"))
            throw rmtool::Failure{"cannot write " + path};
    }
}

// The general options are taken out first and may therefore stand before the kind. A kind's own
// options may not: in "--rate 44100 axisline" the word "--rate" would be taken for the kind.
int widget(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString usage = QStringLiteral(
        "widget axisline|vumeter|slider|positionbar|triangle|wheeledit|pixmapbutton|trackhead|clippositionbar|cutterpane OUT.png [--width W] [--height H] "
        "[--set PROPERTY=VALUE]... [options]");
    const int width = rmtool::wholeNumber(rmtool::takeOption(args, "--width", "300"), "--width");
    const int height = rmtool::wholeNumber(rmtool::takeOption(args, "--height", "30"), "--height");
    if (width < 0 || height < 0 || width > 8192 || height > 8192)
        throw rmtool::Failure{"--width and --height must lie between 0 and 8192"};
    const QStringList sets = takeAll(args, "--set");
    if (args.isEmpty())
        throw rmtool::Failure{"usage: " + usage};
    const QString kind = args.takeFirst();

    const auto found = std::find_if(std::begin(kWidgetKinds), std::end(kWidgetKinds),
                                    [&kind](const WidgetKind &k) { return kind == QLatin1String(k.name); });
    if (found == std::end(kWidgetKinds))
        throw rmtool::Failure{"unknown widget kind " + kind + "; usage: " + usage};
    // Declared before the built widget, so it is destroyed after the callback that refers to it.
    Lines lines;
    const WidgetBuilt built = found->build(args, width, height, lines);
    QWidget *w = built.widget.get();
    rmtool::expectArgs(args, 1, usage);

    // The order matters: properties come after the builder's options and override them, the
    // attribute must be set before show() to keep the window off the screen, and the callback runs
    // on a shown widget. The picture is taken last and so includes what the callback did.
    setProperties(w, sets, kind);
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->resize(width, height);
    w->show();
    settle(20);
    built.after();
    savePicture(w, args.at(0));
    // Printed only once the picture is written, so a failure on the way leaves no partial output.
    for (const QString &l : lines)
        std::printf("%s\n", qPrintable(l));
    return 0;
}


} // namespace

RMTOOL_GUI_SUBCOMMAND("widget",
                      "widget axisline|vumeter|slider|positionbar|triangle|wheeledit|pixmapbutton|trackhead|clippositionbar|cutterpane OUT.png [--width W] "
                      "[--height H] [--set PROPERTY=VALUE]... [options]",
                      widget);
