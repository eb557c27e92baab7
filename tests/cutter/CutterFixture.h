/*
 * Drives a real cutter view with synthetic mouse events and keeps what it emits as text, and
 * builds generated audio clips for tests to show in it. A textual step is parsed, turned into a Qt
 * event and delivered synchronously; the view's handlers then emit signals, which lambdas
 * connected in the constructor append to the log. Four of these signals, for locator, edit
 * locator, selection and visible range, are also written back into the view, so the next event
 * meets the new state. The held buttons are shared by successive events, which makes their order
 * part of a gesture.
 */
#pragma once
// The cutter view as the controller drives it: 800 x 300 with the controller's border and
// marker line, fixed colours, and a receiver that sets the locators, the selection and the
// view back synchronously. Every signal of the view is recorded as one line in emission
// order ("startCommandGroup \"Regionstart trimmen\"", "endCommandGroup 0", ...).

#include "doc/ClipTestFiles.h"

#include "cutter/MTClipEdit.h"
#include "doc/clip/ClipDoc.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>

namespace cuttertest {

inline QString num(double v)
{
    return QString::number(v, 'f', 4);
}

class RecordingView : public MTClipEdit {
public:
    // Colours, size and show() come before the first connect, so whatever they emit is not in the
    // log: a new view starts with an empty one.
    explicit RecordingView(int w = 800, int h = 300)
    {
        setBorderWidthLR(5);
        setMarkerLineHeight(11);
        setViewColor(Qt::white);
        setClipColor(QColor(0, 0, 255));
        setHeadColor(QColor(0, 255, 0));
        setSkipMarkerColor(QColor(128, 128, 128));
        setEditMarkerColor(Qt::magenta);
        setTextMarkerColor(Qt::cyan);
        setVolMarkerColor(QColor(255, 0, 0));
        setPanMarkerColor(QColor(255, 128, 0));
        setFadeMarkerColor(QColor(0, 128, 0));
        setXfadeMarkerColor(QColor(128, 0, 128));
        setZeroLineColor(QColor(127, 0, 0));
        resize(w, h);
        // Has to be set before show(). The widget then counts as visible to Qt, and is laid out
        // and painted as such, without a window appearing on the desktop.
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        // Logged first, applied second: if setLocator() emits something in turn, its line follows
        // the one that caused it. Sender and receiver are the same object, so the connection is
        // direct and the view holds the new locator before its emit returns.
        connect(this, &TimeViewBase::LocatorChanged, this, [this](LocatorPos p) {
            log << QString("LocatorChanged %1").arg(p);
            setLocator(p);
        });
        connect(this, &TimeViewBase::EditLocatorChanged, this, [this](LocatorPos p) {
            log << QString("EditLocatorChanged %1").arg(p);
            setEditLocator(p);
        });
        connect(this, &TimeViewBase::SelectionChanged, this, [this](LocatorPos s, LocatorDiff l) {
            log << QString("SelectionChanged %1 %2").arg(s).arg(l);
            setSelection(s, l);
        });
        connect(this, &TimeViewBase::ViewChanged, this, [this](LocatorPos s, LocatorDiff l) {
            log << QString("ViewChanged %1 %2").arg(s).arg(l);
            setView(s, l);
        });
        // From here on the lambdas only record. No clip is edited in response, so a test that
        // drags a region or a node sees the requests the view makes, not their effect.
        connect(this, &TimeViewBase::LocatorChangedFinished, this,
                [this](LocatorPos p) { log << QString("LocatorChangedFinished %1").arg(p); });
        connect(this, &TimeViewBase::startPlay, this, [this] { log << "startPlay"; });
        connect(this, &MTClipEdit::startCommandGroup, this,
                [this](const QString &n) { log << QString("startCommandGroup \"%1\"").arg(n); });
        // The flag is written as a number, so true reads "endCommandGroup 1".
        connect(this, &MTClipEdit::endCommandGroup, this,
                [this](bool c) { log << QString("endCommandGroup %1").arg(int(c)); });
        connect(this, &MTClipEdit::moveRegionTo, this, [this](LocatorPos a, LocatorPos b, LocatorDiff c) {
            log << QString("moveRegionTo %1 %2 %3").arg(a).arg(b).arg(c);
        });
        connect(this, &MTClipEdit::insertVolumeMarker, this, [this](LocatorPos p, float g, int t) {
            log << QString("insertVolumeMarker %1 %2 %3").arg(p).arg(num(g)).arg(t);
        });
        // Indices and offset are written as integers, the gain through num(): for example
        // "moveVolumeMarkers 0 2 480 0.5000".
        connect(this, &MTClipEdit::moveVolumeMarkers, this, [this](int a, int b, LocatorDiff d, float g) {
            log << QString("moveVolumeMarkers %1 %2 %3 %4").arg(a).arg(b).arg(d).arg(num(g));
        });
        connect(this, &MTClipEdit::removeVolumeMarkers, this,
                [this](int a, int b) { log << QString("removeVolumeMarkers %1 %2").arg(a).arg(b); });
        connect(this, &MTClipEdit::trimLeftRegion, this,
                [this](LocatorPos a, LocatorDiff b) { log << QString("trimLeftRegion %1 %2").arg(a).arg(b); });
        connect(this, &MTClipEdit::trimRightRegion, this,
                [this](LocatorPos a, LocatorDiff b) { log << QString("trimRightRegion %1 %2").arg(a).arg(b); });
        connect(this, &MTClipEdit::setXFadeOut, this,
                [this](uint i, LocatorDiff n) { log << QString("setXFadeOut %1 %2").arg(i).arg(n); });
        connect(this, &MTClipEdit::setXFadeIn, this,
                [this](uint i, LocatorDiff n) { log << QString("setXFadeIn %1 %2").arg(i).arg(n); });
        connect(this, &MTClipEdit::setXFadeCenter, this, [this](uint i, double o, double s) {
            log << QString("setXFadeCenter %1 %2 %3").arg(i).arg(num(o)).arg(num(s));
        });
        connect(this, &MTClipEdit::setFadeInLength, this,
                [this](LocatorDiff n) { log << QString("setFadeInLength %1").arg(n); });
        connect(this, &MTClipEdit::setFadeOutLength, this,
                [this](LocatorDiff n) { log << QString("setFadeOutLength %1").arg(n); });
        connect(this, &MTClipEdit::openMenu, this, [this] { log << "openMenu"; });
        connect(this, &MTClipEdit::openSelectionMenu, this, [this] { log << "openSelectionMenu"; });
        connect(this, &MTClipEdit::openXFadeMenu, this, [this] { log << "openXFadeMenu"; });
        connect(this, &MTClipEdit::openFadeInMenu, this, [this] { log << "openFadeInMenu"; });
        connect(this, &MTClipEdit::stopPlay, this, [this](bool r) { log << QString("stopPlay %1").arg(int(r)); });
        connect(this, &MTClipEdit::ScrollBarModeChanged, this,
                [this](bool on) { log << QString("ScrollBarModeChanged %1").arg(int(on)); });
        // The third argument is a reference through which a receiver could answer the emitter. It
        // is neither logged nor written here, so the emitter keeps the value it passed in.
        connect(this, &MTClipEdit::moveTextMarker, this, [this](int i, LocatorPos p, int &) {
            log << QString("moveTextMarker %1 %2").arg(i).arg(p);
        });
    }

    // Mouse events as the window system delivers them: the button that changed and the
    // buttons held after the change.
    void press(QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m = {})
    {
        // Must precede send(), which reads held for the event's buttons(): pressing right while
        // left is down delivers button() right and buttons() left|right.
        held |= b;
        send(QEvent::MouseButtonPress, at, b, m);
    }
    // NoButton, since a move changes no button; a handler recognises a drag by buttons(), which
    // comes from held.
    void move(QPoint at, Qt::KeyboardModifiers m = {}) { send(QEvent::MouseMove, at, Qt::NoButton, m); }
    void release(QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m = {})
    {
        // Removed before the event goes out, so the release of the last button arrives with
        // buttons() empty, while one of two leaves the other set.
        held &= ~Qt::MouseButtons(b);
        send(QEvent::MouseButtonRelease, at, b, m);
    }
    void dbl(QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m = {})
    {
        send(QEvent::MouseButtonDblClick, at, b, m);
    }
    void focusOut()
    {
        // Sent straight to the view, so its handler runs without a real change of window focus.
        // held stays untouched, as when focus is lost with a button still down.
        QFocusEvent e(QEvent::FocusOut);
        QApplication::sendEvent(this, &e);
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m)
    {
        // The global position is derived from the local one, so that handlers see the same point
        // whichever they read. sendEvent() does not take ownership and returns after the handlers
        // have run; the event can therefore live on the stack, and the log is complete for this
        // event when send() returns.
        QMouseEvent e(type, QPointF(at), QPointF(mapToGlobal(at)), b, held, m);
        QApplication::sendEvent(this, &e);
    }
    // One step as the tool writes it: press:X,Y,BUTTON[,MODS], move:X,Y[,BUTTONS][,MODS],
    // release:X,Y,BUTTON[,MODS], dbl:X,Y,BUTTON[,MODS], focusout, tick. False when it does
    // not parse.
    bool step(const QString &text)
    {
        // The two steps without arguments have to be matched before the search for a colon, which
        // would reject them.
        if (text == "focusout") {
            focusOut();
            return true;
        }
        if (text == "tick") {
            // Called directly instead of waiting for a timer, so a test decides exactly how many
            // ticks happen.
            TimedAction();
            return true;
        }
        const int colon = text.indexOf(':');
        if (colon < 0)
            return false;
        const QString kind = text.left(colon);
        // "press:10,20,left,shift" becomes the kind "press" and the fields 10, 20, left, shift.
        // Parsing finishes before anything is sent: when step() returns false, no event has
        // reached the view and held is unchanged.
        const QStringList f = text.mid(colon + 1).split(',');
        if (f.size() < 2)
            return false;
        bool okx = false, oky = false;
        // Negative numbers parse too, so a gesture can leave the view on the left or at the top;
        // "12x" fails.
        const QPoint at(f[0].toInt(&okx), f[1].toInt(&oky));
        if (!okx || !oky)
            return false;
        // NoButton doubles as the error value for an unknown name; the callers below turn it into
        // a parse failure.
        auto button = [](const QString &b) {
            return b == "left" ? Qt::LeftButton : b == "right" ? Qt::RightButton : b == "middle" ? Qt::MiddleButton
                                                                                                  : Qt::NoButton;
        };
        // One unknown part clears ok for the whole field, whatever the other parts were. An empty
        // field is valid and means no modifiers.
        auto mods = [](const QString &m, bool &ok) {
            Qt::KeyboardModifiers r;
            ok = true;
            for (const QString &part : m.split('+', Qt::SkipEmptyParts)) {
                if (part == "shift")
                    r |= Qt::ShiftModifier;
                else if (part == "ctrl")
                    r |= Qt::ControlModifier;
                else if (part == "alt")
                    r |= Qt::AltModifier;
                else
                    ok = false;
            }
            return r;
        };
        bool ok = true;
        if (kind == "move") {
            Qt::MouseButtons buttons;
            Qt::KeyboardModifiers m;
            // The optional fields of a move may come in either order, so each is tried as
            // modifiers first and read as buttons otherwise. "move:10,20,left+right,ctrl" gives
            // two buttons and Ctrl; a mix such as "left+shift" is neither and fails.
            for (int i = 2; i < f.size(); ++i) {
                bool isMods = false;
                const Qt::KeyboardModifiers mm = mods(f[i], isMods);
                if (isMods) {
                    m |= mm;
                    continue;
                }
                for (const QString &b : f[i].split('+')) {
                    if (button(b) == Qt::NoButton)
                        return false;
                    buttons |= button(b);
                }
            }
            // Replaces held instead of adding to it: the move states the buttons in full.
            // "move:5,5" after a left press therefore continues with no button down, and a drag
            // has to name its button in each move.
            held = buttons;
            move(at, m);
            return true;
        }
        // These kinds need a known button as third field, unlike a move, where it is optional.
        if (f.size() < 3 || button(f[2]) == Qt::NoButton)
            return false;
        const Qt::KeyboardModifiers m = f.size() > 3 ? mods(f[3], ok) : Qt::KeyboardModifiers();
        if (!ok)
            return false;
        if (kind == "press")
            press(at, button(f[2]), m);
        else if (kind == "release")
            release(at, button(f[2]), m);
        else if (kind == "dbl")
            dbl(at, button(f[2]), m);
        else
            return false;
        return true;
    }
    // grab() renders the widget at once, without waiting for the event loop, so the picture shows
    // the state left by the last event.
    QImage image() { return grab().toImage(); }
    // For tests that need a paint to have happened but not its result.
    void paintOnce() { (void)grab(); }

    // Grows until a test clears it; clearing between two gestures separates their lines.
    QStringList log;
    Qt::MouseButtons held;
};

class CutterTest : public cliptest::ClipFixture {
protected:
    // A sine of seconds at 48 kHz, -6 dB, as one region over the file.
    ref_ptr<ClipDoc> sine(const QString &name, double seconds, int channels = 2, const char *gain = "-6")
    {
        const QString path = dir.file(name);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function and this
        // one returns the clip. If sox fails, the test is marked failed but carries on.
        EXPECT_EQ(rmtest::run("sox", {"-n", "-r", "48000", "-c", QString::number(channels), "-b", "16", path,
                                      "synth", QString::number(seconds), "sine", "1000", "gain", gain})
                      .exitCode,
                  0);
        ref_ptr<ClipDoc> c(new ClipDoc);
        // The length is in frames and truncated to an integer: 2.5 seconds give 120000.
        EXPECT_EQ(c->_insertRegion(0, path, 0, int(seconds * 48000)), 0);
        EXPECT_EQ(checkClipDisplayFiles(c), 0);
        return c;
    }
    // Two regions of the same file meeting at boundary.
    ref_ptr<ClipDoc> twoRegions(int32_t boundary, int32_t total)
    {
        // The file is half a second longer than the two regions need: a total of 96000 makes 2.5
        // s, or 120000 frames, leaving 24000 behind the second region's end.
        ref_ptr<ClipDoc> c = sine("two.wav", double(total) / 48000.0 + 0.5);
        // sine() made region 0 as long as the file, so it is shortened to boundary before the
        // second region is inserted behind it. With boundary 48000 and total 96000, both end up
        // 48000 frames long.
        c->_setRegionLength(0, boundary);
        EXPECT_EQ(c->_insertRegion(1, c->Region(0)->Filename(), boundary, total - boundary), 0);
        return c;
    }
};

} // namespace cuttertest
